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
#include "platform/headless/window_world.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace zelko::platform {
namespace headless::world {

// One Desktop serves every function here. It is made on the first call, and the queue parts of it,
// Posted, QuitCode and the Live set, are touched under QueueLock because other threads may post.
Desktop& TheDesktop() {
  // Never destroyed: module ends still use it after the statics of other files are gone.
  static Desktop& d = *new Desktop;
  return d;
}

// Empty until a value is stored here. DefaultMonitors turns a stored value into a single 96 DPI
// monitor whose two rectangles are both these bounds, and otherwise falls back to its fixed 1920
// by 1080 screen.
std::optional<Rect>& DisplayBounds() {
  static std::optional<Rect>& bounds = *new std::optional<Rect>;
  return bounds;
}

// The cast keeps the low 32 bits, so the value starts again from 0 after about 49.7 days of clock
// time, like the message times of Win32.
uint32_t NowMs() { return static_cast<uint32_t>(headless::desktop::NowUs() / 1000); }

// Turns a handle into a window without trusting it: the pointer is compared with the Live set and
// is not followed, so a stale handle gives null. It takes QueueLock itself, so code that already
// holds the lock looks in Live directly, as headless::desktop::Post does. Call it again after a
// Send whenever the window is still needed, since the procedure may have destroyed it.
Win* LiveWin(WindowHandle h) {
  if (!h) return nullptr;
  std::lock_guard lock(TheDesktop().QueueLock);
  auto* w = static_cast<Win*>(h);
  return TheDesktop().Live.count(w) ? w : nullptr;
}

// The nodes of a std::map do not move when others are added, so the returned pointer stays good
// and the same id gives the same address each time.
Cursor* SystemCursorObject(uint32_t id) {
  static std::map<uint32_t, Cursor>& cursors = *new std::map<uint32_t, Cursor>;
  auto& c = cursors[id];
  c.Id = static_cast<int32_t>(id);
  return &c;
}

// ---- Geometry ----

// The window's top-left in screen coordinates.
Point ScreenOrigin(const Win* w) {
  // A child's Frame is relative to its parent's client area, so each ancestor adds its own frame
  // position and its client offset. With a top-level frame at (100, 100), its client area at (8,
  // 30) and a child frame at (10, 5), the child's origin is (118, 135).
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

// A window shows only if it and each of its ancestors have WS_VISIBLE. Hiding a parent therefore
// hides the whole branch while the children keep their own style bit.
bool Visible(const Win* w) {
  for (; w; w = w->Parent)
    if (!(w->Style & WS_VISIBLE)) return false;
  return true;
}

// The part of the window's area (whole window or client) that shows on its top-level window's
// surface, in surface coordinates.
Region VisibleArea(Win* w, bool clientOnly) {
  // The rectangles are worked out in screen coordinates and shifted by the root's origin at the
  // end, because the result indexes the pixels that the top-level window owns.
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
    // Children are stored front to back, so the siblings before c lie above it and are cut away.
    // The loop stops at c because what comes after it lies underneath.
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

// Runs the window's procedure at once, inside the caller. A window that is not live is answered 0,
// which lets callers send to a window that may have gone. The procedure may destroy windows, pump
// messages or send more, so state read before a Send can be out of date after it.
intptr_t Send(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!w || !LiveWin(w)) return 0;
  // Counted per thread, and taken back by the destructor even if a procedure throws. The outermost
  // call finds 0 and the 64th call inside it finds 64, which still runs; the 65th finds 65 and is
  // answered 0.
  thread_local int nesting = 0;
  if (nesting > kMaxProcedureNesting) return 0;
  struct Nested {
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
  } nested;
  // Hooks see the message before the procedure does and their result is not used, so they can
  // watch but not stop it. The loop walks Hooks itself, so a routine must not add or remove hooks
  // while it runs.
  for (auto& h : TheDesktop().Hooks)
    if (h->Call) h->Call(h->Context, w, message, wParam, lParam);
  return w->Cls.Proc(w->Context, w, message, wParam, lParam);
}

// The caller must hold QueueLock. Time and cursor position are recorded at posting, not at
// delivery, and Retrieve later hands these recorded values to the reader of the message.
void PostLocked(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam, bool front) {
  Queued q{w, message, wParam, lParam, NowMs(), TheDesktop().CursorPos};
  if (front)
    TheDesktop().Posted.push_front(q);
  else
    TheDesktop().Posted.push_back(q);
}

// For windows the caller already knows to be live: unlike headless::desktop::Post it does not look
// the target up. The lock is taken here, so do not call it with QueueLock held.
void Post(Win* w, uint32_t message, uintptr_t wParam, intptr_t lParam, bool front) {
  std::lock_guard lock(TheDesktop().QueueLock);
  PostLocked(w, message, wParam, lParam, front);
}

// WM_NCCALCSIZE decides the client area from the window rectangle.
void CalcClient(Win* w) {
  // The procedure gets the whole window as a rectangle starting at (0, 0) and shrinks it through
  // the pointer. The result is cut to the window. If nothing is left, the client area keeps the
  // proposed top-left corner with zero size, so widths are never negative and the client origin
  // still means something.
  Rect r{0, 0, w->Frame.Width(), w->Frame.Height()};
  Rect proposed = r;
  Send(w, WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&proposed));
  w->Client = IntersectRects(proposed, r);
  if (w->Client.Empty()) w->Client = Rect{proposed.Left, proposed.Top, proposed.Left, proposed.Top};
}

// Only top-level windows own pixels, so children and message-only windows are passed over. The old
// contents are not kept: the surface turns white and is wholly damaged. Clearing LayeredPixels
// makes CaptureScreen use Pixels until new per-pixel content of the right size is given.
void ResizePixels(Win* w) {
  if (w->Parent || w->MessageOnly) return;
  const int32_t width = std::max(0, w->Frame.Width()), height = std::max(0, w->Frame.Height());
  w->Pixels.assign(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  w->LayeredPixels.clear();
  w->Damage = Rect{0, 0, width, height};
}

// The area is in the coordinates of the root's surface. Damage is one bounding box, so it may
// cover more than was drawn: {0,0,10,10} followed by {50,50,60,60} gives {0,0,60,60}.
void DamageSurface(Win* w, const Rect& area) {
  Win* root = Root(w);
  const Rect all{0, 0, root->Frame.Width(), root->Frame.Height()};
  const Rect part = IntersectRects(area, all);
  if (part.Empty()) return;
  Rect& d = root->Damage;
  d = d.Empty() ? part
                : Rect{std::min(d.Left, part.Left), std::min(d.Top, part.Top), std::max(d.Right, part.Right),
                       std::max(d.Bottom, part.Bottom)};
}

// Update is in client coordinates, and a full rectangle simply replaces what was there. A request
// to erase is added and never withdrawn here. The frame needs painting only when the client area
// does not fill the whole window.
void InvalidateAll(Win* w, bool erase) {
  w->Update = Region(Rect{0, 0, w->Client.Width(), w->Client.Height()});
  w->EraseDue = w->EraseDue || erase;
  w->NcPaintDue = !(w->Client == Rect{0, 0, w->Frame.Width(), w->Frame.Height()});
}

// Hidden windows are marked too. PaintCandidate skips them, and their region waits until they are
// shown.
void InvalidateTree(Win* w, bool erase) {
  InvalidateAll(w, erase);
  for (Win* c : w->Children) InvalidateTree(c, erase);
}

// Invalidates, in the window's parent (or the whole desktop below it), what the window covered.
void InvalidateUncovered(Win* w, const Rect& oldFrame) {
  // A child's frame is already in its parent's client coordinates, so it joins the parent's update
  // region unshifted. Only the parent is marked here, not the siblings.
  if (w->Parent) {
    Region r(oldFrame);
    r.Offset(0, 0);
    w->Parent->Update.Union(r);
    w->Parent->EraseDue = true;
  } else {
    // A top-level frame is in screen coordinates, so it is shifted into each other window's client
    // area and cut to it. A window the old frame did not touch gains an empty region, which
    // changes nothing.
    for (Win* t : TheDesktop().TopLevel) {
      if (t == w) continue;
      Region r(oldFrame);
      const Point o = ClientScreenOrigin(t);
      r.Offset(-o.X, -o.Y).Intersect(Rect{0, 0, t->Client.Width(), t->Client.Height()});
      t->Update.Union(r);
    }
  }
}

// Clears the desktop's raw pointers to a dying window without sending anything, as DestroyTree has
// sent its last message by then. A new field of Desktop that can point to a window needs its line
// here, or it would outlive the window.
void DropReferences(Win* w) {
  auto& d = TheDesktop();
  if (d.Capture == w) d.Capture = nullptr;
  if (d.Focus == w) d.Focus = nullptr;
  if (d.Active == w) d.Active = nullptr;
  if (d.LastClick.Window == w) d.LastClick = {};
  if (d.Track.Window == w) d.Track = {};
  if (d.LastMouseWindow == w) d.LastMouseWindow = nullptr;
  if (d.UpdateLock == w) d.UpdateLock = nullptr;
  if (d.CaretWindow == w) d.CaretWindow = nullptr;
}

// Parent decides which list is searched, so call this before Parent changes. A window that is in
// no list, such as a message-only one, is left as it is.
void Unlink(Win* w) {
  auto& siblings = w->Parent ? w->Parent->Children : TheDesktop().TopLevel;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// Top-level windows keep the topmost ones above the rest.
void InsertTopLevel(Win* w, Win* after, bool bottom) {
  // The list runs front to back. Given [T1, T2, A, B] with T1 and T2 topmost, a new topmost window
  // goes before T1 and an ordinary one between T2 and A. A window to follow takes precedence over
  // both, and if it is not in the list the new one goes to the end.
  auto& v = TheDesktop().TopLevel;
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

// A new child goes to the front, above its siblings. Parent is set first, since it is what Unlink
// later uses to find the list again.
void Link(Win* w, Win* parent) {
  w->Parent = parent;
  if (parent)
    parent->Children.insert(parent->Children.begin(), w);
  else
    InsertTopLevel(w, nullptr, false);
}

// ---- Hit testing ----

Win* ChildAt(Win* w, Point screen) {
  // Children are tried from the front. Each one under the point is really asked with WM_NCHITTEST,
  // and HTTRANSPARENT passes the search on to the siblings below. Grandchildren are searched only
  // when the point is in the child's client area; on its border the child itself is the answer.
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
  // A top-level frame is in screen coordinates already. The top-level window is not asked
  // WM_NCHITTEST here: MessageFromInput does that once the target is known.
  for (Win* t : TheDesktop().TopLevel) {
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
  // Uses the state as of the last input turned into a message, not as of the last input queued. A
  // slow handler therefore sees the buttons and keys that belong to its message. Index 0 to 4
  // follows left, right, middle, X1, X2, and MouseButton must keep that order.
  auto& d = TheDesktop();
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
  // Bit 0x80 means down and bit 0x01 is the toggle, which flips only on a press from the up state.
  // From 0x00 a press gives 0x81, auto-repeat leaves 0x81, release gives 0x01, the next press 0x80
  // and its release 0x00.
  uint8_t& k = keys[vk];
  if (down && !(k & 0x80)) k ^= 1;
  k = static_cast<uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

// The character a key makes on a US layout, as TranslateMessage finds it; 0 for none.
char16_t CharOfKey(uint32_t vk, bool shift) {
  // Codes of letters equal their capital ASCII letters, so 65 gives 'A' with Shift and 97, 'a',
  // without. A digit with Shift falls through to the switch and gives 0, and
  // TranslateWindowMessage then posts no character.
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

uint32_t ButtonMessage(MouseButton b, bool down, bool dbl) {
  // Relies on the Win32 numbering, where each button has down, up and double click in a row: for
  // the left button 0x201, 0x202 and 0x203. The double click takes precedence over down.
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

// Tracking is one-shot as in Win32: the whole request, a pending hover included, is dropped before
// the leave is posted, and the window must call TrackMouse again. The window is copied first
// because clearing the record would lose it. Pass null when the mouse is over no client area.
void LeaveTracked(Win* now) {
  auto& t = TheDesktop().Track;
  if (t.Window && (t.Flags & TME_LEAVE) && t.Window != now) {
    Win* w = t.Window;
    t = {};
    Post(w, WM_MOUSELEAVE, 0, 0);
  }
}

// Another program takes the activation: the active window hears it as Win32 tells it, every
// top-level window hears that the application is no longer active, and the focus goes.
void DeactivateApplication() {
  // Active is cleared before anything is sent, so handlers already find no active window.
  // ApplicationInactive makes the next ActivateWindow tell the top-level windows that the
  // application is back.
  auto& d = TheDesktop();
  Win* old = d.Active;
  if (!old) return;
  d.Active = nullptr;
  d.ApplicationInactive = true;
  Send(old, WM_NCACTIVATE, 0, 0);
  Send(old, WM_ACTIVATE, WA_INACTIVE, 0);
  // A copy, since a handler may create or destroy top-level windows during the loop. Each entry is
  // checked again before it is sent to.
  const std::vector<Win*> tops = d.TopLevel;
  for (Win* t : tops)
    if (LiveWin(t) && !t->MessageOnly) Send(t, WM_ACTIVATEAPP, 0, 0);
  // Read only now, because the handlers above may have moved or dropped the focus.
  if (Win* f = d.Focus) {
    d.Focus = nullptr;
    Send(f, WM_KILLFOCUS, 0, 0);
  }
}

// Turns one input event into the message Win32 would hand out, sending what it sends on the way.
// False when the event makes no message (or a hook or activation ate it).
bool MessageFromInput(const InputEvent& e, MouseMessage& out) {
  auto& d = TheDesktop();
  if (e.What == InputEvent::Key) {
    const uint32_t vk = e.Vk;
    // Must be read before SetKey changes the state: it is how an auto-repeated press is told from
    // a first one.
    const bool wasDown = d.Keys[vk] & 0x80;
    SetKey(d.Keys, vk, e.Down);
    // The side key and the generic key are both recorded, so that code asking for VK_SHIFT sees a
    // press of VK_LSHIFT.
    const uint32_t generic = GenericKey(vk);
    if (generic != vk) SetKey(d.Keys, generic, e.Down);
    const bool alt = d.Keys[VK_MENU] & 0x80;
    // Without a focus window the active one gets the key, and then as a system key, as in Win32.
    Win* target = d.Focus ? d.Focus : d.Active;
    if (!target) return false;
    const bool sys = alt || !d.Focus;
    out.Target = target;
    out.Message = e.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    out.WParam = vk;
    // Repeat count 1, then bit 29 for Alt, bit 30 for a key that was already down and bit 31 for a
    // release. A first press gives 1, a repeat 0x40000001 and a release 0xC0000001. The cast
    // through int32_t carries the sign into a 64-bit value.
    uint32_t lp = 1;
    if (alt) lp |= 1u << 29;
    if (!e.Down || wasDown) lp |= 1u << 30;
    if (!e.Down) lp |= 1u << 31;
    out.LParam = static_cast<intptr_t>(static_cast<int32_t>(lp));
    return true;
  }
  if (e.What == InputEvent::Wheel) {
    // As Wine (and Windows with its default "scroll inactive windows") hands it out: to the
    // window holding the mouse, else to the one under the pointer, active or not; over no
    // window of ours it goes to another program.
    Win* target = d.Capture ? d.Capture : WindowAt(e.Pos);
    if (!target) return false;
    out.Target = target;
    out.Message = e.Horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
    // The signed delta sits in the high word: -120 becomes 0xFF88, so wParam is 0xFF880000 with no
    // keys held. The position in lParam stays in screen coordinates, unlike that of the other
    // client messages.
    out.WParam = (MouseKeyFlags() & 0xFFFF) | (static_cast<uint32_t>(static_cast<uint16_t>(e.Delta)) << 16);
    out.LParam = MakeParam(e.Pos.X, e.Pos.Y);
    return true;
  }
  // The button state is updated before the message is built and whatever window is hit, so a press
  // already carries its own MK_ flag and its release no longer does.
  if (e.What == InputEvent::Button) d.ButtonsDown[static_cast<int>(e.Btn)] = e.Down;
  if (e.What == InputEvent::Button) {
    SetKey(d.Keys, ButtonVk(e.Btn), e.Down);
  }
  // The holder of the capture gets the mouse unasked: no search, no WM_NCHITTEST, and the hit
  // stays HTCLIENT. Its coordinates may then be negative or beyond its client area.
  Win* target = d.Capture;
  int32_t hit = HTCLIENT;
  if (!target) {
    target = WindowAt(e.Pos);
    if (!target) {
      LeaveTracked(nullptr);
      // Where no window of ours is, the desktop or another program's window is: a press there
      // makes that one active, and this application loses the activation and the keys.
      if (e.What == InputEvent::Button && e.Down) DeactivateApplication();
      return false;
    }
    hit = static_cast<int32_t>(Send(target, WM_NCHITTEST, 0, MakeParam(e.Pos.X, e.Pos.Y)));
  }
  const bool client = d.Capture || hit == HTCLIENT;
  // Being over the frame counts as having left the client area, so null is passed and a tracked
  // window gets its leave.
  LeaveTracked(client ? target : nullptr);
  d.LastMouseWindow = target;
  uint32_t message = WM_MOUSEMOVE;
  bool dbl = false;
  if (e.What == InputEvent::Button) {
    if (e.Down) {
      const ClickMemory& last = d.LastClick;
      // A second press counts as double when window and button are the same, it comes within
      // DoubleClickTime and lies at most half the metric away on each axis. With 500 ms, presses
      // at 1000 and 1500 pair up, and at 1000 and 1501 they do not. In the client area the class
      // must also ask for it with CS_DBLCLKS; the frame needs no such style.
      dbl = last.Armed && last.Window == target && last.Btn == e.Btn && e.Time - last.Time <= DoubleClickTime() &&
            std::abs(e.Pos.X - last.Pos.X) <= SystemMetric(SM_CXDOUBLECLK) / 2 &&
            std::abs(e.Pos.Y - last.Pos.Y) <= SystemMetric(SM_CYDOUBLECLK) / 2 &&
            (target->Cls.Style & CS_DBLCLKS || !client);
      // A double click starts the count again: the third press is a plain press.
      d.LastClick = dbl ? ClickMemory{} : ClickMemory{target, e.Btn, e.Time, e.Pos, true};
    }
    message = ButtonMessage(e.Btn, e.Down, dbl);
  }
  // While the mouse is captured neither the cursor nor the activation question is sent. The answer
  // to WM_SETCURSOR is not needed, since whoever handles it sets the shape itself.
  if (!d.Capture) {
    const intptr_t answer =
        Send(target, WM_SETCURSOR, reinterpret_cast<uintptr_t>(target), MakeParam(hit, static_cast<int32_t>(message)));
    (void)answer;
    if (e.What == InputEvent::Button && e.Down) {
      Win* root = Root(target);
      // Windows that never activate (WS_EX_NOACTIVATE) are not asked.
      if (root != d.Active && !root->MessageOnly && !(root->ExStyle & WS_EX_NOACTIVATE)) {
        // The answer decides two things: whether the root is activated, and whether the press goes
        // on. MA_ACTIVATE activates and delivers, MA_ACTIVATEANDEAT activates and drops,
        // MA_NOACTIVATEANDEAT only drops, and any other answer just delivers. The button state and
        // click memory are already updated even when the press is dropped.
        const intptr_t ma = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<uintptr_t>(root),
                                 MakeParam(hit, static_cast<int32_t>(message)));
        if (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) ActivateWindow(root);
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
      }
    }
  }
  // Both families run in the same order, so a shift is enough: WM_LBUTTONDOWN 0x201 minus 0x200
  // plus 0xA0 gives WM_NCLBUTTONDOWN 0xA1.
  if (!client) message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  // The first hook that returns true eats the message and later hooks do not see it. Activation
  // and WM_SETCURSOR have already happened by then.
  for (auto& h : d.Hooks)
    if (h->Mouse && h->Mouse(h->Context, message, e.Pos, target, hit)) return false;
  out.Target = target;
  out.Message = message;
  // Client messages carry key flags and client coordinates. Frame messages carry the hit code in
  // wParam and screen coordinates, so a handler must not read the two alike.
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
  // A move to a new position starts the hover wait again. A move event at the same position does
  // not, so repeated identical moves cannot hold a hover off.
  if (message == WM_MOUSEMOVE && d.Track.Window == target && (d.Track.Flags & TME_HOVER) &&
      !(d.Track.HoverPos == e.Pos)) {
    d.Track.HoverFromUs = headless::desktop::NowUs();
    d.Track.HoverPos = e.Pos;
  }
  return true;
}

// Stores raw input only. Which window it belongs to is decided in Retrieve, so windows that move
// or close in between are taken into account.
void QueueInput(InputEvent e) {
  auto& d = TheDesktop();
  e.Time = NowMs();
  e.ExtraInfo = d.InputExtraInfo;
  if (e.What == InputEvent::Move || e.What == InputEvent::Button || e.What == InputEvent::Wheel) {
    // Right and Bottom of the clip are outside it, hence the - 1: a clip from 0 to 100 lets the
    // cursor reach 99.
    if (d.CursorClip) {
      e.Pos.X = std::clamp(e.Pos.X, d.CursorClip->Left, d.CursorClip->Right - 1);
      e.Pos.Y = std::clamp(e.Pos.Y, d.CursorClip->Top, d.CursorClip->Bottom - 1);
    }
  }
  if (e.What == InputEvent::Move) {
    d.CursorPos = e.Pos;
    // Moves are coalesced: only the latest position waits.
    if (!d.Input.empty() && d.Input.back().What == InputEvent::Move) {
      // The waiting move is replaced with its time and extra information, but only if it is the
      // last event. Move, press, move, move leaves move, press and the last move, so the press
      // keeps its place.
      d.Input.back() = e;
      return;
    }
  } else {
    // Buttons, wheel and keys happen where the last queued move left the cursor, whatever position
    // the caller filled in.
    e.Pos = d.CursorPos;
  }
  // AsyncKeys changes as soon as input is queued, while Keys follows when the message is made.
  // This gives the Win32 difference between the asynchronous and the message-bound key state.
  if (e.What == InputEvent::Key) d.AsyncKeys[e.Vk] = e.Down;
  if (e.What == InputEvent::Button) d.AsyncKeys[ButtonVk(e.Btn)] = e.Down;
  d.Input.push_back(e);
}

// ---- Retrieval ----

bool Matches(const Queued& q, Win* filter, uint32_t first, uint32_t last) {
  // A null filter accepts any target, thread messages without a window included. The range 0 to 0
  // means no range, as in PeekMessage.
  if (filter && q.Target != filter) return false;
  if (first == 0 && last == 0) return true;
  return q.Message >= first && q.Message <= last;
}

Win* PaintCandidate(Win* filter) {
  // Filled in reverse so that the front window is popped first. A parent is looked at before its
  // children, and a hidden or update-locked window takes its whole branch out of the search.
  std::vector<Win*> stack(TheDesktop().TopLevel.rbegin(), TheDesktop().TopLevel.rend());
  while (!stack.empty()) {
    Win* w = stack.back();
    stack.pop_back();
    if (!(w->Style & WS_VISIBLE) || w->MessageOnly || w == TheDesktop().UpdateLock) continue;
    if ((!w->Update.Empty() || w->NcPaintDue) && (!filter || filter == w)) return w;
    for (auto it = w->Children.rbegin(); it != w->Children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

// Finds a timer that is due; a WM_TIMER is made from it on retrieval and never queued. With
// consume false nothing changes, so AnythingWaiting can ask freely.
bool TimerCandidate(Win* filter, Win*& window, uintptr_t& id, bool consume) {
  const uint64_t now = headless::desktop::NowUs();
  for (auto& w : TheDesktop().Windows) {
    if (w->Destroying || (filter && filter != w.get())) continue;
    for (auto& [tid, t] : w->Timers)
      if (t.DueUs <= now) {
        window = w.get();
        id = tid;
        // The next time counts from now, not from the missed time, so a late timer gives one
        // message instead of a burst. With a 10 ms period, due at 20000 us and taken at 57000, it
        // is next due at 67000.
        if (consume) t.DueUs = now + uint64_t{std::max<uint32_t>(t.PeriodMs, 1)} * 1000;
        return true;
      }
  }
  return false;
}

// Retrieve calls this first with consume true, so that a finished hover is in the posted queue
// before that queue is searched. The hover is one-shot, while a leave request in the same record
// lives on. The window and point are read before the record may be cleared.
bool HoverDue(bool consume) {
  auto& t = TheDesktop().Track;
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

// The lock covers only the part that other threads may change and is let go before the timers and
// windows are looked at. A true answer is no promise: waiting input may turn out to make no
// message, and callers must be ready to wait again.
bool AnythingWaiting() {
  auto& d = TheDesktop();
  {
    std::lock_guard lock(d.QueueLock);
    if (!d.Posted.empty() || d.QuitCode) return true;
  }
  Win* w;
  uintptr_t id;
  return !d.Input.empty() || !d.Ready.empty() || PaintCandidate(nullptr) || TimerCandidate(nullptr, w, id, false) ||
         HoverDue(false);
}

// Order of retrieval: posted messages, input, quit, paint, timers. A paint or timer thus comes
// only when nothing matching is queued, and a quit request lets the posted messages and input go
// first. With remove false the message stays available, and the values behind LastMessageTime and
// its siblings are left alone.
MessageResult Retrieve(WindowMessage& m, Win* filter, uint32_t first, uint32_t last, bool remove, bool takeQuit) {
  auto& d = TheDesktop();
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
        // Copied because erasing the entry would leave the iterator pointing at nothing.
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
    // Taken off the queue before it is turned into a message, because that runs window procedures,
    // which may retrieve messages themselves and must not meet the same event again. Once made,
    // the message waits in Ready even if the filter refuses it or the caller only peeks, so its
    // side effects happen once.
    const InputEvent e = d.Input.front();
    d.Input.pop_front();
    MouseMessage mm;
    if (MessageFromInput(e, mm))
      d.Ready.push_back(Queued{mm.Target, mm.Message, mm.WParam, mm.LParam, e.Time, e.Pos, e.ExtraInfo});
  }
  if (takeQuit) {
    std::lock_guard lock(d.QueueLock);
    // The window filter plays no part here, as a quit request belongs to the thread and not to a
    // window.
    if (d.QuitCode && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last))) {
      m = WindowMessage{nullptr, WM_QUIT, static_cast<uintptr_t>(*d.QuitCode), 0, NowMs(), d.CursorPos};
      if (remove) d.QuitCode.reset();
      return MessageResult::Quit;
    }
  }
  // Taking a WM_PAINT does not touch the update region. The same message comes back until the
  // region is emptied.
  if ((first == 0 && last == 0) || (WM_PAINT >= first && WM_PAINT <= last))
    if (Win* p = PaintCandidate(filter)) return finish(p, WM_PAINT, 0, 0, NowMs(), d.CursorPos);
  if ((first == 0 && last == 0) || (WM_TIMER >= first && WM_TIMER <= last)) {
    Win* tw;
    uintptr_t id;
    if (TimerCandidate(filter, tw, id, remove)) return finish(tw, WM_TIMER, id, 0, NowMs(), d.CursorPos);
  }
  return MessageResult::None;
}

// Follows the Win32 order: WM_DESTROY reaches the parent before its children, WM_NCDESTROY after
// them. The window stays live through both, so its procedure can still use the handle. The
// Destroying flag is set first and makes DestroyWindowHandle refuse a second call from within a
// handler.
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
    if (LiveWin(c)) DestroyTree(c);
  // The capture is cleared before the message goes out, so a handler that asks who holds the mouse
  // does not find the dying window.
  if (TheDesktop().Capture == w) {
    TheDesktop().Capture = nullptr;
    Send(w, WM_CAPTURECHANGED, 0, 0);
  }
  Send(w, WM_NCDESTROY, 0, 0);
  DropReferences(w);
  Unlink(w);
  {
    std::lock_guard lock(TheDesktop().QueueLock);
    // Leaving the Live set and losing the posted messages happen under one lock. A post from
    // another thread either comes earlier and is removed here, or comes later and is refused.
    TheDesktop().Live.erase(w);
    auto& q = TheDesktop().Posted;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Queued& x) { return x.Target == w; }), q.end());
  }
  auto& ready = TheDesktop().Ready;
  ready.erase(std::remove_if(ready.begin(), ready.end(), [&](const Queued& x) { return x.Target == w; }), ready.end());
  for (auto& h : TheDesktop().Windows)
    if (h.get() == w) {
      // Handles are compared against the live set before use. The record, emptied, is kept a
      // while before its memory goes: as on Win32, a handle value does not come back at once
      // for a new window, so a stale handle does not name one.
      *w = Win();
      // Moving the pointer out leaves a null in Windows, which is removed after the loop. The
      // retired list holds at most kRetiredWindows records and frees the oldest first.
      auto& retired = TheDesktop().Retired;
      retired.push_back(std::move(h));
      if (retired.size() > kRetiredWindows) retired.pop_front();
      break;
    }
  auto& v = TheDesktop().Windows;
  v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
}

// Stored in Win::Context of a message-only window and owned by this code, not by the caller.
// DestroyTree empties the record, so whoever destroys such a window must save this pointer first
// and delete it afterwards.
struct MessageOnlyContext {
  MessageWindowProc Proc;
  void* Context;
};

intptr_t MessageOnlyProc(void* context, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  auto* c = static_cast<MessageOnlyContext*>(context);
  if (c && c->Proc(c->Context, message, wParam, lParam)) return 0;
  return DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace headless::world

using namespace headless::world;

// ---- Classes ----

bool RegisterWindowClass(const WindowClass& c) {
  // A name that is taken is refused, not replaced. Each window copies its class when it is
  // created, so it does not depend on this entry afterwards.
  if (c.Name.empty() || !c.Proc || TheDesktop().Classes.count(c.Name)) return false;
  TheDesktop().Classes[c.Name] = Class{c.Style, c.Proc, c.Cursor};
  return true;
}

bool UnregisterWindowClass(const std::u16string& name) {
  auto it = TheDesktop().Classes.find(name);
  if (it == TheDesktop().Classes.end()) return false;
  for (auto& w : TheDesktop().Windows)
    if (w && w->ClassName == name) return false;
  TheDesktop().Classes.erase(it);
  return true;
}

bool WindowClassExists(const std::u16string& name) { return TheDesktop().Classes.count(name) > 0; }

intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Win* w = LiveWin(window);
  if (!w) return 0;
  switch (message) {
    // Must not be 0: CreateWindowOfClass takes 0 as a refusal and destroys the window.
    case WM_NCCREATE:
      return 1;
    case WM_NCHITTEST: {
      // Both halves are read as signed, so that points left of or above the primary screen come
      // out right.
      const Point p{LowSigned(lParam), HighSigned(lParam)};
      const Point o = ScreenOrigin(w);
      if (!Rect{o.X, o.Y, o.X + w->Frame.Width(), o.Y + w->Frame.Height()}.Contains(p)) return HTNOWHERE;
      const Point co = ClientScreenOrigin(w);
      return Rect{co.X, co.Y, co.X + w->Client.Width(), co.Y + w->Client.Height()}.Contains(p) ? HTCLIENT : HTBORDER;
    }
    case WM_SETCURSOR:
      // The parent decides first; then the class cursor in the client area, the arrow elsewhere.
      if (w->Parent && (w->Style & WS_CHILD) && Send(w->Parent, WM_SETCURSOR, wParam, lParam)) return 1;
      // The low word is the hit code. A class without a cursor leaves the current shape as it is.
      if (LowSigned(lParam) == HTCLIENT) {
        if (w->Cls.Cursor) SetCursorShape(w->Cls.Cursor);
      } else {
        SetCursorShape(SystemCursor(IDC_ARROW));
      }
      return 0;
    case WM_MOUSEACTIVATE:
      // A parent that gives any answer but 0 decides for the child. Otherwise the click activates.
      if (w->Parent && (w->Style & WS_CHILD))
        if (intptr_t r = Send(w->Parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // An unhandled wheel climbs from child to parent until a procedure handles it or the
      // top-level window is reached.
      if (w->Parent && (w->Style & WS_CHILD)) return Send(w->Parent, message, wParam, lParam);
      return 0;
    case WM_CONTEXTMENU:
      if (w->Parent && (w->Style & WS_CHILD)) return Send(w->Parent, message, wParam, lParam);
      return 0;
    // The context menu request comes from the release of the right button, and its point is
    // changed from client to screen coordinates. A window that handles WM_RBUTTONUP without
    // passing it on gets no WM_CONTEXTMENU from here.
    case WM_RBUTTONUP: {
      const Point s = ClientToScreen(window, Point{LowSigned(lParam), HighSigned(lParam)});
      Send(w, WM_CONTEXTMENU, reinterpret_cast<uintptr_t>(window), MakeParam(s.X, s.Y));
      return 0;
    }
    // Paints nothing but goes through begin and end, so that a window which leaves WM_PAINT to the
    // default is not asked again without end.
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
    // A handler that does not pass WM_GESTURE on must close the handle itself, or it stays among
    // the open ones.
    case WM_GESTURE:
      CloseGestureInfo(lParam);
      return 0;
    default:
      return 0;
  }
}

// ---- Creating and destroying ----

WindowHandle CreateWindowOfClass(const WindowCreation& c) {
  auto it = TheDesktop().Classes.find(c.ClassName);
  if (it == TheDesktop().Classes.end()) return nullptr;
  Win* parent = LiveWin(c.Parent);
  if ((c.Style & WS_CHILD) && !parent) return nullptr;
  auto owned = std::make_unique<Win>();
  Win* w = owned.get();
  w->ClassName = c.ClassName;
  w->Cls = it->second;
  w->Title = c.Title;
  // Held back until the creation messages are done, so that ShowWindowAs at the end sees a real
  // change and sends WM_SHOWWINDOW.
  w->Style = c.Style & ~WS_VISIBLE;
  w->ExStyle = c.ExStyle;
  w->Context = c.Context;
  w->Frame = Rect{c.X, c.Y, c.X + std::max(0, c.Width), c.Y + std::max(0, c.Height)};
  w->Client = Rect{0, 0, w->Frame.Width(), w->Frame.Height()};
  {
    std::lock_guard lock(TheDesktop().QueueLock);
    // Must come before the first Send, which ignores windows that are not in the Live set.
    TheDesktop().Live.insert(w);
  }
  TheDesktop().Windows.push_back(std::move(owned));
  if (c.Style & WS_CHILD)
    Link(w, parent);
  else {
    // For a window that is not a child, the given parent becomes its owner, and always the
    // top-level window above it.
    w->Owner = parent ? Root(parent) : nullptr;
    Link(w, nullptr);
  }
  ResizePixels(w);
  // Two refusals are possible: 0 from WM_NCCREATE, before the client area is known, and -1 from
  // WM_CREATE after it. Either way the window is destroyed and the caller gets null.
  if (!Send(w, WM_NCCREATE, 0, 0)) {
    DestroyTree(w);
    return nullptr;
  }
  CalcClient(w);
  if (Send(w, WM_CREATE, 0, 0) == -1) {
    DestroyTree(w);
    return nullptr;
  }
  // The handler of WM_CREATE may have destroyed its own window while returning success.
  if (!LiveWin(w)) return nullptr;
  Send(w, WM_SIZE, SIZE_RESTORED, MakeParam(w->Client.Width(), w->Client.Height()));
  Send(w, WM_MOVE, 0, MakeParam(w->Frame.Left + w->Client.Left, w->Frame.Top + w->Client.Top));
  // As on Win32, a top-level window made visible is also activated (and so takes the focus),
  // unless it never activates.
  if (c.Style & WS_VISIBLE)
    ShowWindowAs(w, (c.Style & WS_CHILD) || (c.ExStyle & WS_EX_NOACTIVATE) ? SW_SHOWNOACTIVATE : SW_SHOW);
  return w;
}

bool DestroyWindowHandle(WindowHandle window) {
  Win* w = LiveWin(window);
  if (!w || w->Destroying) return false;
  DestroyTree(w);
  return true;
}

bool WindowExists(WindowHandle window) { return LiveWin(window) != nullptr; }
void* WindowContext(WindowHandle window) {
  Win* w = LiveWin(window);
  // The context of a message-only window is the internal MessageOnlyContext, which callers must
  // not see, so null is returned for it.
  return w && !w->MessageOnly ? w->Context : nullptr;
}
std::u16string WindowClassName(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->ClassName : std::u16string();
}
bool SetWindowTitle(WindowHandle window, const std::u16string& title) {
  Win* w = LiveWin(window);
  if (!w) return false;
  w->Title = title;
  return true;
}
std::u16string WindowTitle(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->Title : std::u16string();
}
uint32_t WindowStyle(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->Style : 0;
}
uint32_t WindowExStyle(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->ExStyle : 0;
}
// Writes the bits and nothing else: no message, no repaint, no new client area. Use ShowWindowAs
// or EnableWindowInput where the change has to be announced.
void SetWindowStyle(WindowHandle window, uint32_t style) {
  if (Win* w = LiveWin(window)) w->Style = style;
}
void SetWindowExStyle(WindowHandle window, uint32_t exStyle) {
  if (Win* w = LiveWin(window)) w->ExStyle = exStyle;
}

// ---- The tree ----

WindowHandle WindowParent(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->Parent : nullptr;
}
WindowHandle WindowOwner(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->Owner : nullptr;
}

bool SetWindowParent(WindowHandle window, WindowHandle newParent) {
  Win* w = LiveWin(window);
  Win* p = LiveWin(newParent);
  // A window must not go under itself or one of its descendants: the chain of parents would become
  // a ring, and Root and Visible would never end.
  if (!w || (newParent && !p) || p == w || (p && IsDescendant(w, p))) return false;
  const bool visible = Visible(w);
  // Comes before Unlink, as it marks the area in the old parent. Frame is not converted, so the
  // same numbers count from the new parent's client area afterwards.
  if (visible) InvalidateUncovered(w, w->Frame);
  Unlink(w);
  if (p) w->Owner = nullptr;
  Link(w, p);
  // A window that becomes top-level needs pixels of its own, which it did not have as a child.
  if (!p) ResizePixels(w);
  if (Visible(w)) InvalidateTree(w, true);
  return true;
}

WindowHandle RootWindow(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? Root(w) : nullptr;
}

std::vector<WindowHandle> ThreadTopLevelWindows() {
  // The headless desktop has one thread of windows.
  std::vector<WindowHandle> list;
  for (Win* w : TheDesktop().TopLevel)
    if (!w->MessageOnly && !w->Destroying) list.push_back(w);
  return list;
}

std::vector<WindowHandle> ChildWindows(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? std::vector<WindowHandle>(w->Children.begin(), w->Children.end()) : std::vector<WindowHandle>{};
}

// Strict: a window is not its own descendant, so callers that mean the whole branch also compare
// for equality.
bool IsDescendant(WindowHandle ancestor, WindowHandle window) {
  Win* a = LiveWin(ancestor);
  for (Win* w = LiveWin(window); w && a; w = w->Parent)
    if (w->Parent == a) return true;
  return false;
}

// ---- Position, visibility ----

bool SetWindowPosition(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t flags) {
  Win* w = LiveWin(window);
  if (!w) return false;
  const Rect old = w->Frame;
  Rect frame = old;
  if (!(flags & SWP_NOMOVE)) frame = frame.Offset(x - frame.Left, y - frame.Top);
  if (!(flags & SWP_NOSIZE)) {
    frame.Right = frame.Left + std::max(0, width);
    frame.Bottom = frame.Top + std::max(0, height);
  }
  // The window may change the proposal through this pointer, flags and order included, and what it
  // leaves there is what counts from here on. It starts with the finished numbers, so an untouched
  // proposal changes nothing.
  WindowPos pos{w, insertAfter, frame.Left, frame.Top, frame.Width(), frame.Height(), flags};
  Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<intptr_t>(&pos));
  if (!LiveWin(w)) return false;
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
    // Neither set means the front of the allowed range. Topmost and no-topmost only change the
    // style bit, which InsertTopLevel then reads to find the place. A handle that is no longer
    // live leaves after null and so also means the front.
    Win* after = nullptr;
    bool bottom = false;
    if (insertAfter == kInsertTopmost)
      w->ExStyle |= WS_EX_TOPMOST;
    else if (insertAfter == kInsertNoTopmost)
      w->ExStyle &= ~WS_EX_TOPMOST;
    else if (insertAfter == kInsertBottom)
      bottom = true;
    else if (insertAfter != kInsertTop)
      after = LiveWin(insertAfter);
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
  // Needs the new Frame, and must come before the messages below, which report the new client
  // area.
  if (sized || (flags & SWP_FRAMECHANGED)) CalcClient(w);
  // SW_SHOWNA shows without activating; this function itself does not change the activation, with
  // or without SWP_NOACTIVATE.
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

// Returns whether the window had WS_VISIBLE before, as ShowWindow does, and not whether the call
// worked. Showing a window that already shows sends no WM_SHOWWINDOW but can still activate it.
bool ShowWindowAs(WindowHandle window, uint32_t command) {
  Win* w = LiveWin(window);
  if (!w) return false;
  const bool was = w->Style & WS_VISIBLE;
  const bool show = command != SW_HIDE;
  if (show != was) {
    Send(w, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!LiveWin(w)) return was;
    if (show) {
      w->Style |= WS_VISIBLE;
      InvalidateTree(w, true);
    } else {
      w->Style &= ~WS_VISIBLE;
      InvalidateUncovered(w, w->Frame);
      // A hidden window, or one inside it, must not go on holding the mouse.
      if (TheDesktop().Capture && (TheDesktop().Capture == w || IsDescendant(w, TheDesktop().Capture)))
        ReleaseMouseCapture();
    }
  }
  const bool activate =
      command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED || command == SW_RESTORE;
  if (show && activate && !w->Parent) ActivateWindow(w);
  return was;
}

bool WindowVisible(WindowHandle window) {
  Win* w = LiveWin(window);
  return w && Visible(w);
}

bool EnableWindowInput(WindowHandle window, bool enable) {
  Win* w = LiveWin(window);
  if (!w) return false;
  const bool wasDisabled = w->Style & WS_DISABLED;
  // True exactly when the state changes: enabling a disabled window or disabling an enabled one.
  // The result is the earlier state, with true for disabled.
  if (enable == wasDisabled) {
    w->Style = enable ? (w->Style & ~WS_DISABLED) : (w->Style | WS_DISABLED);
    Send(w, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool WindowEnabled(WindowHandle window) {
  Win* w = LiveWin(window);
  return w && !(w->Style & WS_DISABLED);
}

// Windows of this desktop are never minimized or maximized by the system: the placement's normal
// rectangle is the window's frame.
bool ReadWindowPlacement(WindowHandle window, WindowPlacement& placement) {
  Win* w = LiveWin(window);
  if (!w) return false;
  placement.ShowCommand = (w->Style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  placement.MinPosition = w->MinPosition;
  placement.MaxPosition = w->MaxPosition;
  placement.NormalPosition = w->Frame;
  return true;
}

bool WriteWindowPlacement(WindowHandle window, const WindowPlacement& placement) {
  Win* w = LiveWin(window);
  if (!w) return false;
  w->MinPosition = placement.MinPosition;
  w->MaxPosition = placement.MaxPosition;
  const Rect& r = placement.NormalPosition;
  // An unchanged rectangle is skipped, so restoring the same placement sends no position messages.
  if (!(r == w->Frame) &&
      !SetWindowPosition(window, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE))
    return false;
  if (!LiveWin(window)) return false;
  // Whatever show command is stored, a visible one only shows the window and does not activate it.
  ShowWindowAs(window, placement.ShowCommand == SW_HIDE ? SW_HIDE : SW_SHOWNA);
  return true;
}

Rect WindowRect(WindowHandle window) {
  Win* w = LiveWin(window);
  if (!w) return {};
  const Point o = ScreenOrigin(w);
  return {o.X, o.Y, o.X + w->Frame.Width(), o.Y + w->Frame.Height()};
}

Rect ClientRect(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? Rect{0, 0, w->Client.Width(), w->Client.Height()} : Rect{};
}

Point ClientOrigin(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? Point{w->Client.Left, w->Client.Top} : Point{};
}

Point ScreenToClient(WindowHandle window, Point p) {
  Win* w = LiveWin(window);
  if (!w) return p;
  const Point o = ClientScreenOrigin(w);
  return {p.X - o.X, p.Y - o.Y};
}

Point ClientToScreen(WindowHandle window, Point p) {
  Win* w = LiveWin(window);
  if (!w) return p;
  const Point o = ClientScreenOrigin(w);
  return {p.X + o.X, p.Y + o.Y};
}

WindowHandle WindowAtPoint(Point screen) { return WindowAt(screen); }

// ---- Messages ----

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return Send(LiveWin(window), message, wParam, lParam);
}

MessageResult GetWindowMessage(WindowMessage& message) {
  for (;;) {
    // The loop is needed because WaitForMessage can report input that then makes no message. None
    // comes back only when the wait finds nothing, which lets a test's message loop end instead of
    // hanging.
    const MessageResult r = PeekWindowMessage(message, nullptr, 0, 0, PM_REMOVE);
    if (r != MessageResult::None) return r;
    if (!WaitForMessage()) return MessageResult::None;
  }
}

MessageResult PeekWindowMessage(WindowMessage& message, WindowHandle window, uint32_t first, uint32_t last,
                                uint32_t removeFlags) {
  Win* filter = window ? LiveWin(window) : nullptr;
  // A dead handle finds nothing. Passing it on as null would take the messages of all windows
  // instead.
  if (window && !filter) return MessageResult::None;
  const bool remove = removeFlags & PM_REMOVE;
  const MessageResult r = Retrieve(message, filter, first, last, remove, true);
  if (r == MessageResult::Message && remove) headless::desktop::RaiseInput(message.Message);
  // Idle is reported when the last waiting message has been taken, which is before the caller
  // dispatches it.
  if (r != MessageResult::None && remove && !AnythingWaiting()) headless::desktop::RaiseIdle();
  return r;
}

bool TranslateWindowMessage(const WindowMessage& m) {
  if (m.Message != WM_KEYDOWN && m.Message != WM_SYSKEYDOWN) return false;
  const bool shift = TheDesktop().Keys[VK_SHIFT] & 0x80;
  const char16_t ch = CharOfKey(static_cast<uint32_t>(m.WParam), shift);
  if (!ch) return false;
  // Ahead of every other posted message, as the character belongs to this key press.
  Post(static_cast<Win*>(m.Window), m.Message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, m.LParam, true);
  return true;
}

intptr_t DispatchWindowMessage(const WindowMessage& m) {
  Win* w = LiveWin(m.Window);
  if (!w) return 0;
  // As in Win32, a procedure that neither paints nor passes WM_PAINT on is asked again.
  return Send(w, m.Message, m.WParam, m.LParam);
}

bool WaitForMessage() {
  if (AnythingWaiting()) return true;
  if (headless::desktop::FollowsRealClock()) {
    // A display shows the desktop: wait for it, the next timer or another thread's message.
    for (;;) {
      std::optional<uint64_t> next = headless::desktop::FireDueTimers();
      headless::desktop::PumpDisplay();
      if (AnythingWaiting()) return true;
      if (auto own = headless::desktop::NextDueUs(); own && (!next || *own < *next)) next = own;
      headless::desktop::WaitForDisplay(next);
    }
  }
  // Nothing waits: the clock moves to the next moment anything can happen.
  const uint64_t before = headless::desktop::NowUs();
  // Fires the timer routines that are due at this moment without moving the clock; they may post
  // messages.
  headless::AdvanceClockWhileBusy(0);
  auto next = headless::desktop::NextDueUs();
  // The timer-queue's own timers also make messages; AdvanceClockWhileBusy fires them.
  if (!next) {
    headless::AdvanceClockWhileBusy(1);
    if (AnythingWaiting()) return true;
    return headless::desktop::NowUs() != before && AnythingWaiting();
  }
  const uint64_t now = headless::desktop::NowUs();
  // Rounded up to whole milliseconds, or the clock would stop just short of the due time: 2500 us
  // ahead gives (2500 + 999) / 1000 = 3 ms, where plain division would give 2.
  headless::AdvanceClockWhileBusy(static_cast<uint32_t>((*next > now ? *next - now + 999 : 0) / 1000));
  return AnythingWaiting();
}

uint32_t LastMessageTime() { return TheDesktop().LastTime; }
Point LastMessageCursor() { return TheDesktop().LastCursor; }
uintptr_t LastMessageExtraInfo() { return TheDesktop().LastExtraInfo; }

bool SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t ms) {
  Win* w = LiveWin(window);
  if (!w) return false;
  const uint32_t period = std::max<uint32_t>(ms, 10);  // USER_TIMER_MINIMUM
  // Setting an id again replaces its period and starts the wait anew.
  w->Timers[id] = WindowTimer{period, headless::desktop::NowUs() + uint64_t{period} * 1000};
  return true;
}

bool KillWindowTimer(WindowHandle window, uintptr_t id) {
  Win* w = LiveWin(window);
  return w && w->Timers.erase(id) > 0;
}

// ---- Mouse ----

WindowHandle SetMouseCapture(WindowHandle window) {
  Win* w = LiveWin(window);
  Win* old = TheDesktop().Capture;
  // A null or dead handle does not release the mouse; ReleaseMouseCapture does that. The call just
  // tells who holds it.
  if (!w) return old;
  TheDesktop().Capture = w;
  if (old && old != w) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<intptr_t>(w));
  return old;
}

bool ReleaseMouseCapture() {
  Win* old = TheDesktop().Capture;
  // Cleared before the message, so a handler that releases again finds no holder and sends
  // nothing.
  TheDesktop().Capture = nullptr;
  if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

WindowHandle MouseCapture() { return TheDesktop().Capture; }

bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs) {
  Win* w = LiveWin(window);
  if (!w) return false;
  auto& t = TheDesktop().Track;
  if (flags & TME_CANCEL) {
    if (t.Window == w) {
      t.Flags &= ~(flags & (TME_LEAVE | TME_HOVER));
      if (!t.Flags) t = {};
    }
    return true;
  }
  // The mouse is not over the window: the leave is due at once.
  Win* under = TheDesktop().Capture ? TheDesktop().Capture : WindowAt(TheDesktop().CursorPos);
  if ((flags & TME_LEAVE) && under != w) {
    Post(w, WM_MOUSELEAVE, 0, 0);
    flags &= ~TME_LEAVE;
  }
  if (!flags) return true;
  // One window is tracked at a time. A request from another window silently replaces the earlier
  // one.
  if (t.Window != w) t = {};
  t.Window = w;
  t.Flags |= flags;
  if (flags & TME_HOVER) {
    t.HoverMs = hoverMs == HOVER_DEFAULT ? 400 : hoverMs;
    t.HoverFromUs = headless::desktop::NowUs();
    t.HoverPos = TheDesktop().CursorPos;
  }
  return true;
}

uint32_t DoubleClickTime() { return 500; }

// ---- Focus and activation ----

WindowHandle SetKeyboardFocus(WindowHandle window) {
  Win* w = window ? LiveWin(window) : nullptr;
  if (window && !w) return nullptr;
  Win* old = TheDesktop().Focus;
  if (w == old) return old;
  // Activation gives the focus to the root by calling back into this function, so the old focus
  // has to be read again afterwards. That inner call does not activate again, because the root is
  // already active by then.
  if (w && Root(w) != TheDesktop().Active) ActivateWindow(Root(w));
  // Activation may already have moved the focus there.
  old = TheDesktop().Focus == w ? old : TheDesktop().Focus;
  TheDesktop().Focus = w;
  // The loser hears first, and its handler may move the focus on. The gain is therefore announced
  // only if the window still has it.
  if (old) Send(old, WM_KILLFOCUS, reinterpret_cast<uintptr_t>(w), 0);
  if (w && TheDesktop().Focus == w) Send(w, WM_SETFOCUS, reinterpret_cast<uintptr_t>(old), 0);
  return old;
}

WindowHandle KeyboardFocus() { return TheDesktop().Focus; }
WindowHandle ActiveWindow() { return TheDesktop().Active; }

WindowHandle ActivateWindow(WindowHandle window) {
  Win* w = window ? LiveWin(window) : nullptr;
  if (w) w = Root(w);
  Win* old = TheDesktop().Active;
  if (w == old) return old;
  // Set before any message, so a handler that activates the same window again returns at once. The
  // old window then hears of its loss before the new one hears of its gain.
  TheDesktop().Active = w;
  if (w && TheDesktop().ApplicationInactive) {
    // Back from another program: every top-level window hears that the application is active.
    TheDesktop().ApplicationInactive = false;
    const std::vector<Win*> tops = TheDesktop().TopLevel;
    for (Win* t : tops)
      if (LiveWin(t) && !t->MessageOnly) Send(t, WM_ACTIVATEAPP, 1, 0);
  }
  if (old) {
    Send(old, WM_NCACTIVATE, 0, 0);
    Send(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<intptr_t>(w));
  }
  if (w) {
    Send(w, WM_NCACTIVATE, 1, 0);
    Send(w, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<intptr_t>(old));
    // DefWindowProc of WM_ACTIVATE gives the focus to the window when it is elsewhere.
    if (TheDesktop().Active == w && (!TheDesktop().Focus || Root(TheDesktop().Focus) != w)) SetKeyboardFocus(w);
  } else if (TheDesktop().Focus) {
    Win* f = TheDesktop().Focus;
    TheDesktop().Focus = nullptr;
    Send(f, WM_KILLFOCUS, 0, 0);
  }
  return old;
}

bool BringToForeground(WindowHandle window) {
  Win* w = LiveWin(window);
  if (!w) return false;
  if (Root(w) != TheDesktop().Active) ActivateWindow(Root(w));
  return true;
}

// ---- Dropped files: the drops a test made, by handle, until they are read ----

namespace headless::world {
std::map<uintptr_t, std::vector<std::u16string>>& Drops() {
  static auto& drops = *new std::map<uintptr_t, std::vector<std::u16string>>;
  return drops;
}
}  // namespace headless::world

bool AcceptDroppedFiles(WindowHandle window, bool accept) {
  Win* w = LiveWin(window);
  if (!w) return false;
  w->ExStyle = accept ? w->ExStyle | WS_EX_ACCEPTFILES : w->ExStyle & ~WS_EX_ACCEPTFILES;
  return true;
}

std::vector<std::u16string> ReadDroppedFiles(uintptr_t drop) {
  auto it = Drops().find(drop);
  if (it == Drops().end()) return {};
  // Reading uses the drop up: the entry is removed, and a second read of the same handle gives an
  // empty list.
  std::vector<std::u16string> names = std::move(it->second);
  Drops().erase(it);
  return names;
}

// ---- Hooks ----

HookHandle HookSentMessages(CallHookRoutine routine, void* context) {
  if (!routine) return nullptr;
  // Each hook is allocated on its own, so its address, which is the handle, stays the same while
  // the list grows.
  TheDesktop().Hooks.push_back(std::make_unique<Hook>(Hook{routine, nullptr, context}));
  return TheDesktop().Hooks.back().get();
}

HookHandle HookMouseMessages(MouseHookRoutine routine, void* context) {
  if (!routine) return nullptr;
  TheDesktop().Hooks.push_back(std::make_unique<Hook>(Hook{nullptr, routine, context}));
  return TheDesktop().Hooks.back().get();
}

void Unhook(HookHandle hook) {
  auto& v = TheDesktop().Hooks;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& h) { return h.get() == hook; }), v.end());
}

// ---- What the other parts of the backend use ----

namespace headless::desktop {

// The earliest window timer or hover, possibly already in the past; empty if there is neither.
// Timer-queue timers are not included, so callers that sleep combine this with what FireDueTimers
// returns.
std::optional<uint64_t> NextDueUs() {
  std::optional<uint64_t> next;
  for (auto& w : TheDesktop().Windows)
    for (auto& [id, t] : w->Timers)
      if (!next || t.DueUs < *next) next = t.DueUs;
  auto& t = TheDesktop().Track;
  if (t.Window && (t.Flags & TME_HOVER)) {
    const uint64_t due = t.HoverFromUs + uint64_t{t.HoverMs} * 1000;
    if (!next || due < *next) next = due;
  }
  return next;
}

bool RunRealMessagesUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  // The time limit is looked at only when no message is left, so a long handler can overrun it. A
  // finished condition wins over a limit reached in the same pass.
  const uint64_t end = NowUs() + uint64_t{timeoutMs} * 1000;
  WindowMessage m;
  for (;;) {
    for (;;) {
      const MessageResult r = PeekWindowMessage(m, nullptr, 0, 0, PM_REMOVE);
      if (r == MessageResult::None) break;
      if (r == MessageResult::Quit) {
        // The quit request belongs to the loop that owns the thread.
        SetQuit(static_cast<int32_t>(m.WParam));
        return done();
      }
      TranslateWindowMessage(m);
      DispatchWindowMessage(m);
    }
    if (done()) return true;
    if (NowUs() >= end) return false;
    std::optional<uint64_t> next = FireDueTimers();
    PumpDisplay();
    if (AnythingWaiting()) continue;
    if (auto own = NextDueUs(); own && (!next || *own < *next)) next = own;
    WaitForDisplay(next && *next < end ? *next : end);
  }
}

// Leaves a quit request in place for the test to look at. Due paints and timers are delivered too,
// so a visible window must paint or pass WM_PAINT on, or the loop does not end.
void DeliverAll() {
  WindowMessage m;
  while (Retrieve(m, nullptr, 0, 0, true, false) == MessageResult::Message) {
    RaiseInput(m.Message);
    TranslateWindowMessage(m);
    DispatchWindowMessage(m);
  }
}

WindowHandle CreateMessageOnly(const std::u16string& className, MessageWindowProc proc, void* context) {
  if (!proc || className.empty()) return nullptr;
  auto it = TheDesktop().Classes.find(className);
  // A name already registered with another procedure is refused, as its windows would not
  // understand the context made here. Message-only windows of one name share the class.
  if (it != TheDesktop().Classes.end() && it->second.Proc != MessageOnlyProc) return nullptr;
  if (it == TheDesktop().Classes.end()) TheDesktop().Classes[className] = Class{0, MessageOnlyProc, nullptr};
  auto owned = std::make_unique<Win>();
  Win* w = owned.get();
  w->ClassName = className;
  w->Cls = TheDesktop().Classes[className];
  w->MessageOnly = true;
  w->Context = new MessageOnlyContext{proc, context};
  {
    std::lock_guard lock(TheDesktop().QueueLock);
    TheDesktop().Live.insert(w);
  }
  // The window goes into Windows but not into TopLevel, so it is never hit, painted or listed. No
  // creation messages are sent.
  TheDesktop().Windows.push_back(std::move(owned));
  return w;
}

void DestroyMessageOnly(WindowHandle window, const std::u16string& className) {
  if (Win* w = LiveWin(window); w && w->MessageOnly) {
    // Saved first because DestroyTree empties the record, and deleted last because WM_DESTROY and
    // WM_NCDESTROY still run through it.
    auto* c = static_cast<MessageOnlyContext*>(w->Context);
    DestroyTree(w);
    delete c;
  }
  // Succeeds only when the last window of the class is gone, so the others sharing the name keep
  // it.
  UnregisterWindowClass(className);
}

bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // One lock spans the check and the posting, so the window cannot be destroyed between them.
  std::lock_guard lock(TheDesktop().QueueLock);
  auto* w = static_cast<Win*>(window);
  if (w && !TheDesktop().Live.count(w)) return false;  // null: a message for the thread
  PostLocked(w, message, wParam, lParam);
  WakeDisplay();
  return true;
}

bool TakePosted(WindowHandle window, uint32_t message, PostedMessage& taken) {
  std::lock_guard lock(TheDesktop().QueueLock);
  auto& q = TheDesktop().Posted;
  // Takes the oldest match and leaves the rest in order.
  for (auto it = q.begin(); it != q.end(); ++it)
    if (it->Target == window && it->Message == message) {
      taken = PostedMessage{it->Message, it->WParam, it->LParam};
      q.erase(it);
      return true;
    }
  return false;
}

void SetQuit(int32_t exitCode) {
  std::lock_guard lock(TheDesktop().QueueLock);
  // There is one slot: a second request before the first is taken replaces its exit code.
  TheDesktop().QuitCode = exitCode;
  WakeDisplay();
}

std::optional<int32_t> Quit() {
  std::lock_guard lock(TheDesktop().QueueLock);
  return TheDesktop().QuitCode;
}

void ClearQuit() {
  std::lock_guard lock(TheDesktop().QueueLock);
  TheDesktop().QuitCode.reset();
}

size_t PostedCount(const std::u16string* className) {
  std::lock_guard lock(TheDesktop().QueueLock);
  if (!className) return TheDesktop().Posted.size();
  // Thread messages have no window and are not counted for a class. Following the target is sound
  // here, since DestroyTree removes the messages of a dying window under the same lock.
  return static_cast<size_t>(
      std::count_if(TheDesktop().Posted.begin(), TheDesktop().Posted.end(),
                    [&](const Queued& q) { return q.Target && q.Target->ClassName == *className; }));
}

size_t WindowsOfClass(const std::u16string& className) {
  return static_cast<size_t>(std::count_if(TheDesktop().Windows.begin(), TheDesktop().Windows.end(),
                                           [&](const auto& w) { return w->ClassName == className; }));
}

}  // namespace headless::desktop

// ---- Test controls ----

namespace headless {

std::vector<VirtualMonitor> DefaultMonitors() {
  // A real display's screen, whole: its own desktop keeps the task bars out of our windows' way.
  if (const auto& shown = DisplayBounds()) return {VirtualMonitor{*shown, *shown, 96, 96, 96}};
  return {VirtualMonitor{Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1040}, 96, 96, 96}};
}

void SetMonitors(const std::vector<VirtualMonitor>& monitors) {
  // An empty list is ignored, so the desktop is not left without a monitor.
  if (!monitors.empty()) TheDesktop().Monitors = monitors;
}

void SetUniformDensity(uint32_t ppi) {
  std::vector<VirtualMonitor> monitors = DefaultMonitors();
  monitors.front().Dpi = monitors.front().RawDpiX = monitors.front().RawDpiY = ppi;
  SetMonitors(monitors);
  SetMonitors(std::vector<MonitorDensity>{{ppi, ppi}});
  SetScreenPixelsPerInch(static_cast<int>(ppi));
}

void ResetDesktop() {
  auto& d = TheDesktop();
  while (!d.TopLevel.empty()) DestroyTree(d.TopLevel.front());
  // The first loop destroys the top-level trees, and this one takes what is left, such as
  // message-only windows. Both go on until nothing remains, because a handler may create windows
  // while it is being destroyed. Queues and state are cleared after them, so that whatever the
  // handlers left behind goes too.
  while (!d.Windows.empty()) {
    Win* w = d.Windows.front().get();
    // Only the context of a message-only window belongs to this code. The context of an ordinary
    // window is its creator's.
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
  d.ApplicationInactive = false;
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
  // From the back to the front, so that nearer windows are laid over farther ones.
  for (auto it = TheDesktop().TopLevel.rbegin(); it != TheDesktop().TopLevel.rend(); ++it) {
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
        // The layered pixels may be fewer than the frame needs; pixels beyond their end leave what
        // is underneath.
        if (si >= src.size()) continue;
        uint32_t& dst = image.Pixels[static_cast<size_t>(y - b.Top) * b.Width() + (x - b.Left)];
        const uint32_t s = src[si];
        if (!layered) {
          dst = s & 0x00FFFFFF;
          continue;
        }
        // Per-pixel premultiplied alpha times the constant opacity; or the opacity alone.
        const uint32_t a = w->Opacity;
        // Example with opacity 128, a channel of 200 over 100 and full pixel alpha: sa is 128, and
        // the per-pixel way gives 100 + 49 = 149. With opacity alone it is (25600 + 12700) / 255 =
        // 150, as it rounds once instead of twice.
        const uint32_t sa = perPixel ? (s >> 24) * a / 255 : a;
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t sc = (s >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
          const uint32_t c = perPixel ? sc * a / 255 + dc * (255 - sa) / 255 : (sc * a + dc * (255 - a)) / 255;
          // The limit matters when a colour is larger than its alpha allows: the sum could pass
          // 255 and spill into the next channel.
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
  Win* w = LiveWin(window);
  // Only a window registered for touch takes contacts. The posted handle stays open until
  // CloseTouchHandle, and OpenTouchHandles shows a test what was not closed.
  if (!w || !w->TouchRegistered || contacts.empty()) return false;
  PostTouch(w, contacts);
  return true;
}

size_t OpenTouchHandles() { return TouchHandles().size(); }

size_t InjectGesture(WindowHandle window, const std::vector<GestureInfo>& steps) {
  Win* w = LiveWin(window);
  // As on Windows, a window registered for raw touch gets no gesture messages.
  if (!w || steps.empty() || !TheDesktop().Touch.GestureFunctions || w->TouchRegistered) return 0;
  GestureNotify notify;
  notify.Size = sizeof notify;
  notify.Target = window;
  notify.X = static_cast<int16_t>(steps.front().Location.X);
  notify.Y = static_cast<int16_t>(steps.front().Location.Y);
  notify.InstanceId = steps.front().InstanceId;
  // Sent, not posted, so the window can call ConfigureGestures in its handler. The configuration
  // is therefore read afterwards, step by step.
  Send(w, WM_GESTURENOTIFY, 0, reinterpret_cast<intptr_t>(&notify));
  if (!LiveWin(window)) return 0;
  static intptr_t next = 0x3000;
  size_t posted = 0;
  for (GestureInfo step : steps) {
    if (step.Id != GID_BEGIN && step.Id != GID_END) {
      const GestureConfig c = GestureConfigOf(window, step.Id);
      // A step goes through if its gesture is wanted and not blocked; begin and end always do.
      // Rotation is off by default, so its steps are skipped unless the window asked for them, and
      // the result counts only what was posted.
      if (!(c.Want & GC_ALLGESTURES) || (c.Block & GC_ALLGESTURES)) continue;
    }
    step.Target = window;
    // The counter only grows, also across ResetDesktop, so a closed handle is not given out again.
    const intptr_t handle = next++;
    GestureHandles()[handle] = step;
    Post(w, WM_GESTURE, step.Id, handle);
    ++posted;
  }
  return posted;
}

size_t OpenGestureHandles() { return GestureHandles().size(); }

GestureConfig GestureConfigOf(WindowHandle window, uint32_t id) {
  Win* w = LiveWin(window);
  if (!w) return {id, 0, 0};
  // A window without an entry of its own for this gesture gets the system default.
  // ConfigureGestures with id 0 writes an entry for each one.
  auto it = w->Gestures.find(id);
  return it == w->Gestures.end() ? DefaultGestureConfig(id) : it->second;
}

bool DropFiles(WindowHandle window, const std::vector<std::u16string>& files) {
  Win* w = LiveWin(window);
  if (!w || !(w->ExStyle & WS_EX_ACCEPTFILES) || files.empty()) return false;
  static uintptr_t next = 0x2000;
  const uintptr_t drop = next++;
  Drops()[drop] = files;
  Post(w, WM_DROPFILES, drop, 0);
  return true;
}

size_t OpenDrops() { return Drops().size(); }

void SetTouchHardware(const VirtualTouchHardware& hardware) { TheDesktop().Touch = hardware; }

void SetInputExtraInfo(uintptr_t extraInfo) { TheDesktop().InputExtraInfo = extraInfo; }

uint32_t TouchHitTestingOf(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->TouchHitTesting : TOUCH_HIT_TESTING_DEFAULT;
}

ProximityEvaluation UnpackProximityEvaluation(const TouchHitTestInput& input, intptr_t packed) {
  // Widens a 10-bit signed field: -3 is packed as 0x3FD, the exclusive or gives 0x1FD, which is
  // 509, and 509 - 512 is -3 again. An offset of 5 becomes 517 - 512 = 5.
  const auto field = [](intptr_t bits) { return static_cast<int32_t>(((bits & 0x3FF) ^ 0x200) - 0x200); };
  ProximityEvaluation e;
  e.Score = static_cast<uint16_t>(packed >> 20);
  e.Adjusted = {input.At.X + field(packed >> 10), input.At.Y + field(packed)};
  return e;
}

bool CaretShown() { return TheDesktop().CaretWindow && TheDesktop().CaretHidden == 0; }

size_t WindowCount() { return TheDesktop().Windows.size(); }

size_t QueuedMessageCount() {
  std::lock_guard lock(TheDesktop().QueueLock);
  // Counts raw input, some of which may make no message. Due paints, timers, hovers and a quit
  // request are not included.
  return TheDesktop().Posted.size() + TheDesktop().Input.size() + TheDesktop().Ready.size();
}

}  // namespace headless
}  // namespace zelko::platform
