#pragma once
// Shared by win_control.cpp and win_control_messages.cpp only.
#include "vcl/control.h"

namespace zelko::vcl {

// The windowless or windowed control the mouse was last over, for enter and leave; a control
// that leaves its parent is forgotten here.
extern TControl* gMouseControl;

}  // namespace zelko::vcl
