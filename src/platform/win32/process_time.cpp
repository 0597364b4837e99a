/*
 * Adds the kernel and user time the process has spent, on all its threads, and returns it in
 * milliseconds, or 0 on failure.
 */
#include <windows.h>

#include "platform/process_time.h"

namespace zelko::platform {

double ProcessCpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto ticks = [](const FILETIME& f) { return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  return double(ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns units
}

}  // namespace zelko::platform
