// A shared object's finalizers run when it is unloaded and at process exit, but in a
// different order against its static objects' destructors: an unload (dlclose) runs the
// finalizers first and the destructors after them, an exit runs every module's destructors
// first and the finalizers last. So a finalizer that finds the statics still alive is part
// of an unload.
#include "platform/module_end_backend.h"

namespace zelko::platform {
namespace {

bool gUnloading = false;

__attribute__((destructor)) void NoteModuleFinalizer() {
  if (module_end::gStaticsAlive) gUnloading = true;
}

}  // namespace

bool module_end::Unloading() { return gUnloading; }

// The C++ runtime is a shared library of its own here, not this module's to clean.
void module_end::FinishUnload() {}

}  // namespace zelko::platform
