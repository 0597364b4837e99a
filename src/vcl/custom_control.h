#pragma once
// The two painted control kinds: TCustomControl (its own window) and TGraphicControl
// (windowless, painted by its parent's window). Both paint in Paint through their Canvas.
#include "vcl/control_canvas.h"
#include "vcl/win_control.h"

namespace zelko::vcl {

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);

 protected:
  // Paint runs with the canvas bound to the paint's device context.
  void PaintWindow(void* dc) override;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  // A paint request carries the parent's device context; Paint runs with the canvas bound
  // to it at this control's position.
  void WndProc(TMessage& message) override;
};

}  // namespace zelko::vcl
