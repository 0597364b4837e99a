/*
 * Ties a tree of controls to platform windows. The child list holds the stacking order and the tab
 * list the keyboard order; changes to either the tree or a control's bounds, visibility or enabled
 * state are passed on to windows that exist. Windows are made on demand by Handle, which first
 * makes the parent's, and are entered in a table that leads from a window back to its control.
 * Messages arrive in WindowProcedure and go on to Perform. Code here must accept a control without
 * a window, as one can be lost and made again.
 */
#include "vcl/win_control.h"

#include <algorithm>
#include <unordered_map>

#include "base/os/module_end.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/form.h"
#include "vcl/gestures.h"
#include "vcl/guarded.h"
#include "vcl/screen.h"
#include "vcl/win_control_mouse.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {
namespace {

// CreateWnd adds an entry; DestroyWnd and the WM_DESTROY branch of WindowProcedure remove it.
// FindControl relies on this to return only controls whose window is current.
std::unordered_map<WindowHandle, TWinControl*>& Windows() {
  static auto& map = platform::KeepToModuleUnload(new std::unordered_map<WindowHandle, TWinControl*>);
  return map;
}

}  // namespace

TControl* gMouseControl = nullptr;

TCustomForm* GetParentForm(const TControl* control) {
  TCustomForm* form = nullptr;
  // The climb does not stop at the first form, so for a form placed inside another the outermost
  // one is returned. A form with none above it returns itself.
  for (const TControl* c = control; c; c = c->Parent())
    if (auto* f = dynamic_cast<const TCustomForm*>(c)) form = const_cast<TCustomForm*>(f);
  return form;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // This comes first because Handle and UpdateShowing refuse to make a window while Destroying()
  // holds, and RemoveControl skips realigning.
  MarkDestroying();
  // The windows go first, children's with this one, so none is left without its parent.
  DestroyHandle();
  // Children leave; their owner frees them.
  while (!ControlsList.empty()) ControlsList.back()->SetParent(nullptr);
}

// ---- Children ----------------------------------------------------------------------------------

bool TWinControl::ContainsControl(const TControl* control) const {
  // A control contains itself; null gives false.
  for (const TControl* c = control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* control) {
  ControlsList.push_back(control);
  // The parent link must be set before UpdateShowing, which looks at Parent() to decide whether a
  // window can be made.
  control->ParentRef = this;
  if (auto* w = dynamic_cast<TWinControl*>(control)) {
    TabList.push_back(w);
    // A window made before it had a parent moves under this control's window.
    if (w->HandleAllocated() && HandleAllocated()) {
      window_calls::SetParent(w->WindowValue, WindowValue);
      w->ApplyBoundsToWindow();
    }
    w->UpdateShowing();
  }
  ChildChanged(control);
  if (control->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
  // The area is invalidated while the control is still a child, so the parent repaints what it
  // covered.
  if (control->Visible()) InvalidateChildRect(control, control->BoundsRect());
  ControlsList.erase(std::remove(ControlsList.begin(), ControlsList.end(), control), ControlsList.end());
  TabList.erase(std::remove(TabList.begin(), TabList.end(), control), TabList.end());
  control->ParentRef = nullptr;
  ChildChanged(control);
  // Mouse capture and the gesture target are dropped here, so neither keeps pointing to a control
  // that has left.
  if (CaptureControl() == control) SetCaptureControl(nullptr);
  if (GestureTargetRef == control) GestureTargetRef = nullptr;
  if (auto* w = dynamic_cast<TWinControl*>(control); w && w->HandleAllocated())
    window_calls::SetParent(w->WindowValue, w->ParentWindowValue);
  if (control->Align() != alNone && !Destroying()) Realign();
}

void TWinControl::ForgetControl(TControl* control) {
  if (gMouseControl == control) gMouseControl = nullptr;
}

void TWinControl::SetParent(TWinControl* parent) {
  // A foreign parent window counts only while there is no parent control.
  if (parent) ParentWindowValue = nullptr;
  TControl::SetParent(parent);
  // A window whose new parent has none yet is made again inside it when needed.
  if (parent && HandleAllocated() && !parent->HandleAllocated()) DestroyHandle();
}

TControl* TWinControl::ControlAtPos(TPoint pos, bool allowDisabled, bool allowWinControls) const {
  // The last child in the list is on top, so the search runs backwards and the first hit wins.
  for (auto it = ControlsList.rbegin(); it != ControlsList.rend(); ++it) {
    TControl* c = *it;
    if (!c->Visible() || (!c->Enabled() && !allowDisabled)) continue;
    if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
    // The child's own idea of its mouse area decides, so it may reach past its bounds.
    if (c->HitsPoint({pos.X - c->Left(), pos.Y - c->Top()})) return c;
  }
  return nullptr;
}

void TWinControl::SetChildOrder(TControl* child, int position) {
  auto it = std::find(ControlsList.begin(), ControlsList.end(), child);
  if (it == ControlsList.end()) return;
  ControlsList.erase(it);
  // The position counts after the child has been taken out. With A, B, C, moving A to 1 gives B,
  // A, C; moving it to 2 or to -1 puts it at the end, which is the front.
  if (position < 0 || position >= static_cast<int>(ControlsList.size()))
    ControlsList.push_back(child);
  else
    ControlsList.insert(ControlsList.begin() + position, child);
  ChildChanged(child);
  if (dynamic_cast<TWinControl*>(child))
    ApplyZOrderToWindow(child);
  else
    InvalidateChildRect(child, child->BoundsRect());
}

void TWinControl::BringToFront() {
  if (Parent()) return TControl::BringToFront();
  if (HandleAllocated()) window_calls::SetZOrder(WindowValue, true);
}

void TWinControl::SendToBack() {
  if (Parent()) return TControl::SendToBack();
  if (HandleAllocated()) window_calls::SetZOrder(WindowValue, false);
}

void TWinControl::ApplyZOrderToWindow(TControl* child) {
  auto* w = static_cast<TWinControl*>(child);
  if (!w->HandleAllocated()) return;
  // Windows follow the list: each windowed child goes on top of those before it.
  for (TControl* c : ControlsList)
    if (auto* cw = dynamic_cast<TWinControl*>(c); cw && cw->HandleAllocated())
      window_calls::SetZOrder(cw->WindowValue, true);
}

void TWinControl::NotifyControls(uint32_t notification) {
  // The loop runs over a copy, because handling a notification may add or remove children and so
  // change the list.
  for (TControl* c : std::vector<TControl*>(ControlsList)) c->Perform(notification);
}

// ---- Alignment ----------------------------------------------------------------------------------

void TWinControl::EnableAlign() {
  // Holds nest: only the call that brings the count to zero realigns, and a call with no hold
  // outstanding does nothing.
  if (AlignHold > 0 && --AlignHold == 0) Realign();
}

void TWinControl::Realign() {
  // AlignLevel stops a second pass from starting inside the first, as the SetBounds calls in
  // AlignControls may lead back here.
  if (Loading() || AlignLevel > 0 || AlignHold > 0) return;
  bool any = false;
  // alCustom children do not start a pass, since AlignControls has no step for them.
  for (TControl* c : ControlsList) any = any || (c->Align() != alNone && c->Align() != alCustom);
  if (!any) return;
  TRect rect = GetClientRect();
  ++AlignLevel;
  try {
    AlignControls(rect);
  } catch (...) {
    // Without this, one exception would leave AlignLevel above zero and every later Realign would
    // return at once.
    --AlignLevel;
    throw;
  }
  --AlignLevel;
}

void TWinControl::AnchorChildren(int dw, int dh) {
  if (Loading() || AlignHold > 0 || (dw == 0 && dh == 0)) return;
  for (TControl* c : std::vector<TControl*>(ControlsList)) {
    // Aligned children get their place from AlignControls, so anchors apply only to the rest.
    if (c->Align() != alNone) continue;
    TRect b = c->BoundsRect();
    const TAnchors a = c->Anchors;
    // For dw = 20 and a child from 10 to 60: with both side anchors it stretches to 10..80, with
    // akRight alone it moves to 30..80, and without akRight it stays. The vertical pair works the
    // same way with dh.
    if (a.Has(akRight)) {
      b.Right += dw;
      if (!a.Has(akLeft)) b.Left += dw;
    }
    if (a.Has(akBottom)) {
      b.Bottom += dh;
      if (!a.Has(akTop)) b.Top += dh;
    }
    c->SetBounds(b.Left, b.Top, b.Width(), b.Height());
  }
}

// Each placed control cuts its band from rect, and the next gets what remains. In a 200 by 100
// area, a top control 20 high and a left one 50 wide leave the client control 50, 20 to 200, 100.
// Within a pass, list order decides who is nearer the edge, and hidden children take no room.
void TWinControl::AlignControls(TRect& rect) {
  // Top and bottom bands first, then left and right, and the client one takes what is left.
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : ControlsList) {
      if (c->Align() != pass || !c->Visible()) continue;
      switch (pass) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, rect.Width(), c->Height());
          // The height is read again after SetBounds, so the band removed is the height the
          // control ended up with.
          rect.Top += c->Height();
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->Height(), rect.Width(), c->Height());
          rect.Bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->Width(), rect.Height());
          rect.Left += c->Width();
          break;
        case alRight:
          c->SetBounds(rect.Right - c->Width(), rect.Top, c->Width(), rect.Height());
          rect.Right -= c->Width();
          break;
        default:
          // rect is not reduced here, so several alClient children all receive the same rectangle.
          c->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
          break;
      }
    }
  }
}

void TWinControl::ChangeScale(int m, int d) {
  TControl::ChangeScale(m, d);
  for (TControl* c : std::vector<TControl*>(ControlsList)) c->ChangeScale(m, d);
}

// ---- Focus and keys -------------------------------------------------------------------------------

bool TWinControl::CanFocus() const {
  // One hidden or disabled ancestor is enough to refuse the focus.
  for (const TControl* c = this; c; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return HandleAllocated() && window_calls::GetFocus() == WindowValue; }

void TWinControl::SetFocus() {
  // The form learns of its new active control before the platform focus moves. Handle() below
  // makes the window if there is none yet.
  if (auto* form = GetParentForm(this); form && form != this) form->SetActiveControl(this);
  window_calls::SetFocus(Handle());
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->TabList;
  // The index is the place in the parent's TabList, which is separate from the stacking order in
  // ControlsList.
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->TabList;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // Clamped after the control has been removed: among three siblings, order 9 becomes 2, the last
  // place, and a negative order becomes 0.
  order = std::clamp(order, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + order, this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) {
  for (TWinControl* w : std::vector<TWinControl*>(TabList)) {
    // Each control is followed at once by its own descendants, so tabbing goes through a
    // container's contents before its next sibling.
    list.push_back(w);
    w->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), current) - list.begin());
  // With four entries, going forward starts at 3 so that step 1 lands on 0; going back starts at 0
  // so that it lands on 3.
  if (start == count) start = goForward ? count - 1 : 0;  // not in the list: from the start
  for (int step = 1; step <= count; ++step) {
    // The % operator keeps the sign in C++, so count is added before the second one: (0 - 1) % 4
    // is -1, which becomes 3. The search therefore wraps at both ends, and count steps visit each
    // entry once.
    TWinControl* w = list[static_cast<size_t>(((start + (goForward ? step : -step)) % count + count) % count)];
    if (w == current) continue;
    if (checkTabStop && !w->TabStop) continue;
    // Visible and enabled up to this control: whether this one shows now is the caller's matter.
    bool reachable = true;
    // The climb ends below this control, so its own hidden or disabled state does not rule out its
    // children.
    for (const TControl* c = w; c && c != this; c = c->Parent()) reachable = reachable && c->Visible() && c->Enabled();
    if (reachable) return w;
  }
  return nullptr;
}

bool TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
  TWinControl* next = FindNextControl(current, goForward, checkTabStop);
  if (!next) return false;
  next->SetFocus();
  return true;
}

bool TWinControl::DoKeyDown(uint16_t& key, TShiftState shift) {
  // The form sees the key first when it asks to.
  if (auto* form = GetParentForm(this); form && form != this && form->KeyPreview) {
    // The key travels by reference: a handler that sets it to 0 has consumed it, and one that
    // changes it passes the new value on to this control's handler. DoKeyUp and DoKeyPress follow
    // the same route.
    form->OnKeyDown(form, key, shift);
    if (key == 0) return true;
  }
  OnKeyDown(this, key, shift);
  return key == 0;
}

bool TWinControl::DoKeyUp(uint16_t& key, TShiftState shift) {
  if (auto* form = GetParentForm(this); form && form != this && form->KeyPreview) {
    form->OnKeyUp(form, key, shift);
    if (key == 0) return true;
  }
  OnKeyUp(this, key, shift);
  return key == 0;
}

bool TWinControl::DoKeyPress(char16_t& key) {
  if (auto* form = GetParentForm(this); form && form != this && form->KeyPreview) {
    form->OnKeyPress(form, key);
    if (key == 0) return true;
  }
  OnKeyPress(this, key);
  return key == 0;
}

// ---- Window ------------------------------------------------------------------------------------

TWinControl* TWinControl::FindControl(WindowHandle window) {
  auto it = Windows().find(window);
  return it == Windows().end() ? nullptr : it->second;
}

TControl* TWinControl::FindVCLWindow(TPoint screenPoint, bool allowDisabled) {
  TWinControl* w = nullptr;
  // A window that belongs to no control is skipped in favour of its parent window, until a known
  // one is found or the chain ends.
  for (WindowHandle h = window_calls::WindowFromPoint(screenPoint); h && !w; h = window_calls::ParentOf(h))
    w = FindControl(h);
  if (!w) return nullptr;
  if (TControl* c = w->ControlAtPos(w->ScreenToClient(screenPoint), allowDisabled)) return c;
  return w;
}

WindowHandle TWinControl::Handle() {
  // CreatingWindow prevents a second creation while the first is running, so a call made during it
  // gets null.
  if (!WindowValue && !CreatingWindow && !Destroying()) CreateWnd();
  return WindowValue;
}

WindowHandle TWinControl::ParentHandleForWindow() {
  // Asking for the parent's handle makes the windows above first. That parent's CreateWnd then
  // asks its visible children for theirs, this one included, and CreatingWindow keeps Handle from
  // starting over.
  if (Parent()) return Parent()->Handle();
  return ParentWindowValue;
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.Caption = Name();
  params.Style = platform::WS_CLIPCHILDREN | platform::WS_CLIPSIBLINGS;
  // Without a parent control or a foreign parent window, the window is created as top-level.
  if (Parent() || ParentWindowValue) params.Style |= platform::WS_CHILD;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  params.WndParent = ParentHandleForWindow();
  params.WinClassName = u"ZelkoControl";
}

void TWinControl::CreateWnd() {
  CreatingWindow = true;
  try {
    TCreateParams params;
    CreateParams(params);
    WindowValue = window_calls::Create(params, &TWinControl::WindowProcedure, this);
  } catch (...) {
    // The flag is reset on failure too, or Handle would never try again.
    CreatingWindow = false;
    throw;
  }
  CreatingWindow = false;
  if (!WindowValue) throw EComponentError("The window of a control cannot be made");
  // The window is entered only once it exists, and before the steps below can send it messages.
  Windows()[WindowValue] = this;
  // A new child window's place among its siblings is the platform's choice; the list decides.
  if (Parent()) Parent()->ApplyZOrderToWindow(this);
  // Windowed children that exist already get their windows inside this one; visible ones
  // that have none get theirs now.
  for (TControl* c : ControlsList)
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (w->HandleAllocated())
        window_calls::SetParent(w->WindowValue, WindowValue);
      else if (w->Visible())
        w->HandleNeeded();
    }
  // CreateParams above asks for no visible style, so the window is shown here, after its
  // children's windows are in place.
  ApplyVisibilityToWindow();
  CreateHandleDone();
}

void TWinControl::DestroyHandle() {
  if (!WindowValue) return;
  for (TControl* c : ControlsList)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  WindowHandle window = WindowValue;
  // The field and the table entry are cleared before Destroy, so a WM_DESTROY sent during that
  // call no longer matches WindowValue and goes to the default procedure.
  WindowValue = nullptr;
  Windows().erase(window);
  window_calls::Destroy(window);
}

void TWinControl::SetParentWindow(WindowHandle window) {
  // A parent control takes precedence, so the foreign window is ignored while there is one.
  if (Parent() || window == ParentWindowValue) return;
  ParentWindowValue = window;
  if (WindowValue) {
    // The window moves into the new parent window as it is.
    window_calls::SetParent(WindowValue, window);
    ApplyBoundsToWindow();
  }
  UpdateShowing();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Realign and UpdateShowing both do nothing while Loading() holds, so the work put off until
  // then is done here.
  Realign();
  UpdateShowing();
}

void TWinControl::UpdateShowing() {
  if (!Visible() || Loading() || Destroying()) return;
  // A form is a window of its own; any other control needs somewhere to live.
  const bool parentReady = Parent() ? Parent()->HandleAllocated()
                                    : ParentWindowValue != nullptr || dynamic_cast<TCustomForm*>(this) != nullptr;
  if (parentReady) HandleNeeded();
}

bool TWinControl::Showing() const {
  if (!Visible()) return false;
  // Only the topmost control's window is asked; below it, the Visible() flags decide, so a child
  // can count as showing without a window of its own.
  if (Parent()) return Parent()->Showing();
  return WindowValue && window_calls::IsVisible(WindowValue);
}

TPoint TWinControl::ClientOrigin() const {
  if (WindowValue) return window_calls::ClientToScreen(WindowValue, {0, 0});
  return TControl::ClientOrigin();
}

void TWinControl::BoundsChanged() { ApplyBoundsToWindow(); }

void TWinControl::ApplyBoundsToWindow() {
  // While TakingWindowBounds is set, new bounds are not sent to the window.
  if (WindowValue && !TakingWindowBounds) window_calls::SetBounds(WindowValue, BoundsRect());
}

void TWinControl::VisibleChanged() {
  TControl::VisibleChanged();
  // The window has to exist before it can be shown, hence this order. Hiding keeps the window and
  // only makes it invisible.
  if (Visible()) UpdateShowing();
  ApplyVisibilityToWindow();
}

void TWinControl::ApplyVisibilityToWindow() {
  if (WindowValue) window_calls::Show(WindowValue, Visible());
}

void TWinControl::EnabledChanged() {
  TControl::EnabledChanged();
  if (WindowValue) window_calls::Enable(WindowValue, Enabled());
}

void TWinControl::Invalidate() {
  // A null rectangle means the whole window. Without a window there is nothing to repaint.
  if (WindowValue) window_calls::Invalidate(WindowValue, nullptr);
}

void TWinControl::InvalidateRect(const TRect& rect) {
  if (WindowValue) window_calls::Invalidate(WindowValue, &rect);
}

void TWinControl::InvalidateChildRect(TControl* child, const TRect& rect) {
  if (dynamic_cast<TWinControl*>(child)) return;  // a window repaints itself
  InvalidateRect(rect);
}

void TWinControl::Update() {
  if (WindowValue) window_calls::UpdateNow(WindowValue);
}

intptr_t TWinControl::WindowProcedure(void* context, WindowHandle window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam) {
  auto* self = static_cast<TWinControl*>(context);
  return Guarded(
      [&]() -> intptr_t {
        if (message == platform::WM_DESTROY && self->WindowValue == window) {
          // The platform destroyed the window with its parent: forget it, make it again later.
          self->WindowValue = nullptr;
          Windows().erase(window);
          return 0;
        }
        // Messages sent while the window is still being created come before WindowValue is set, so
        // they get default handling instead of reaching Perform.
        if (self->WindowValue != window) return window_calls::DefaultProcedure(window, message, wParam, lParam);
        return self->Perform(message, wParam, lParam);
      },
      intptr_t{0});
}

}  // namespace zelko::vcl
