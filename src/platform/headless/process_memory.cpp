#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "platform/process_memory.h"

namespace zelko::platform {

uint64_t PeakResidentBytes() {
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;  // Linux counts in KiB
}

uint64_t ResidentBytes() {
  // statm: total and resident size in pages.
  unsigned long long total = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  const bool read = std::fscanf(f, "%llu %llu", &total, &resident) == 2;
  std::fclose(f);
  return read ? resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// The sanitizers' allocators answer through their own interface, present only in their builds.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

uint64_t HeapBytesInUse() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

bool GuiObjectCounts(uint32_t& gdiObjects, uint32_t& userObjects) {
  gdiObjects = userObjects = 0;
  return false;
}

}  // namespace zelko::platform
