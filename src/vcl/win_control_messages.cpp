// The message routing of TWinControl: WndProc, the mouse to the windowless control under it
// (or the one holding it), the wheel up the parents, keys through the form's key preview, the
// cursor, gestures and the paint of the windowless children.
#include <algorithm>

#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/form.h"
#include "vcl/gestures.h"
#include "vcl/guarded.h"
#include "vcl/screen.h"
#include "vcl/win_control.h"
#include "vcl/win_control_mouse.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {

void TWinControl::WndProc(TMessage& m) {
  if (platform::IsClientMouseMessage(m.Msg)) {
    RouteMouse(m);
    // The platform's default procedure turns a right-button release into the context-menu
    // request, as it does for any window; without it a right click would never open a menu.
    if (m.Msg == platform::WM_RBUTTONUP && WindowValue)
      window_calls::DefaultProcedure(WindowValue, m.Msg, m.WParam, m.LParam);
    return;
  }
  switch (m.Msg) {
    case platform::WM_MOUSELEAVE:
      LeaveMouseControl();
      return;
    case platform::WM_CONTEXTMENU: {
      // The windowless child under the point gets the request first.
      const TPoint screen = PointFromLParam(m.LParam);
      if (!(screen.X == -1 && screen.Y == -1))
        if (TControl* c = ControlAtPos(ScreenToClient(screen), false)) {
          m.Result = c->Perform(m.Msg, m.WParam, m.LParam);
          if (m.Result) return;
        }
      TControl::WndProc(m);
      return;
    }
    case platform::WM_MOUSEWHEEL:
      HandleWheel(m);
      return;
    case platform::WM_KEYDOWN:
    case platform::WM_SYSKEYDOWN:
    case platform::WM_KEYUP:
    case platform::WM_SYSKEYUP:
    case platform::WM_CHAR:
      HandleKey(m);
      return;
    case platform::WM_PAINT:
      HandlePaint(m);
      return;
    case platform::WM_ERASEBKGND:
      m.Result = 1;  // everything is painted in one go by WM_PAINT
      return;
    case platform::WM_SETCURSOR:
      HandleSetCursor(m);
      return;
    case platform::WM_GESTURENOTIFY:
      HandleGestureNotify(m);
      break;
    case platform::WM_GESTURE:
      if (HandleGesture(m)) return;
      break;
    case platform::WM_WINDOWPOSCHANGED:
      // Moved or sized by the platform or by a user: the control's bounds follow its window.
      if (const auto* pos = reinterpret_cast<const platform::WindowPos*>(m.LParam)) {
        TRect b = BoundsRect();
        if (!(pos->Flags & platform::SWP_NOMOVE)) b = Bounds(pos->X, pos->Y, b.Width(), b.Height());
        if (!(pos->Flags & platform::SWP_NOSIZE)) b = Bounds(b.Left, b.Top, pos->Width, pos->Height);
        if (b != BoundsRect()) {
          TakingWindowBounds = true;
          try {
            SetBounds(b.Left, b.Top, b.Width(), b.Height());
          } catch (...) {
            TakingWindowBounds = false;
            throw;
          }
          TakingWindowBounds = false;
          // The size limits kept the control smaller or larger: the window follows it.
          if (BoundsRect() != b) ApplyBoundsToWindow();
        }
      }
      break;
    case platform::WM_SETFOCUS:
      // The form and the screen follow the focus, whoever moved it.
      if (TCustomForm* form = GetParentForm(this)) {
        if (form != this) form->SetActiveControl(this);
        Screen().ActiveForm = form;
      }
      Screen().ActiveControl = this;
      OnEnter(this);
      break;
    case platform::WM_KILLFOCUS:
      OnExit(this);
      break;
    case platform::CM_COLORCHANGED:
      NotifyControls(platform::CM_PARENTCOLORCHANGED);
      break;
    case platform::CM_FONTCHANGED:
      NotifyControls(platform::CM_PARENTFONTCHANGED);
      break;
    default:
      break;
  }
  TControl::WndProc(m);
  if (m.Msg == platform::CM_PARENTCOLORCHANGED || m.Msg == platform::CM_PARENTFONTCHANGED ||
      m.Msg == platform::CM_PARENTSHOWHINTCHANGED)
    NotifyControls(m.Msg);
  if (WindowValue && m.Result == 0 && m.Msg < platform::CM_BASE)
    m.Result = window_calls::DefaultProcedure(WindowValue, m.Msg, m.WParam, m.LParam);
}

void TWinControl::RouteMouse(TMessage& m) {
  RouteMouseToTarget(m);
  // A button let go ends the hold on the mouse, and the pointer may have left meanwhile: the
  // system need not tell (Wine tracks no leave for a window the pointer is not over, so after a
  // hold that ended outside, no leave ever comes). The control under the mouse hears it now.
  const bool up = m.Msg == platform::WM_LBUTTONUP || m.Msg == platform::WM_RBUTTONUP ||
                  m.Msg == platform::WM_MBUTTONUP || m.Msg == platform::WM_XBUTTONUP;
  if (up && HandleAllocated() && platform::MouseCapture() != WindowValue && !window_calls::PointerOver(WindowValue))
    LeaveMouseControl();
}

void TWinControl::LeaveMouseControl() {
  // Only what this window holds leaves: the mouse may already be over a child window.
  if (gMouseControl == this ||
      (gMouseControl && gMouseControl->Parent() == this && !dynamic_cast<TWinControl*>(gMouseControl)))
    UpdateMouseControl(nullptr);
}

void TWinControl::RouteMouseToTarget(TMessage& m) {
  const TPoint p = PointFromLParam(m.LParam);
  TControl* target = CaptureControl();
  // A windowless child that holds the mouse gets every mouse message of its parent's window.
  if (target && target->Parent() != this) target = nullptr;
  if (!target) target = ControlAtPos(p, false);
  UpdateMouseControl(target ? target : this);
  // The system's leave tracking ends with the leave it reports, and Win32 may report one while
  // a control holds the mouse, the pointer outside: every mouse message arms it again, so a
  // pointer that leaves after a drag is always told.
  if (HandleAllocated()) window_calls::TrackMouseLeave(WindowValue);
  if (target) {
    const bool down = m.Msg == platform::WM_LBUTTONDOWN || m.Msg == platform::WM_LBUTTONDBLCLK;
    if (down && target->ControlStyle.Has(csCaptureMouse) && HandleAllocated()) window_calls::SetCapture(WindowValue);
    m.Result = target->Perform(m.Msg, m.WParam, LParamFromPoint({p.X - target->Left(), p.Y - target->Top()}));
    // Handled extra buttons answer TRUE, so the system makes no application command of them.
    if (m.Msg >= platform::WM_XBUTTONDOWN && m.Msg <= platform::WM_XBUTTONDBLCLK) m.Result = 1;
    if (m.Msg == platform::WM_LBUTTONUP && !CaptureControl() && HandleAllocated()) window_calls::ReleaseCapture();
    return;
  }
  const bool down = m.Msg == platform::WM_LBUTTONDOWN || m.Msg == platform::WM_LBUTTONDBLCLK;
  if (down && ControlStyle.Has(csCaptureMouse) && HandleAllocated()) window_calls::SetCapture(WindowValue);
  TControl::WndProc(m);
  if (m.Msg == platform::WM_LBUTTONUP && HandleAllocated()) window_calls::ReleaseCapture();
}

void TWinControl::UpdateMouseControl(TControl* target) {
  if (target == gMouseControl) return;
  TControl* old = gMouseControl;
  gMouseControl = target;
  if (old) old->Perform(platform::CM_MOUSELEAVE);
  if (target) target->Perform(platform::CM_MOUSEENTER);
}

void TWinControl::HandleWheel(TMessage& m) {
  const int delta = static_cast<int16_t>((m.WParam >> 16) & 0xFFFF);
  const TShiftState shift = ShiftFromMouseKeys(m.WParam & 0xFFFF);
  const TPoint screen = PointFromLParam(m.LParam);
  // The control under the mouse first, then its parents, until one handles it.
  TControl* c = ControlAtPos(ScreenToClient(screen), false);
  if (c && c->DoMouseWheel(shift, delta, screen)) {
    m.Result = 1;
    return;
  }
  for (TWinControl* w = this; w; w = w->Parent())
    if (w->DoMouseWheel(shift, delta, screen)) {
      m.Result = 1;
      return;
    }
  // Nobody here wants it: the platform passes it on to a foreign parent window.
  if (WindowValue) m.Result = window_calls::DefaultProcedure(WindowValue, m.Msg, m.WParam, m.LParam);
}

void TWinControl::HandleKey(TMessage& m) {
  const TShiftState shift = window_calls::KeyboardShift();
  if (m.Msg == platform::WM_CHAR) {
    char16_t key = static_cast<char16_t>(m.WParam);
    if (DoKeyPress(key)) return;
    m.WParam = key;
  } else {
    uint16_t key = static_cast<uint16_t>(m.WParam);
    const bool down = m.Msg == platform::WM_KEYDOWN || m.Msg == platform::WM_SYSKEYDOWN;
    if (down ? DoKeyDown(key, shift) : DoKeyUp(key, shift)) return;
    m.WParam = key;
  }
  if (WindowValue) m.Result = window_calls::DefaultProcedure(WindowValue, m.Msg, m.WParam, m.LParam);
}

void TWinControl::HandleSetCursor(TMessage& m) {
  // The hovered windowless child's cursor wins over this control's own.
  if (platform::LowSigned(m.LParam) == platform::HTCLIENT && HandleAllocated()) {
    TPoint p = ScreenToClient(window_calls::CursorPos());
    TControl* c = ControlAtPos(p, false);
    TCursor cursor = c && c->Cursor() != crDefault ? c->Cursor() : Cursor();
    if (Screen().Cursor() != crDefault) cursor = Screen().Cursor();
    if (cursor != crDefault) {
      window_calls::SetCursorShape(cursor);
      m.Result = 1;
      return;
    }
  }
  if (WindowValue) m.Result = window_calls::DefaultProcedure(WindowValue, m.Msg, m.WParam, m.LParam);
  // Our window classes carry no cursor: what nobody chose is the arrow.
  if (m.Result == 0 && platform::LowSigned(m.LParam) == platform::HTCLIENT) {
    window_calls::SetCursorShape(crArrow);
    m.Result = 1;
  }
}

void TWinControl::HandleGestureNotify(TMessage& m) {
  const auto* notify = reinterpret_cast<const platform::GestureNotify*>(m.LParam);
  if (!notify || !WindowValue) return;
  TControl* under = ControlAtPos(ScreenToClient({notify->X, notify->Y}), false);
  platform::ConfigureGestures(WindowValue, GestureConfigFor(under ? under : this));
}

bool TWinControl::HandleGesture(TMessage& m) {
  platform::GestureInfo info;
  if (!platform::ReadGestureInfo(m.LParam, info)) return false;
  const std::optional<TInteractiveGesture> kind = GestureKind(info.Id);
  if (!kind) return false;  // the begin and end of a sequence belong to the platform
  // A gesture stays with the control it began on, even when its centre wanders off it.
  if ((info.Flags & platform::GF_BEGIN) || !GestureTargetRef) {
    TControl* under = ControlAtPos(ScreenToClient({info.Location.X, info.Location.Y}), false);
    GestureTargetRef = GestureTarget(under ? under : this, *kind);
  }
  TControl* target = GestureTargetRef;
  if (info.Flags & platform::GF_END) GestureTargetRef = nullptr;
  if (!target || !target->DoGesture(DecodeGesture(info, *target))) return false;
  platform::CloseGestureInfo(m.LParam);
  m.Result = 0;
  return true;
}

void TWinControl::HandlePaint(TMessage& m) {
  if (m.WParam) {  // painting into a given device context
    PaintWindow(reinterpret_cast<void*>(m.WParam));
    PaintControls(reinterpret_cast<void*>(m.WParam));
    return;
  }
  if (!WindowValue) return;
  window_calls::PaintScope paint(WindowValue);
  if (!paint.DC()) return;
  PaintWindow(paint.DC());
  PaintControls(paint.DC());
}

void TWinControl::PaintControls(void* dc) {
  // Windowless children get a paint request with the device context, bottom first; they draw
  // at their own position (their canvas knows the offset).
  for (TControl* c : ControlsList)
    if (c->Visible() && !dynamic_cast<TWinControl*>(c)) c->Perform(platform::WM_PAINT, reinterpret_cast<uintptr_t>(dc));
}

}  // namespace zelko::vcl
