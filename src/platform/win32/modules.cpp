/*
 * Wraps the Windows loader, file-attribute, stack-capture and virtual-memory calls behind a
 * portable interface. A ModuleHandle is the HMODULE itself, so what loading or finding returns
 * goes straight to symbol lookup. The functions that report a module's path share one helper and
 * differ in how they come by the handle. Failure shows as null, false, zero or an empty string.
 */
#include <windows.h>

#include <algorithm>

#include "base/os/modules.h"
#include "platform/stack.h"
#include "platform/win32/wide_text.h"

namespace zelko::platform {
namespace {

std::u16string ModuleFileName(HMODULE module) {
  std::u16string buf(MAX_PATH, u'\0');
  for (;;) {
    // A return equal to the buffer size means the path was cut, so the buffer doubles, 260 to 520
    // to 1040, until the length comes back smaller.
    const DWORD n = GetModuleFileNameW(module, reinterpret_cast<wchar_t*>(buf.data()), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

ModuleHandle LoadModule(const std::u16string& path) {
  // Dependencies come from the library's own folder and System32 only: a planted DLL in the
  // current directory or on PATH is never picked up. No error box for a missing file.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE h = LoadLibraryExW(Wide(path), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!h && GetLastError() == ERROR_INVALID_PARAMETER)  // a platform without the search flags
    h = LoadLibraryExW(Wide(path), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // The error mode belongs to the whole process, so the previous one is put back whether or not
  // the load worked.
  SetErrorMode(oldMode);
  return h;
}

// Takes no reference, so the result must not go to UnloadModule on its own account: that would
// drop a reference held by someone else.
ModuleHandle FindLoadedModule(const std::u16string& name) { return GetModuleHandleW(Wide(name)); }

void* ModuleSymbol(ModuleHandle module, const char* name) {
  return module ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)) : nullptr;
}

void UnloadModule(ModuleHandle module) {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}

std::u16string ModulePathOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    return {};
  return ModuleFileName(module);
}

std::u16string ExecutablePath() { return ModuleFileName(nullptr); }

bool FileExists(const std::u16string& path) {
  const DWORD a = GetFileAttributesW(Wide(path));
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string LibraryFileName(const std::u16string& baseName) { return baseName + u".dll"; }
char16_t PathSeparator() { return u'\\'; }

void DebugOutput(const std::u16string& text) { OutputDebugStringW(Wide(text)); }

// Kept out of line so that the return address read below lies in the direct caller.
__attribute__((noinline)) int CaptureStackFrames(int skip, int maxFrames, void** frames) {
  using CaptureFn = USHORT(WINAPI*)(ULONG, ULONG, PVOID*, PULONG);
  static CaptureFn capture = [] {
    HMODULE k = GetModuleHandleW(L"kernel32.dll");
    if (!k) k = LoadLibraryW(L"kernel32.dll");
    return k ? reinterpret_cast<CaptureFn>(reinterpret_cast<void*>(GetProcAddress(k, "RtlCaptureStackBackTrace")))
             : nullptr;
  }();
  if (!capture) return 0;
  constexpr int kMaxWalk = 256;
  void* all[kMaxWalk];
  // One entry more than asked is fetched for this function's own frame: skip 2 with maxFrames 10
  // requests 13, capped at 256.
  const int n = capture(0, static_cast<ULONG>(std::min(kMaxWalk, maxFrames + skip + 1)), all, nullptr);
  // Windows reports this function first; Wine starts at its caller. The caller's frame is
  // found by its return address.
  int first = 1;
  for (int i = 0; i < std::min(n, 2); ++i)
    if (all[i] == __builtin_return_address(0)) {
      first = i;
      break;
    }
  int count = 0;
  // With the caller at index 1, skip 0 reports the caller first and skip 2 starts at index 3.
  for (int i = first + skip; i < n && count < maxFrames; ++i) frames[count++] = all[i];
  return count;
}

MemoryRegion QueryMemoryRegion(const void* address) {
  MEMORY_BASIC_INFORMATION info{};
  MemoryRegion r;
  if (VirtualQuery(address, &info, sizeof info) == sizeof info && info.State == MEM_COMMIT) {
    r.Committed = true;
    r.AllocationBase = reinterpret_cast<std::uintptr_t>(info.AllocationBase);
  }
  return r;
}

// A module's handle is its load address, so an AllocationBase from QueryMemoryRegion can be passed
// here. Zero is turned away because a null handle would name the executable.
std::u16string ModuleFileAtBase(std::uintptr_t base) {
  return base ? ModuleFileName(reinterpret_cast<HMODULE>(base)) : std::u16string{};
}

}  // namespace zelko::platform
