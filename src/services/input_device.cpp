/*
 * Stores the input device type and derives the scroll and drag values from it; the hooks run after
 * the type is stored but before those two values change.
 */
#include "services/input_device.h"

#include "services/gui_hooks.h"

namespace zelko {

int32_t InputDeviceType = IDT_Mouse;
int32_t InputScrollDirection = 1;
int32_t InputDragExtent = 59;

void SetInputDeviceType(int32_t type, bool noRefresh) {
  const bool changed = type != InputDeviceType;
  InputDeviceType = type;
  if (changed && !noRefresh) GuiHooks().RebuildCursors.Run();
  GuiHooks().RefreshMenuAppearance.Run();
  const bool touch = type == IDT_Touch;
  InputScrollDirection = touch ? -1 : 1;
  InputDragExtent = touch ? 79 : 59;
}

}  // namespace zelko
