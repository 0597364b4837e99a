#include "vcl/custom_control.h"

#include "vcl/pending_messages.h"

namespace zelko::vcl {

TCustomControl::TCustomControl(TComponent* owner)
    : TWinControl(owner), CanvasValue(std::make_unique<TControlCanvas>(this)) {
  ControlStyle += csAcceptsControls;
}

void TCustomControl::PaintWindow(void* dc) {
  CanvasValue->Bind(dc, {0, 0});
  try {
    Paint();
  } catch (...) {
    CanvasValue->Unbind();
    throw;
  }
  CanvasValue->Unbind();
}

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), CanvasValue(std::make_unique<TControlCanvas>(this)) {}

void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == msg::WM_PAINT) {
    if (!m.WParam || Destroying()) return;
    // The parent's device context: this control draws at its own position in it.
    CanvasValue->Bind(reinterpret_cast<void*>(m.WParam), {Left(), Top()});
    try {
      Paint();
    } catch (...) {
      CanvasValue->Unbind();
      throw;
    }
    CanvasValue->Unbind();
    return;
  }
  TControl::WndProc(m);
}

}  // namespace zelko::vcl
