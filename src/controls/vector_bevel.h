#pragma once
// TVectorBevel: a flat or rounded panel shape behind a group of controls. Windowless and
// never takes the mouse: clicks reach what lies beneath.
#include "controls/quick_controls.h"
#include "graphics/panel_painter.h"

namespace zelko::controls {

using graphics::TVectorBevelStyle;
using graphics::VB_OpaqueDouble;
using graphics::VB_OpaqueDoubleRounded;
using graphics::VB_OpaqueSingle;
using graphics::VB_OpaqueSingleRounded;
using graphics::VB_Plain;
using graphics::VB_PlainRounded;
using graphics::VB_PlainRoundedBottom;
using graphics::VB_PlainRoundedGradient;
using graphics::VB_PlainRoundedTop;
using graphics::VB_ShadowSplit_Down;
using graphics::VB_ShadowSplit_Up;
using graphics::VB_Single;

class TVectorBevel : public TQuickGraphicControl {
 public:
  explicit TVectorBevel(TComponent* owner);

  TVectorBevelStyle Style() const { return StyleValue; }
  void SetStyle(TVectorBevelStyle style);

  void Paint() override;
  void UpdateHotRect() override;

 private:
  TVectorBevelStyle StyleValue = VB_OpaqueSingle;
};

}  // namespace zelko::controls
