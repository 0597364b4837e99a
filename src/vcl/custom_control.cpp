#include "vcl/custom_control.h"

#include "platform/messages.h"

namespace zelko::vcl {

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
  ControlStyle += csAcceptsControls;
  SetCanvas(std::make_unique<TControlCanvas>(this));
}

void TCustomControl::PaintWindow(void* dc) {
  Canvas()->Bind(dc, {0, 0});
  try {
    Paint();
  } catch (...) {
    Canvas()->Unbind();
    throw;
  }
  Canvas()->Unbind();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
  SetCanvas(std::make_unique<TControlCanvas>(this));
}

void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == platform::WM_PAINT) {
    if (!m.WParam || Destroying()) return;
    // The parent's device context: this control draws at its own position in it.
    Canvas()->Bind(reinterpret_cast<void*>(m.WParam), {Left(), Top()});
    try {
      Paint();
    } catch (...) {
      Canvas()->Unbind();
      throw;
    }
    Canvas()->Unbind();
    return;
  }
  TControl::WndProc(m);
}

}  // namespace zelko::vcl
