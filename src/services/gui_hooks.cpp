#include "services/gui_hooks.h"
#include "base/os/module_end.h"

namespace zelko {

TGuiHooks& GuiHooks() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static TGuiHooks& hooks = platform::KeepToModuleUnload(new TGuiHooks);
  return hooks;
}

}  // namespace zelko
