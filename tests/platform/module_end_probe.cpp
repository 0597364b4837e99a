// A module with nothing but its module-end list and a use of the thread runtime, for the
// list's own tests: the test program registers routines in it, then unloads it or ends with
// it loaded.
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/abi.h"
#include "base/os/module_end.h"

namespace {
// Trivially destroyed: the C++ runtime keeps a module with a thread-local object that has a
// destructor loaded until every thread that made one has ended.
thread_local char tText[64];
std::mutex gLock;  // made by the runtime on its first lock
}  // namespace

extern "C" ZELKO_EXPORT void AtProbeUnload(void (*routine)(void*), void* context) {
  zelko::platform::AtModuleUnload(routine, context);
}

// Everything of the thread runtime a module's code reaches: thread-local storage, a lock, an
// exception, a guarded static and a thread of its own that uses them too. Gives 100.
extern "C" ZELKO_EXPORT int UseThreadRuntime() {
  std::strcpy(tText, "forty");
  int sum = 0;
  {
    std::lock_guard<std::mutex> g(gLock);
    sum += static_cast<int>(std::strlen(tText)) * 8;
  }
  try {
    throw std::runtime_error("probe");
  } catch (const std::exception& e) {
    sum += e.what()[0] == 'p' ? 10 : 0;
  }
  static const std::string made(30, 'y');
  sum += static_cast<int>(made.size());
  std::thread worker([&sum] {
    std::strcpy(tText, "twenty");
    std::lock_guard<std::mutex> g(gLock);
    sum += static_cast<int>(std::strlen(tText)) * 3 + 2;
  });
  worker.join();
  return sum;
}
