// The system tells a DLL's entry point, before the runtime destroys the DLL's static objects,
// whether the process is ending (reserved not null) or the DLL is being freed.
#include "platform/module_end_backend.h"
#include "platform/win32/module_detach.h"

// The C++ runtime linked into this DLL keeps a pool for exceptions thrown when memory runs out,
// taken at load and otherwise never given back.
namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace zelko::platform {
namespace {
bool gUnloading = false;
}  // namespace

// A detach before the statics were made (a failed load) leaves nothing to clean up after.
void NoteModuleDetach(bool unloading) { gUnloading = unloading && module_end::gStaticsAlive; }

bool module_end::Unloading() { return gUnloading; }

// Nothing of this module runs any more, so no exception can be in flight through its runtime.
void module_end::FinishUnload() { __gnu_cxx::__freeres(); }

}  // namespace zelko::platform
