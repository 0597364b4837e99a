// The headless desktop: one in-memory window tree, one message queue with Win32's order of
// retrieval, and input from the virtual mouse and keyboard. What Win32 decides when a message
// is taken (the window under the cursor, WM_NCHITTEST and WM_SETCURSOR, activation on a click,
// double clicks, mouse leave) is decided here at the same moment. Every top-level window owns
// the pixels of its whole area; its children draw into them through their device contexts.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/headless/desktop.h"
#include "platform/headless/display_testing.h"
#include "platform/headless/gdi_section.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

struct Class {
  uint32_t Style = 0;
  WindowProc Proc = nullptr;
  CursorHandle Cursor = nullptr;
};

struct WindowTimer {
  uint32_t PeriodMs;
  uint64_t DueUs;
};

struct Win {
  std::u16string ClassName;
  Class Cls;
  std::u16string Title;
  uint32_t Style = 0, ExStyle = 0;
  Win* Parent = nullptr;
  Win* Owner = nullptr;
  std::vector<Win*> Children;  // topmost first
  Rect Frame;                  // parent's client coordinates; screen for top-level windows
  Rect Client;                 // client area in window coordinates
  void* Context = nullptr;
  bool MessageOnly = false;
  bool Destroying = false;
  Region Update;  // client coordinates
  bool EraseDue = false;
  bool NcPaintDue = false;
  std::map<uintptr_t, WindowTimer> Timers;
  // Top-level windows only: the pixels of the whole window, 0xAARRGGBB top-down.
  std::vector<uint32_t> Pixels;
  uint8_t Opacity = 255;
  std::vector<uint32_t> LayeredPixels;  // per-pixel alpha contents; empty: use Pixels
  bool TouchRegistered = false;
  uint32_t TouchFlags = 0;
  uint32_t TouchHitTesting = 0;
  std::map<uint32_t, GestureConfig> Gestures;      // by identifier; the system's defaults for the rest
  Point MinPosition{-1, -1}, MaxPosition{-1, -1};  // the placement's; this desktop never uses them
};

struct Cursor {
  int32_t Id = 0;  // IDC_ value of a system cursor, 0 for one made from pixels
  CursorImage Image;
};

struct InputEvent {
  enum Kind { Move, Button, Wheel, Key } What;
  Point Pos;
  MouseButton Btn = MouseButton::Left;
  bool Down = false;
  int32_t Delta = 0;
  uint32_t Vk = 0;
  uint32_t Time = 0;
  uintptr_t ExtraInfo = 0;
};

struct Queued {
  Win* Target;  // null: a thread message
  uint32_t Message;
  uintptr_t WParam;
  intptr_t LParam;
  uint32_t Time;
  Point Cursor;
  uintptr_t ExtraInfo = 0;  // input only
};

struct Hook {
  CallHookRoutine Call = nullptr;
  MouseHookRoutine Mouse = nullptr;
  void* Context = nullptr;
};

struct ClickMemory {
  Win* Window = nullptr;
  MouseButton Btn = MouseButton::Left;
  uint32_t Time = 0;
  Point Pos;
  bool Armed = false;
};

// A finger down on the touch screen: it stays with the window under its touch-down.
struct ActiveTouch {
  uint32_t Id = 0;
  WindowHandle Target = nullptr;
  Point Pos;
  bool Primary = false;  // the first finger down when none was: the system's mouse follows it
};

struct Tracking {
  Win* Window = nullptr;
  uint32_t Flags = 0;
  uint32_t HoverMs = 400;
  uint64_t HoverFromUs = 0;
  Point HoverPos;
};

struct Desktop {
  // Guards what other threads touch: the posted queue, the quit request and the live handles.
  std::recursive_mutex QueueLock;
  std::deque<Queued> Posted;
  std::optional<int32_t> QuitCode;
  std::set<Win*> Live;

  std::map<std::u16string, Class> Classes;
  std::vector<std::unique_ptr<Win>> Windows;
  std::vector<Win*> TopLevel;  // topmost first
  std::deque<InputEvent> Input;
  std::deque<Queued> Ready;  // input already turned into messages
  std::vector<headless::VirtualMonitor> Monitors = headless::DefaultMonitors();

  Point CursorPos;
  Win* Capture = nullptr;
  Win* Focus = nullptr;
  Win* Active = nullptr;
  CursorHandle CurrentCursor = nullptr;
  int32_t CursorCount = 0;
  std::optional<Rect> CursorClip;
  std::map<uint32_t, uint8_t> Keys;    // bit 0x80 down, bit 1 toggled (as the queue sees them)
  std::map<uint32_t, bool> AsyncKeys;  // down now
  bool ButtonsDown[5] = {false, false, false, false, false};
  ClickMemory LastClick;
  Tracking Track;
  Win* LastMouseWindow = nullptr;
  Win* UpdateLock = nullptr;  // the window tree whose painting is held back
  Win* CaretWindow = nullptr;
  int32_t CaretHidden = 0;  // hides not yet matched by a show
  uint32_t LastTime = 0;
  Point LastCursor;
  uintptr_t LastExtraInfo = 0;
  uintptr_t InputExtraInfo = 0;  // stamped on input as it is sent
  std::vector<std::unique_ptr<Hook>> Hooks;
  std::vector<std::unique_ptr<Cursor>> Cursors;
  headless::VirtualTouchHardware Touch;
  std::vector<ActiveTouch> Touches;  // in the order they went down
};

Desktop& D() {
  // Never destroyed: module ends still use it after the statics of other files are gone.
  static Desktop& d = *new Desktop;
  return d;
}

uint32_t NowMs() { return static_cast<uint32_t>(headless::desktop::NowUs() / 1000); }

Win* W(WindowHandle h) {
  if (!h) return nullptr;
  std::lock_guard lock(D().QueueLock);
  auto* w = static_cast<Win*>(h);
  return D().Live.count(w) ? w : nullptr;
}

Cursor* SystemCursorObject(uint32_t id) {
  static std::map<uint32_t, Cursor>& cursors = *new std::map<uint32_t, Cursor>;
  auto& c = cursors[id];
  c.Id = static_cast<int32_t>(id);
  return &c;
}

// ---- Geometry ----

// The window's top-left in screen coordinates.
Point ScreenOrigin(const Win* w) {
  Point p{w->Frame.Left, w->Frame.Top};
  for (const Win* a = w->Parent; a; a = a->Parent) {
    p.X += a->Frame.Left + a->Client.Left;
    p.Y += a->Frame.Top + a->Client.Top;
  }
  return p;
}

Point ClientScreenOrigin(const Win* w) {
  const Point o = ScreenOrigin(w);
  return {o.X + w->Client.Left, o.Y + w->Client.Top};
}

Win* Root(Win* w) {
  while (w->Parent) w = w->Parent;
  return w;
}

bool Visible(const Win* w) {
  for (; w; w = w->Parent)
    if (!(w->Style & WS_VISIBLE)) return false;
  return true;
}

// The part of the window's area (whole window or client) that shows on its top-level window's
// surface, in surface coordinates.
Region VisibleArea(Win* w, bool clientOnly) {
  Win* root = Root(w);
  const Point rootOrigin = ScreenOrigin(root);
  const Point o = ScreenOrigin(w);
  Rect area = clientOnly ? w->Client.Offset(o.X, o.Y) : Rect{o.X, o.Y, o.X + w->Frame.Width(), o.Y + w->Frame.Height()};
  Region r(area.Offset(-rootOrigin.X, -rootOrigin.Y));
  // Ancestors' client areas cut it.
  for (Win* a = w->Parent; a; a = a->Parent) {
    const Point ao = ClientScreenOrigin(a);
    r.Intersect(
        Rect{ao.X, ao.Y, ao.X + a->Client.Width(), ao.Y + a->Client.Height()}.Offset(-rootOrigin.X, -rootOrigin.Y));
  }
  auto frameOf = [&](const Win* c) {
    const Point co = ScreenOrigin(c);
    return Rect{co.X, co.Y, co.X + c->Frame.Width(), co.Y + c->Frame.Height()}.Offset(-rootOrigin.X, -rootOrigin.Y);
  };
  // Siblings above it, for windows that clip them; on the way up for each ancestor too.
  for (Win* c = w; c->Parent; c = c->Parent) {
    if (!(c->Style & WS_CLIPSIBLINGS) && c != w) continue;
    if (!(c->Style & WS_CLIPSIBLINGS)) continue;
    for (Win* s : c->Parent->Children) {
      if (s == c) break;
      if (Visible(s)) r.Subtract(frameOf(s));
    }
  }
  if (w->Style & WS_CLIPCHILDREN)
    for (Win* c : w->Children)
      if (c->Style & WS_VISIBLE) r.Subtract(frameOf(c));
  return r;
}

// ---- Messages to procedures ----

// Like Win32 under Wine, a thread's window procedures nest only so deep (this many calls
// inside the outermost one); a message sent deeper is answered 0 unseen, so two windows that
// keep handing a message to each other end.
constexpr int kMaxProcedureNesting = 64;

intptr_t Send(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!w || !W(w)) return 0;
  thread_local int nesting = 0;
  if (nesting > kMaxProcedureNesting) return 0;
  struct Nested {
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
  } nested;
  for (auto& h : D().Hooks)
    if (h->Call) h->Call(h->Context, w, message, wParam, lParam);
  return w->Cls.Proc(w->Context, w, message, wParam, lParam);
}

void PostLocked(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam, bool front = false) {
  Queued q{w, message, wParam, lParam, NowMs(), D().CursorPos};
  if (front)
    D().Posted.push_front(q);
  else
    D().Posted.push_back(q);
}

void Post(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam, bool front = false) {
  std::lock_guard lock(D().QueueLock);
  PostLocked(w, message, wParam, lParam, front);
}

// WM_NCCALCSIZE decides the client area from the window rectangle.
void CalcClient(Win* w) {
  Rect r{0, 0, w->Frame.Width(), w->Frame.Height()};
  Rect proposed = r;
  Send(w, WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&proposed));
  w->Client = IntersectRects(proposed, r);
  if (w->Client.Empty()) w->Client = Rect{proposed.Left, proposed.Top, proposed.Left, proposed.Top};
}

void ResizePixels(Win* w) {
  if (w->Parent || w->MessageOnly) return;
  const int32_t width = std::max(0, w->Frame.Width()), height = std::max(0, w->Frame.Height());
  w->Pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  w->LayeredPixels.clear();
}

void InvalidateAll(Win* w, bool erase) {
  w->Update = Region(Rect{0, 0, w->Client.Width(), w->Client.Height()});
  w->EraseDue = w->EraseDue || erase;
  w->NcPaintDue = !(w->Client == Rect{0, 0, w->Frame.Width(), w->Frame.Height()});
}

void InvalidateTree(Win* w, bool erase) {
  InvalidateAll(w, erase);
  for (Win* c : w->Children) InvalidateTree(c, erase);
}

// Invalidates, in the window's parent (or the whole desktop below it), what the window covered.
void InvalidateUncovered(Win* w, const Rect& oldFrame) {
  if (w->Parent) {
    Region r(oldFrame);
    r.Offset(0, 0);
    w->Parent->Update.Union(r);
    w->Parent->EraseDue = true;
  } else {
    for (Win* t : D().TopLevel) {
      if (t == w) continue;
      Region r(oldFrame);
      const Point o = ClientScreenOrigin(t);
      r.Offset(-o.X, -o.Y).Intersect(Rect{0, 0, t->Client.Width(), t->Client.Height()});
      t->Update.Union(r);
    }
  }
}

void DropReferences(Win* w) {
  auto& d = D();
  if (d.Capture == w) d.Capture = nullptr;
  if (d.Focus == w) d.Focus = nullptr;
  if (d.Active == w) d.Active = nullptr;
  if (d.LastClick.Window == w) d.LastClick = {};
  if (d.Track.Window == w) d.Track = {};
  if (d.LastMouseWindow == w) d.LastMouseWindow = nullptr;
  if (d.UpdateLock == w) d.UpdateLock = nullptr;
  if (d.CaretWindow == w) d.CaretWindow = nullptr;
}

void Unlink(Win* w) {
  auto& siblings = w->Parent ? w->Parent->Children : D().TopLevel;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// Top-level windows keep the topmost ones above the rest.
void InsertTopLevel(Win* w, Win* after, bool bottom) {
  auto& v = D().TopLevel;
  const bool topmost = w->ExStyle & WS_EX_TOPMOST;
  if (after) {
    auto it = std::find(v.begin(), v.end(), after);
    v.insert(it == v.end() ? v.end() : it + 1, w);
    return;
  }
  if (bottom) {
    v.push_back(w);
    return;
  }
  auto it =
      topmost ? v.begin() : std::find_if(v.begin(), v.end(), [](Win* x) { return !(x->ExStyle & WS_EX_TOPMOST); });
  v.insert(it, w);
}

void Link(Win* w, Win* parent) {
  w->Parent = parent;
  if (parent)
    parent->Children.insert(parent->Children.begin(), w);
  else
    InsertTopLevel(w, nullptr, false);
}

// ---- Hit testing ----

Win* ChildAt(Win* w, Point screen) {
  for (Win* c : w->Children) {
    if (!(c->Style & WS_VISIBLE)) continue;
    const Point o = ScreenOrigin(c);
    if (!Rect{o.X, o.Y, o.X + c->Frame.Width(), o.Y + c->Frame.Height()}.Contains(screen)) continue;
    if (Send(c, WM_NCHITTEST, 0, MakeParam(screen.X, screen.Y)) == HTTRANSPARENT) continue;
    const Point co = ClientScreenOrigin(c);
    if (Rect{co.X, co.Y, co.X + c->Client.Width(), co.Y + c->Client.Height()}.Contains(screen))
      if (Win* deeper = ChildAt(c, screen)) return deeper;
    return c;
  }
  return nullptr;
}

Win* WindowAt(Point screen) {
  for (Win* t : D().TopLevel) {
    if (!(t->Style & WS_VISIBLE)) continue;
    if (!t->Frame.Contains(screen)) continue;
    // The mouse passes through a layered window that is also transparent, as on Windows.
    if ((t->ExStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) == (WS_EX_LAYERED | WS_EX_TRANSPARENT)) continue;
    const Point co = ClientScreenOrigin(t);
    if (Rect{co.X, co.Y, co.X + t->Client.Width(), co.Y + t->Client.Height()}.Contains(screen))
      if (Win* c = ChildAt(t, screen)) return c;
    return t;
  }
  return nullptr;
}

// ---- Keys ----

uint32_t MouseKeyFlags() {
  auto& d = D();
  uint32_t f = 0;
  if (d.ButtonsDown[0]) f |= MK_LBUTTON;
  if (d.ButtonsDown[1]) f |= MK_RBUTTON;
  if (d.ButtonsDown[2]) f |= MK_MBUTTON;
  if (d.ButtonsDown[3]) f |= MK_XBUTTON1;
  if (d.ButtonsDown[4]) f |= MK_XBUTTON2;
  if (d.Keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (d.Keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

// The generic key stands for both sides.
uint32_t GenericKey(uint32_t vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return vk;
  }
}

void SetKey(std::map<uint32_t, uint8_t>& keys, uint32_t vk, bool down) {
  uint8_t& k = keys[vk];
  if (down && !(k & 0x80)) k ^= 1;
  k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

// The character a key makes on a US layout, as TranslateMessage finds it; 0 for none.
char16_t CharOfKey(uint32_t vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(shift ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9' && !shift) return static_cast<char16_t>(vk);
  switch (vk) {
    case VK_SPACE:
      return u' ';
    case VK_RETURN:
      return u'\r';
    case VK_BACK:
      return 8;
    case VK_TAB:
      return u'\t';
    case VK_ESCAPE:
      return 27;
    default:
      return 0;
  }
}

// ---- Input to messages ----

struct MouseMessage {
  Win* Target = nullptr;
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
};

uint32_t ButtonMessage(MouseButton b, bool down, bool dbl) {
  const uint32_t base = b == MouseButton::Left     ? WM_LBUTTONDOWN
                        : b == MouseButton::Right  ? WM_RBUTTONDOWN
                        : b == MouseButton::Middle ? WM_MBUTTONDOWN
                                                   : WM_XBUTTONDOWN;
  return dbl ? base + 2 : down ? base : base + 1;
}

// The extra buttons say which one in the high word of wParam (0 for the others).
uintptr_t XButtonWord(MouseButton b) {
  return b == MouseButton::X1 ? uintptr_t(XBUTTON1) << 16 : b == MouseButton::X2 ? uintptr_t(XBUTTON2) << 16 : 0;
}

uint32_t ButtonVk(MouseButton b) {
  switch (b) {
    case MouseButton::Left:
      return VK_LBUTTON;
    case MouseButton::Right:
      return VK_RBUTTON;
    case MouseButton::Middle:
      return VK_MBUTTON;
    case MouseButton::X1:
      return VK_XBUTTON1;
    case MouseButton::X2:
      return VK_XBUTTON2;
  }
  return VK_LBUTTON;
}

void LeaveTracked(Win* now) {
  auto& t = D().Track;
  if (t.Window && (t.Flags & TME_LEAVE) && t.Window != now) {
    Win* w = t.Window;
    t = {};
    Post(w, WM_MOUSELEAVE, 0, 0);
  }
}

// Turns one input event into the message Win32 would hand out, sending what it sends on the way.
// False when the event makes no message (or a hook or activation ate it).
bool MessageFromInput(const InputEvent& e, MouseMessage& out) {
  auto& d = D();
  if (e.What == InputEvent::Key) {
    const uint32_t vk = e.Vk;
    const bool wasDown = d.Keys[vk] & 0x80;
    SetKey(d.Keys, vk, e.Down);
    const uint32_t generic = GenericKey(vk);
    if (generic != vk) SetKey(d.Keys, generic, e.Down);
    const bool alt = d.Keys[VK_MENU] & 0x80;
    Win* target = d.Focus ? d.Focus : d.Active;
    if (!target) return false;
    const bool sys = alt || !d.Focus;
    out.Target = target;
    out.Message = e.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    out.WParam = vk;
    uint32_t lp = 1;
    if (alt) lp |= 1u << 29;
    if (!e.Down || wasDown) lp |= 1u << 30;
    if (!e.Down) lp |= 1u << 31;
    out.LParam = static_cast<intptr_t>(static_cast<int32_t>(lp));
    return true;
  }
  if (e.What == InputEvent::Wheel) {
    Win* target = d.Focus ? d.Focus : d.Active;
    if (!target) return false;
    out.Target = target;
    out.Message = WM_MOUSEWHEEL;
    out.WParam = (MouseKeyFlags() & 0xFFFF) | (static_cast<uint32_t>(static_cast<uint16_t>(e.Delta)) << 16);
    out.LParam = MakeParam(e.Pos.X, e.Pos.Y);
    return true;
  }
  if (e.What == InputEvent::Button) d.ButtonsDown[static_cast<int>(e.Btn)] = e.Down;
  if (e.What == InputEvent::Button) {
    SetKey(d.Keys, ButtonVk(e.Btn), e.Down);
  }
  Win* target = d.Capture;
  int32_t hit = HTCLIENT;
  if (!target) {
    target = WindowAt(e.Pos);
    if (!target) {
      LeaveTracked(nullptr);
      return false;
    }
    hit = static_cast<int32_t>(Send(target, WM_NCHITTEST, 0, MakeParam(e.Pos.X, e.Pos.Y)));
  }
  const bool client = d.Capture || hit == HTCLIENT;
  LeaveTracked(client ? target : nullptr);
  d.LastMouseWindow = target;
  uint32_t message = WM_MOUSEMOVE;
  bool dbl = false;
  if (e.What == InputEvent::Button) {
    if (e.Down) {
      const ClickMemory& last = d.LastClick;
      dbl = last.Armed && last.Window == target && last.Btn == e.Btn && e.Time - last.Time <= DoubleClickTime() &&
            std::abs(e.Pos.X - last.Pos.X) <= SystemMetric(SM_CXDOUBLECLK) / 2 &&
            std::abs(e.Pos.Y - last.Pos.Y) <= SystemMetric(SM_CYDOUBLECLK) / 2 &&
            (target->Cls.Style & CS_DBLCLKS || !client);
      // A double click starts the count again: the third press is a plain press.
      d.LastClick = dbl ? ClickMemory{} : ClickMemory{target, e.Btn, e.Time, e.Pos, true};
    }
    message = ButtonMessage(e.Btn, e.Down, dbl);
  }
  if (!d.Capture) {
    const intptr_t answer =
        Send(target, WM_SETCURSOR, reinterpret_cast<uintptr_t>(target), MakeParam(hit, static_cast<int32_t>(message)));
    (void)answer;
    if (e.What == InputEvent::Button && e.Down) {
      Win* root = Root(target);
      // Windows that never activate (WS_EX_NOACTIVATE) are not asked.
      if (root != d.Active && !root->MessageOnly && !(root->ExStyle & WS_EX_NOACTIVATE)) {
        const intptr_t ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<uintptr_t>(root),
                                 MakeParam(hit, static_cast<int32_t>(message)));
        if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateWindow(root);
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
      }
    }
  }
  if (!client) message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  for (auto& h : d.Hooks)
    if (h->Mouse && h->Mouse(h->Context, message, e.Pos, target, hit)) return false;
  out.Target = target;
  out.Message = message;
  if (client) {
    const Point c = ScreenToClient(target, e.Pos);
    out.WParam = MouseKeyFlags();
    if (e.What == InputEvent::Button) out.WParam |= XButtonWord(e.Btn);
    out.LParam = MakeParam(c.X, c.Y);
  } else {
    out.WParam = static_cast<uintptr_t>(hit);
    if (e.What == InputEvent::Button) out.WParam |= XButtonWord(e.Btn);
    out.LParam = MakeParam(e.Pos.X, e.Pos.Y);
  }
  if (message == WM_MOUSEMOVE && d.Track.Window == target && (d.Track.Flags & TME_HOVER) &&
      !(d.Track.HoverPos == e.Pos)) {
    d.Track.HoverFromUs = headless::desktop::NowUs();
    d.Track.HoverPos = e.Pos;
  }
  return true;
}

void QueueInput(InputEvent e) {
  auto& d = D();
  e.Time = NowMs();
  e.ExtraInfo = d.InputExtraInfo;
  if (e.What == InputEvent::Move || e.What == InputEvent::Button || e.What == InputEvent::Wheel) {
    if (d.CursorClip) {
      e.Pos.X = std::clamp(e.Pos.X, d.CursorClip->Left, d.CursorClip->Right - 1);
      e.Pos.Y = std::clamp(e.Pos.Y, d.CursorClip->Top, d.CursorClip->Bottom - 1);
    }
  }
  if (e.What == InputEvent::Move) {
    d.CursorPos = e.Pos;
    // Moves are coalesced: only the latest position waits.
    if (!d.Input.empty() && d.Input.back().What == InputEvent::Move) {
      d.Input.back() = e;
      return;
    }
  } else {
    e.Pos = d.CursorPos;
  }
  if (e.What == InputEvent::Key) d.AsyncKeys[e.Vk] = e.Down;
  if (e.What == InputEvent::Button) d.AsyncKeys[ButtonVk(e.Btn)] = e.Down;
  d.Input.push_back(e);
}

// ---- Retrieval ----

bool Matches(const Queued& q, Win* filter, uint32_t first, uint32_t last) {
  if (filter && q.Target != filter) return false;
  if (first == 0 && last == 0) return true;
  return q.Message >= first && q.Message <= last;
}

Win* PaintCandidate(Win* filter) {
  std::vector<Win*> stack(D().TopLevel.rbegin(), D().TopLevel.rend());
  while (!stack.empty()) {
    Win* w = stack.back();
    stack.pop_back();
    if (!(w->Style & WS_VISIBLE) || w->MessageOnly || w == D().UpdateLock) continue;
    if ((!w->Update.Empty() || w->NcPaintDue) && (!filter || filter == w)) return w;
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

bool TimerCandidate(Win* filter, Win*& window, uintptr_t& id, bool consume) {
  const uint64_t now = headless::desktop::NowUs();
  for (auto& w : D().Windows) {
    if (w->Destroying || (filter && filter != w.get())) continue;
    for (auto& [tid, t] : w->Timers)
      if (t.DueUs <= now) {
        window = w.get();
        id = tid;
        if (consume) t.DueUs = now + uint64_t{std::max<uint32_t>(t.PeriodMs, 1)} * 1000;
        return true;
      }
  }
  return false;
}

bool HoverDue(bool consume) {
  auto& t = D().Track;
  if (!t.Window || !(t.Flags & TME_HOVER)) return false;
  if (headless::desktop::NowUs() < t.HoverFromUs + uint64_t{t.HoverMs} * 1000) return false;
  if (consume) {
    const Point c = ScreenToClient(t.Window, t.HoverPos);
    Win* w = t.Window;
    t.Flags &= ~TME_HOVER;
    if (!t.Flags) t = {};
    Post(w, WM_MOUSEHOVER, MouseKeyFlags(), MakeParam(c.X, c.Y));
  }
  return true;
}

bool AnythingWaiting() {
  auto& d = D();
  {
    std::lock_guard lock(d.QueueLock);
    if (!d.Posted.empty() || d.QuitCode) return true;
  }
  Win* w;
  uintptr_t id;
  return !d.Input.empty() || !d.Ready.empty() || PaintCandidate(nullptr) || TimerCandidate(nullptr, w, id, false) ||
         HoverDue(false);
}

MessageResult Retrieve(WindowMessage& m, Win* filter, uint32_t first, uint32_t last, bool remove, bool takeQuit) {
  auto& d = D();
  HoverDue(true);
  auto finish = [&](Win* target, uint32_t message, uintptr_t wp, intptr_t lp, uint32_t time, Point cursor,
                    uintptr_t extra = 0) {
    m = WindowMessage{target, message, wp, lp, time, cursor};
    if (remove) {
      d.LastTime = time;
      d.LastCursor = cursor;
      d.LastExtraInfo = extra;
    }
    return MessageResult::Message;
  };
  {
    std::lock_guard lock(d.QueueLock);
    for (auto it = d.Posted.begin(); it != d.Posted.end(); ++it)
      if (Matches(*it, filter, first, last)) {
        const Queued q = *it;
        if (remove) d.Posted.erase(it);
        return finish(q.Target, q.Message, q.WParam, q.LParam, q.Time, q.Cursor);
      }
  }
  // Input becomes its message when it is first looked at, as Win32 decides the target then;
  // made messages wait in order until taken.
  for (;;) {
    for (auto it = d.Ready.begin(); it != d.Ready.end(); ++it)
      if (Matches(*it, filter, first, last)) {
        const Queued q = *it;
        if (remove) d.Ready.erase(it);
        return finish(q.Target, q.Message, q.WParam, q.LParam, q.Time, q.Cursor, q.ExtraInfo);
      }
    if (d.Input.empty()) break;
    const InputEvent e = d.Input.front();
    d.Input.pop_front();
    MouseMessage mm;
    if (MessageFromInput(e, mm))
      d.Ready.push_back(Queued{mm.Target, mm.Message, mm.WParam, mm.LParam, e.Time, e.Pos, e.ExtraInfo});
  }
  if (takeQuit) {
    std::lock_guard lock(d.QueueLock);
    if (d.QuitCode && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
      m = WindowMessage{nullptr, WM_QUIT, static_cast<uintptr_t>(*d.QuitCode), 0, NowMs(), d.CursorPos};
      if (remove) d.QuitCode.reset();
      return MessageResult::Quit;
    }
  }
  if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last))
    if (Win* p = PaintCandidate(filter)) return finish(p, WM_PAINT, 0, 0, NowMs(), d.CursorPos);
  if ((first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last)) {
    Win* tw;
    uintptr_t id;
    if (TimerCandidate(filter, tw, id, remove)) return finish(tw, WM_TIMER, id, 0, NowMs(), d.CursorPos);
  }
  return MessageResult::None;
}

void DestroyTree(Win* w) {
  w->Destroying = true;
  if (w->Style & WS_VISIBLE) {
    w->Style &= ~WS_VISIBLE;
    if (w->Parent) InvalidateUncovered(w, w->Frame);
  }
  Send(w, WM_DESTROY, 0, 0);
  // Children live on a copy: their procedures may destroy siblings.
  const std::vector<Win*> children = w->Children;
  for (Win* c : children)
    if (W(c)) DestroyTree(c);
  if (D().Capture == w) {
    D().Capture = nullptr;
    Send(w, WM_CAPTURECHANGED, 0, 0);
  }
  Send(w, WM_NCDESTROY, 0, 0);
  DropReferences(w);
  Unlink(w);
  {
    std::lock_guard lock(D().QueueLock);
    D().Live.erase(w);
    auto& q = D().Posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Queued& x) { return x.Target == w; }), q.end());
  }
  auto& ready = D().Ready;
  ready.erase(std::remove_if(ready.begin(), ready.end(), [&](const Queued& x) { return x.Target == w; }), ready.end());
  for (auto& h : D().Windows)
    if (h.get() == w) {
      // Freed at once: handles are compared against the live set before use.
      h.reset();
      break;
    }
  auto& v = D().Windows;
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

struct MessageOnlyContext {
  MessageWindowProc Proc;
  void* Context;
};

intptr_t MessageOnlyProc(void* context, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* c = static_cast<MessageOnlyContext*>(context);
  if (c && c->Proc(c->Context, message, wParam, lParam)) return 0;
  return DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace

// ---- Classes ----

bool RegisterWindowClass(const WindowClass& c) {
  if (c.Name.empty() || !c.Proc || D().Classes.count(c.Name)) return false;
  D().Classes[c.Name] = Class{c.Style, c.Proc, c.Cursor};
  return true;
}

bool UnregisterWindowClass(const std::u16string& name) {
  auto it = D().Classes.find(name);
  if (it == D().Classes.end()) return false;
  for (auto& w : D().Windows)
    if (w && w->ClassName == name) return false;
  D().Classes.erase(it);
  return true;
}

bool WindowClassExists(const std::u16string& name) { return D().Classes.count(name) > 0; }

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Win* w = W(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE:
      return 1;
    case WM_NCHITTEST: {
      const Point p{LowSigned(lParam), HighSigned(lParam)};
      const Point o = ScreenOrigin(w);
      if (!Rect{o.X, o.Y, o.X + w->Frame.Width(), o.Y + w->Frame.Height()}.Contains(p)) return HTNOWHERE;
      const Point co = ClientScreenOrigin(w);
      return Rect{co.X, co.Y, co.X + w->Client.Width(), co.Y + w->Client.Height()}.Contains(p) ? HTCLIENT : HTBORDER;
    }
    case WM_SETCURSOR:
      // The parent decides first; then the class cursor in the client area, the arrow elsewhere.
      if (w->Parent && (w->Style & WS_CHILD) && Send(w->Parent, WM_SETCURSOR, wParam, lParam)) return 1;
      if (LowSigned(lParam) == HTCLIENT) {
        if (w->Cls.Cursor) SetCursorShape(w->Cls.Cursor);
      } else {
        SetCursorShape(SystemCursor(IDC_ARROW));
      }
      return 0;
    case WM_MOUSEACTIVATE:
      if (w->Parent && (w->Style & WS_CHILD))
        if (intptr_t r = Send(w->Parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (w->Parent && (w->Style & WS_CHILD)) return Send(w->Parent, message, wParam, lParam);
      return 0;
    case WM_CONTEXTMENU:
      if (w->Parent && (w->Style & WS_CHILD)) return Send(w->Parent, message, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      const Point s = ClientToScreen(window, Point{LowSigned(lParam), HighSigned(lParam)});
      Send(w, WM_CONTEXTMENU, reinterpret_cast<uintptr_t>(window), MakeParam(s.X, s.Y));
      return 0;
    }
    case WM_PAINT: {
      PaintInfo info;
      EndWindowPaint(window, BeginWindowPaint(window, info));
      return 0;
    }
    case WM_NCPAINT:
    case WM_NCCALCSIZE:
    case WM_ERASEBKGND:
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_CLOSE:
      DestroyWindowHandle(window);
      return 0;
    case WM_GESTURE:
      CloseGestureInfo(lParam);
      return 0;
    default:
      return 0;
  }
}

// ---- Creating and destroying ----

WindowHandle CreateWindowOfClass(const WindowCreation& c) {
  auto it = D().Classes.find(c.ClassName);
  if (it == D().Classes.end()) return nullptr;
  Win* parent = W(c.Parent);
  if ((c.Style & WS_CHILD) && !parent) return nullptr;
  auto owned = std::make_unique<Win>();
  Win* w = owned.get();
  w->ClassName = c.ClassName;
  w->Cls = it->second;
  w->Title = c.Title;
  w->Style = c.Style & ~WS_VISIBLE;
  w->ExStyle = c.ExStyle;
  w->Context = c.Context;
  w->Frame = Rect{c.X, c.Y, c.X + std::max(0, c.Width), c.Y + std::max(0, c.Height)};
  w->Client = Rect{0, 0, w->Frame.Width(), w->Frame.Height()};
  {
    std::lock_guard lock(D().QueueLock);
    D().Live.insert(w);
  }
  D().Windows.push_back(std::move(owned));
  if (c.Style & WS_CHILD)
    Link(w, parent);
  else {
    w->Owner = parent ? Root(parent) : nullptr;
    Link(w, nullptr);
  }
  ResizePixels(w);
  if (!Send(w, WM_NCCREATE, 0, 0)) {
    DestroyTree(w);
    return nullptr;
  }
  CalcClient(w);
  if (Send(w, WM_CREATE, 0, 0) == -1) {
    DestroyTree(w);
    return nullptr;
  }
  if (!W(w)) return nullptr;
  Send(w, WM_SIZE, SIZE_RESTORED, MakeParam(w->Client.Width(), w->Client.Height()));
  Send(w, WM_MOVE, 0, MakeParam(w->Frame.Left + w->Client.Left, w->Frame.Top + w->Client.Top));
  // As on Win32, a top-level window made visible is also activated (and so takes the focus),
  // unless it never activates.
  if (c.Style & WS_VISIBLE)
    ShowWindowAs(w, (c.Style & WS_CHILD) || (c.ExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
  return w;
}

bool DestroyWindowHandle(WindowHandle window) {
  Win* w = W(window);
  if (!w || w->Destroying) return false;
  DestroyTree(w);
  return true;
}

bool WindowExists(WindowHandle window) { return W(window) != nullptr; }
void* WindowContext(WindowHandle window) {
  Win* w = W(window);
  return w && !w->MessageOnly ? w->Context : nullptr;
}
std::u16string WindowClassName(WindowHandle window) {
  Win* w = W(window);
  return w ? w->ClassName : std::u16string();
}
bool SetWindowTitle(WindowHandle window, const std::u16string& title) {
  Win* w = W(window);
  if (!w) return false;
  w->Title = title;
  return true;
}
std::u16string WindowTitle(WindowHandle window) {
  Win* w = W(window);
  return w ? w->Title : std::u16string();
}
uint32_t WindowStyle(WindowHandle window) {
  Win* w = W(window);
  return w ? w->Style : 0;
}
uint32_t WindowExStyle(WindowHandle window) {
  Win* w = W(window);
  return w ? w->ExStyle : 0;
}
void SetWindowStyle(WindowHandle window, uint32_t style) {
  if (Win* w = W(window)) w->Style = style;
}
void SetWindowExStyle(WindowHandle window, uint32_t exStyle) {
  if (Win* w = W(window)) w->ExStyle = exStyle;
}

// ---- The tree ----

WindowHandle WindowParent(WindowHandle window) {
  Win* w = W(window);
  return w ? w->Parent : nullptr;
}
WindowHandle WindowOwner(WindowHandle window) {
  Win* w = W(window);
  return w ? w->Owner : nullptr;
}

bool SetWindowParent(WindowHandle window, WindowHandle newParent) {
  Win* w = W(window);
  Win* p = W(newParent);
  if (!w || (newParent && !p) || p == w || (p && IsDescendant(w, p))) return false;
  const bool visible = Visible(w);
  if (visible) InvalidateUncovered(w, w->Frame);
  Unlink(w);
  if (p) w->Owner = nullptr;
  Link(w, p);
  if (!p) ResizePixels(w);
  if (Visible(w)) InvalidateTree(w, true);
  return true;
}

WindowHandle RootWindow(WindowHandle window) {
  Win* w = W(window);
  return w ? Root(w) : nullptr;
}

std::vector<WindowHandle> ThreadTopLevelWindows() {
  // The headless desktop has one thread of windows.
  std::vector<WindowHandle> list;
  for (Win* w : D().TopLevel)
    if (!w->MessageOnly && !w->Destroying) list.push_back(w);
  return list;
}

std::vector<WindowHandle> ChildWindows(WindowHandle window) {
  Win* w = W(window);
  return w ? std::vector<WindowHandle>(w->Children.begin(), w->Children.end()) : std::vector<WindowHandle>{};
}

bool IsDescendant(WindowHandle ancestor, WindowHandle window) {
  Win* a = W(ancestor);
  for (Win* w = W(window); w && a; w = w->Parent)
    if (w->Parent == a) return true;
  return false;
}

// ---- Position, visibility ----

bool SetWindowPosition(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t flags) {
  Win* w = W(window);
  if (!w) return false;
  const Rect old = w->Frame;
  Rect frame = old;
  if (!(flags & SWP_NOMOVE)) frame = frame.Offset(x - frame.Left, y - frame.Top);
  if (!(flags & SWP_NOSIZE)) {
    frame.Right = frame.Left + std::max(0, width);
    frame.Bottom = frame.Top + std::max(0, height);
  }
  WindowPos pos{w, insertAfter, frame.Left, frame.Top, frame.Width(), frame.Height(), flags};
  Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<intptr_t>(&pos));
  if (!W(w)) return false;
  flags = pos.Flags;
  insertAfter = pos.InsertAfter;
  if (!(flags & SWP_NOMOVE)) frame = frame.Offset(pos.X - frame.Left, pos.Y - frame.Top);
  if (!(flags & SWP_NOSIZE)) {
    frame.Right = frame.Left + std::max(0, pos.Width);
    frame.Bottom = frame.Top + std::max(0, pos.Height);
  }
  const bool moved = frame.Left != old.Left || frame.Top != old.Top;
  const bool sized = frame.Width() != old.Width() || frame.Height() != old.Height();
  const bool wasVisible = Visible(w);
  if ((moved || sized) && wasVisible && !(flags & SWP_NOREDRAW)) InvalidateUncovered(w, old);
  w->Frame = frame;
  if (sized) ResizePixels(w);
  if (!(flags & SWP_NOZORDER)) {
    Win* after = nullptr;
    bool bottom = false;
    if (insertAfter == kInsertTopmost)
      w->ExStyle |= WS_EX_TOPMOST;
    else if (insertAfter == kInsertNoTopmost)
      w->ExStyle &= ~WS_EX_TOPMOST;
    else if (insertAfter == kInsertBottom)
      bottom = true;
    else if (insertAfter != kInsertTop)
      after = W(insertAfter);
    Unlink(w);
    if (w->Parent) {
      auto& v = w->Parent->Children;
      if (after) {
        auto it = std::find(v.begin(), v.end(), after);
        v.insert(it == v.end() ? v.end() : it + 1, w);
      } else if (bottom) {
        v.push_back(w);
      } else {
        v.insert(v.begin(), w);
      }
    } else {
      InsertTopLevel(w, after, bottom);
    }
    if (wasVisible) InvalidateTree(w, true);
  }
  if (sized || (flags & SWP_FRAMECHANGED)) CalcClient(w);
  if (flags & SWP_SHOWWINDOW) ShowWindowAs(w, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindowAs(w, SW_HIDE);
  pos = WindowPos{w, insertAfter, frame.Left, frame.Top, frame.Width(), frame.Height(), flags};
  Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&pos));
  if (moved) Send(w, WM_MOVE, 0, MakeParam(frame.Left + w->Client.Left, frame.Top + w->Client.Top));
  if (sized) Send(w, WM_SIZE, SIZE_RESTORED, MakeParam(w->Client.Width(), w->Client.Height()));
  if ((moved || sized || (flags & SWP_FRAMECHANGED)) && Visible(w) && !(flags & SWP_NOREDRAW)) InvalidateTree(w, true);
  return true;
}

bool MoveWindowTo(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  return SetWindowPosition(window, nullptr, x, y, width, height,
                           SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool ShowWindowAs(WindowHandle window, uint32_t command) {
  Win* w = W(window);
  if (!w) return false;
  const bool was = w->Style & WS_VISIBLE;
  const bool show = command != SW_HIDE;
  if (show != was) {
    Send(w, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!W(w)) return was;
    if (show) {
      w->Style |= WS_VISIBLE;
      InvalidateTree(w, true);
    } else {
      w->Style &= ~WS_VISIBLE;
      InvalidateUncovered(w, w->Frame);
      if (D().Capture && (D().Capture == w || IsDescendant(w, D().Capture))) ReleaseMouseCapture();
    }
  }
  const bool activate =
      command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
  if (show && activate && !w->Parent) ActivateWindow(w);
  return was;
}

bool WindowVisible(WindowHandle window) {
  Win* w = W(window);
  return w && Visible(w);
}

bool EnableWindowInput(WindowHandle window, bool enable) {
  Win* w = W(window);
  if (!w) return false;
  const bool wasDisabled = w->Style & WS_DISABLED;
  if (enable == wasDisabled) {
    w->Style = enable ? (w->Style & ~WS_DISABLED) : (w->Style | WS_DISABLED);
    Send(w, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool WindowEnabled(WindowHandle window) {
  Win* w = W(window);
  return w && !(w->Style & WS_DISABLED);
}

// Windows of this desktop are never minimized or maximized by the system: the placement's normal
// rectangle is the window's frame.
bool ReadWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  Win* w = W(window);
  if (!w) return false;
  placement.ShowCommand = (w->Style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  placement.MinPosition = w->MinPosition;
  placement.MaxPosition = w->MaxPosition;
  placement.NormalPosition = w->Frame;
  return true;
}

bool WriteWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  Win* w = W(window);
  if (!w) return false;
  w->MinPosition = placement.MinPosition;
  w->MaxPosition = placement.MaxPosition;
  const Rect& r = placement.NormalPosition;
  if (!(r == w->Frame) &&
      !SetWindowPosition(window, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE))
    return false;
  if (!W(window)) return false;
  ShowWindowAs(window, placement.ShowCommand == SW_HIDE ? SW_HIDE : SW_SHOWNA);
  return true;
}

Rect WindowRect(WindowHandle window) {
  Win* w = W(window);
  if (!w) return {};
  const Point o = ScreenOrigin(w);
  return {o.X, o.Y, o.X + w->Frame.Width(), o.Y + w->Frame.Height()};
}

Rect ClientRect(WindowHandle window) {
  Win* w = W(window);
  return w ? Rect{0, 0, w->Client.Width(), w->Client.Height()} : Rect{};
}

Point ClientOrigin(WindowHandle window) {
  Win* w = W(window);
  return w ? Point{w->Client.Left, w->Client.Top} : Point{};
}

Point ScreenToClient(WindowHandle window, Point p) {
  Win* w = W(window);
  if (!w) return p;
  const Point o = ClientScreenOrigin(w);
  return {p.X - o.X, p.Y - o.Y};
}

Point ClientToScreen(WindowHandle window, Point p) {
  Win* w = W(window);
  if (!w) return p;
  const Point o = ClientScreenOrigin(w);
  return {p.X + o.X, p.Y + o.Y};
}

WindowHandle WindowAtPoint(Point screen) { return WindowAt(screen); }

// ---- Painting ----

bool InvalidateWindowRect(WindowHandle window, const Rect* rect, bool erase) {
  Win* w = W(window);
  if (!w) return false;
  const Rect all{0, 0, w->Client.Width(), w->Client.Height()};
  w->Update.Union(IntersectRects(rect ? *rect : all, all));
  w->EraseDue = w->EraseDue || erase;
  return true;
}

bool InvalidateWindowRegion(WindowHandle window, const Region& region, bool erase) {
  Win* w = W(window);
  if (!w) return false;
  Region r = region;
  w->Update.Union(r.Intersect(Rect{0, 0, w->Client.Width(), w->Client.Height()}));
  w->EraseDue = w->EraseDue || erase;
  return true;
}

bool ValidateWindowRect(WindowHandle window, const Rect* rect) {
  Win* w = W(window);
  if (!w) return false;
  if (rect)
    w->Update.Subtract(*rect);
  else
    w->Update = Region();
  if (w->Update.Empty()) w->EraseDue = false;
  return true;
}

Region WindowUpdateRegion(WindowHandle window) {
  Win* w = W(window);
  return w ? w->Update : Region();
}

bool UpdateWindowNow(WindowHandle window) {
  Win* w = W(window);
  if (!w) return false;
  for (Win* a = w; a; a = a->Parent)
    if (a == D().UpdateLock) return true;  // held back until the lock goes
  if (!w->Update.Empty() || w->NcPaintDue) Send(w, WM_PAINT, 0, 0);
  return true;
}

bool LockWindowUpdates(WindowHandle window) {
  auto& d = D();
  if (!window) {
    Win* was = d.UpdateLock;
    if (!was) return false;
    d.UpdateLock = nullptr;
    InvalidateTree(was, true);
    return true;
  }
  Win* w = W(window);
  if (!w || d.UpdateLock) return false;
  d.UpdateLock = w;
  return true;
}

WindowHandle WindowUpdateLock() { return D().UpdateLock; }

bool ScrollWindowArea(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip) {
  Win* w = W(window);
  if (!w) return false;
  const Rect all{0, 0, w->Client.Width(), w->Client.Height()};
  const Rect area = IntersectRects(scroll ? *scroll : all, all);
  const Rect limit = IntersectRects(clip ? *clip : all, all);
  Win* root = Root(w);
  const Point ro = ScreenOrigin(root), co = ClientScreenOrigin(w);
  const int32_t ox = co.X - ro.X, oy = co.Y - ro.Y, sw = root->Frame.Width();
  // Moves the pixels of the area inside the clip, as a copy that overlaps safely.
  const Rect dest = IntersectRects(area.Offset(dx, dy), limit);
  std::vector<uint32_t> copy = root->Pixels;
  for (int32_t y = dest.Top; y < dest.Bottom; ++y)
    for (int32_t x = dest.Left; x < dest.Right; ++x) {
      const int32_t sx = x - dx + ox, sy = y - dy + oy, tx = x + ox, ty = y + oy;
      if (sx < 0 || sy < 0 || sx >= sw || tx < 0 || ty < 0 || tx >= sw) continue;
      const size_t si = static_cast<size_t>(sy) * sw + sx, ti = static_cast<size_t>(ty) * sw + tx;
      if (si < copy.size() && ti < root->Pixels.size()) root->Pixels[ti] = copy[si];
    }
  Region uncovered(IntersectRects(area, limit));
  uncovered.Subtract(dest);
  Region moved = w->Update;
  moved.Intersect(area).Offset(dx, dy).Intersect(limit);
  w->Update.Union(uncovered).Union(moved);
  return true;
}

namespace {

TGdiSection* MakeDC(Win* w, bool clientOnly) {
  Win* root = Root(w);
  auto* dc = new TGdiSection;
  dc->Surface = root->Pixels.data();
  dc->SurfaceWidth = root->Frame.Width();
  dc->SurfaceHeight = root->Frame.Height();
  const Point ro = ScreenOrigin(root);
  const Point o = clientOnly ? ClientScreenOrigin(w) : ScreenOrigin(w);
  dc->Origin = {o.X - ro.X, o.Y - ro.Y};
  dc->Visible = VisibleArea(w, clientOnly);
  dc->Window = w;
  if (root->Pixels.empty()) dc->Surface = nullptr;
  return dc;
}

}  // namespace

DeviceContext BeginWindowPaint(WindowHandle window, PaintInfo& info) {
  Win* w = W(window);
  if (!w) return nullptr;
  if (w->NcPaintDue) {
    w->NcPaintDue = false;
    Send(w, WM_NCPAINT, 1, 0);
  }
  if (!W(w)) return nullptr;
  const Region update = w->Update;
  w->Update = Region();
  info.Area = update.Bounds();
  TGdiSection* dc = MakeDC(w, true);
  Region clip = update;
  clip.Offset(dc->Origin.X, dc->Origin.Y);
  dc->Visible.Intersect(clip);
  info.Erase = w->EraseDue;
  if (w->EraseDue) {
    w->EraseDue = false;
    info.Erase = Send(w, WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), 0) == 0;
  }
  return dc;
}

void EndWindowPaint(WindowHandle, DeviceContext dc) { delete static_cast<TGdiSection*>(dc); }

DeviceContext ClientDC(WindowHandle window) {
  Win* w = W(window);
  return w ? MakeDC(w, true) : nullptr;
}

DeviceContext WholeWindowDC(WindowHandle window) {
  Win* w = W(window);
  return w ? MakeDC(w, false) : nullptr;
}

void ReleaseWindowDC(WindowHandle, DeviceContext dc) { delete static_cast<TGdiSection*>(dc); }

Rect DCClipBox(DeviceContext dc) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return {};
  return s->Effective().Bounds().Offset(-s->Origin.X, -s->Origin.Y);
}

Region DCClipRegion(DeviceContext dc) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return {};
  Region r = s->Effective();
  return r.Offset(-s->Origin.X, -s->Origin.Y);
}

bool SetDCClip(DeviceContext dc, const Region* clip) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return false;
  s->HasClip = clip != nullptr;
  if (clip) {
    s->Clip = *clip;
    s->Clip.Offset(s->Origin.X, s->Origin.Y);
  }
  return true;
}

bool FillDCRect(DeviceContext dc, const Rect& rect, uint32_t colorRef) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s || !s->Surface) return false;
  const uint32_t pixel = 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  Region r = s->Effective();
  r.Intersect(rect.Offset(s->Origin.X, s->Origin.Y));
  for (const Rect& part : r.Rects())
    for (int32_t y = std::max(0, part.Top); y < std::min(s->SurfaceHeight, part.Bottom); ++y)
      for (int32_t x = std::max(0, part.Left); x < std::min(s->SurfaceWidth, part.Right); ++x)
        s->Surface[static_cast<size_t>(y) * s->SurfaceWidth + x] = pixel;
  return true;
}

bool NcPaintRegion(uintptr_t wParam, Region& region) {
  if (wParam <= 1) return false;
  region = *reinterpret_cast<const Region*>(wParam);
  return true;
}

bool SetWindowOpacity(WindowHandle window, uint8_t opacity) {
  Win* w = W(window);
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED)) return false;
  w->Opacity = opacity;
  w->LayeredPixels.clear();
  return true;
}

bool UpdateLayeredFromDC(WindowHandle window, Point screenPosition, int32_t width, int32_t height, DeviceContext source,
                         uint8_t opacity) {
  Win* w = W(window);
  auto* src = static_cast<TGdiSection*>(source);
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED) || !src || width <= 0 || height <= 0) return false;
  SetWindowPosition(window, nullptr, screenPosition.X, screenPosition.Y, width, height,
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // Reads the section's 32-bit pixels (top-down or bottom-up) into the window's contents.
  std::vector<uint8_t> info(40 + 12);
  int32_t bits = 0, sw = 0, sh = 0;
  const uint8_t* base = nullptr;
  bool topDown = true;
  if (src->IsWindowDC()) {
    sw = src->SurfaceWidth, sh = src->SurfaceHeight, bits = 32;
    base = reinterpret_cast<const uint8_t*>(src->Surface);
  } else {
    int32_t h;
    std::memcpy(&sw, src->Info.data() + 4, 4);
    std::memcpy(&h, src->Info.data() + 8, 4);
    bits = src->Info[14] | (src->Info[15] << 8);
    topDown = h < 0;
    sh = h < 0 ? -h : h;
    base = src->Pixels.data();
  }
  if (bits != 32) return false;
  w->LayeredPixels.assign(static_cast<size_t>(width) * height, 0);
  for (int32_t y = 0; y < std::min(height, sh); ++y) {
    const uint8_t* row = base + static_cast<size_t>(topDown ? y : sh - 1 - y) * sw * 4;
    std::memcpy(&w->LayeredPixels[static_cast<size_t>(y) * width], row, static_cast<size_t>(std::min(width, sw)) * 4);
  }
  w->Opacity = opacity;
  return true;
}

// ---- Messages ----

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return Send(W(window), message, wParam, lParam);
}

MessageResult GetWindowMessage(WindowMessage& message) {
  for (;;) {
    const MessageResult r = PeekWindowMessage(message, nullptr, 0, 0, PM_REMOVE);
    if (r != MessageResult::None) return r;
    if (!WaitForMessage()) return MessageResult::None;
  }
}

MessageResult PeekWindowMessage(WindowMessage& message, WindowHandle window, uint32_t first, uint32_t last,
                                uint32_t removeFlags) {
  Win* filter = window ? W(window) : nullptr;
  if (window && !filter) return MessageResult::None;
  const bool remove = removeFlags & PM_REMOVE;
  const MessageResult r = Retrieve(message, filter, first, last, remove, true);
  if (r != MessageResult::None && remove && !AnythingWaiting()) headless::desktop::RaiseIdle();
  return r;
}

bool TranslateWindowMessage(const WindowMessage& m) {
  if (m.Message != WM_KEYDOWN && m.Message != WM_SYSKEYDOWN) return false;
  const bool shift = D().Keys[VK_SHIFT] & 0x80;
  const char16_t ch = CharOfKey(static_cast<uint32_t>(m.WParam), shift);
  if (!ch) return false;
  // Ahead of every other posted message, as the character belongs to this key press.
  Post(static_cast<Win*>(m.Window), m.Message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, m.LParam, true);
  return true;
}

intptr_t DispatchWindowMessage(const WindowMessage& m) {
  Win* w = W(m.Window);
  if (!w) return 0;
  // As in Win32, a procedure that neither paints nor passes WM_PAINT on is asked again.
  return Send(w, m.Message, m.WParam, m.LParam);
}

bool WaitForMessage() {
  if (AnythingWaiting()) return true;
  // Nothing waits: the clock moves to the next moment anything can happen.
  const uint64_t before = headless::desktop::NowUs();
  headless::AdvanceClockWhileBusy(0);
  auto next = headless::desktop::NextDueUs();
  // The timer-queue's own timers also make messages; AdvanceClockWhileBusy fires them.
  if (!next) {
    headless::AdvanceClockWhileBusy(1);
    if (AnythingWaiting()) return true;
    return headless::desktop::NowUs() != before && AnythingWaiting();
  }
  const uint64_t now = headless::desktop::NowUs();
  headless::AdvanceClockWhileBusy(static_cast<uint32_t>((*next > now ? *next - now + 999 : 0) / 1000));
  return AnythingWaiting();
}

uint32_t LastMessageTime() { return D().LastTime; }
Point LastMessageCursor() { return D().LastCursor; }
uintptr_t LastMessageExtraInfo() { return D().LastExtraInfo; }

bool SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t ms) {
  Win* w = W(window);
  if (!w) return false;
  const uint32_t period = std::max<uint32_t>(ms, 10);  // USER_TIMER_MINIMUM
  w->Timers[id] = WindowTimer{period, headless::desktop::NowUs() + uint64_t{period} * 1000};
  return true;
}

bool KillWindowTimer(WindowHandle window, uintptr_t id) {
  Win* w = W(window);
  return w && w->Timers.erase(id) > 0;
}

// ---- Mouse ----

WindowHandle SetMouseCapture(WindowHandle window) {
  Win* w = W(window);
  Win* old = D().Capture;
  if (!w) return old;
  D().Capture = w;
  if (old && old != w) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<intptr_t>(w));
  return old;
}

bool ReleaseMouseCapture() {
  Win* old = D().Capture;
  D().Capture = nullptr;
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle MouseCapture() { return D().Capture; }

bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs) {
  Win* w = W(window);
  if (!w) return false;
  auto& t = D().Track;
  if (flags & TME_CANCEL) {
    if (t.Window == w) {
      t.Flags &= ~(flags & (TME_LEAVE | TME_HOVER));
      if (!t.Flags) t = {};
    }
    return true;
  }
  // The mouse is not over the window: the leave is due at once.
  Win* under = D().Capture ? D().Capture : WindowAt(D().CursorPos);
  if ((flags & TME_LEAVE) && under != w) {
    Post(w, WM_MOUSELEAVE, 0, 0);
    flags &= ~TME_LEAVE;
  }
  if (!flags) return true;
  if (t.Window != w) t = {};
  t.Window = w;
  t.Flags |= flags;
  if (flags & TME_HOVER) {
    t.HoverMs = hoverMs == HOVER_DEFAULT ? 400 : hoverMs;
    t.HoverFromUs = headless::desktop::NowUs();
    t.HoverPos = D().CursorPos;
  }
  return true;
}

uint32_t DoubleClickTime() { return 500; }

// ---- Focus and activation ----

WindowHandle SetKeyboardFocus(WindowHandle window) {
  Win* w = window ? W(window) : nullptr;
  if (window && !w) return nullptr;
  Win* old = D().Focus;
  if (w == old) return old;
  if (w && Root(w) != D().Active) ActivateWindow(Root(w));
  // Activation may already have moved the focus there.
  old = D().Focus == w ? old : D().Focus;
  D().Focus = w;
  if (old) Send(old, WM_KILLFOCUS, reinterpret_cast<uintptr_t>(w), 0);
  if (w && D().Focus == w) Send(w, WM_SETFOCUS, reinterpret_cast<uintptr_t>(old), 0);
  return old;
}

WindowHandle KeyboardFocus() { return D().Focus; }
WindowHandle ActiveWindow() { return D().Active; }

WindowHandle ActivateWindow(WindowHandle window) {
  Win* w = window ? W(window) : nullptr;
  if (w) w = Root(w);
  Win* old = D().Active;
  if (w == old) return old;
  D().Active = w;
  if (old) {
    Send(old, WM_NCACTIVATE, 0, 0);
    Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<intptr_t>(w));
  }
  if (w) {
    Send(w, WM_NCACTIVATE, 1, 0);
    Send(w, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<intptr_t>(old));
    // DefWindowProc of WM_ACTIVATE gives the focus to the window when it is elsewhere.
    if (D().Active == w && (!D().Focus || Root(D().Focus) != w)) SetKeyboardFocus(w);
  } else if (D().Focus) {
    Win* f = D().Focus;
    D().Focus = nullptr;
    Send(f, WM_KILLFOCUS, 0, 0);
  }
  return old;
}

bool BringToForeground(WindowHandle window) {
  Win* w = W(window);
  if (!w) return false;
  if (Root(w) != D().Active) ActivateWindow(Root(w));
  return true;
}

// ---- Cursor ----

CursorHandle SystemCursor(uint32_t id) { return SystemCursorObject(id); }

CursorHandle CreateCursorFromPixels(int32_t width, int32_t height, int32_t hotX, int32_t hotY, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  auto cursor = std::make_unique<Cursor>();
  cursor->Image = {width, height, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1),
                   std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
  D().Cursors.push_back(std::move(cursor));
  return D().Cursors.back().get();
}

bool ReadCursorImage(CursorHandle cursor, CursorImage& image) {
  for (const auto& c : D().Cursors)
    if (c.get() == cursor) {
      image = c->Image;
      return true;
    }
  return false;
}

void DestroyCursorHandle(CursorHandle cursor) {
  auto& v = D().Cursors;
  if (D().CurrentCursor == cursor) D().CurrentCursor = nullptr;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& c) { return c.get() == cursor; }), v.end());
}

CursorHandle SetCursorShape(CursorHandle cursor) {
  CursorHandle old = D().CurrentCursor;
  D().CurrentCursor = cursor;
  return old;
}

CursorHandle CursorShape() { return D().CurrentCursor; }

int32_t ShowCursorCount(bool show) { return D().CursorCount += show ? 1 : -1; }

bool CreateWindowCaret(WindowHandle window, int32_t, int32_t) {
  Win* w = W(window);
  if (!w) return false;
  D().CaretWindow = w;
  D().CaretHidden = 1;  // made hidden, as the system makes it
  return true;
}

bool DestroyWindowCaret() {
  if (!D().CaretWindow) return false;
  D().CaretWindow = nullptr;
  return true;
}

bool HideWindowCaret() {
  if (!D().CaretWindow) return false;
  ++D().CaretHidden;
  return true;
}

bool ShowWindowCaret() {
  if (!D().CaretWindow) return false;
  if (D().CaretHidden > 0) --D().CaretHidden;
  return true;
}

bool CursorPosition(Point& screen) {
  screen = D().CursorPos;
  return true;
}

bool SetCursorPosition(Point screen) {
  QueueInput(InputEvent{InputEvent::Move, screen});
  return true;
}

bool LogicalToPhysical(WindowHandle window, Point&) { return W(window) != nullptr; }
bool PhysicalToLogical(WindowHandle window, Point&) { return W(window) != nullptr; }

bool ClipCursorTo(const Rect* screen) {
  if (screen && !screen->Empty())
    D().CursorClip = *screen;
  else
    D().CursorClip.reset();
  if (D().CursorClip) {
    Point p = D().CursorPos;
    p.X = std::clamp(p.X, D().CursorClip->Left, D().CursorClip->Right - 1);
    p.Y = std::clamp(p.Y, D().CursorClip->Top, D().CursorClip->Bottom - 1);
    if (!(p == D().CursorPos)) QueueInput(InputEvent{InputEvent::Move, p});
  }
  return true;
}

bool CursorClip(Rect& screen) {
  if (D().CursorClip) {
    screen = *D().CursorClip;
    return true;
  }
  screen = Rect{SystemMetric(SM_XVIRTUALSCREEN), SystemMetric(SM_YVIRTUALSCREEN),
                SystemMetric(SM_XVIRTUALSCREEN) + SystemMetric(SM_CXVIRTUALSCREEN),
                SystemMetric(SM_YVIRTUALSCREEN) + SystemMetric(SM_CYVIRTUALSCREEN)};
  return true;
}

// ---- Keyboard ----

int16_t KeyState(uint32_t vk) {
  const uint8_t k = D().Keys[vk];
  return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

int16_t AsyncKeyState(uint32_t vk) {
  auto& d = D();
  bool down = d.AsyncKeys[vk];
  if (vk == VK_SHIFT) down = down || d.AsyncKeys[VK_LSHIFT] || d.AsyncKeys[VK_RSHIFT];
  if (vk == VK_CONTROL) down = down || d.AsyncKeys[VK_LCONTROL] || d.AsyncKeys[VK_RCONTROL];
  if (vk == VK_MENU) down = down || d.AsyncKeys[VK_LMENU] || d.AsyncKeys[VK_RMENU];
  return static_cast<int16_t>(down ? 0x8000 : 0);
}

// ---- Synthesised input ----

bool SendMouseMove(Point screen) {
  QueueInput(InputEvent{InputEvent::Move, screen});
  return true;
}
bool SendMouseButton(MouseButton button, bool down) {
  InputEvent e{InputEvent::Button, {}};
  e.Btn = button;
  e.Down = down;
  QueueInput(e);
  return true;
}
bool SendMouseWheel(int32_t delta) {
  InputEvent e{InputEvent::Wheel, {}};
  e.Delta = delta;
  QueueInput(e);
  return true;
}
bool SendKey(uint32_t virtualKey, bool down) {
  InputEvent e{InputEvent::Key, {}};
  e.Vk = virtualKey;
  e.Down = down;
  QueueInput(e);
  return true;
}

// ---- Monitors ----

std::vector<MonitorHandle> Monitors() {
  std::vector<MonitorHandle> v;
  for (size_t i = 0; i < D().Monitors.size(); ++i) v.push_back(reinterpret_cast<MonitorHandle>(i + 1));
  return v;
}

MonitorHandle MonitorAtPoint(Point p, uint32_t flags) {
  const auto& m = D().Monitors;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].Bounds.Contains(p)) return reinterpret_cast<MonitorHandle>(i + 1);
  if (flags == MONITOR_DEFAULTTONULL || m.empty()) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return reinterpret_cast<MonitorHandle>(intptr_t{1});
  // Nearest: the smallest distance from the point to the monitor's rectangle.
  size_t best = 0;
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < m.size(); ++i) {
    const Rect& b = m[i].Bounds;
    const int64_t dx = p.X < b.Left ? b.Left - p.X : p.X >= b.Right ? p.X - b.Right + 1 : 0;
    const int64_t dy = p.Y < b.Top ? b.Top - p.Y : p.Y >= b.Bottom ? p.Y - b.Bottom + 1 : 0;
    if (dx * dx + dy * dy < bestDistance) bestDistance = dx * dx + dy * dy, best = i;
  }
  return reinterpret_cast<MonitorHandle>(best + 1);
}

MonitorHandle MonitorOfWindow(WindowHandle window, uint32_t flags) {
  const Rect r = WindowRect(window);
  // The monitor holding the largest part of the window, else as for its centre.
  const auto& m = D().Monitors;
  int64_t bestArea = 0;
  MonitorHandle best = nullptr;
  for (size_t i = 0; i < m.size(); ++i) {
    const Rect part = IntersectRects(m[i].Bounds, r);
    const int64_t area = int64_t{part.Width()} * part.Height();
    if (area > bestArea) bestArea = area, best = reinterpret_cast<MonitorHandle>(i + 1);
  }
  return best ? best : MonitorAtPoint(Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, flags);
}

bool ReadMonitorInfo(MonitorHandle monitor, MonitorInfo& info) {
  const size_t i = reinterpret_cast<size_t>(monitor);
  if (i == 0 || i > D().Monitors.size()) return false;
  const auto& m = D().Monitors[i - 1];
  info = MonitorInfo{m.Bounds, m.WorkArea, i == 1, m.Dpi, m.Dpi, m.RawDpiX, m.RawDpiY};
  return true;
}

Rect PrimaryWorkArea() { return D().Monitors.front().WorkArea; }

int32_t SystemMetric(int32_t index) {
  const auto& m = D().Monitors;
  Rect all = m.front().Bounds;
  for (const auto& x : m) {
    all.Left = std::min(all.Left, x.Bounds.Left);
    all.Top = std::min(all.Top, x.Bounds.Top);
    all.Right = std::max(all.Right, x.Bounds.Right);
    all.Bottom = std::max(all.Bottom, x.Bounds.Bottom);
  }
  switch (index) {
    case SM_CXSCREEN:
      return m.front().Bounds.Width();
    case SM_CYSCREEN:
      return m.front().Bounds.Height();
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_XVIRTUALSCREEN:
      return all.Left;
    case SM_YVIRTUALSCREEN:
      return all.Top;
    case SM_CXVIRTUALSCREEN:
      return all.Width();
    case SM_CYVIRTUALSCREEN:
      return all.Height();
    case SM_CMONITORS:
      return static_cast<int32_t>(m.size());
    case SM_TABLETPC:
      return D().Touch.TabletPC;
    case SM_DIGITIZER:
      return D().Touch.Digitizer;
    case SM_MAXIMUMTOUCHES:
      return D().Touch.MaximumTouches;
    case SM_CONVERTIBLESLATEMODE:
      return D().Touch.SlateModeMetric;
    case SM_SYSTEMDOCKED:
      return D().Touch.Docked;
    default:
      return 0;
  }
}

// ---- Touch: the functions, and a device only when a test sets one ----

bool TouchFunctionsPresent() { return D().Touch.FunctionsPresent; }

bool RegisterTouch(WindowHandle window, uint32_t flags) {
  Win* w = W(window);
  if (!w || !TouchFunctionsPresent()) return false;
  w->TouchRegistered = true;
  w->TouchFlags = flags;
  return true;
}

bool UnregisterTouch(WindowHandle window) {
  Win* w = W(window);
  if (!w || !w->TouchRegistered) return false;
  w->TouchRegistered = false;
  return true;
}

bool IsTouchRegistered(WindowHandle window, uint32_t* flags) {
  Win* w = W(window);
  if (!w || !w->TouchRegistered) return false;
  if (flags) *flags = w->TouchFlags;
  return true;
}

namespace {
std::map<intptr_t, std::vector<TouchInput>>& TouchHandles() {
  static auto& handles = *new std::map<intptr_t, std::vector<TouchInput>>;
  return handles;
}

void PostTouch(Win* w, const std::vector<TouchInput>& contacts) {
  static intptr_t next = 0x1000;
  const intptr_t handle = next++;
  TouchHandles()[handle] = contacts;
  Post(w, WM_TOUCH, contacts.size() & 0xFFFF, handle);
}

// The mouse input Windows makes of the primary finger, marked as made from touch.
void EmulateMouse(const TouchContactInput& c) {
  auto& d = D();
  const uintptr_t saved = d.InputExtraInfo;
  d.InputExtraInfo = 0xFF515780;
  SendMouseMove(c.Screen);
  if (c.Action != TouchAction::Move) SendMouseButton(MouseButton::Left, c.Action == TouchAction::Down);
  d.InputExtraInfo = saved;
}
}  // namespace

bool TouchInjectionPresent() { return D().Touch.Injection; }

bool SendTouchContacts(const std::vector<TouchContactInput>& contacts) {
  auto& d = D();
  if (!TouchInjectionPresent() || contacts.empty()) return false;
  auto active = [&](uint32_t id) {
    return std::find_if(d.Touches.begin(), d.Touches.end(), [&](const ActiveTouch& t) { return t.Id == id; });
  };
  // The whole frame is checked first: a refused frame changes nothing.
  std::set<uint32_t> seen;
  for (const TouchContactInput& c : contacts) {
    if (!seen.insert(c.Id).second) return false;
    if ((c.Action == TouchAction::Down) == (active(c.Id) != d.Touches.end())) return false;
  }
  std::vector<WindowHandle> targets;
  std::map<uint32_t, uint32_t> flagsOf;
  const bool anyDown = !d.Touches.empty();
  for (const TouchContactInput& c : contacts) {
    if (c.Action == TouchAction::Down) {
      Win* under = WindowAt(c.Screen);
      d.Touches.push_back({c.Id, under, c.Screen, !anyDown && c.Id == contacts.front().Id});
      flagsOf[c.Id] = TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE;
    } else {
      active(c.Id)->Pos = c.Screen;
      flagsOf[c.Id] = c.Action == TouchAction::Up ? TOUCHEVENTF_UP : TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE;
    }
    const WindowHandle t = active(c.Id)->Target;
    if (t && std::find(targets.begin(), targets.end(), t) == targets.end()) targets.push_back(t);
  }
  // A registered window gets every finger on it, the ones that did not change as moves.
  for (WindowHandle t : targets) {
    Win* w = W(t);
    if (!w || !w->TouchRegistered) continue;
    std::vector<TouchInput> inputs;
    for (const ActiveTouch& a : d.Touches) {
      if (a.Target != t) continue;
      TouchInput i;
      i.X = a.Pos.X * 100;
      i.Y = a.Pos.Y * 100;
      i.Id = a.Id;
      const auto f = flagsOf.find(a.Id);
      i.Flags = (f != flagsOf.end() ? f->second : TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE) |
                (a.Primary ? TOUCHEVENTF_PRIMARY : 0);
      i.Time = NowMs();
      inputs.push_back(i);
    }
    PostTouch(w, inputs);
  }
  for (const TouchContactInput& c : contacts) {
    const auto a = active(c.Id);
    if (a->Primary) EmulateMouse(c);
    if (c.Action == TouchAction::Up) d.Touches.erase(a);
  }
  return true;
}

bool ReadTouchInputs(intptr_t touchHandle, uint32_t count, TouchInput* inputs) {
  if (!TouchFunctionsPresent()) return false;
  auto it = TouchHandles().find(touchHandle);
  if (it == TouchHandles().end() || !inputs || count > it->second.size()) return false;
  std::copy_n(it->second.begin(), count, inputs);
  return true;
}

bool CloseTouchHandle(intptr_t touchHandle) { return TouchFunctionsPresent() && TouchHandles().erase(touchHandle) > 0; }

// ---- Touch hit testing ----

bool RegisterTouchHitTesting(WindowHandle window, uint32_t value) {
  Win* w = W(window);
  if (!w || value > TOUCH_HIT_TESTING_NONE) return false;
  w->TouchHitTesting = value;
  return true;
}

bool EvaluateProximity(const Rect& target, const TouchHitTestInput& input, ProximityEvaluation& result) {
  if (!D().Touch.ProximityEvaluation) return false;
  const Point near{std::clamp(input.At.X, target.Left, std::max(target.Left, target.Right - 1)),
                   std::clamp(input.At.Y, target.Top, std::max(target.Top, target.Bottom - 1))};
  const double distance = std::hypot(double(near.X - input.At.X), double(near.Y - input.At.Y));
  result.Score = static_cast<uint16_t>(std::min<double>(std::ceil(distance), TOUCH_HIT_TESTING_PROXIMITY_FARTHEST));
  result.Adjusted = near;
  return true;
}

// The score in bits 20 and up, the adjusted point's offset from the touch (-512..511) below.
intptr_t PackProximityEvaluation(const TouchHitTestInput& input, const ProximityEvaluation& evaluation) {
  const auto field = [](int32_t offset) { return static_cast<intptr_t>(std::clamp(offset, -512, 511) & 0x3FF); };
  return (static_cast<intptr_t>(evaluation.Score) << 20) | (field(evaluation.Adjusted.X - input.At.X) << 10) |
         field(evaluation.Adjusted.Y - input.At.Y);
}

// ---- Gestures: the steps a test injected, by handle, until they are closed ----

namespace {
std::map<intptr_t, GestureInfo>& GestureHandles() {
  static auto& handles = *new std::map<intptr_t, GestureInfo>;
  return handles;
}

// The system's configuration of a window that never set one: rotate is off, pan goes with one
// finger vertically, in the gutter and with inertia.
GestureConfig DefaultGestureConfig(uint32_t id) {
  switch (id) {
    case GID_ROTATE:
      return {id, 0, GC_ROTATE};
    case GID_PAN:
      return {id, GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_GUTTER | GC_PAN_WITH_INERTIA,
              GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY};
    default:
      return {id, GC_ALLGESTURES, 0};
  }
}
}  // namespace

bool ReadGestureInfo(intptr_t gestureHandle, GestureInfo& info) {
  if (!D().Touch.GestureFunctions) return false;
  auto it = GestureHandles().find(gestureHandle);
  if (it == GestureHandles().end()) return false;
  info = it->second;
  return true;
}

bool CloseGestureInfo(intptr_t gestureHandle) {
  return D().Touch.GestureFunctions && GestureHandles().erase(gestureHandle) > 0;
}

bool ConfigureGestures(WindowHandle window, const std::vector<GestureConfig>& configs) {
  Win* w = W(window);
  if (!w || !D().Touch.GestureFunctions || configs.empty()) return false;
  for (const GestureConfig& c : configs) {
    if (c.Id > GID_PRESSANDTAP) return false;
    if (c.Id == 0) {
      // One entry for every gesture: all wanted or all blocked.
      for (uint32_t id = GID_ZOOM; id <= GID_PRESSANDTAP; ++id)
        w->Gestures[id] = {id, c.Want & GC_ALLGESTURES, c.Block & GC_ALLGESTURES};
    } else {
      w->Gestures[c.Id] = c;
    }
  }
  return true;
}

// ---- Dropped files: the drops a test made, by handle, until they are read ----

namespace {
std::map<uintptr_t, std::vector<std::u16string>>& Drops() {
  static auto& drops = *new std::map<uintptr_t, std::vector<std::u16string>>;
  return drops;
}
}  // namespace

bool AcceptDroppedFiles(WindowHandle window, bool accept) {
  Win* w = W(window);
  if (!w) return false;
  w->ExStyle = accept ? w->ExStyle | WS_EX_ACCEPTFILES : w->ExStyle & ~WS_EX_ACCEPTFILES;
  return true;
}

std::vector<std::u16string> ReadDroppedFiles(uintptr_t drop) {
  auto it = Drops().find(drop);
  if (it == Drops().end()) return {};
  std::vector<std::u16string> names = std::move(it->second);
  Drops().erase(it);
  return names;
}

// ---- Hooks ----

HookHandle HookSentMessages(CallHookRoutine routine, void* context) {
  if (!routine) return nullptr;
  D().Hooks.push_back(std::make_unique<Hook>(Hook{routine, nullptr, context}));
  return D().Hooks.back().get();
}

HookHandle HookMouseMessages(MouseHookRoutine routine, void* context) {
  if (!routine) return nullptr;
  D().Hooks.push_back(std::make_unique<Hook>(Hook{nullptr, routine, context}));
  return D().Hooks.back().get();
}

void Unhook(HookHandle hook) {
  auto& v = D().Hooks;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& h) { return h.get() == hook; }), v.end());
}

// ---- What the other parts of the backend use ----

namespace headless::desktop {

std::optional<uint64_t> NextDueUs() {
  std::optional<uint64_t> next;
  for (auto& w : D().Windows)
    for (auto& [id, t] : w->Timers)
      if (!next || t.DueUs < *next) next = t.DueUs;
  auto& t = D().Track;
  if (t.Window && (t.Flags & TME_HOVER)) {
    const uint64_t due = t.HoverFromUs + uint64_t{t.HoverMs} * 1000;
    if (!next || due < *next) next = due;
  }
  return next;
}

void DeliverAll() {
  WindowMessage m;
  while (Retrieve(m, nullptr, 0, 0, true, false) == MessageResult::Message) {
    TranslateWindowMessage(m);
    DispatchWindowMessage(m);
  }
}

WindowHandle CreateMessageOnly(const std::u16string& className, MessageWindowProc proc, void* context) {
  if (!proc || className.empty()) return nullptr;
  auto it = D().Classes.find(className);
  if (it != D().Classes.end() && it->second.Proc != MessageOnlyProc) return nullptr;
  if (it == D().Classes.end()) D().Classes[className] = Class{0, MessageOnlyProc, nullptr};
  auto owned = std::make_unique<Win>();
  Win* w = owned.get();
  w->ClassName = className;
  w->Cls = D().Classes[className];
  w->MessageOnly = true;
  w->Context = new MessageOnlyContext{proc, context};
  {
    std::lock_guard lock(D().QueueLock);
    D().Live.insert(w);
  }
  D().Windows.push_back(std::move(owned));
  return w;
}

void DestroyMessageOnly(WindowHandle window, const std::u16string& className) {
  if (Win* w = W(window); w && w->MessageOnly) {
    auto* c = static_cast<MessageOnlyContext*>(w->Context);
    DestroyTree(w);
    delete c;
  }
  UnregisterWindowClass(className);
}

bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(D().QueueLock);
  auto* w = static_cast<Win*>(window);
  if (w && !D().Live.count(w)) return false;  // null: a message for the thread
  PostLocked(w, message, wParam, lParam);
  return true;
}

bool TakePosted(WindowHandle window, uint32_t message, PostedMessage& taken) {
  std::lock_guard lock(D().QueueLock);
  auto& q = D().Posted;
  for (auto it = q.begin(); it != q.end(); ++it)
    if (it->Target == window && it->Message == message) {
      taken = PostedMessage{it->Message, it->WParam, it->LParam};
      q.erase(it);
      return true;
    }
  return false;
}

void SetQuit(int32_t exitCode) {
  std::lock_guard lock(D().QueueLock);
  D().QuitCode = exitCode;
}

std::optional<int32_t> Quit() {
  std::lock_guard lock(D().QueueLock);
  return D().QuitCode;
}

void ClearQuit() {
  std::lock_guard lock(D().QueueLock);
  D().QuitCode.reset();
}

size_t PostedCount(const std::u16string* className) {
  std::lock_guard lock(D().QueueLock);
  if (!className) return D().Posted.size();
  return static_cast<size_t>(std::count_if(D().Posted.begin(), D().Posted.end(), [&](const Queued& q) {
    return q.Target && q.Target->ClassName == *className;
  }));
}

size_t WindowsOfClass(const std::u16string& className) {
  return static_cast<size_t>(
      std::count_if(D().Windows.begin(), D().Windows.end(), [&](const auto& w) { return w->ClassName == className; }));
}

}  // namespace headless::desktop

// ---- Test controls ----

namespace headless {

std::vector<VirtualMonitor> DefaultMonitors() {
  return {VirtualMonitor{Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 96, 96, 96}};
}

void SetMonitors(const std::vector<VirtualMonitor>& monitors) {
  if (!monitors.empty()) D().Monitors = monitors;
}

void SetUniformDensity(uint32_t ppi) {
  std::vector<VirtualMonitor> monitors = DefaultMonitors();
  monitors.front().Dpi = monitors.front().RawDpiX = monitors.front().RawDpiY = ppi;
  SetMonitors(monitors);
  SetMonitors(std::vector<MonitorDensity>{{ppi, ppi}});
  SetScreenPixelsPerInch(static_cast<int>(ppi));
}

void ResetDesktop() {
  auto& d = D();
  while (!d.TopLevel.empty()) DestroyTree(d.TopLevel.front());
  while (!d.Windows.empty()) {
    Win* w = d.Windows.front().get();
    void* c = w->MessageOnly ? w->Context : nullptr;
    DestroyTree(w);
    delete static_cast<MessageOnlyContext*>(c);
  }
  d.Classes.clear();
  {
    std::lock_guard lock(d.QueueLock);
    d.Posted.clear();
    d.QuitCode.reset();
  }
  d.Input.clear();
  d.Ready.clear();
  d.Monitors = DefaultMonitors();
  d.Touch = {};
  d.Touches.clear();
  d.InputExtraInfo = d.LastExtraInfo = 0;
  d.CursorPos = {};
  d.Capture = d.Focus = d.Active = nullptr;
  d.CurrentCursor = nullptr;
  d.CursorCount = 0;
  d.CursorClip.reset();
  d.Keys.clear();
  d.AsyncKeys.clear();
  for (bool& b : d.ButtonsDown) b = false;
  d.LastClick = {};
  d.Track = {};
  d.LastMouseWindow = nullptr;
  d.UpdateLock = nullptr;
  d.CaretWindow = nullptr;
  d.CaretHidden = 0;
  d.Hooks.clear();
  TouchHandles().clear();
  GestureHandles().clear();
  Drops().clear();
}

ScreenImage CaptureScreen(const Rect* area) {
  Rect all{SystemMetric(SM_XVIRTUALSCREEN), SystemMetric(SM_YVIRTUALSCREEN), 0, 0};
  all.Right = all.Left + SystemMetric(SM_CXVIRTUALSCREEN);
  all.Bottom = all.Top + SystemMetric(SM_CYVIRTUALSCREEN);
  ScreenImage image;
  image.Bounds = area ? IntersectRects(*area, all) : all;
  const Rect& b = image.Bounds;
  image.Pixels.assign(static_cast<size_t>(b.Width()) * b.Height(), kDesktopColor);
  for (auto it = D().TopLevel.rbegin(); it != D().TopLevel.rend(); ++it) {
    Win* w = *it;
    if (!(w->Style & WS_VISIBLE)) continue;
    const bool layered = w->ExStyle & WS_EX_LAYERED;
    const bool perPixel = layered && !w->LayeredPixels.empty();
    const std::vector<uint32_t>& src = perPixel ? w->LayeredPixels : w->Pixels;
    const Rect part = IntersectRects(w->Frame, b);
    const int32_t ww = w->Frame.Width();
    for (int32_t y = part.Top; y < part.Bottom; ++y)
      for (int32_t x = part.Left; x < part.Right; ++x) {
        const size_t si = static_cast<size_t>(y - w->Frame.Top) * ww + (x - w->Frame.Left);
        if (si >= src.size()) continue;
        uint32_t& dst = image.Pixels[static_cast<size_t>(y - b.Top) * b.Width() + (x - b.Left)];
        const uint32_t s = src[si];
        if (!layered) {
          dst = s & 0x00FFFFFF;
          continue;
        }
        // Per-pixel premultiplied alpha times the constant opacity; or the opacity alone.
        const uint32_t a = w->Opacity;
        const uint32_t sa = perPixel ? (s >> 24) * a / 255 : a;
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t sc = (s >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
          const uint32_t c = perPixel ? sc * a / 255 + dc * (255 - sa) / 255 : (sc * a + dc * (255 - a)) / 255;
          out |= std::min<uint32_t>(c, 255) << shift;
        }
        dst = out;
      }
  }
  return image;
}

void MoveMouse(Point screen) { SendMouseMove(screen); }
void PressButton(MouseButton button) { SendMouseButton(button, true); }
void ReleaseButton(MouseButton button) { SendMouseButton(button, false); }
void Click(MouseButton button) {
  SendMouseButton(button, true);
  SendMouseButton(button, false);
}
void TurnWheel(int32_t delta) { SendMouseWheel(delta); }
void PressKey(uint32_t virtualKey) { SendKey(virtualKey, true); }
void ReleaseKey(uint32_t virtualKey) { SendKey(virtualKey, false); }
void TypeKey(uint32_t virtualKey) {
  SendKey(virtualKey, true);
  SendKey(virtualKey, false);
}

bool InjectTouch(WindowHandle window, const std::vector<TouchInput>& contacts) {
  Win* w = W(window);
  if (!w || !w->TouchRegistered || contacts.empty()) return false;
  PostTouch(w, contacts);
  return true;
}

size_t OpenTouchHandles() { return TouchHandles().size(); }

size_t InjectGesture(WindowHandle window, const std::vector<GestureInfo>& steps) {
  Win* w = W(window);
  // As on Windows, a window registered for raw touch gets no gesture messages.
  if (!w || steps.empty() || !D().Touch.GestureFunctions || w->TouchRegistered) return 0;
  GestureNotify notify;
  notify.Size = sizeof notify;
  notify.Target = window;
  notify.X = static_cast<int16_t>(steps.front().Location.X);
  notify.Y = static_cast<int16_t>(steps.front().Location.Y);
  notify.InstanceId = steps.front().InstanceId;
  Send(w, WM_GESTURENOTIFY, 0, reinterpret_cast<intptr_t>(&notify));
  if (!W(window)) return 0;
  static intptr_t next = 0x3000;
  size_t posted = 0;
  for (GestureInfo step : steps) {
    if (step.Id != GID_BEGIN && step.Id != GID_END) {
      const GestureConfig c = GestureConfigOf(window, step.Id);
      if (!(c.Want & GC_ALLGESTURES) || (c.Block & GC_ALLGESTURES)) continue;
    }
    step.Target = window;
    const intptr_t handle = next++;
    GestureHandles()[handle] = step;
    Post(w, WM_GESTURE, step.Id, handle);
    ++posted;
  }
  return posted;
}

size_t OpenGestureHandles() { return GestureHandles().size(); }

GestureConfig GestureConfigOf(WindowHandle window, uint32_t id) {
  Win* w = W(window);
  if (!w) return {id, 0, 0};
  auto it = w->Gestures.find(id);
  return it == w->Gestures.end() ? DefaultGestureConfig(id) : it->second;
}

bool DropFiles(WindowHandle window, const std::vector<std::u16string>& files) {
  Win* w = W(window);
  if (!w || !(w->ExStyle & WS_EX_ACCEPTFILES) || files.empty()) return false;
  static uintptr_t next = 0x2000;
  const uintptr_t drop = next++;
  Drops()[drop] = files;
  Post(w, WM_DROPFILES, drop, 0);
  return true;
}

size_t OpenDrops() { return Drops().size(); }

void SetTouchHardware(const VirtualTouchHardware& hardware) { D().Touch = hardware; }

void SetInputExtraInfo(uintptr_t extraInfo) { D().InputExtraInfo = extraInfo; }

uint32_t TouchHitTestingOf(WindowHandle window) {
  Win* w = W(window);
  return w ? w->TouchHitTesting : TOUCH_HIT_TESTING_DEFAULT;
}

ProximityEvaluation UnpackProximityEvaluation(const TouchHitTestInput& input, intptr_t packed) {
  const auto field = [](intptr_t bits) { return static_cast<int32_t>(((bits & 0x3FF) ^ 0x200) - 0x200); };
  ProximityEvaluation e;
  e.Score = static_cast<uint16_t>(packed >> 20);
  e.Adjusted = {input.At.X + field(packed >> 10), input.At.Y + field(packed)};
  return e;
}

bool CaretShown() { return D().CaretWindow && D().CaretHidden == 0; }

size_t WindowCount() { return D().Windows.size(); }

size_t QueuedMessageCount() {
  std::lock_guard lock(D().QueueLock);
  return D().Posted.size() + D().Input.size() + D().Ready.size();
}

}  // namespace headless
}  // namespace zelko::platform
