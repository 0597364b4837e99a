/*
 * Moves a control from its parent control into a window given by handle, detaching it first where
 * asked or needed, and shows or hides it around the move.
 */
#include "forms/hosting.h"

#include "vcl/win_control.h"

namespace zelko::editor {

void AttachToWindow(vcl::TWinControl* control, WindowHandle window, bool detachFirst) {
  if (detachFirst) control->SetParent(nullptr);
  control->SetParentWindow(window);
}

void ShowInWindow(vcl::TWinControl* control, WindowHandle window) {
  // Hiding comes before the detach.
  if (!window) control->Hide();
  AttachToWindow(control, window, true);
  if (window) control->Show();
}

void AttachToHolder(vcl::TWinControl* control, WindowHandle window, vcl::TWinControl* holder) {
  if (!holder) return AttachToWindow(control, window, true);
  control->SetParent(nullptr);
  control->SetParentWindow(holder->Handle());
}

}  // namespace zelko::editor
