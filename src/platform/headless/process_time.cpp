/*
 * Adds up the user and system CPU time used by all threads of the process, in milliseconds.
 */
#include <sys/resource.h>

#include "platform/process_time.h"

namespace zelko::platform {

double ProcessCpuMilliseconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

}  // namespace zelko::platform
