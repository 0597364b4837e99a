// Linked into each of our DLLs, with its entry point. The statically linked thread runtime takes a thread-local
// storage index when the DLL first runs and never gives it back, so every load and unload
// cost the process one of its 1088 indices; a host that loads the plug-in a few hundred times
// would then crash. The link routes the runtime's TlsAlloc through RecordingTlsAlloc (the
// linker's --wrap of the import), and the indices are freed when the DLL is unloaded.
#include <windows.h>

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

}  // namespace

extern "C" DWORD(WINAPI* WrappedTlsAlloc)() __asm__("___wrap__imp__TlsAlloc@0");
DWORD(WINAPI* WrappedTlsAlloc)() = RecordingTlsAlloc;

// The thread runtime's own detach work ran in its TLS callback before this, on Windows and
// Wine alike. At process end (reserved not null) nothing needs giving back. The runtime
// destroys the DLL's static objects after this returns; the module's end list runs then.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH) zelko::platform::NoteModuleDetach(reserved == nullptr);
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    const LONG count = gCount < kMaxIndices ? gCount : kMaxIndices;
    for (LONG i = 0; i < count; ++i) TlsFree(gIndices[i]);
    gCount = 0;
  }
  return TRUE;
}
