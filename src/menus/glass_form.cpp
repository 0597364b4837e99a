/*
 * Paints a borderless popup through an off-screen 32-bit surface and keeps it from taking the
 * activation. PaintWindow makes the surface on first use and calls PaintTo, which lays the back
 * colour, lets PaintSurface and then OnPaintSurface draw over it, and writes the opacity into the
 * pixels last. A derived class must set Layered before the handle is made, because CreateParams
 * reads it there.
 */
#include "menus/glass_form.h"

#include "graphics/color_math.h"
#include "graphics/primitives.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace zelko::menus {

TBaseGlassForm::TBaseGlassForm(vcl::TComponent* owner) : editor::TChildVectorForm(owner) {
  SetBorderStyle(vcl::bsNone);
  SetVisible(false);
  // Showing and z-ordering never take the activation from the host's window.
  ShowNoActivate = true;
}

TBaseGlassForm::~TBaseGlassForm() = default;

void TBaseGlassForm::SetGlassOpacity(uint8_t opacity) {
  Opacity = opacity;
  // Without a window the value is only stored; ShowAbove hands it to a layered window later.
  if (!HandleAllocated()) return;
  if (Layered) platform::SetWindowOpacity(Handle(), opacity);
  Invalidate();
}

void TBaseGlassForm::ShowAbove() {
  // The calls below need the handle. The opacity is set before the window is shown, so it does not
  // first appear at another one.
  HandleNeeded();
  if (Layered) platform::SetWindowOpacity(Handle(), Opacity);
  SetVisible(true);
  platform::SetWindowPosition(Handle(), platform::kInsertTopmost, 0, 0, 0, 0,
                              platform::SWP_NOMOVE | platform::SWP_NOSIZE | platform::SWP_NOACTIVATE);
}

void TBaseGlassForm::CreateParams(vcl::TCreateParams& params) {
  editor::TChildVectorForm::CreateParams(params);
  // The plug-in has no main form: a plain topmost tool popup that no task bar lists.
  params.Style = platform::WS_POPUP;
  params.ExStyle = platform::WS_EX_TOPMOST | platform::WS_EX_TOOLWINDOW | platform::WS_EX_WINDOWEDGE;
  if (Layered) params.ExStyle |= platform::WS_EX_LAYERED;
}

void TBaseGlassForm::WndProc(vcl::TMessage& m) {
  if (m.Msg == platform::WM_MOUSEACTIVATE) {
    m.Result = platform::MA_NOACTIVATE;  // a click on a menu leaves the host's window active
    return;
  }
  editor::TChildVectorForm::WndProc(m);
}

void TBaseGlassForm::PaintTo(graphics::TDIB& s) {
  const int w = ClientWidth(), h = ClientHeight();
  if (s.Width() != w || s.Height() != h || s.BitCount() != 32) s.SetSize(w, h, 32);
  s.ResetClip();
  graphics::FillRectAlpha(s, s.FullRect(), graphics::ColorToOpaquePixel(static_cast<uint32_t>(GetBackColor())), 256);
  PaintSurface(s);
  if (OnPaintSurface) OnPaintSurface(this, s);
  s.ResetClip();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(s.ScanLine(y));
    // Drawing may leave other values in the top byte, so it is rewritten last: opacity 251 puts
    // 0xFB there and the colour bits stay.
    for (int x = 0; x < w; ++x) row[x] = (row[x] & 0x00FFFFFFu) | (uint32_t(Opacity) << 24);
  }
}

void TBaseGlassForm::PaintSurface(graphics::TDIB&) {}

void TBaseGlassForm::PaintWindow(void* dc) {
  if (ClientWidth() <= 0 || ClientHeight() <= 0) return;
  if (!Surface) Surface = std::make_unique<graphics::TDIB>();
  PaintTo(*Surface);
  Surface->DrawToDC(dc, 0, 0, Surface->FullRect());
}

}  // namespace zelko::menus
