// Cursor, caret, key state and synthesised input (SendInput, InjectTouchInput) of the Win32
// window layer.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_support.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

// SendInput returns how many events it inserted, so a partly accepted batch counts as failure.
bool SendInputs(INPUT* inputs, UINT count) { return SendInput(count, inputs, sizeof(INPUT)) == count; }

}  // namespace

// ---- Cursor ----

CursorHandle SystemCursor(uint32_t id) { return LoadCursorW(nullptr, MAKEINTRESOURCEW(id)); }

// Pixels are 0xAARRGGBB, rows from the top without padding. The caller owns the cursor and
// releases it with DestroyCursorHandle; null means failure.
CursorHandle CreateCursorFromPixels(int32_t width, int32_t height, int32_t hotX, int32_t hotY, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return nullptr;
  BITMAPV5HEADER h{};
  h.bV5Size = sizeof(h);
  h.bV5Width = width;
  // The negative height makes the bitmap top-down, so the rows can be copied without flipping.
  h.bV5Height = -height;
  h.bV5Planes = 1;
  h.bV5BitCount = 32;
  h.bV5Compression = BI_BITFIELDS;
  h.bV5RedMask = 0x00FF0000;
  h.bV5GreenMask = 0x0000FF00;
  h.bV5BlueMask = 0x000000FF;
  h.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!color) return nullptr;
  // Rows of 32-bit pixels need no alignment padding, so one copy covers the image: 32 x 32 takes
  // 4096 bytes.
  std::memcpy(bits, pixels, static_cast<size_t>(width) * height * 4);
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  ICONINFO info{FALSE, static_cast<DWORD>(hotX), static_cast<DWORD>(hotY), mask, color};
  HCURSOR cursor = CreateIconIndirect(&info);
  // CreateIconIndirect copies both bitmaps, so the originals go whether or not it succeeded.
  DeleteObject(color);
  DeleteObject(mask);
  return cursor;
}

void DestroyCursorHandle(CursorHandle cursor) {
  if (cursor) DestroyCursor(static_cast<HCURSOR>(cursor));
}

// Fills image only on success. A monochrome cursor has no colour bitmap and therefore gives false.
bool ReadCursorImage(CursorHandle cursor, CursorImage& image) {
  ICONINFO info{};
  if (!cursor || !GetIconInfo(static_cast<HICON>(cursor), &info)) return false;
  bool ok = false;
  BITMAP bm{};
  if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = bm.bmWidth;
    bi.bmiHeader.biHeight = -bm.bmHeight;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    // GetDIBits returns the number of rows copied; fewer than the full height is a failure.
    ok = GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bm.bmHeight), pixels.data(), &bi, DIB_RGB_COLORS) ==
         bm.bmHeight;
    ReleaseDC(nullptr, screen);
    if (ok)
      image = {bm.bmWidth, bm.bmHeight, static_cast<int32_t>(info.xHotspot), static_cast<int32_t>(info.yHotspot),
               std::move(pixels)};
  }
  // GetIconInfo creates these bitmaps for its caller, so they must be deleted on the failing path
  // too.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return ok;
}

CursorHandle SetCursorShape(CursorHandle cursor) { return SetCursor(static_cast<HCURSOR>(cursor)); }
CursorHandle CursorShape() { return GetCursor(); }
// Returns the display counter after the change. The cursor shows while it is 0 or more, so each
// hide needs a matching show.
int32_t ShowCursorCount(bool show) { return ShowCursor(show); }

// The null bitmap gives a solid caret. It starts hidden until ShowWindowCaret is called.
bool CreateWindowCaret(WindowHandle window, int32_t width, int32_t height) {
  return CreateCaret(Hwnd(window), nullptr, width, height) != 0;
}
bool DestroyWindowCaret() { return DestroyCaret() != 0; }
// Hiding adds up: after two calls the caret needs two ShowWindowCaret calls to reappear.
bool HideWindowCaret() { return HideCaret(nullptr) != 0; }
bool ShowWindowCaret() { return ShowCaret(nullptr) != 0; }

bool CursorPosition(Point& screen) {
  POINT p{};
  if (!GetCursorPos(&p)) return false;
  screen = {p.x, p.y};
  return true;
}

bool SetCursorPosition(Point screen) { return SetCursorPos(screen.X, screen.Y) != 0; }

// Where the system lacks the function, the point stays as it is and the result only tells whether
// the window exists.
bool LogicalToPhysical(WindowHandle window, Point& p) {
  using Fn = BOOL(WINAPI*)(HWND, POINT*);
  static const Fn fn = Lookup<Fn>("user32.dll", "LogicalToPhysicalPoint");
  if (!fn) return IsWindow(Hwnd(window)) != 0;
  // Converting a copy keeps p unchanged when the call fails.
  POINT q{p.X, p.Y};
  if (!fn(Hwnd(window), &q)) return false;
  p = {q.x, q.y};
  return true;
}

bool PhysicalToLogical(WindowHandle window, Point& p) {
  using Fn = BOOL(WINAPI*)(HWND, POINT*);
  static const Fn fn = Lookup<Fn>("user32.dll", "PhysicalToLogicalPoint");
  if (!fn) return IsWindow(Hwnd(window)) != 0;
  POINT q{p.X, p.Y};
  if (!fn(Hwnd(window), &q)) return false;
  p = {q.x, q.y};
  return true;
}

// The cast relies on Rect having the layout of RECT: four 32-bit values in the order left, top,
// right, bottom. Null lifts the confinement.
bool ClipCursorTo(const Rect* screen) { return ClipCursor(reinterpret_cast<const RECT*>(screen)) != 0; }

bool CursorClip(Rect& screen) {
  RECT r{};
  if (!GetClipCursor(&r)) return false;
  screen = {r.left, r.top, r.right, r.bottom};
  return true;
}

// ---- Keyboard ----

int16_t KeyState(uint32_t virtualKey) { return GetKeyState(static_cast<int>(virtualKey)); }
// Reads the key as it is now, whereas KeyState follows the messages this thread has already taken
// from its queue.
int16_t AsyncKeyState(uint32_t virtualKey) { return GetAsyncKeyState(static_cast<int>(virtualKey)); }

// ---- Synthesised input ----

bool SendMouseMove(Point screen) { return SetCursorPos(screen.X, screen.Y) != 0; }

// The event carries no position, so the button acts where the cursor is; call SendMouseMove first
// to aim it.
bool SendMouseButton(MouseButton button, bool down) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  switch (button) {
    case MouseButton::Left:
      in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case MouseButton::Right:
      in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case MouseButton::Middle:
      in.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
    case MouseButton::X1:
    case MouseButton::X2:
      in.mi.dwFlags = down ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
      // Both X buttons share the same flags; only mouseData tells them apart.
      in.mi.mouseData = button == MouseButton::X1 ? XBUTTON1 : XBUTTON2;
      break;
  }
  return SendInputs(&in, 1);
}

bool SendMouseWheel(int32_t delta) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A negative delta keeps its bit pattern: -120, one notch towards the user, travels as
  // 0xFFFFFF88.
  in.mi.mouseData = static_cast<DWORD>(delta);
  return SendInputs(&in, 1);
}

bool SendKey(uint32_t virtualKey, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = static_cast<WORD>(virtualKey);
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  return SendInputs(&in, 1);
}

// The high word holds the input kinds waiting now; the low word would only report those added
// since the last query.
bool InputWaiting() { return HIWORD(GetQueueStatus(QS_INPUT)) != 0; }

// ---- Touch injection, looked up by name ----

namespace {
constexpr UINT32 kInjectedFingers = 10;

struct TouchInjection {
  BOOL(WINAPI* Initialize)(UINT32, DWORD) = nullptr;
  BOOL(WINAPI* Inject)(UINT32, const POINTER_TOUCH_INFO*) = nullptr;
  bool Ready = false;  // initialised once, for kInjectedFingers fingers
};
// The static runs the lookup and initialisation once, on first use; a failure then lasts for the
// whole process.
TouchInjection& Injection() {
  static TouchInjection t = [] {
    TouchInjection f;
    f.Initialize = Lookup<decltype(f.Initialize)>("user32.dll", "InitializeTouchInjection");
    f.Inject = Lookup<decltype(f.Inject)>("user32.dll", "InjectTouchInput");
    f.Ready = f.Initialize && f.Inject && f.Initialize(kInjectedFingers, TOUCH_FEEDBACK_DEFAULT);
    return f;
  }();
  return t;
}

// A finger down: the platform's pointer number (0 .. kInjectedFingers - 1) and where it is.
struct InjectedFinger {
  uint32_t Id = 0;
  UINT32 Pointer = 0;
  POINT At{};
};
// The fingers left down by the last accepted frame, kept between calls because each new frame must
// list them again.
std::vector<InjectedFinger>& InjectedFingers() {
  static std::vector<InjectedFinger> fingers;
  return fingers;
}
}  // namespace

bool TouchInjectionPresent() { return Injection().Ready; }

// Works on a copy of the finger list and stores it only after the injection succeeds, so a refused
// call leaves the known fingers as they were. One bad contact refuses the whole batch.
bool SendTouchContacts(const std::vector<TouchContactInput>& contacts) {
  if (!Injection().Ready || contacts.empty()) return false;
  std::vector<InjectedFinger> fingers = InjectedFingers();
  auto find = [&](uint32_t id) {
    return std::find_if(fingers.begin(), fingers.end(), [&](const InjectedFinger& f) { return f.Id == id; });
  };
  std::vector<std::pair<uint32_t, POINTER_FLAGS>> changed;
  for (const TouchContactInput& c : contacts) {
    for (const auto& seen : changed)
      if (seen.first == c.Id) return false;
    auto f = find(c.Id);
    // Down needs an id that is not yet down, Move and Up one that is. A second Down for id 7
    // compares true with true and is refused.
    if ((c.Action == TouchAction::Down) == (f != fingers.end())) return false;
    if (c.Action == TouchAction::Down) {
      UINT32 pointer = 0;
      // Takes the lowest free number: with 0 and 2 in use the new finger gets 1. With all ten in
      // use the search ends at 10 and is refused below.
      while (std::any_of(fingers.begin(), fingers.end(), [&](const InjectedFinger& g) { return g.Pointer == pointer; }))
        ++pointer;
      if (pointer >= kInjectedFingers) return false;
      fingers.push_back({c.Id, pointer, {c.Screen.X, c.Screen.Y}});
    } else {
      f->At = {c.Screen.X, c.Screen.Y};
    }
    const POINTER_FLAGS flags =
        c.Action == TouchAction::Down   ? POINTER_FLAG_DOWN | POINTER_FLAG_INRANGE | POINTER_FLAG_INCONTACT
        : c.Action == TouchAction::Move ? POINTER_FLAG_UPDATE | POINTER_FLAG_INRANGE | POINTER_FLAG_INCONTACT
                                        : POINTER_FLAG_UP;
    changed.emplace_back(c.Id, flags);
  }
  // Every frame carries every finger that is down; the unchanged ones as updates.
  std::vector<POINTER_TOUCH_INFO> frame;
  for (const InjectedFinger& f : fingers) {
    POINTER_TOUCH_INFO t{};
    t.pointerInfo.pointerType = PT_TOUCH;
    t.pointerInfo.pointerId = f.Pointer;
    t.pointerInfo.ptPixelLocation = f.At;
    t.pointerInfo.pointerFlags = POINTER_FLAG_UPDATE | POINTER_FLAG_INRANGE | POINTER_FLAG_INCONTACT;
    // A finger named in this call replaces the default update with its own flags.
    for (const auto& c : changed)
      if (c.first == f.Id) t.pointerInfo.pointerFlags = c.second;
    t.touchFlags = TOUCH_FLAG_NONE;
    t.touchMask = TOUCH_MASK_NONE;
    frame.push_back(t);
  }
  if (!Injection().Inject(static_cast<UINT32>(frame.size()), frame.data())) return false;
  // Lifted fingers had to stay listed until now so that the frame could carry their up event.
  // Their pointer numbers become free only for the next call, so a Down in the same batch never
  // reuses one.
  for (const TouchContactInput& c : contacts)
    if (c.Action == TouchAction::Up) fingers.erase(find(c.Id));
  InjectedFingers() = fingers;
  return true;
}

}  // namespace zelko::platform
