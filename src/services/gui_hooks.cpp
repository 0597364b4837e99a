#include "services/gui_hooks.h"

namespace zelko {

TGuiHooks& GuiHooks() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static TGuiHooks& hooks = *new TGuiHooks;
  return hooks;
}

}  // namespace zelko
