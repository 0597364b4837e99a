#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include "platform/process_memory.h"

namespace zelko::platform {

uint64_t PeakResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PeakWorkingSetSize;
}

uint64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

uint64_t HeapBytesInUse() {
  // The runtime's allocator is one of the process's heaps; every busy block of every heap counts.
  HANDLE heaps[256];
  const DWORD count = GetProcessHeaps(256, heaps);
  if (count == 0 || count > 256) return 0;
  uint64_t total = 0;
  for (DWORD i = 0; i < count; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return total;
}

bool GuiObjectCounts(uint32_t& gdiObjects, uint32_t& userObjects) {
  gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  return gdiObjects != 0 || userObjects != 0;  // a process with windows has some of both
}

}  // namespace zelko::platform
