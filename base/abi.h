#pragma once
// Calling convention and integer widths shared by every binary interface of the system.
#include <cstdint>

#if defined(_WIN32)
#define ZELKO_STDCALL __attribute__((stdcall))
#define ZELKO_EXPORT __attribute__((dllexport))
#else
#define ZELKO_STDCALL
#define ZELKO_EXPORT __attribute__((visibility("default")))
#endif

namespace zelko {

// 32 bits in the Win32 product; pointer-sized so the native build can pass pointers too.
using HostInt = std::intptr_t;
// A platform window handle, opaque outside src/platform.
using WindowHandle = void*;

}  // namespace zelko
