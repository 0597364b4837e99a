// The X server's input into the desktop's queue, and synthesised input through the server
// (XTEST): pointer moves, buttons, wheels, keys through the keyboard map, enter and leave,
// focus, and what the window manager asks (closing, moves).
#include <X11/keysym.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/headless/desktop.h"
#include "platform/headless/x11_display.h"
#include "platform/messages.h"

namespace zelko::platform::headless::x11 {

using namespace world;

void ReadKeymap(Connection& d) {
  const xcb_setup_t* setup = xcb_get_setup(d.C);
  d.MinKeycode = setup->min_keycode;
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* r =
      xcb_get_keyboard_mapping_reply(d.C, xcb_get_keyboard_mapping(d.C, setup->min_keycode, count), nullptr);
  d.Keymap.clear();
  d.SymsPerCode = 0;
  if (!r) return;
  d.SymsPerCode = r->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
  d.Keymap.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
  std::free(r);
}

namespace {

// ---- Keys: the X keyboard map's symbols and the virtual keys the controls take ----

struct KeyName {
  xcb_keysym_t Sym;
  uint32_t Vk;
};
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},    {XK_Tab, VK_TAB},          {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},     {XK_space, VK_SPACE},      {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
    {XK_End, VK_END},           {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},        {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},        {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},
    {XK_Menu, VK_APPS},         {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},       {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Caps_Lock, 0x14},       {XK_Num_Lock, 0x90},       {XK_Super_L, 0x5B},        {XK_Super_R, 0x5C},
    {XK_KP_Multiply, 0x6A},     {XK_KP_Add, 0x6B},         {XK_KP_Subtract, 0x6D},    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},       {XK_KP_Home, VK_HOME},     {XK_KP_Left, VK_LEFT},     {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},    {XK_KP_Down, VK_DOWN},     {XK_KP_Prior, VK_PRIOR},   {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},        {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},           {XK_comma, 0xBC},          {XK_minus, 0xBD},          {XK_period, 0xBE},
    {XK_slash, 0xBF},           {XK_grave, 0xC0},          {XK_bracketleft, 0xDB},    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},    {XK_apostrophe, 0xDE},
};

uint32_t VirtualKeyOf(xcb_keysym_t sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<uint32_t>(sym - XK_a + 'A');
  if (sym >= XK_A && sym <= XK_Z) return static_cast<uint32_t>(sym);
  if (sym >= XK_0 && sym <= XK_9) return static_cast<uint32_t>(sym);
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<uint32_t>(0x60 + sym - XK_KP_0);
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<uint32_t>(VK_F1 + sym - XK_F1);
  for (const KeyName& k : kKeys)
    if (k.Sym == sym) return k.Vk;
  return 0;
}

// The symbol a key shows without modifiers.
xcb_keysym_t SymOf(const Connection& d, xcb_keycode_t code) {
  if (!d.SymsPerCode || code < d.MinKeycode) return 0;
  const size_t at = static_cast<size_t>(code - d.MinKeycode) * d.SymsPerCode;
  return at < d.Keymap.size() ? d.Keymap[at] : 0;
}

xcb_keycode_t KeycodeOf(const Connection& d, uint32_t vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) vk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;
  if (!d.SymsPerCode) return 0;
  // The left-hand modifier where both have one, as a hand on a keyboard takes it.
  xcb_keycode_t found = 0;
  for (size_t i = 0; i * d.SymsPerCode < d.Keymap.size(); ++i) {
    const xcb_keysym_t sym = d.Keymap[i * d.SymsPerCode];
    if (VirtualKeyOf(sym) != vk) continue;
    const auto code = static_cast<xcb_keycode_t>(d.MinKeycode + i);
    if (sym == XK_Shift_L || sym == XK_Control_L || sym == XK_Alt_L) return code;
    if (!found) found = code;
  }
  return found;
}

}  // namespace

// ---- Events into the desktop's queue ----

namespace {

void QueueMove(Point at) {
  if (!(TheDesktop().CursorPos == at) || TheDesktop().Input.empty()) QueueInput(InputEvent{InputEvent::Move, at});
}

// The X server saw a window of ours move (a window manager's frame, a host that embeds it):
// the desktop's window moves along, so screen coordinates stay the server's.
void FollowOrigin(Connection& d, Shown& s, int16_t rootX, int16_t rootY, int16_t eventX, int16_t eventY) {
  if (s.OverrideRedirect || s.AwaitingConfigure) return;
  const Point origin{rootX - eventX, rootY - eventY};
  if (origin.X == s.Frame.Left && origin.Y == s.Frame.Top) return;
  s.Frame = s.Frame.Offset(origin.X - s.Frame.Left, origin.Y - s.Frame.Top);
  d.Moved[s.Window] = origin;
}

void Button(Connection& d, const xcb_button_press_event_t* e, bool down) {
  Shown* s = Find(d, e->event);
  if (s) FollowOrigin(d, *s, e->root_x, e->root_y, e->event_x, e->event_y);
  QueueMove({e->root_x, e->root_y});
  ++d.ButtonsTaken;
  InputEvent in{InputEvent::Button, {e->root_x, e->root_y}};
  switch (e->detail) {
    case 1:
      in.Btn = MouseButton::Left;
      break;
    case 2:
      in.Btn = MouseButton::Middle;
      break;
    case 3:
      in.Btn = MouseButton::Right;
      break;
    case 8:
      in.Btn = MouseButton::X1;
      break;
    case 9:
      in.Btn = MouseButton::X2;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      // The wheel: one notch a press, away from the user (4) and to the right (7) positive.
      if (!down) return;
      in.What = InputEvent::Wheel;
      in.Delta = (e->detail == 4 || e->detail == 7) ? 120 : -120;
      in.Horizontal = e->detail >= 6;
      QueueInput(in);
      return;
    default:
      return;
  }
  in.Down = down;
  QueueInput(in);
}

void Key(Connection& d, const xcb_key_press_event_t* e, bool down) {
  const uint32_t vk = VirtualKeyOf(SymOf(d, e->detail));
  ++d.KeysTaken;
  if (!vk) return;
  InputEvent in{InputEvent::Key, {}};
  in.Vk = vk;
  in.Down = down;
  QueueInput(in);
}

xcb_generic_event_t* NextEvent(Connection& d) {
  if (d.Ahead) {
    xcb_generic_event_t* e = d.Ahead;
    d.Ahead = nullptr;
    return e;
  }
  return xcb_poll_for_event(d.C);
}

void Handle(Connection& d, xcb_generic_event_t* ev) {
  switch (ev->response_type & 0x7F) {
    case XCB_EXPOSE: {
      const auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
      if (Shown* s = Find(d, e->window)) {
        const Rect r{e->x, e->y, e->x + e->width, e->y + e->height};
        s->Exposed = s->Exposed.Empty()
                         ? r
                         : Rect{std::min(r.Left, s->Exposed.Left), std::min(r.Top, s->Exposed.Top),
                                std::max(r.Right, s->Exposed.Right), std::max(r.Bottom, s->Exposed.Bottom)};
      }
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
      d.PointerTracked = true;
      if (Shown* s = Find(d, e->event)) FollowOrigin(d, *s, e->root_x, e->root_y, e->event_x, e->event_y);
      QueueMove({e->root_x, e->root_y});
      break;
    }
    case XCB_BUTTON_PRESS:
      Button(d, reinterpret_cast<xcb_button_press_event_t*>(ev), true);
      break;
    case XCB_BUTTON_RELEASE:
      Button(d, reinterpret_cast<xcb_button_press_event_t*>(ev), false);
      break;
    case XCB_KEY_PRESS:
      Key(d, reinterpret_cast<xcb_key_press_event_t*>(ev), true);
      break;
    case XCB_KEY_RELEASE: {
      const auto* e = reinterpret_cast<xcb_key_release_event_t*>(ev);
      // A held key repeats as a release and a press at the same moment: Win32 repeats the
      // press alone.
      d.Ahead = xcb_poll_for_event(d.C);
      if (d.Ahead && (d.Ahead->response_type & 0x7F) == XCB_KEY_PRESS) {
        const auto* next = reinterpret_cast<xcb_key_press_event_t*>(d.Ahead);
        if (next->detail == e->detail && next->time == e->time) break;
      }
      Key(d, e, false);
      break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(ev);
      d.PointerTracked = (ev->response_type & 0x7F) == XCB_ENTER_NOTIFY;
      // Grabs move no pointer; the desktop judges the place itself.
      if (e->mode != XCB_NOTIFY_MODE_NORMAL) break;
      if (Shown* s = Find(d, e->event); s && (ev->response_type & 0x7F) == XCB_ENTER_NOTIFY)
        FollowOrigin(d, *s, e->root_x, e->root_y, e->event_x, e->event_y);
      QueueMove({e->root_x, e->root_y});
      break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const auto* e = reinterpret_cast<xcb_focus_in_event_t*>(ev);
      if (e->mode != XCB_NOTIFY_MODE_NORMAL || e->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
          e->detail == XCB_NOTIFY_DETAIL_NONE)
        break;
      Shown* s = Find(d, e->event);
      if (!s) break;
      if ((ev->response_type & 0x7F) == XCB_FOCUS_OUT) {
        d.FocusLeft = true;
        break;
      }
      d.FocusLeft = false;
      d.FocusCame = s->Window;
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      if (e->type == d.Protocols && e->data.data32[0] == d.DeleteWindow)
        if (Shown* s = Find(d, e->window)) PostWindowMessage(s->Window, WM_CLOSE, 0, 0);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
      if (Shown* s = Find(d, e->window)) s->AwaitingConfigure = false;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(ev);
      Shown* s = Find(d, e->window);
      if (!s || s->Lost) break;
      // Destroyed from outside (the window it was embedded in went): the desktop's window
      // stays, unshown; a window of its own is closed as if the user had closed it.
      s->Lost = true;
      s->Mapped = false;
      DropSegment(d, *s);
      if (!s->ForeignParent) PostWindowMessage(s->Window, WM_CLOSE, 0, 0);
      break;
    }
    case XCB_MAPPING_NOTIFY:
      ReadKeymap(d);
      break;
    default:
      break;  // errors of requests on windows that went meanwhile, and the rest
  }
}

}  // namespace

void TakeEvents(Connection& d) {
  while (xcb_generic_event_t* ev = NextEvent(d)) {
    Handle(d, ev);
    std::free(ev);
  }
}

// What the events asked of the windows: moves the window manager made, and activation.
void FollowServer(Connection& d) {
  const auto moved = std::move(d.Moved);
  d.Moved.clear();
  for (const auto& [window, at] : moved)
    if (LiveWin(window))
      SetWindowPosition(window, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (WindowHandle came = std::exchange(d.FocusCame, nullptr)) {
    Win* w = LiveWin(came);
    if (w && TheDesktop().Active != w && !(w->ExStyle & WS_EX_NOACTIVATE) && (w->Style & WS_VISIBLE)) {
      d.Active = w;
      ActivateWindow(w);
    }
  }
  // The focus went to another program's window: the desktop deactivates, as Win32 does.
  if (d.FocusLeft) {
    d.FocusLeft = false;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(d.C, xcb_get_input_focus(d.C), nullptr);
    const bool ours = r && Find(d, r->focus);
    std::free(r);
    if (!ours && TheDesktop().Active) {
      ActivateWindow(nullptr);
      d.Active = nullptr;
    }
  }
}

namespace {

// After synthesised input the server has made its events before it answers the next request.
void TakeInputBack(Connection& d) {
  RoundTrip(d);
  TakeEvents(d);
}

}  // namespace

}  // namespace zelko::platform::headless::x11

namespace zelko::platform::headless::desktop {

using namespace x11;
using namespace world;

bool DisplayMouseMove(Point screen) {
  if (!gDisplay || !gDisplay->Test) return false;
  Connection& d = *gDisplay;
  const Rect& b = *DisplayBounds();
  // The server keeps the pointer on its screen.
  screen.X = std::clamp(screen.X, b.Left, b.Right - 1);
  screen.Y = std::clamp(screen.Y, b.Top, b.Bottom - 1);
  xcb_test_fake_input(d.C, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, d.Root, static_cast<int16_t>(screen.X),
                      static_cast<int16_t>(screen.Y), 0);
  TakeInputBack(d);
  // Outside every window of ours, or where the pointer already was, the server tells us
  // nothing: the desktop hears of the move all the same, as it does of every move sent.
  const auto& input = TheDesktop().Input;
  if (input.empty() || input.back().What != InputEvent::Move || !(input.back().Pos == screen))
    QueueInput(InputEvent{InputEvent::Move, screen});
  return true;
}

bool DisplayMouseButton(MouseButton button, bool down) {
  if (!gDisplay || !gDisplay->Test) return false;
  static constexpr uint8_t kButtons[] = {1, 3, 2, 8, 9};
  Connection& d = *gDisplay;
  const uint64_t before = d.ButtonsTaken;
  xcb_test_fake_input(d.C, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, kButtons[static_cast<int>(button)],
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  TakeInputBack(d);
  // Outside every window of ours: the desktop still takes the press (false: it queues it).
  return d.ButtonsTaken != before;
}

bool DisplayMouseWheel(int32_t delta) {
  if (!gDisplay || !gDisplay->Test || delta == 0 || delta % 120 != 0) return false;
  Connection& d = *gDisplay;
  const uint8_t button = delta > 0 ? 4 : 5;
  const int32_t notches = std::abs(delta / 120);
  const uint64_t before = d.ButtonsTaken;
  for (int32_t n = notches; n > 0; --n) {
    xcb_test_fake_input(d.C, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(d.C, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  TakeInputBack(d);
  if (d.ButtonsTaken - before != static_cast<uint64_t>(notches) * 2) return false;
  // The server turns notch by notch; what was sent as one turn stays one, as on Win32.
  auto& input = TheDesktop().Input;
  InputEvent turn{};
  int32_t total = 0;
  for (int32_t n = 0; n < notches && !input.empty() && input.back().What == InputEvent::Wheel; ++n) {
    turn = input.back();
    total += turn.Delta;
    input.pop_back();
  }
  turn.Delta = total;
  if (total) input.push_back(turn);
  return true;
}

bool DisplayKey(uint32_t virtualKey, bool down) {
  if (!gDisplay || !gDisplay->Test) return false;
  Connection& d = *gDisplay;
  const xcb_keycode_t code = KeycodeOf(d, virtualKey);
  if (!code) return false;
  const uint64_t before = d.KeysTaken;
  xcb_test_fake_input(d.C, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  TakeInputBack(d);
  // The server's keyboard went to another program's window: the desktop still takes the key.
  return d.KeysTaken != before;
}

bool DisplayCursorPosition(Point& screen) {
  if (!gDisplay) return false;
  Connection& d = *gDisplay;
  if (d.PointerTracked) return false;
  xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(d.C, xcb_query_pointer(d.C, d.Root), nullptr);
  if (!r) return false;
  screen = {r->root_x, r->root_y};
  std::free(r);
  return true;
}

}  // namespace zelko::platform::headless::desktop
