/*
 * Runs a form that draws and measures its own border, from its properties down to the window
 * messages. WindowBorderValue is the wanted border, BorderedValue tells whether it applies now,
 * and NCBorderValue is the result that frame calculation, hit test and sizing limits read; after a
 * change to either of the first two, DeriveNCBorder must run before the bounds are set. Maximizing
 * and collapsing to caption height save the normal size first, and the normal client bounds are
 * read and written through those saved values. Messages enter at WndProc, touch first, and go on
 * to the base form when not answered. The plug-in form at the end adds its own path for keys,
 * dialog keys and the wheel.
 */
#include "forms/frameless_form.h"

#include <climits>
#include <memory>

#include "base/os/timer_queue.h"
#include "controls/quick_controls.h"
#include "forms/wallpaper_panel.h"
#include "graphics/color_math.h"
#include "graphics/primitives.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "vcl/window_calls.h"

namespace zelko::editor {
namespace p = zelko::platform;
using controls::qfNoFlicker;
using controls::qfPaintRoot;
using controls::qfSolid;
using vcl::TMessage;
using vcl::TPoint;
using vcl::TRect;

// The canvas has to exist first, because its metrics and the quick flags are written through it.
TCustomWPForm::TCustomWPForm(vcl::TComponent* owner) : TForm(owner) {
  SetCanvas(std::make_unique<controls::TQuickControlCanvasEx>(this));
  QuickCanvas()->Metrics = UnscaledMetrics;
  SetQuickFlags(qfSolid);
  SnapBuffer = 8;
  Touch.InteractiveGestures = {vcl::igPressAndTap};
  Touch.InteractiveGestureOptions = {vcl::igoParentPassthrough};
}

// The platform allows one locked window at a time, so the lock is released only if this form took
// it and its parent is still the one locked.
TCustomWPForm::~TCustomWPForm() {
  // A form that goes mid-sizing does not leave its parent locked.
  if (HoldsUpdateLock && p::WindowUpdateLock() == UpdateLockTarget()) p::LockWindowUpdates(nullptr);
}

// The form and its canvas each keep a copy of the flags, so changes go through here. Without a
// handle the window styles wait for CreateHandleDone.
void TCustomWPForm::SetQuickFlags(uint32_t flags) {
  QuickFlagsValue = flags;
  QuickCanvas()->Flags = flags;
  if (HandleAllocated()) ApplyFormWindowStyles();
}

bool TCustomWPForm::NoFlicker() const { return (QuickFlagsValue & qfNoFlicker) != 0; }

// The two flags go together: qfPaintRoot also makes ApplyFormWindowStyles drop WS_CLIPCHILDREN.
void TCustomWPForm::SetNoFlicker(bool on) {
  SetQuickFlags(on ? QuickFlagsValue | qfNoFlicker | qfPaintRoot : QuickFlagsValue & ~(qfNoFlicker | qfPaintRoot));
}

// Caps the maximum at 8192, scaled where metrics exist, and resets CaptionSize to the minimum. A
// smaller caption size must therefore be set after this call, as ChangeScale does.
void TCustomWPForm::SetMinMax(const TRect& minMax) {
  const TDispMetrics* metrics = QuickCanvas()->Metrics;
  const int limit = metrics ? metrics->ScaleInt(8192) : 8192;
  MinMaxValue = {minMax.Left, minMax.Top, std::min(minMax.Right, limit), std::min(minMax.Bottom, limit)};
  CaptionSize = {MinMaxValue.Left, MinMaxValue.Top};
}

void TCustomWPForm::DeriveNCBorder() { NCBorderValue = BorderedValue ? WindowBorderValue : TRect{}; }

// On a maximized form the effective border stays empty, so the new one is only stored until the
// form is restored.
void TCustomWPForm::SetWindowBorder(const TRect& border) {
  const TRect old = NCBorderValue;
  WindowBorderValue = border;
  DeriveNCBorder();
  if (HandleAllocated())
    p::SetWindowPosition(Handle(), nullptr, 0, 0, 0, 0,
                         p::SWP_FRAMECHANGED | p::SWP_NOMOVE | p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
  if (Maximized()) {
    // A maximized form keeps its place; the platform's maximized position is put where a
    // sizing frame would just reach one pixel into the screen.
    if (HandleAllocated()) {
      const WindowHandle h = Handle();
      p::WindowPlacement placement;
      if (p::ReadWindowPlacement(h, placement)) {
        placement.MaxPosition = {1 - p::SystemMetric(p::SM_CXSIZEFRAME), 1 - p::SystemMetric(p::SM_CYSIZEFRAME)};
        // Writing a placement also applies its show command, so the command repeats the window's
        // present visibility, without activation.
        placement.ShowCommand = (p::WindowStyle(h) & p::WS_VISIBLE) ? p::SW_SHOWNA : p::SW_HIDE;
        p::WriteWindowPlacement(h, placement);
      }
    }
    return;
  }
  // The client area keeps its place and size.
  const int dw = (NCBorderValue.Left + NCBorderValue.Right) - (old.Left + old.Right);
  const int dh = (NCBorderValue.Top + NCBorderValue.Bottom) - (old.Top + old.Bottom);
  if (dw == 0 && dh == 0) return;
  // Half of the growth goes to each side. Borders going from 4 to 8 give dw = 8: the window starts
  // 4 further left, its border is 4 wider, and the client area stays where it was. This relies on
  // opposite borders changing by the same amount.
  SetBounds(Left() - (dw >> 1), Top() - (dh >> 1), Width() + dw, Height() + dh);
}

// The collapsed state is not stored but read from the sizes. With a caption of 24 and a minimum of
// 200, a client height of 24 counts as collapsed and 25 does not. While CaptionSize equals the
// minimum, as SetMinMax leaves it, the answer is false.
bool TCustomWPForm::Captionized() const { return CaptionSize.Y < MinMaxValue.Top && ClientHeight() <= CaptionSize.Y; }

void TCustomWPForm::SetCaptionized(bool on) {
  if (on == Captionized()) return;
  const TRect nc = NCBorderValue;
  if (on) {
    RestoreClientSize = {ClientWidth(), ClientHeight()};
    SetBounds(Left(), Top(), Width(), CaptionSize.Y + nc.Top + nc.Bottom);
  } else {
    // The minimum applies when no size, or a smaller one, was remembered; it also lifts the height
    // above the caption, so that Captionized turns false.
    const int h = std::max(RestoreClientSize.Y, MinMaxValue.Top);
    SetBounds(Left(), Top(), Width(), h + nc.Top + nc.Bottom);
  }
}

// State and border are set before SetBounds, because PositionChanging reads WindowState: with the
// old state still set, restoring would be turned back into the maximized rectangle. RestoredBounds
// must be saved before the bounds change.
void TCustomWPForm::SetMaximized(bool on) {
  if (on == Maximized()) return;
  if (on) {
    RestoredBounds = BoundsRect();
    WindowState = vcl::wsMaximized;
    BorderedValue = false;
    DeriveNCBorder();
    const TRect r = MaximizedRect(BoundsRect());
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  } else {
    WindowState = vcl::wsNormal;
    BorderedValue = true;
    DeriveNCBorder();
    SetBounds(RestoredBounds.Left, RestoredBounds.Top, RestoredBounds.Width(), RestoredBounds.Height());
  }
}

// Takes client sizes and adds the border around them. INT32_MAX for left or top keeps the window's
// current position on that axis.
void TCustomWPForm::SetClientBounds(int left, int top, int width, int height) {
  const TRect nc = NCBorderValue;
  const int x = left == INT32_MAX ? Left() : left - nc.Left;
  const int y = top == INT32_MAX ? Top() : top - nc.Top;
  SetBounds(x, y, width + nc.Left + nc.Right, height + nc.Top + nc.Bottom);
}

// Gives the client bounds the form has, or will have again once restored or expanded. While
// maximized the effective border is empty, so WindowBorderValue is taken off RestoredBounds
// instead.
TCustomWPForm::TNormalClientBounds TCustomWPForm::GetNormalClientBounds() const {
  TNormalClientBounds b;
  if (Maximized()) {
    const TRect& w = WindowBorderValue;
    const TRect& r = RestoredBounds;
    b = {r.Left + w.Left, r.Top + w.Top, r.Width() - w.Left - w.Right, r.Height() - w.Top - w.Bottom, 2};
    return b;
  }
  const TRect& nc = NCBorderValue;
  b.Left = Left() + nc.Left;
  b.Top = Top() + nc.Top;
  b.Width = Width() - nc.Left - nc.Right;
  b.Height = Captionized() ? RestoreClientSize.Y : Height() - nc.Top - nc.Bottom;
  // A remembered width of 0 means none was saved, and the current width stands.
  if (Captionized()) b.Width = RestoreClientSize.X ? RestoreClientSize.X : b.Width;
  return b;
}

// The inverse of GetNormalClientBounds. On a maximized form only RestoredBounds changes: left 100
// and width 300 with borders of 4 are stored as 96 to 404, which reads back as 100 and 300.
void TCustomWPForm::SetNormalClientBounds(int left, int top, int width, int height) {
  if (Maximized()) {
    const TRect& w = WindowBorderValue;
    RestoredBounds = {left - w.Left, top - w.Top, left + width + w.Right, top + height + w.Bottom};
    return;
  }
  if (Captionized()) {
    // Collapsed forms keep their caption height; the size waits for the expansion.
    RestoreClientSize = {width, height};
    SetClientBounds(left, top, width, ClientHeight());
    return;
  }
  SetClientBounds(left, top, width, height);
}

// Scales by m / d, dropping fractions: with 144 / 96 a snap distance of 8 becomes 12. The 64-bit
// product keeps large sizes from overflowing, and d == 0 is turned away before any division.
void TCustomWPForm::ChangeScale(int m, int d) {
  if (m == d || d == 0) return;
  auto scale = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * m / d); };
  // The children scale themselves: the form's own new size must not move them once more.
  DisableAlign();
  // Switches off ConstrainedResize, whose limits still belong to the old scale while the new size
  // is set.
  Scaling = true;
  try {
    const int left = Left(), top = Top();
    TForm::ChangeScale(m, d);
    SetBounds(left, top, Width(), Height());
    const TRect mm = MinMaxValue;
    // Saved before SetMinMax, which overwrites CaptionSize with the new minimum.
    const TPoint caption = CaptionSize;
    SetMinMax({scale(mm.Left), scale(mm.Top), scale(mm.Right), scale(mm.Bottom)});
    CaptionSize = {scale(caption.X), scale(caption.Y)};
    const TRect wb = WindowBorderValue;
    SetWindowBorder({scale(wb.Left), scale(wb.Top), scale(wb.Right), scale(wb.Bottom)});
    SnapBuffer = scale(SnapBuffer);
  } catch (...) {
    // The flag and the align lock must be undone on failure too, or the form would stay without
    // size limits and without alignment.
    Scaling = false;
    EnableAlign();
    throw;
  }
  Scaling = false;
  EnableAlign();
}

// The lower limit is the caption size, not the minimum, so that a collapsed form is not pushed
// open again.
void TCustomWPForm::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth, int& maxHeight) {
  TForm::ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
  if (FixedBoth() || Maximized() || Scaling) return;
  const int w = NCBorderValue.Left + NCBorderValue.Right, h = NCBorderValue.Top + NCBorderValue.Bottom;
  minWidth = w + CaptionSize.X;
  minHeight = h + CaptionSize.Y;
  maxWidth = w + MinMaxValue.Right;
  maxHeight = h + MinMaxValue.Bottom;
}

void TCustomWPForm::Invalidate() { InvalidateRect(GetRect_Outside()); }

void TCustomWPForm::InvalidateRect(const TRect& rect) {
  const TRect r = vcl::IntersectRects(rect, GetRect_Outside());
  if (!r.IsEmpty()) TForm::InvalidateRect(r);
}

// The parent's handle is read only if it already exists, so that asking for the lock target
// creates no window. Null means there is nothing to lock.
WindowHandle TCustomWPForm::UpdateLockTarget() const {
  if (vcl::TWinControl* parent = Parent()) return parent->HandleAllocated() ? parent->Handle() : nullptr;
  return ParentWindow();
}

void TCustomWPForm::LockParentUpdates() {
  // A top-level form has no parent whose repainting could flicker behind it.
  WindowHandle parent = UpdateLockTarget();
  if (!parent || !HandleAllocated()) return;
  if (!HoldsUpdateLock) {
    if (!p::LockWindowUpdates(parent)) return;  // another window holds the one lock
    HoldsUpdateLock = true;
  }
  // Posted, so it is handled only after the current sizing message has returned. Each sizing step
  // posts one; the first to arrive releases the lock and the others find nothing to do.
  p::PostWindowMessage(Handle(), p::ZM_UNLOCK_UPDATES, 0, 0);
}

void TCustomWPForm::UnlockParentUpdates() {
  if (!HoldsUpdateLock) return;
  HoldsUpdateLock = false;
  WindowHandle parent = UpdateLockTarget();
  // The lock may have passed to another window meanwhile, so it is compared with the parent before
  // it is released. The parent then repaints at once what was held back.
  if (p::WindowUpdateLock() && p::WindowUpdateLock() == parent) p::LockWindowUpdates(nullptr);
  if (parent) p::UpdateWindowNow(parent);
}

// Solid forms lose WS_EX_TRANSPARENT, and paint roots lose WS_CLIPCHILDREN so that their painting
// also covers the children's area. Styles are written only when they differ.
void TCustomWPForm::ApplyFormWindowStyles() {
  WindowHandle h = Handle();
  const uint32_t ex = p::WindowExStyle(h);
  const uint32_t newEx = (QuickFlagsValue & qfSolid) ? ex & ~p::WS_EX_TRANSPARENT : ex | p::WS_EX_TRANSPARENT;
  if (newEx != ex) p::SetWindowExStyle(h, newEx);
  const uint32_t st = p::WindowStyle(h);
  const uint32_t newSt = (QuickFlagsValue & qfPaintRoot) ? st & ~p::WS_CLIPCHILDREN : st | p::WS_CLIPCHILDREN;
  if (newSt != st) p::SetWindowStyle(h, newSt);
}

// These settings belong to the window and not to the form object, so they are made again for each
// new handle.
void TCustomWPForm::CreateHandleDone() {
  TForm::CreateHandleDone();
  ApplyFormWindowStyles();
  // Where the platform has no touch hit testing the system's own choice stands.
  p::RegisterTouchHitTesting(Handle(), p::TOUCH_HIT_TESTING_CLIENT);
  if (Options.Has(wpRawTouch)) p::RegisterTouch(Handle(), 0);
  // The window's first frame was computed before it reached this form.
  if (!(NCBorderValue == TRect{}))
    p::SetWindowPosition(Handle(), nullptr, 0, 0, 0, 0,
                         p::SWP_FRAMECHANGED | p::SWP_NOMOVE | p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
}

void TCustomWPForm::VisibleChanged() {
  TForm::VisibleChanged();
  if (!ShowNoActivate || !Visible() || !HandleAllocated()) return;
  // The command follows WindowState, so that a minimized or maximized form is not brought back to
  // its normal size by being shown.
  const uint32_t command = WindowState == vcl::wsMinimized   ? 7u /* SW_SHOWMINNOACTIVE */
                           : WindowState == vcl::wsMaximized ? p::SW_SHOWMAXIMIZED
                                                             : p::SW_SHOWNOACTIVATE;
  p::ShowWindowAs(Handle(), command);
}

// Child forms use the base class's ordering. For a top-level window, leaving out SWP_NOACTIVATE
// lets the platform activate it as it comes forward.
void TCustomWPForm::BringToFront() {
  if (Parent() || !HandleAllocated()) return TForm::BringToFront();
  p::SetWindowPosition(Handle(), p::kInsertTop, 0, 0, 0, 0,
                       p::SWP_NOMOVE | p::SWP_NOSIZE | (ShowNoActivate ? p::SWP_NOACTIVATE : 0));
}

void TCustomWPForm::SendToBack() {
  if (Parent() || !HandleAllocated()) return TForm::SendToBack();
  p::SetWindowPosition(Handle(), p::kInsertBottom, 0, 0, 0, 0,
                       p::SWP_NOMOVE | p::SWP_NOSIZE | (ShowNoActivate ? p::SWP_NOACTIVATE : 0));
}

void TCustomWPForm::WndProc(TMessage& m) {
  if (HandleTouch(m)) return;
  switch (m.Msg) {
    case p::WM_NCCALCSIZE:
      if (BorderedValue && !(DragKind == vcl::dkDock && Parent()))
        if (auto* r = reinterpret_cast<p::Rect*>(m.LParam)) {
          r->Left += NCBorderValue.Left;
          r->Top += NCBorderValue.Top;
          r->Right -= NCBorderValue.Right;
          r->Bottom -= NCBorderValue.Bottom;
        }
      m.Result = 0;
      return;
    case p::WM_NCHITTEST:
      m.Result = HitTest(ScreenToClient(vcl::PointFromLParam(m.LParam)));
      return;
    case p::WM_WINDOWPOSCHANGING: {
      // The rules edit the platform's structure in place, before the base form sees it.
      if (auto* pos = reinterpret_cast<p::WindowPos*>(m.LParam)) PositionChanging(*pos);
      // The form snaps by its own rules; the forms layer's edge snapping stays out of it.
      const bool snap = ScreenSnap;
      ScreenSnap = false;
      try {
        TForm::WndProc(m);
      } catch (...) {
        ScreenSnap = snap;
        throw;
      }
      ScreenSnap = snap;
      m.Result = 0;
      return;
    }
    case p::WM_SIZING:
      if (auto* r = reinterpret_cast<p::Rect*>(m.LParam)) {
        const TRect a = AdjustSizingRect(static_cast<int>(m.WParam), {r->Left, r->Top, r->Right, r->Bottom}, true);
        *r = {a.Left, a.Top, a.Right, a.Bottom};
        // The parent is locked only when the size really changes; a sizing message that the grid
        // or the limits hold at the same size costs no lock.
        if ((a.Width() != Width() || a.Height() != Height()) && Options.Has(wpNoFlickerSizing)) LockParentUpdates();
      }
      m.Result = 1;
      return;
    case p::ZM_UNLOCK_UPDATES:
      UnlockParentUpdates();
      m.Result = 0;
      return;
    case p::WM_GETMINMAXINFO:
      if (FixedBoth()) break;
      if (auto* info = reinterpret_cast<TMinMaxInfo*>(m.LParam)) {
        // The same limits as in ConstrainedResize and AdjustSizingRect; a change to one has to be
        // made in the others.
        const int w = NCBorderValue.Left + NCBorderValue.Right, h = NCBorderValue.Top + NCBorderValue.Bottom;
        info->MinTrackSize = {w + CaptionSize.X, h + CaptionSize.Y};
        info->MaxTrackSize = {w + MinMaxValue.Right, h + MinMaxValue.Bottom};
      }
      m.Result = 0;
      return;
    case p::WM_SETCURSOR:
      // A click on a disabled window, or any window but the one that runs modally: the arrow.
      if (platform::LowSigned(m.LParam) == p::HTERROR || (vcl::ModalForm() && vcl::ModalForm() != this)) {
        p::SetCursorShape(p::SystemCursor(p::IDC_ARROW));
        m.Result = 1;
        return;
      }
      break;
    case p::WM_MOUSEWHEEL:
      // The first stage of the wheel: the control under the mouse, unless a capture holds it.
      if (m.Result) return;
      if (Options.Has(wpWheelOnCapture) || !AnyMouseCapture()) {
        if (RouteWheel(this, m, false)) return;
      } else {
        // While a capture holds the mouse, the wheel is marked as handled, so it reaches neither a
        // control nor the base form.
        m.Result = 1;
        return;
      }
      break;
    default:
      break;
  }
  TForm::WndProc(m);
}

// ---- TPluginSupportForm -----------------------------------------------------------------------

TPluginSupportForm::TPluginSupportForm(vcl::TComponent* owner) : TCustomWPForm(owner) {
  // A minimum of 0 also makes CaptionSize 0, so this form never counts as collapsed unless other
  // limits are set.
  SetMinMax({0, 0, 8192, 8192});
  SetBorderStyle(vcl::bsNone);
  OldCreateOrder = false;
  Scaled = false;
  // This takes the form out of snapping on both sides: it does not snap, and other forms skip it
  // as a target.
  ScreenSnap = false;
  PixelsPerInch = 96;
}

// Inside a foreign parent window and with no active control, the keyboard focus goes to that
// parent instead of the form.
void TPluginSupportForm::SetFocus() {
  if (ParentWindow() && !ActiveControl()) {
    p::SetKeyboardFocus(ParentWindow());
    return;
  }
  TCustomWPForm::SetFocus();
}

void TPluginSupportForm::Paint() {
  auto* canvas = QuickCanvas();
  if (canvas->Surface)
    graphics::FillRectAlpha(*canvas->Surface, {0, 0, ClientWidth(), ClientHeight()},
                            graphics::ColorToOpaquePixel(static_cast<uint32_t>(Color()) & 0x00FFFFFF), 256);
}

void TPluginSupportForm::WndProc(TMessage& m) {
  if (m.Msg >= p::CN_KEYDOWN && m.Msg <= p::CN_BASE + 0x109) {
    // A focused window of this library inside the form answers its own key notifications.
    WindowHandle focus = p::KeyboardFocus();
    // The form's own handle is left out, because performing the message on itself would lead
    // straight back here.
    if (focus && (!HandleAllocated() || focus != Handle()))
      if (vcl::TWinControl* target = vcl::TWinControl::FindControl(focus)) {
        m.Result = target->Perform(m.Msg, m.WParam, m.LParam);
        if (m.Result) return;
      }
    if (m.Msg == p::CN_KEYDOWN || m.Msg == p::CN_KEYUP) {
      TCustomWPForm::WndProc(m);
      // The key handlers run only if normal processing left the key unanswered, and their answer
      // becomes the message result.
      if (m.Result == 0) {
        uint16_t key = static_cast<uint16_t>(m.WParam);
        const vcl::TShiftState shift = vcl::window_calls::KeyboardShift();
        m.Result = (m.Msg == p::CN_KEYDOWN ? DoKeyDown(key, shift) : DoKeyUp(key, shift)) ? 1 : 0;
      }
      return;
    }
  }
  switch (m.Msg) {
    case p::CM_DIALOGKEY:
      // Tab, arrows, Enter and Escape go to the controls, not to focus movement.
      for (vcl::TControl* c : std::vector<vcl::TControl*>(ControlList())) {
        m.Result = c->Perform(m.Msg, m.WParam, m.LParam);
        if (m.Result) return;
      }
      return;
    default:
      // The callback goes straight to TForm::WndProc, past the wheel case of TCustomWPForm, which
      // would route the same wheel message a second time.
      if (!HandleTopWindowWheel(this, m, RoutingWheel, [this](TMessage& msg) { TForm::WndProc(msg); }))
        TCustomWPForm::WndProc(m);
  }
}

}  // namespace zelko::editor
