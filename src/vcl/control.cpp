#include "vcl/control.h"

#include <algorithm>

#include "platform/messages.h"
#include "vcl/application.h"
#include "vcl/menus.h"
#include "vcl/screen.h"
#include "vcl/win_control.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {
namespace {

TControl* gCaptureControl = nullptr;

}  // namespace

TControl* CaptureControl() { return gCaptureControl; }
void SetCaptureControl(TControl* control) { gCaptureControl = control; }

TShiftState ShiftFromMouseKeys(uintptr_t keys) {
  TShiftState s;
  if (keys & platform::MK_SHIFT) s += ssShift;
  if (keys & platform::MK_CONTROL) s += ssCtrl;
  if (keys & platform::MK_LBUTTON) s += ssLeft;
  if (keys & platform::MK_RBUTTON) s += ssRight;
  if (keys & platform::MK_MBUTTON) s += ssMiddle;
  return s;
}

// Each half is read as a signed 16-bit number, so points left of or above the origin survive:
// 0x0005FFFE gives (-2, 5), not (65534, 5).
TPoint PointFromLParam(intptr_t lParam) {
  return {static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

// The casts to uint16_t cut off the sign extension; without them a negative X would overwrite Y.
// For (-2, 5) the result is 0x0005FFFE.
intptr_t LParamFromPoint(TPoint p) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(p.X)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(p.Y)) << 16));
}

TControl::TControl(TComponent* owner) : TComponent(owner) {
  ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csParentBackground};
}

TControl::~TControl() {
  // Marked here and not only in the base destructor, so that code called during the steps below
  // already sees the control as going.
  MarkDestroying();
  // Process-wide pointers that still name this control are reset, or idle tracking and mouse
  // routing would use it after its end.
  if (gCaptureControl == this) gCaptureControl = nullptr;
  if (Application().HintControl == this) Application().HintControl = nullptr;
  if (Screen().ActiveControl == this) Screen().ActiveControl = nullptr;
  TWinControl::ForgetControl(this);
  // In a destructor this runs TControl's own version, since the derived parts are already gone. It
  // takes the control out of its parent.
  SetParent(nullptr);
}

// ---- Parent and bounds ----------------------------------------------------------------------

void TControl::SetParent(TWinControl* parent) {
  if (parent == ParentRef) return;
  if (parent == this) throw EComponentError("A control cannot be its own parent");
  // Walks up from the new parent. Meeting this control there means the link would close a circle,
  // and walks such as ClientOrigin would not end.
  for (TWinControl* p = parent; p; p = p->Parent())
    if (p == this) throw EComponentError("A control cannot be placed inside itself");
  // Both checks come before this step, so a refused parent leaves the control where it was.
  if (ParentRef) ParentRef->RemoveControl(this);
  if (parent) {
    parent->InsertControl(this);
    // Inherited settings follow the new parent at once.
    if (ParentColorValue) ColorValue = parent->Color();
    // Written to the field and not through SetFont, which would untie the control from its parent
    // outside loading. Colour and hint switch are handled the same way.
    if (ParentFontValue) FontValue = parent->Font();
    if (ParentShowHintValue) ShowHintValue = parent->ShowHint();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
  auto limit = [](int v, int minimum, int maximum) {
    if (minimum > 0 && v < minimum) return minimum;
    return maximum > 0 && v > maximum ? maximum : v;
  };
  width = std::max(limit(width, minWidth, maxWidth), 0);
  height = std::max(limit(height, minHeight, maxHeight), 0);
  if (left == LeftValue && top == TopValue && width == WidthValue && height == HeightValue) return;
  const bool sized = width != WidthValue || height != HeightValue;
  const int oldWidth = WidthValue, oldHeight = HeightValue;
  if (ParentRef && VisibleValue) Invalidate();
  LeftValue = left;
  TopValue = top;
  WidthValue = width;
  HeightValue = height;
  BoundsChanged();
  if (ParentRef) ParentRef->ChildChanged(this);
  if (ParentRef && VisibleValue) Invalidate();
  if (ParentRef && AlignValue != alNone && !ParentRef->AligningChildren()) ParentRef->Realign();
  if (sized)
    if (auto* self = dynamic_cast<TWinControl*>(this)) {
      self->AnchorChildren(width - oldWidth, height - oldHeight);
      self->Realign();
    }
}

void TControl::SetClientSize(int width, int height) {
  const TRect c = GetClientRect();
  // Adds the difference between the wanted and the present client size, so whatever a descendant
  // reserves around its client area is kept: width 200 with client width 184, asked for 300,
  // becomes 316.
  SetBounds(LeftValue, TopValue, WidthValue + width - c.Width(), HeightValue + height - c.Height());
}

TPoint TControl::ClientOrigin() const {
  // The sum climbs parent by parent and stops at a control without a parent or at an override. A
  // control at (10, 5) in a parent whose origin is (100, 200) answers (110, 205).
  if (!ParentRef) return {LeftValue, TopValue};
  TPoint o = ParentRef->ClientOrigin();
  return {o.X + LeftValue, o.Y + TopValue};
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return {p.X - o.X, p.Y - o.Y};
}

// ---- State ----------------------------------------------------------------------------------

void TControl::SetVisible(bool visible) {
  if (visible == VisibleValue) return;
  // Repainting is requested while the control counts as visible, which is before the flag changes
  // when hiding and after it when showing.
  if (!visible && ParentRef) Invalidate();
  VisibleValue = visible;
  VisibleChanged();
  if (ParentRef) ParentRef->ChildChanged(this);
  if (visible && ParentRef) Invalidate();
  if (ParentRef && AlignValue != alNone) ParentRef->Realign();
}

// Without a parent the answer is false, so a top-level control needs its own override to count as
// showing.
bool TControl::Showing() const { return VisibleValue && ParentRef && ParentRef->Showing(); }

void TControl::VisibleChanged() { Perform(platform::CM_VISIBLECHANGED, VisibleValue); }

void TControl::SetEnabled(bool enabled) {
  if (enabled == EnabledValue) return;
  EnabledValue = enabled;
  EnabledChanged();
}

void TControl::EnabledChanged() {
  Perform(platform::CM_ENABLEDCHANGED);
  Invalidate();
}

void TControl::SetAlign(TAlign align) {
  if (align == AlignValue) return;
  AlignValue = align;
  if (ParentRef) ParentRef->Realign();
}

// ---- Inherited settings ----------------------------------------------------------------------

void TControl::SetColor(TColor color) {
  // A description sets the colour together with ParentColor; only a later change unties it.
  if (!Loading()) ParentColorValue = false;
  // The tie to the parent is already cut here, so setting the colour the control happens to have
  // still fixes it.
  if (color == ColorValue) return;
  ColorValue = color;
  Perform(platform::CM_COLORCHANGED);
  Invalidate();
}

void TControl::SetParentColor(bool on) {
  ParentColorValue = on;
  // While loading, only the flag is stored and the colour already read stays. Otherwise the field
  // is written directly, because SetColor would clear the flag again.
  if (on && ParentRef && !Loading()) {
    ColorValue = ParentRef->Color();
    Invalidate();
  }
}

void TControl::SetFont(const TFont& font) {
  if (!Loading()) ParentFontValue = false;
  // Unlike SetColor, there is no test for an equal value: each call sends the change message and
  // repaints.
  FontValue = font;
  Perform(platform::CM_FONTCHANGED);
  Invalidate();
}

void TControl::SetParentFont(bool on) {
  ParentFontValue = on;
  if (on && ParentRef && !Loading()) {
    FontValue = ParentRef->Font();
    Invalidate();
  }
}

void TControl::SetShowHint(bool on) {
  if (!Loading()) ParentShowHintValue = false;
  ShowHintValue = on;
}

void TControl::SetParentShowHint(bool on) {
  ParentShowHintValue = on;
  if (on && ParentRef && !Loading()) ShowHintValue = ParentRef->ShowHint();
}

void TControl::ParentChanged(uint32_t notification) {
  if (!ParentRef) return;
  // A notice takes effect only while the control is still tied to the parent for that one setting;
  // a value set directly is kept.
  if (notification == platform::CM_PARENTCOLORCHANGED && ParentColorValue) {
    ColorValue = ParentRef->Color();
    Invalidate();
  } else if (notification == platform::CM_PARENTFONTCHANGED && ParentFontValue) {
    FontValue = ParentRef->Font();
    Invalidate();
  } else if (notification == platform::CM_PARENTSHOWHINTCHANGED && ParentShowHintValue) {
    ShowHintValue = ParentRef->ShowHint();
  }
}

void TControl::SetCursor(TCursor cursor) { CursorValue = cursor; }

void TControl::SetPopupMenu(TPopupMenu* menu) {
  if (menu == PopupMenuValue) return;
  if (PopupMenuValue) RemoveFreeNotification(PopupMenuValue);
  PopupMenuValue = menu;
  // The menu usually belongs to another owner (a shared module): it tells us when it goes.
  if (menu) FreeNotification(menu);
}

void TControl::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Without this, a menu freed before the control would leave a dangling pointer for the next
  // context-menu request.
  if (operation == opRemove && component == PopupMenuValue) PopupMenuValue = nullptr;
}

// ---- Messages ---------------------------------------------------------------------------------

intptr_t TControl::Perform(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  TMessage m{message, wParam, lParam, 0};
  // An assigned WindowProc replaces WndProc for the message, so a handler that wants the normal
  // treatment has to call WndProc itself.
  if (WindowProc)
    WindowProc(m);
  else
    WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  if (platform::IsClientMouseMessage(m.Msg)) {
    HandleMouse(m);
    return;
  }
  switch (m.Msg) {
    case platform::WM_CONTEXTMENU:
      HandleContextMenu(m);
      break;
    case platform::CM_MOUSEENTER:
      MouseEnter();
      break;
    case platform::CM_MOUSELEAVE:
      MouseLeave();
      break;
    case platform::CM_PARENTCOLORCHANGED:
    case platform::CM_PARENTFONTCHANGED:
    case platform::CM_PARENTSHOWHINTCHANGED:
      ParentChanged(m.Msg);
      break;
    // Other messages leave Result as it came, which is 0 when Perform sent them. Change notices
    // such as CM_COLORCHANGED thus have no effect here unless a descendant or WindowProc handles
    // them.
    default:
      break;
  }
}

void TControl::HandleMouse(TMessage& m) {
  const TPoint p = PointFromLParam(m.LParam);
  // Presses and moves the system made from touch or pen say so.
  TShiftState shift = ShiftFromMouseKeys(m.WParam) + window_calls::PointerOriginShift();
  // Capture and state flags are set before DblClick and MouseDown run, so their handlers see the
  // button as held.
  auto press = [&](TMouseButton button, bool dbl) {
    if (dbl) shift += ssDouble;
    // The click flag is set only together with the capture, so a control without csCaptureMouse
    // gets no Click from a release, even with csClickEvents.
    if (ControlStyle.Has(csCaptureMouse) && button == mbLeft) {
      gCaptureControl = this;
      ControlState += csClicked;
    }
    if (button == mbLeft) ControlState += csLButtonDown;
    // DblClick comes before the MouseDown of the same press. That press sets the click flag too,
    // so its release can raise Click once more.
    if (dbl && ControlStyle.Has(csDoubleClicks) && button == mbLeft) DblClick();
    MouseDown(button, shift, p.X, p.Y);
  };
  auto release = [&](TMouseButton button) {
    // Read first, because the next lines clear the flag. State and capture are reset before Click
    // runs, so a handler that starts a nested message loop does not find the mouse still held.
    const bool clicked = button == mbLeft && ControlState.Has(csClicked);
    if (button == mbLeft) {
      ControlState -= TControlState{csLButtonDown, csClicked};
      if (gCaptureControl == this) gCaptureControl = nullptr;
    }
    // A click counts only when the button comes up over the control.
    if (clicked && ControlStyle.Has(csClickEvents) && GetClientRect().Contains(p)) Click();
    MouseUp(button, shift, p.X, p.Y);
  };
  // The high half of WParam names the extra button, and any value other than XBUTTON2 counts as
  // the first one. Only the XBUTTON cases below use it.
  const TMouseButton extra = ((m.WParam >> 16) & 0xFFFF) == platform::XBUTTON2 ? mbExtra2 : mbExtra1;
  switch (m.Msg) {
    case platform::WM_MOUSEMOVE:
      MouseMove(shift, p.X, p.Y);
      break;
    case platform::WM_LBUTTONDOWN:
      press(mbLeft, false);
      break;
    case platform::WM_LBUTTONDBLCLK:
      press(mbLeft, true);
      break;
    case platform::WM_RBUTTONDOWN:
      press(mbRight, false);
      break;
    case platform::WM_RBUTTONDBLCLK:
      press(mbRight, true);
      break;
    case platform::WM_MBUTTONDOWN:
      press(mbMiddle, false);
      break;
    case platform::WM_MBUTTONDBLCLK:
      press(mbMiddle, true);
      break;
    case platform::WM_LBUTTONUP:
      release(mbLeft);
      break;
    case platform::WM_RBUTTONUP:
      release(mbRight);
      break;
    case platform::WM_MBUTTONUP:
      release(mbMiddle);
      break;
    case platform::WM_XBUTTONDOWN:
      press(extra, false);
      break;
    case platform::WM_XBUTTONDBLCLK:
      press(extra, true);
      break;
    case platform::WM_XBUTTONUP:
      release(extra);
      break;
    default:
      break;
  }
}

void TControl::HandleContextMenu(TMessage& m) {
  // The point is in screen coordinates; (-1, -1) means "from the keyboard".
  TPoint screen = PointFromLParam(m.LParam);
  const bool fromKeys = screen.X == -1 && screen.Y == -1;
  // The keyboard marker is passed on unconverted, so a handler can tell it from a real point.
  TPoint local = fromKeys ? TPoint{-1, -1} : ScreenToClient(screen);
  bool handled = false;
  DoContextPopup(local, handled);
  if (handled) {
    // Result 1 marks the request as answered, and the control's own menu is then not shown. If
    // neither handler nor menu takes it, Result stays as it was.
    m.Result = 1;
    return;
  }
  if (PopupMenuValue && PopupMenuValue->AutoPopup) {
    // There is no mouse point to open at, so the menu goes to the top left corner of the client
    // area.
    if (fromKeys) screen = ClientToScreen({0, 0});
    // Set before Popup, so that code run by the open menu can learn which control it was opened
    // for.
    PopupMenuValue->SetPopupComponent(this);
    PopupMenuValue->Popup(screen.X, screen.Y);
    m.Result = 1;
  }
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled) { OnContextPopup(this, mousePos, handled); }

bool TControl::DoGesture(const TGestureEventInfo& info) {
  bool handled = false;
  OnGesture(this, info, handled);
  return handled;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::ChangeScale(int m, int d) {
  // Equal factors change nothing, and a zero divisor is ignored instead of divided by.
  if (m == d || d == 0) return;
  // The product is formed in 64 bits, so large coordinates do not overflow before the division,
  // which truncates toward zero.
  auto scale = [&](int v) { return static_cast<int>(static_cast<int64_t>(v) * m / d); };
  const int left = scale(LeftValue), top = scale(TopValue);
  // Scales both edges and takes the size from them, so neighbours that touched still touch. At
  // 3/2, left 5 and width 5 become left 7 and right edge 15, hence width 8; scaling the width
  // alone would give 7 and leave a gap before a neighbour starting at 10.
  SetBounds(left, top, scale(LeftValue + WidthValue) - left, scale(TopValue + HeightValue) - top);
  if (!ParentFontValue) FontValue.Height = static_cast<int>(static_cast<int64_t>(FontValue.Height) * m / d);
}

TRect TControl::GetRect_Opacity() const {
  return ControlStyle.Has(csOpaque) ? TRect{0, 0, WidthValue, HeightValue} : TRect{};
}

void TControl::SetCanvas(std::unique_ptr<TControlCanvas> canvas) { CanvasValue = std::move(canvas); }

void TControl::Invalidate() {
  // The parent gets the rectangle in its own coordinates, since a windowless control is drawn in
  // the parent's window. Without a parent nothing happens.
  if (ParentRef) ParentRef->InvalidateChildRect(this, BoundsRect());
}

void TControl::BringToFront() {
  // Position 0 is the back of the parent's order, as SendToBack uses it; -1 asks for the front
  // end.
  if (ParentRef) ParentRef->SetChildOrder(this, -1);
}

void TControl::SendToBack() {
  if (ParentRef) ParentRef->SetChildOrder(this, 0);
}

}  // namespace zelko::vcl
