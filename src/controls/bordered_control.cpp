// TQuickBorderedControl: the non-client frame, its width, colours and painting.
#include "controls/bordered_control.h"

#include "graphics/color_math.h"
#include "platform/messages.h"
#include "platform/region.h"
#include "platform/window.h"
#include "vcl/system_colors.h"

namespace zelko::controls {

namespace p = zelko::platform;

// Until a parent is set, ParentBackColor answers its fallback colour, so this pair is provisional;
// SetParent derives it again from the real parent.
TQuickBorderedControl::TQuickBorderedControl(TComponent* owner) : TExtraQuickCustomControl(owner) {
  UpdateBevelColors();
}

// The search starts at the parent, so the control's own qfPaintRoot flag does not count.
// FindPaintRoot hands back its starting control when it finds no root, which is why the flag is
// tested on the result.
bool TQuickBorderedControl::PaintsItself() const {
  TPoint offset{};
  TControl* root = Parent() ? FindPaintRoot(Parent(), offset) : nullptr;
  return !root || !(QuickFlagsOf(root) & qfPaintRoot);
}

int TQuickBorderedControl::FrameWidth() const { return PaintsItself() ? graphics::BorderWidth(BorderStyleValue) : 0; }

void TQuickBorderedControl::SetBorderStyle(TQuickBorderStyle style) {
  if (style == BorderStyleValue) return;
  BorderStyleValue = style;
  // Under a paint root the style is only stored, because FrameWidth stays 0 there.
  if (PaintsItself()) FrameChanged();
}

void TQuickBorderedControl::SetBevelDepth(int32_t depth) {
  BevelDepthValue = depth;
  UpdateBevelColors();
}

void TQuickBorderedControl::UpdateBevelColors() {
  const uint32_t back = vcl::ColorToRGB(ParentBackColor(this));
  const graphics::TContrastPair pair = graphics::ContrastPair(back, static_cast<float>(BevelDepthValue));
  BevelColorsValue = {static_cast<vcl::TColor>(pair.Darker & 0xFFFFFFu),
                      static_cast<vcl::TColor>(pair.Lighter & 0xFFFFFFu)};
}

void TQuickBorderedControl::ParentChanged(uint32_t notification) {
  TExtraQuickCustomControl::ParentChanged(notification);
  if (notification == p::CM_PARENTCOLORCHANGED) {
    UpdateBevelColors();
    Invalidate();
    // Invalidate covers the client area only; the frame lies outside it and has to be painted
    // directly.
    if (HandleAllocated()) PaintFrame(1);
  }
}

void TQuickBorderedControl::SetParent(TWinControl* parent) {
  TExtraQuickCustomControl::SetParent(parent);
  UpdateBevelColors();
}

void TQuickBorderedControl::FrameChanged() {
  if (!HandleAllocated()) return;
  // SWP_FRAMECHANGED makes the system ask for WM_NCCALCSIZE although the size stays the same, so
  // the client area takes on the new frame width before the frame is painted.
  p::SetWindowPosition(Handle(), nullptr, 0, 0, 0, 0,
                       p::SWP_FRAMECHANGED | p::SWP_NOMOVE | p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
  PaintFrame(1);
}

void TQuickBorderedControl::PaintFrame(uintptr_t updateRegion) {
  const int width = FrameWidth();
  if (width == 0 || !HandleAllocated()) return;
  const WindowHandle window = Handle();
  const p::Rect whole = p::WindowRect(window);
  const int w = whole.Width(), h = whole.Height();
  if (w <= 0 || h <= 0) return;
  // Only the frame: the client area is the window's own to paint.
  p::Region clip(p::Rect{0, 0, w, h});
  // A 100 x 50 window with a width of 2 loses (2, 2, 98, 48) here, which leaves a ring two pixels
  // wide.
  clip.Subtract(p::Rect{width, width, w - width, h - width});
  p::Region update;
  // The update region is moved from screen to window coordinates to match the clip. When
  // NcPaintRegion gives none, the whole ring is painted.
  if (p::NcPaintRegion(updateRegion, update)) clip.Intersect(update.Offset(-whole.Left, -whole.Top));
  if (clip.Empty()) return;
  graphics::TDIB frame(w, h, 32, true);
  graphics::PaintBorderFrame(frame, w, h, BorderStyleValue, static_cast<uint32_t>(BevelColorsValue.Darker),
                             static_cast<uint32_t>(BevelColorsValue.Lighter), vcl::ColorToRGB(Color()));
  p::DeviceContext dc = p::WholeWindowDC(window);
  if (!dc) return;
  p::SetDCClip(dc, &clip);
  frame.DrawToDC(dc, 0, 0, {0, 0, w, h});
  p::SetDCClip(dc, nullptr);
  p::ReleaseWindowDC(window, dc);
}

void TQuickBorderedControl::WndProc(vcl::TMessage& message) {
  switch (message.Msg) {
    case p::WM_NCCALCSIZE: {
      // The inherited handler goes first, as the frame is cut from the client rectangle it leaves.
      TExtraQuickCustomControl::WndProc(message);
      const int width = FrameWidth();
      // LParam points to a rectangle in both forms of this message, since NCCALCSIZE_PARAMS begins
      // with one. A rectangle 3 wide with a frame of 2 would end up with Right left of Left; the
      // checks below make it empty instead.
      if (width > 0 && message.LParam) {
        auto* r = reinterpret_cast<p::Rect*>(message.LParam);
        r->Left += width, r->Top += width, r->Right -= width, r->Bottom -= width;
        if (r->Right < r->Left) r->Right = r->Left;
        if (r->Bottom < r->Top) r->Bottom = r->Top;
      }
      return;
    }
    case p::WM_NCHITTEST:
      // The frame counts as client area too, so the mouse over it sends ordinary client messages.
      message.Result = p::HTCLIENT;
      return;
    case p::WM_NCPAINT:
      if (BorderStyleValue == graphics::bsNone || FrameWidth() == 0) break;
      PaintFrame(message.WParam);
      message.Result = 0;
      return;
    default:
      break;
  }
  TExtraQuickCustomControl::WndProc(message);
}

}  // namespace zelko::controls
