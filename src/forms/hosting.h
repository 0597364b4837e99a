#pragma once
// Moving a control into a foreign window (a host's plug-in window) and back. The platform may
// make the control's window again on the way, so callers read its handle after each move.
#include "base/abi.h"

namespace zelko::vcl {
class TWinControl;
}

namespace zelko::editor {

// With detachFirst the control first leaves its parent control; then window (0: none) holds it.
void AttachToWindow(vcl::TWinControl* control, WindowHandle window, bool detachFirst);
// Window 0 hides the control before it leaves; any other window shows it there.
void ShowInWindow(vcl::TWinControl* control, WindowHandle window);
// Into holder's window (made when needed), keeping the control's visibility; without a holder
// this is AttachToWindow (control, window, true).
void AttachToHolder(vcl::TWinControl* control, WindowHandle window, vcl::TWinControl* holder);

}  // namespace zelko::editor
