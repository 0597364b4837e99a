/*
 * Carries the window, painting, input and message-queue requests of the controls to the platform
 * layer, translating between the library's points, rectangles, cursors and shift states and the
 * platform's own. Apart from PaintScope, which holds a device context for its lifetime, the
 * functions keep no state here: each acts on the handle it is given or on the system's current
 * state. Create comes first for a window, and the window starts hidden until Show. A message loop
 * is built from TakeMessage, DispatchMessage and, when the queue is empty, WaitMessage.
 */
#include "vcl/window_calls.h"

#include "base/os/timer_queue.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/application.h"
#include "vcl/platform_rects.h"
#include "vcl/screen.h"
#include "vcl/win_control.h"

namespace zelko::vcl::window_calls {
namespace {

TPoint FromPlatform(platform::Point p) { return {p.X, p.Y}; }

// Cursors without a case of their own, crDefault and crArrow among them, come out as the arrow.
uint32_t SystemCursorOf(TCursor cursor) {
  switch (cursor) {
    case crCross:
      return platform::IDC_CROSS;
    case crIBeam:
      return platform::IDC_IBEAM;
    case crSizeNESW:
      return platform::IDC_SIZENESW;
    case crSizeNS:
      return platform::IDC_SIZENS;
    case crSizeNWSE:
      return platform::IDC_SIZENWSE;
    case crSizeWE:
      return platform::IDC_SIZEWE;
    case crHourGlass:
      return platform::IDC_WAIT;
    case crNo:
      return platform::IDC_NO;
    case crHandPoint:
      return platform::IDC_HAND;
    case crSizeAll:
      return platform::IDC_SIZEALL;
    default:
      return platform::IDC_ARROW;
  }
}

}  // namespace

// The window class is registered on the first use of its name. Later windows of that name share
// the registration, so their WindowClassStyle and procedure are not looked at. Null comes back
// when registering fails.
WindowHandle Create(const TCreateParams& params, Procedure procedure, void* context) {
  if (!platform::WindowClassExists(params.WinClassName)) {
    platform::WindowClass wc;
    wc.Name = params.WinClassName;
    // Double clicks always come as such; the controls pick their own cursors.
    wc.Style = params.WindowClassStyle | platform::CS_DBLCLKS;
    wc.Proc = procedure;
    if (!platform::RegisterWindowClass(wc)) return nullptr;
  }
  platform::WindowCreation c;
  c.ClassName = params.WinClassName;
  c.Title = params.Caption;
  // Created hidden whatever the params say; Show makes it visible later.
  c.Style = params.Style & ~platform::WS_VISIBLE;
  // Win32 refuses to create a child window that has no parent, so the bit goes when WndParent is
  // null.
  if (!params.WndParent) c.Style &= ~platform::WS_CHILD;
  c.ExStyle = params.ExStyle;
  c.X = params.X;
  c.Y = params.Y;
  c.Width = params.Width;
  c.Height = params.Height;
  c.Parent = params.WndParent;
  c.Context = context;
  return platform::CreateWindowOfClass(c);
}

void Destroy(WindowHandle window) { platform::DestroyWindowHandle(window); }

intptr_t DefaultProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return platform::DefaultWindowProc(window, message, wParam, lParam);
}

void SetParent(WindowHandle window, WindowHandle parent) {
  // A window inside another is a child window; one without a parent is a popup.
  uint32_t style = platform::WindowStyle(window);
  const uint32_t wanted =
      parent ? (style & ~platform::WS_POPUP) | platform::WS_CHILD : (style & ~platform::WS_CHILD) | platform::WS_POPUP;
  // Moving from one parent window to another leaves both bits as they were, and the style is not
  // written again.
  if (wanted != style) platform::SetWindowStyle(window, wanted);
  platform::SetWindowParent(window, parent);
}

WindowHandle ParentOf(WindowHandle window) { return platform::WindowParent(window); }

void SetBounds(WindowHandle window, const TRect& b) {
  // SWP_NOZORDER makes the platform ignore kInsertTop, so moving never restacks. The size is
  // passed, not the far corner: Left 10 and Right 110 give a width of 100.
  platform::SetWindowPosition(window, platform::kInsertTop, b.Left, b.Top, b.Width(), b.Height(),
                              platform::SWP_NOZORDER | platform::SWP_NOACTIVATE);
}

void Show(WindowHandle window, bool visible) {
  // SW_SHOWNA shows the window without activating it, so the active window keeps its place.
  platform::ShowWindowAs(window, visible ? platform::SW_SHOWNA : platform::SW_HIDE);
}
bool IsVisible(WindowHandle window) { return platform::WindowVisible(window); }
bool Exists(WindowHandle window) { return platform::WindowExists(window); }
void Enable(WindowHandle window, bool enabled) { platform::EnableWindowInput(window, enabled); }
bool IsEnabled(WindowHandle window) { return platform::WindowEnabled(window); }
std::vector<WindowHandle> ThreadWindows() { return platform::ThreadTopLevelWindows(); }

void SetZOrder(WindowHandle window, bool top) {
  // The four zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the stacking changes.
  platform::SetWindowPosition(window, top ? platform::kInsertTop : platform::kInsertBottom, 0, 0, 0, 0,
                              platform::SWP_NOMOVE | platform::SWP_NOSIZE | platform::SWP_NOACTIVATE);
}

TPoint ClientToScreen(WindowHandle window, TPoint p) {
  return FromPlatform(platform::ClientToScreen(window, {p.X, p.Y}));
}
WindowHandle WindowFromPoint(TPoint screen) { return platform::WindowAtPoint({screen.X, screen.Y}); }

// A null rect invalidates the whole client area. No background erase is asked for, since
// TWinControl paints everything in WM_PAINT.
void Invalidate(WindowHandle window, const TRect* rect) {
  if (rect) {
    const platform::Rect r = ToPlatformRect(*rect);
    platform::InvalidateWindowRect(window, &r, false);
  } else {
    platform::InvalidateWindowRect(window, nullptr, false);
  }
}

void UpdateNow(WindowHandle window) { platform::UpdateWindowNow(window); }

// Beginning the paint also validates the invalid area; otherwise WM_PAINT would keep coming. DC()
// can be null on failure, which HandlePaint checks before drawing.
PaintScope::PaintScope(WindowHandle window) : Window(window) {
  platform::PaintInfo info;
  Dc = platform::BeginWindowPaint(window, info);
  AreaValue = {info.Area.Left, info.Area.Top, info.Area.Right, info.Area.Bottom};
}

PaintScope::~PaintScope() {
  // Ends only a paint that began, also when drawing throws.
  if (Dc) platform::EndWindowPaint(Window, Dc);
}

void SetFocus(WindowHandle window) {
  // A null handle is skipped because Win32 would take it as a request to remove the keyboard focus
  // altogether.
  if (window) platform::SetKeyboardFocus(window);
}
WindowHandle GetFocus() { return platform::KeyboardFocus(); }
WindowHandle ActiveWindow() { return platform::ActiveWindow(); }
void SetActiveWindow(WindowHandle window) { platform::ActivateWindow(window); }
void SetCapture(WindowHandle window) { platform::SetMouseCapture(window); }
void ReleaseCapture() { platform::ReleaseMouseCapture(); }
// One request yields at most one leave message, so RouteMouseToTarget calls this on every mouse
// message.
void TrackMouseLeave(WindowHandle window) {
  platform::TrackMouse(window, platform::TME_LEAVE, platform::HOVER_DEFAULT);
}

TPoint CursorPos() {
  platform::Point p;
  if (!platform::CursorPosition(p)) return {};
  return FromPlatform(p);
}

// True only when this very window is the one found at the pointer: over a child window or a window
// covering it, the answer is false, as it is when the position can't be read.
bool PointerOver(WindowHandle window) {
  platform::Point p;
  return platform::CursorPosition(p) && platform::WindowAtPoint(p) == window;
}

void SetCursorShape(TCursor cursor) { platform::SetCursorShape(Screen().Cursors(cursor)); }

void* SystemCursorHandle(TCursor cursor) { return platform::SystemCursor(SystemCursorOf(cursor)); }

TShiftState KeyboardShift() {
  TShiftState s;
  // A negative state means the key is down, the high bit being the sign; a toggled key that is up
  // gives 1 and does not count.
  if (platform::KeyState(platform::VK_SHIFT) < 0) s += ssShift;
  if (platform::KeyState(platform::VK_CONTROL) < 0) s += ssCtrl;
  if (platform::KeyState(platform::VK_MENU) < 0) s += ssAlt;
  return s;
}

TShiftState PointerOriginShift() {
  // The extra information belongs to the message last taken from the queue, so ask while that
  // message is being handled. A mouse gives the empty set.
  switch (platform::PointerOriginOf(platform::LastMessageExtraInfo())) {
    case platform::PointerOrigin::Touch:
      return {ssTouch};
    case platform::PointerOrigin::Pen:
      return {ssPen};
    default:
      return {};
  }
}

bool TakeMessage(TMsg& msg) {
  platform::WindowMessage m;
  // Null and 0, 0 filter nothing out: messages for any window of this thread are taken. The call
  // does not wait; an empty queue gives false and leaves msg untouched.
  if (platform::PeekWindowMessage(m, nullptr, 0, 0, platform::PM_REMOVE) == platform::MessageResult::None) return false;
  msg = {m.Window, m.Message, m.WParam, m.LParam, m.Time, {m.Cursor.X, m.Cursor.Y}};
  return true;
}

bool WaitMessage() { return platform::WaitForMessage(); }

void DispatchMessage(const TMsg& msg) {
  platform::WindowMessage m;
  m.Window = msg.Window;
  m.Message = msg.Message;
  m.WParam = msg.WParam;
  m.LParam = msg.LParam;
  m.Time = msg.Time;
  m.Cursor = {msg.Pt.X, msg.Pt.Y};
  // Translation turns a key press into a WM_CHAR in the queue, which HandleKey later passes to
  // DoKeyPress; without it no typed characters would arrive.
  platform::TranslateWindowMessage(m);
  platform::DispatchWindowMessage(m);
}

void PostQuit(int32_t exitCode) { platform::PostQuit(exitCode); }

}  // namespace zelko::vcl::window_calls
