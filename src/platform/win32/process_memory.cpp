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

bool GuiObjectCounts(uint32_t& gdiObjects, uint32_t& userObjects) {
  gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  return gdiObjects != 0 || userObjects != 0;  // a process with windows has some of both
}

}  // namespace zelko::platform
