#pragma once
// Stack capture and the memory query used to name the module behind an address.
#include <cstdint>
#include <string>

namespace zelko::platform {

// Fills frames with at most maxFrames return addresses, skipping the first skip frames
// (this function itself is never reported). Returns the count. Safe inside the runtime's
// throw and on the audio thread: no allocation and no lock once it has run once (the first
// call may load the platform's unwinder, so the library makes it at its start).
int CaptureStackFrames(int skip, int maxFrames, void** frames);

struct MemoryRegion {
  bool Committed = false;
  std::uintptr_t AllocationBase = 0;
};
MemoryRegion QueryMemoryRegion(const void* address);
// File name (full path) of the module loaded at an allocation base; empty when none.
std::u16string ModuleFileAtBase(std::uintptr_t base);

}  // namespace zelko::platform
