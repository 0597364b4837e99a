#include "services/gui_hooks.h"

namespace zelko {

TGuiHooks& GuiHooks() {
  static TGuiHooks hooks;
  return hooks;
}

}  // namespace zelko
