#pragma once
// What the backends tell the module-end list (module_end.cpp): whether the module's end is an
// unload from a running process rather than the process's exit.
#include "base/os/module_end.h"

namespace zelko::platform::module_end {

// True from before the module's first static object is made until after its last is gone.
ZELKO_MODULE_LOCAL extern bool gStaticsAlive;
// Asked once the module's static objects are destroyed: is this an unload?
ZELKO_MODULE_LOCAL bool Unloading();
// The backend's own last step of an unload, after the registered routines.
ZELKO_MODULE_LOCAL void FinishUnload();

}  // namespace zelko::platform::module_end
