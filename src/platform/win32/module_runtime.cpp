// Linked into each of our DLLs, with its entry point. The thread runtime (winpthreads) is
// linked statically into each DLL, and it keeps what it makes for the life of the process: the
// record of every thread that used it (with a thread handle and an event), its id table, its
// key table and the lock guarding it, the lazily made records of every statically initialised
// mutex, and a thread-local storage index. Unloaded and loaded again, each DLL would leave all
// that behind each time, and a host that loads the plug-in a few hundred times would run out
// of the process's 1088 storage indices. So each DLL gives it back when it is unloaded from a
// running process:
// - the runtime's memory comes from a heap of this DLL's own (the link gives the DLL a copy of
//   the runtime whose calloc, malloc, realloc, free and strdup are the zelko_rt_ functions
//   below, see src/platform/CMakeLists.txt), destroyed as the last step of the unload;
// - before that, the unloading thread leaves the runtime as a thread that ends would (its
//   thread-local blocks freed, its handles closed), the key table's lock is destroyed (two
//   semaphores and three critical sections), and the storage indices are freed (the linker's
//   --wrap of the TlsAlloc import records them).
// Another thread that used this DLL and still runs at the unload keeps its two handles and its
// thread-local blocks; threads that ended before were released by the system's own detach.
// At process exit nothing is given back: other modules may still run code of this one.
#include <pthread.h>
#include <windows.h>

#include <cstring>

#include "platform/win32/module_detach.h"

namespace {

constexpr int kMaxIndices = 8;
DWORD gIndices[kMaxIndices];
volatile LONG gCount = 0;

extern "C" DWORD(WINAPI* RealTlsAlloc)() __asm__("___real__imp__TlsAlloc@0");

DWORD WINAPI RecordingTlsAlloc() {
  const DWORD index = RealTlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) return index;
  const LONG slot = InterlockedIncrement(&gCount) - 1;
  if (slot < kMaxIndices) gIndices[slot] = index;
  return index;
}

// Made on the runtime's first allocation, which may come from any thread (or from the
// runtime's own entry at the DLL's load).
HANDLE volatile gRuntimeHeap = nullptr;

HANDLE RuntimeHeap() {
  HANDLE heap = gRuntimeHeap;
  if (heap) return heap;
  HANDLE made = HeapCreate(0, 0, 0);
  if (!made) return nullptr;
  heap = InterlockedCompareExchangePointer(const_cast<PVOID volatile*>(&gRuntimeHeap), made, nullptr);
  if (heap) {
    HeapDestroy(made);
    return heap;
  }
  return made;
}

}  // namespace

extern "C" DWORD(WINAPI* WrappedTlsAlloc)() __asm__("___wrap__imp__TlsAlloc@0");
DWORD(WINAPI* WrappedTlsAlloc)() = RecordingTlsAlloc;

// The C allocation functions of this DLL's copy of the thread runtime, with the C library's
// meaning (a failed allocation gives null).
extern "C" void* zelko_rt_malloc(size_t size) {
  HANDLE heap = RuntimeHeap();
  return heap ? HeapAlloc(heap, 0, size ? size : 1) : nullptr;
}

extern "C" void* zelko_rt_calloc(size_t count, size_t size) {
  if (size && count > SIZE_MAX / size) return nullptr;
  const size_t bytes = count * size;
  HANDLE heap = RuntimeHeap();
  return heap ? HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes ? bytes : 1) : nullptr;
}

extern "C" void zelko_rt_free(void* block) {
  if (block) HeapFree(gRuntimeHeap, 0, block);
}

extern "C" void* zelko_rt_realloc(void* block, size_t size) {
  if (!block) return zelko_rt_malloc(size);
  if (size == 0) {
    zelko_rt_free(block);
    return nullptr;
  }
  return HeapReAlloc(gRuntimeHeap, 0, block, size);
}

extern "C" char* zelko_rt_strdup(const char* text) {
  const size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(zelko_rt_malloc(size));
  if (copy) std::memcpy(copy, text, size);
  return copy;
}

// The runtime's own: its thread-detach routine (the one the system calls when a thread ends)
// and the lock of its key table (made global in this DLL's copy, see above).
extern "C" const PIMAGE_TLS_CALLBACK __xl_f;
extern "C" pthread_rwlock_t _pthread_key_lock;
extern "C" pthread_mutex_t mtx_pthr_locked;

namespace {

// After the C runtime's end of the DLL: its static objects are destroyed, its exit routines
// (the unwinder's deregistration among them) have run; nothing of the DLL runs any more.
void ReleaseRuntime(HINSTANCE module) {
  __xl_f(module, DLL_THREAD_DETACH, nullptr);
  pthread_rwlock_destroy(&_pthread_key_lock);
  pthread_mutex_destroy(&mtx_pthr_locked);
  const LONG count = gCount < kMaxIndices ? gCount : kMaxIndices;
  for (LONG i = 0; i < count; ++i) TlsFree(gIndices[i]);
  gCount = 0;
  if (gRuntimeHeap) HeapDestroy(gRuntimeHeap);
  gRuntimeHeap = nullptr;
}

}  // namespace

// At process end (reserved not null) nothing needs giving back. The runtime destroys the DLL's
// static objects after this returns; the module's end list runs then.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH) zelko::platform::NoteModuleDetach(reserved == nullptr);
  return TRUE;
}

// The DLL's entry point (the link names it): the C runtime's, and after the C runtime has ended
// the DLL at an unload, the thread runtime's release.
extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE, DWORD, LPVOID);

extern "C" BOOL WINAPI ZelkoModuleEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
  const BOOL result = DllMainCRTStartup(module, reason, reserved);
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) ReleaseRuntime(module);
  return result;
}
