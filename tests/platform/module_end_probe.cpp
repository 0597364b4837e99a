// A module with nothing but its module-end list, for the list's own tests: the test program
// registers routines in it, then unloads it or ends with it loaded.
#include "base/abi.h"
#include "base/os/module_end.h"

extern "C" ZELKO_EXPORT void AtProbeUnload(void (*routine)(void*), void* context) {
  zelko::platform::AtModuleUnload(routine, context);
}
