/*
 * Ties together a container window's wallpaper, its self-drawn frame, its child forms and its
 * wheel and key input. One painter serves both the client area and the frame, and its colour and
 * alpha are refreshed from the control just before it is used. A size change goes from the bounds
 * handler to the child forms, which move or stretch with the edges they touch. The panel variant
 * sends the wheel to the control under the mouse and unused keys to the parent window.
 */
#include "forms/wallpaper_panel.h"

#include <algorithm>

#include "forms/frameless_form.h"
#include "graphics/color_math.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/touch_engine.h"
#include "vcl/window_calls.h"

namespace zelko::editor {
namespace p = zelko::platform;
using controls::qfNoFlicker;
using vcl::TMessage;
using vcl::TRect;

// ---- TWPControl -----------------------------------------------------------------------------

TWPControl::TWPControl(vcl::TComponent* owner)
    : TExtraQuickCustomControl(owner), WallPaperValue(std::make_unique<graphics::TDIBmp>()) {
  ControlStyle += vcl::csAcceptsControls;
  ControlStyle += vcl::csOpaque;
  SetParentShowHint(false);
  SetShowHint(true);
  // The painter borrows this pointer. SetWallPaper assigns into the same object instead of
  // replacing it, so the pointer stays valid as long as the control lives.
  Painter.Picture = WallPaperValue.get();
}

TWPControl::~TWPControl() = default;

void TWPControl::SetWallPaper(const graphics::TDIB& picture) {
  WallPaperValue->Assign(&picture);
  WallPaperChanged();
}

void TWPControl::WallPaperChanged() { Invalidate(); }

void TWPControl::SetBorder(const TRect& border) {
  Painter.Border = border;
  Invalidate();
}

// The offsets are the negated widths: a left frame of 4 gives OffsetX -4, and the client's first
// tile then starts at picture column 4, where the frame's part of the picture stops.
void TWPControl::SetWindowBorder(const TRect& border) {
  WindowBorderValue = border;
  Painter.OffsetX = -border.Left;
  Painter.OffsetY = -border.Top;
  FrameChanged();
}

// SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again without moving or sizing the window;
// otherwise the client area would keep the old frame widths. Before the handle exists this does
// nothing, and CreateHandleDone catches up.
void TWPControl::FrameChanged() {
  if (HandleAllocated())
    p::SetWindowPosition(Handle(), nullptr, 0, 0, 0, 0,
                         p::SWP_FRAMECHANGED | p::SWP_NOMOVE | p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
}

void TWPControl::CreateHandleDone() {
  TExtraQuickCustomControl::CreateHandleDone();
  if (Options.Has(wpRawTouch)) p::RegisterTouch(Handle(), 0);
  // The window's first frame was computed before it reached this control.
  if (!(WindowBorderValue == TRect{})) FrameChanged();
}

void TWPControl::SyncPainter() {
  Painter.Color = static_cast<uint32_t>(Color()) & 0x00FFFFFF;
  Painter.FillAlpha = FillAlpha;
}

void TWPControl::Paint() {
  if (OnPaint) {
    OnPaint(this);
    return;
  }
  SyncPainter();
  auto* canvas = QuickCanvas();
  if (canvas->Surface)
    Painter.PaintToSurface(*canvas->Surface, Width(), Height());
  else if (canvas->Handle())
    Painter.PaintToDC(canvas->Handle(), Width(), Height());
}

void TWPControl::CreateParams(vcl::TCreateParams& params) {
  TExtraQuickCustomControl::CreateParams(params);
  // A resize repaints only what it uncovers.
  params.WindowClassStyle &= ~(p::CS_HREDRAW | p::CS_VREDRAW);
}

void TWPControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case p::WM_NCCALCSIZE: {
      // On entry the rectangle is the proposed window, on return the client area. The base class
      // is not called, so no system frame is added: a window 300 wide with 4 on each side gets a
      // client 292 wide.
      if (auto* r = reinterpret_cast<p::Rect*>(m.LParam)) {
        r->Left += WindowBorderValue.Left;
        r->Top += WindowBorderValue.Top;
        r->Right -= WindowBorderValue.Right;
        r->Bottom -= WindowBorderValue.Bottom;
      }
      m.Result = 0;
      return;
    }
    case p::WM_NCPAINT:
      if (WindowBorderValue == TRect{}) break;
      PaintWindowBorder(m.WParam);
      m.Result = 0;
      return;
    case p::WM_ERASEBKGND:
      // Answering 1 tells Windows the background is done; erasing it before Paint covers it would
      // flicker.
      m.Result = 1;
      return;
    case p::WM_TOUCH:
      // The engine reads and closes the input; the default handling still follows.
      if (TTouchEngine* engine = TouchEngine()) engine->HandleTouchMessage(this, m);
      break;
    default:
      break;
  }
  TExtraQuickCustomControl::WndProc(m);
}

void TWPControl::PaintWindowBorder(uintptr_t updateRegion) {
  if (!HandleAllocated()) return;
  WindowHandle window = Handle();
  const p::Rect windowOnScreen = p::WindowRect(window);
  const p::Point co = p::ClientOrigin(window);
  const p::Rect cr = p::ClientRect(window);
  const p::Rect client{co.X, co.Y, co.X + cr.Width(), co.Y + cr.Height()};
  const p::Rect whole{0, 0, windowOnScreen.Width(), windowOnScreen.Height()};
  p::Region clip;
  // The update region is in screen coordinates, so the client rectangle is shifted there before it
  // is cut out. The rest is then moved so that the window's corner is the origin, as the whole
  // window's device context expects.
  if (p::NcPaintRegion(updateRegion, clip)) {
    clip.Subtract(client.Offset(windowOnScreen.Left, windowOnScreen.Top));
    if (clip.Empty()) return;
    clip.Offset(-windowOnScreen.Left, -windowOnScreen.Top);
  } else {
    clip = p::Region(whole);
    clip.Subtract(client);
  }
  p::DeviceContext dc = p::WholeWindowDC(window);
  if (!dc) return;
  p::SetDCClip(dc, &clip);
  SyncPainter();
  if (Painter.HasPicture()) {
    // The picture's corner lies at the window's corner.
    TWallpaperPainter whole_window = Painter;
    // The offsets are cleared in a copy, because painting the client area still needs the
    // painter's own.
    whole_window.OffsetX = whole_window.OffsetY = 0;
    whole_window.PaintToDC(dc, whole.Width(), whole.Height());
  } else {
    p::Rect r = whole;
    auto frame = [&](const p::Rect& f, uint32_t color) {
      p::FillDCRect(dc, {f.Left, f.Top, f.Right, f.Top + 1}, color);
      p::FillDCRect(dc, {f.Left, f.Top, f.Left + 1, f.Bottom}, color);
      p::FillDCRect(dc, {f.Left, f.Bottom - 1, f.Right, f.Bottom}, color);
      p::FillDCRect(dc, {f.Right - 1, f.Top, f.Right, f.Bottom}, color);
    };
    frame(r, 0);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    // True when the frame is wider than one pixel on some side. With 3 on each side the client
    // starts at 3 and r at 1, so pixel 1 gets the bevel and pixel 2 the colour; with 1 on each
    // side the black line is all.
    if (r.Left < client.Left || r.Top < client.Top || r.Right > client.Right || r.Bottom > client.Bottom) {
      const graphics::TContrastPair pair = graphics::ContrastPair(Painter.Color, 86.0f);
      p::FillDCRect(dc, {r.Left, r.Top, r.Right, r.Top + 1}, pair.Lighter);
      p::FillDCRect(dc, {r.Left, r.Top, r.Left + 1, r.Bottom}, pair.Lighter);
      p::FillDCRect(dc, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, pair.Darker);
      p::FillDCRect(dc, {r.Right - 1, r.Top, r.Right, r.Bottom}, pair.Darker);
      r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
      p::FillDCRect(dc, r, Painter.Color);  // the client area is outside the clip
    }
  }
  p::ReleaseWindowDC(window, dc);
}

void TWPControl::ChangeScale(int m, int d) {
  if (m != d && d != 0 && Painter.HasPicture()) {
    // The product is taken in 64 bits so that it cannot overflow, and the quotient is cut toward
    // zero: m 144 and d 96 turn 8 into 12 and 5 into 7.
    auto scale = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * m / d); };
    const TDispMetrics* metrics = QuickCanvas()->Metrics;
    const int ppi = metrics ? metrics->PPI : scale(WallPaperValue->PPI);
    WallPaperValue->SetPPI(ppi, 0);
    Painter.Border = {scale(Painter.Border.Left), scale(Painter.Border.Top), scale(Painter.Border.Right),
                      scale(Painter.Border.Bottom)};
    Painter.OffsetX = scale(Painter.OffsetX);
    Painter.OffsetY = scale(Painter.OffsetY);
  }
  TExtraQuickCustomControl::ChangeScale(m, d);
}

void TWPControl::BoundsChanged() {
  TExtraQuickCustomControl::BoundsChanged();
  // SnapChildren needs the old size, so it is kept before the stored bounds are renewed. They are
  // renewed before children or OnMove run, so a handler that moves the control again is compared
  // against current values.
  const int ow = LastWidth, oh = LastHeight;
  const bool moved = Left() != LastLeft || Top() != LastTop;
  LastLeft = Left(), LastTop = Top(), LastWidth = Width(), LastHeight = Height();
  if ((ow != Width() || oh != Height()) && Options.Has(wpSnapChildren)) SnapChildren(ow, oh);
  if (moved) OnMove(this);
}

void TWPControl::SnapChildren(int ow, int oh) {
  const int nw = Width(), nh = Height();
  const std::vector<vcl::TControl*> children = ControlList();
  bool locked = false;
  try {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      auto* child = dynamic_cast<TCustomWPForm*>(*it);
      if (!child || !child->ScreenSnap || child->Align() != vcl::alNone || child->Maximized()) continue;
      const TRect b = child->BoundsRect();
      TRect n = b;
      const bool stretch = !child->FixedBoth() && !child->Captionized();
      // When the parent grows from 800 to 1000, a stretching child at 0 to 300 becomes 0 to 500
      // and keeps its right gap. A child at 600 to 800 that does not stretch moves to 800 to 1000.
      // The vertical step below works the same way.
      if (b.Left == 0 && stretch && child->Options.Has(wpSnapHResize)) {
        n.Right += nw - ow;
      } else if (b.Right == ow) {
        if (child->Options.Has(wpSnapHResize) && stretch) {
          n.Right = nw;
          n = child->AdjustSizingRect(p::WMSZ_LEFT, n, false);
        }
        // AdjustSizingRect may return another right edge, so the shift makes it flush with the
        // parent again.
        n = n.Offset(nw - n.Right, 0);
      }
      if (b.Top == 0 && stretch && child->Options.Has(wpSnapVResize)) {
        n.Bottom += nh - oh;
      } else if (b.Bottom == oh) {
        if (child->Options.Has(wpSnapVResize) && stretch) {
          n.Bottom = nh;
          n = child->AdjustSizingRect(p::WMSZ_TOP, n, false);
        }
        n = n.Offset(0, nh - n.Bottom);
      }
      if (n == b) continue;
      // Updates are locked at most once, for the first changed child that asks for it. The flag
      // lives outside the try block so that the unlock also runs after an exception; otherwise the
      // window would stay frozen.
      if (!locked && child->Options.Has(wpNoFlickerSizing) && HandleAllocated())
        locked = p::LockWindowUpdates(Handle());
      const TRect nc = child->NCBorder();
      // The grid applies to the client size, so the child's frame widths are taken off first and
      // added back afterwards. Any difference shows at the right and bottom edges, since Left and
      // Top stay.
      const vcl::TPoint size = child->GridClientSize({n.Width() - nc.Left - nc.Right, n.Height() - nc.Top - nc.Bottom});
      child->SetBounds(n.Left, n.Top, size.X + nc.Left + nc.Right, size.Y + nc.Top + nc.Bottom);
    }
  } catch (...) {
    // One child's failure ends the pass; the others keep their place.
  }
  if (locked) p::LockWindowUpdates(nullptr);
}

// ---- TWPControlForm -------------------------------------------------------------------------

TWPControlForm::TWPControlForm(vcl::TComponent* owner) : TWPControl(owner) {
  SetQuickFlags(QuickFlags() | qfNoFlicker);
}

bool AnyMouseCapture() { return p::MouseCapture() != nullptr; }

bool RouteWheel(vcl::TControl* from, TMessage& m, bool direct) {
  const vcl::TPoint screen = vcl::PointFromLParam(m.LParam);
  vcl::TControl* target = vcl::TWinControl::FindVCLWindow(screen, false);
  if (!target || target == from) return false;
  if (!direct) {
    m.Result = target->Perform(p::CM_MOUSEWHEEL, m.WParam, m.LParam);
    // Controls without their own notification handling take it as their wheel event.
    if (m.Result == 0)
      m.Result = target->DoMouseWheel(vcl::ShiftFromMouseKeys(p::LowWord(m.WParam)),
                                      static_cast<int16_t>(p::HighWord(m.WParam)), screen);
    return m.Result != 0;
  }
  // The high word is a signed distance: 0xFF88 must arrive as -120, not 65416.
  if (target->DoMouseWheel(vcl::ShiftFromMouseKeys(p::LowWord(m.WParam)), static_cast<int16_t>(p::HighWord(m.WParam)),
                           screen))
    m.Result = 1;
  return m.Result != 0;
}

bool HandleTopWindowWheel(vcl::TControl* self, TMessage& m, TWheelRouting& routing,
                          const std::function<void(TMessage&)>& inherited) {
  if (m.Msg != p::WM_MOUSEWHEEL && m.Msg != p::CM_MOUSEWHEEL) return false;
  // Each stage has its own flag, so a notification raised while the wheel message is being handled
  // is still routed and not taken for a re-entry.
  bool& inside = m.Msg == p::WM_MOUSEWHEEL ? routing.Message : routing.Notification;
  if (m.Result) return true;
  if (inside) {
    m.Result = 0;
    return true;
  }
  if (AnyMouseCapture()) {
    m.Result = 1;
    return true;
  }
  // The destructor clears the flag even when a handler throws; left set, it would make later
  // wheels of that stage look like re-entries.
  struct Entered {
    bool& Flag;
    explicit Entered(bool& flag) : Flag(flag) { Flag = true; }
    ~Entered() { Flag = false; }
  } entered(inside);
  if (m.Msg == p::WM_MOUSEWHEEL) {
    if (!RouteWheel(self, m, true)) inherited(m);
  } else {
    RouteWheel(self, m, false);
    if (!m.Result)
      self->DoMouseWheel(vcl::ShiftFromMouseKeys(p::LowWord(m.WParam)), static_cast<int16_t>(p::HighWord(m.WParam)),
                         vcl::PointFromLParam(m.LParam));
  }
  m.Result = 1;
  return true;
}

void HandlePanelKey(vcl::TWinControl* panel, TMessage& m) {
  const uintptr_t wParam = m.WParam;
  uint16_t key = static_cast<uint16_t>(m.WParam);
  const vcl::TShiftState shift = vcl::window_calls::KeyboardShift();
  const bool down = m.Msg == p::WM_KEYDOWN || m.Msg == p::WM_SYSKEYDOWN;
  // A derived class may name protected members of its base, and the member pointers it forms this
  // way can be called on any TWinControl.
  struct Access : vcl::TWinControl {
    static bool Down(vcl::TWinControl* c, uint16_t& k, vcl::TShiftState s) { return (c->*(&Access::DoKeyDown))(k, s); }
    static bool Up(vcl::TWinControl* c, uint16_t& k, vcl::TShiftState s) { return (c->*(&Access::DoKeyUp))(k, s); }
  };
  const bool handled = down ? Access::Down(panel, key, shift) : Access::Up(panel, key, shift);
  m.Result = 0;
  // The handlers take key by reference and may set it to 0, which counts as used. The parent gets
  // the saved wParam, not the possibly changed key.
  if (handled || key == 0 || !panel->HandleAllocated()) return;
  // A hosted editor's parent window is the host's: it gets what the editor did not use.
  if (WindowHandle parent = p::WindowParent(panel->Handle()))
    m.Result = p::SendWindowMessage(parent, m.Msg, wParam, m.LParam);
}

void TWPControlForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case p::WM_KEYDOWN:
    case p::WM_KEYUP:
    case p::WM_SYSKEYDOWN:
    case p::WM_SYSKEYUP:
      HandlePanelKey(this, m);
      return;
    case p::CN_KEYDOWN:
    case p::CN_KEYUP: {
      TWPControl::WndProc(m);
      // The key handlers run only when the inherited handling left the message unanswered, and
      // they work on a copy of the key.
      if (m.Result == 0) {
        uint16_t key = static_cast<uint16_t>(m.WParam);
        const vcl::TShiftState shift = vcl::window_calls::KeyboardShift();
        m.Result = (m.Msg == p::CN_KEYDOWN ? DoKeyDown(key, shift) : DoKeyUp(key, shift)) ? 1 : 0;
      }
      return;
    }
    default:
      // The lambda names the base class explicitly; a plain WndProc call would come back to this
      // override.
      if (!HandleTopWindowWheel(this, m, RoutingWheel, [this](TMessage& msg) { TWPControl::WndProc(msg); }))
        TWPControl::WndProc(m);
  }
}

}  // namespace zelko::editor
