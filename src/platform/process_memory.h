#pragma once
#include <cstdint>

namespace zelko::platform {

// The most memory this process has held resident at once so far, in bytes (0 when unknown).
uint64_t PeakResidentBytes();
// The memory this process holds resident now, in bytes (0 when unknown).
uint64_t ResidentBytes();
// The bytes the process's allocator has handed out and not had back, all modules together
// (0 when unknown): exact where resident memory moves by whole pages.
uint64_t HeapBytesInUse();
// The process's graphics and window-system objects; false where the system does not count
// them (the headless desktop has none; Wine answers 0 for both).
bool GuiObjectCounts(uint32_t& gdiObjects, uint32_t& userObjects);

}  // namespace zelko::platform
