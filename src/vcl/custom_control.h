#pragma once
// The two painted control kinds: TCustomControl (its own window) and TGraphicControl
// (windowless, painted by its parent's window). Both paint in Paint through their Canvas.
#include <memory>

#include "vcl/control_canvas.h"
#include "vcl/win_control.h"

namespace zelko::vcl {

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  TControlCanvas& Canvas() const { return *CanvasValue; }

 protected:
  // Draws the control on Canvas (bound to the paint's device context).
  virtual void Paint() {}
  void PaintWindow(void* dc) override;
  // Lets descendants put their own canvas kind in place.
  void SetCanvas(std::unique_ptr<TControlCanvas> canvas) { CanvasValue = std::move(canvas); }

 private:
  std::unique_ptr<TControlCanvas> CanvasValue;
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  TControlCanvas& Canvas() const { return *CanvasValue; }
  void WndProc(TMessage& message) override;

 protected:
  virtual void Paint() {}
  void SetCanvas(std::unique_ptr<TControlCanvas> canvas) { CanvasValue = std::move(canvas); }

 private:
  std::unique_ptr<TControlCanvas> CanvasValue;
};

}  // namespace zelko::vcl
