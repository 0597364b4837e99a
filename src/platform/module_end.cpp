// Each module's own list of what to free when it is unloaded (base/os/module_end.h). Linked
// into every module from a static library, so each has its own copy of this file.
#include "base/os/module_end.h"

#include "platform/module_end_backend.h"

namespace zelko::platform {
namespace {

// A plain array, zero at load: ready before any static object is made, gone with the module.
struct TUnloadRoutine {
  void (*Routine)(void*);
  void* Context;
};
constexpr int kMaxRoutines = 64;
TUnloadRoutine gRoutines[kMaxRoutines];
int gCount = 0;

// Made before every other static object of the module, so destroyed after all of them: the
// tables may be used by the other statics' destructors until then.
struct TModuleEndSentinel {
  TModuleEndSentinel() { module_end::gStaticsAlive = true; }
  ~TModuleEndSentinel() {
    module_end::gStaticsAlive = false;
    if (!module_end::Unloading()) return;
    while (gCount > 0) {
      const TUnloadRoutine r = gRoutines[--gCount];
      r.Routine(r.Context);
    }
    module_end::FinishUnload();
  }
};
__attribute__((init_priority(101))) TModuleEndSentinel gSentinel;

}  // namespace

namespace module_end {
bool gStaticsAlive = false;
}

void AtModuleUnload(void (*routine)(void*), void* context) {
  // Past the bound a table stays, as at process exit: a small leak, never a fault.
  if (routine && gCount < kMaxRoutines) gRoutines[gCount++] = {routine, context};
}

}  // namespace zelko::platform
