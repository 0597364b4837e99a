/*
 * Each constructor gives its control a canvas, and painting binds that canvas to the incoming
 * device context only while Paint runs.
 */
#include "vcl/custom_control.h"

#include "platform/messages.h"

namespace zelko::vcl {

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
  ControlStyle += csAcceptsControls;
  SetCanvas(std::make_unique<TControlCanvas>(this));
}

void TCustomControl::PaintWindow(void* dc) {
  const TBoundCanvas bound(Canvas(), dc, {0, 0});
  Paint();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
  SetCanvas(std::make_unique<TControlCanvas>(this));
}

void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == platform::WM_PAINT) {
    // Without a device context, or during destruction, the request ends here and never reaches
    // TControl::WndProc.
    if (!m.WParam || Destroying()) return;
    // The parent's device context: this control draws at its own position in it.
    const TBoundCanvas bound(Canvas(), reinterpret_cast<void*>(m.WParam), {Left(), Top()});
    Paint();
    return;
  }
  TControl::WndProc(m);
}

}  // namespace zelko::vcl
