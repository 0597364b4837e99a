#pragma once
// The option set of the editor's containers and forms (TWPControl, TCustomWPForm).
#include "vcl/set.h"

namespace zelko::editor {

// In bit order; stored in 16 bits.
enum TWPControlOption {
  wpPlainBackground,
  wpNoFlickerSizing,
  wpWheelOnCapture,
  wpSnapChildren,
  wpNoBorderAnimOnShow,
  wpNoFocusAnim,
  wpNoGlass,
  wpNoBlur,
  wpNoMaximizedBorder,
  wpSnapHResize,
  wpSnapVResize,
  wpMovable,
  wpNoMoveFromClient,
  // The window registers for raw touch (where the platform has it) as it is made, and hands
  // every raw touch message to the touch engine; it then gets no gesture messages.
  wpRawTouch
};
using TWPControlOptions = vcl::TSet<TWPControlOption>;

// Which stage of the wheel an editor's top window is handling now (HandleTopWindowWheel).
struct TWheelRouting {
  bool Message = false;       // inside WM_MOUSEWHEEL
  bool Notification = false;  // inside CM_MOUSEWHEEL
};

}  // namespace zelko::editor
