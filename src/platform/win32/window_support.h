#pragma once
// Shared by the Win32 window layer's files only.
#include <windows.h>

#include "base/abi.h"

namespace zelko::platform {

inline HWND Hwnd(WindowHandle w) { return static_cast<HWND>(w); }

// A function of a system library by name; null where the system has none.
template <typename F>
F Lookup(const char* module, const char* name) {
  HMODULE m = GetModuleHandleA(module);
  if (!m) m = LoadLibraryA(module);
  return m ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

}  // namespace zelko::platform
