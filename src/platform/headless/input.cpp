// Cursor, caret, key state and synthesised input of the headless window layer: the virtual
// mouse, keyboard and touch screen feed the desktop's input queue.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/headless/desktop.h"
#include "platform/headless/window_world.h"
#include "platform/messages.h"

namespace zelko::platform {

using namespace headless::world;

// ---- Cursor ----

CursorHandle SystemCursor(uint32_t id) { return SystemCursorObject(id); }

// The bitmap is copied, so the caller may free its pixels after the call. A hot spot outside the
// image is pulled to the nearest pixel: with a width of 32, a hotX of 40 becomes 31.
CursorHandle CreateCursorFromPixels(int32_t width, int32_t height, int32_t hotX, int32_t hotY, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  auto cursor = std::make_unique<Cursor>();
  cursor->Image = {width, height, std::clamp(hotX, 0, width - 1), std::clamp(hotY, 0, height - 1),
                   std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) * height)};
  TheDesktop().Cursors.push_back(std::move(cursor));
  // The handle is the address of the Cursor itself, not of its slot in the vector, so it stays
  // valid when the vector grows or other cursors are destroyed.
  return TheDesktop().Cursors.back().get();
}

// The handle is only compared with the live cursors, not dereferenced. An unknown one returns
// false and leaves image as it was.
bool ReadCursorImage(CursorHandle cursor, CursorImage& image) {
  for (const auto& c : TheDesktop().Cursors)
    if (c.get() == cursor) {
      image = c->Image;
      return true;
    }
  return false;
}

void DestroyCursorHandle(CursorHandle cursor) {
  auto& v = TheDesktop().Cursors;
  // Cleared before the erase, so that CurrentCursor does not keep pointing at a freed cursor.
  if (TheDesktop().CurrentCursor == cursor) TheDesktop().CurrentCursor = nullptr;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& c) { return c.get() == cursor; }), v.end());
}

CursorHandle SetCursorShape(CursorHandle cursor) {
  CursorHandle old = TheDesktop().CurrentCursor;
  TheDesktop().CurrentCursor = cursor;
  return old;
}

CursorHandle CursorShape() { return TheDesktop().CurrentCursor; }

// Returns the count after the change. Calls nest: two hides need two shows to get back to the same
// count.
int32_t ShowCursorCount(bool show) { return TheDesktop().CursorCount += show ? 1 : -1; }

// The desktop holds one caret, so a new one replaces the last, whichever window had it. The size
// is ignored.
bool CreateWindowCaret(WindowHandle window, int32_t, int32_t) {
  Win* w = LiveWin(window);
  if (!w) return false;
  TheDesktop().CaretWindow = w;
  TheDesktop().CaretHidden = 1;  // made hidden, as the system makes it
  return true;
}

bool DestroyWindowCaret() {
  if (!TheDesktop().CaretWindow) return false;
  TheDesktop().CaretWindow = nullptr;
  return true;
}

bool HideWindowCaret() {
  if (!TheDesktop().CaretWindow) return false;
  // Hides add up: a new caret starts at 1, so one more hide takes it to 2 and it then needs two
  // shows to reach 0.
  ++TheDesktop().CaretHidden;
  return true;
}

bool ShowWindowCaret() {
  if (!TheDesktop().CaretWindow) return false;
  // Stops at zero, so surplus shows are not saved up against a later hide.
  if (TheDesktop().CaretHidden > 0) --TheDesktop().CaretHidden;
  return true;
}

bool CursorPosition(Point& screen) {
  if (headless::desktop::DisplayCursorPosition(screen)) return true;
  screen = TheDesktop().CursorPos;
  return true;
}

bool SetCursorPosition(Point screen) {
  // On a display the pointer moves there, and the server reports the move.
  if (headless::desktop::DisplayMouseMove(screen)) return true;
  // CursorPos is not written here; the move goes through the input queue as one from SendMouseMove
  // does.
  QueueInput(InputEvent{InputEvent::Move, screen});
  return true;
}

// Both conversions leave the point as it is, since logical and physical pixels are the same here;
// the result only tells whether the window is live.
bool LogicalToPhysical(WindowHandle window, Point&) { return LiveWin(window) != nullptr; }
bool PhysicalToLogical(WindowHandle window, Point&) { return LiveWin(window) != nullptr; }

bool ClipCursorTo(const Rect* screen) {
  // A null or an empty rectangle lifts the clip. The clamps below also rely on this, as std::clamp
  // needs its low bound not above its high one.
  if (screen && !screen->Empty())
    TheDesktop().CursorClip = *screen;
  else
    TheDesktop().CursorClip.reset();
  if (TheDesktop().CursorClip) {
    Point p = TheDesktop().CursorPos;
    // Right and Bottom lie just outside the clip, hence the - 1: with a clip from 100 to 200, a
    // cursor at 250 moves to 199.
    p.X = std::clamp(p.X, TheDesktop().CursorClip->Left, TheDesktop().CursorClip->Right - 1);
    p.Y = std::clamp(p.Y, TheDesktop().CursorClip->Top, TheDesktop().CursorClip->Bottom - 1);
    if (!(p == TheDesktop().CursorPos)) QueueInput(InputEvent{InputEvent::Move, p});
  }
  return true;
}

bool CursorClip(Rect& screen) {
  // Without a clip the answer is the whole virtual desktop, so callers get a usable rectangle
  // either way.
  if (TheDesktop().CursorClip) {
    screen = *TheDesktop().CursorClip;
    return true;
  }
  screen = Rect{SystemMetric(SM_XVIRTUALSCREEN), SystemMetric(SM_YVIRTUALSCREEN),
                SystemMetric(SM_XVIRTUALSCREEN) + SystemMetric(SM_CXVIRTUALSCREEN),
                SystemMetric(SM_YVIRTUALSCREEN) + SystemMetric(SM_CYVIRTUALSCREEN)};
  return true;
}

// ---- Keyboard ----

int16_t KeyState(uint32_t vk) {
  const uint8_t k = TheDesktop().Keys[vk];
  // The top bit of the stored byte (down) moves to the sign bit and the low bit stays: 0x81
  // becomes 0x8001, which callers see as a negative number.
  return static_cast<int16_t>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

int16_t AsyncKeyState(uint32_t vk) {
  auto& d = TheDesktop();
  bool down = d.AsyncKeys[vk];
  // Input may record only the left or right key, so the side-neutral codes also count as down
  // while either side is.
  if (vk == VK_SHIFT) down = down || d.AsyncKeys[VK_LSHIFT] || d.AsyncKeys[VK_RSHIFT];
  if (vk == VK_CONTROL) down = down || d.AsyncKeys[VK_LCONTROL] || d.AsyncKeys[VK_RCONTROL];
  if (vk == VK_MENU) down = down || d.AsyncKeys[VK_LMENU] || d.AsyncKeys[VK_RMENU];
  return static_cast<int16_t>(down ? 0x8000 : 0);
}

// ---- Synthesised input ----

bool SendMouseMove(Point screen) {
  if (headless::desktop::DisplayMouseMove(screen)) return true;
  QueueInput(InputEvent{InputEvent::Move, screen});
  return true;
}
// The display is offered the event first and only one it declines is queued, so a press takes one
// route or the other. The queued event carries no position.
bool SendMouseButton(MouseButton button, bool down) {
  if (headless::desktop::DisplayMouseButton(button, down)) return true;
  InputEvent e{InputEvent::Button, {}};
  e.Btn = button;
  e.Down = down;
  QueueInput(e);
  return true;
}
bool SendMouseWheel(int32_t delta) {
  if (headless::desktop::DisplayMouseWheel(delta)) return true;
  InputEvent e{InputEvent::Wheel, {}};
  e.Delta = delta;
  QueueInput(e);
  return true;
}
bool SendKey(uint32_t virtualKey, bool down) {
  if (headless::desktop::DisplayKey(virtualKey, down)) return true;
  InputEvent e{InputEvent::Key, {}};
  e.Vk = virtualKey;
  e.Down = down;
  QueueInput(e);
  return true;
}

bool InputWaiting() { return !TheDesktop().Input.empty(); }

// ---- Synthesised touch ----

bool TouchInjectionPresent() { return TheDesktop().Touch.Injection; }

// Works in four steps: check the frame, update the active touches, post to each registered window,
// then emulate the mouse and drop lifted fingers. Later steps read what earlier ones stored, so
// the order matters.
bool SendTouchContacts(const std::vector<TouchContactInput>& contacts) {
  auto& d = TheDesktop();
  if (!TouchInjectionPresent() || contacts.empty()) return false;
  auto active = [&](uint32_t id) {
    return std::find_if(d.Touches.begin(), d.Touches.end(), [&](const ActiveTouch& t) { return t.Id == id; });
  };
  // The whole frame is checked first: a refused frame changes nothing.
  std::set<uint32_t> seen;
  for (const TouchContactInput& c : contacts) {
    if (!seen.insert(c.Id).second) return false;
    // Down needs an id that is not yet active, while a move or an up needs one that is; anything
    // else refuses the frame.
    if ((c.Action == TouchAction::Down) == (active(c.Id) != d.Touches.end())) return false;
  }
  std::vector<WindowHandle> targets;
  std::map<uint32_t, uint32_t> flagsOf;
  // Read before the loop adds touches. Only the first contact of a frame that starts with no
  // finger down becomes primary, so a finger added later never does.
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
    // The target is the window found at the down and is kept until the up, so a finger dragged off
    // its window still reports to it.
    const WindowHandle t = active(c.Id)->Target;
    if (t && std::find(targets.begin(), targets.end(), t) == targets.end()) targets.push_back(t);
  }
  // A registered window gets every finger on it, the ones that did not change as moves.
  for (WindowHandle t : targets) {
    Win* w = LiveWin(t);
    if (!w || !w->TouchRegistered) continue;
    std::vector<TouchInput> inputs;
    for (const ActiveTouch& a : d.Touches) {
      if (a.Target != t) continue;
      TouchInput i;
      // Touch coordinates are in hundredths of a pixel: 12 becomes 1200.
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
    // Erased only now, because the posting above still needs the lifted finger's entry to report
    // its up, and the mouse emulation needs its Primary flag.
    if (c.Action == TouchAction::Up) d.Touches.erase(a);
  }
  return true;
}

}  // namespace zelko::platform
