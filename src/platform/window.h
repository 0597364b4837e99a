#pragma once
// Windows and messages of the interface thread: classes, the window tree, positions and
// z-order, painting and device contexts, the message queue and its loop pieces, mouse capture,
// focus, the cursor, key state, monitors, touch registration, dropped files and thread hooks. Everything
// keeps Win32's meaning (and its message numbers, messages.h); the headless backend is one
// in-memory desktop whose input and clock tests drive (headless/window_testing.h).
// All of it belongs to the interface thread, except PostWindowMessage (timer_queue.h).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/abi.h"
#include "platform/region.h"

namespace zelko::platform {

// ---- Window procedures and classes --------------------------------------------------------

// A window's handler: returns the full message result (LRESULT). context is the one given
// when the window was created; it is already set for WM_NCCREATE and WM_CREATE.
using WindowProc = intptr_t (*)(void* context, WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

using CursorHandle = void*;

struct WindowClass {
  std::u16string Name;
  uint32_t Style = 0;  // CS_ flags
  WindowProc Proc = nullptr;
  CursorHandle Cursor = nullptr;  // set on WM_SETCURSOR by the default handling; null: none
};
// False when the name is empty, there is no procedure, or a class of that name exists.
bool RegisterWindowClass(const WindowClass& windowClass);
// False while windows of the class exist or when there is no such class.
bool UnregisterWindowClass(const std::u16string& name);
bool WindowClassExists(const std::u16string& name);

// The system's handling of any message (DefWindowProc): hit test, cursor from the class,
// wheel and context menu passed to the parent, validation on WM_PAINT, WM_CLOSE destroys.
intptr_t DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// ---- Creating and destroying --------------------------------------------------------------

struct WindowCreation {
  std::u16string ClassName;
  std::u16string Title;
  uint32_t Style = 0;                           // WS_ flags; WS_CHILD needs a Parent
  uint32_t ExStyle = 0;                         // WS_EX_ flags
  int32_t X = 0, Y = 0, Width = 0, Height = 0;  // in the parent's client coordinates, or screen
  WindowHandle Parent = nullptr;                // the parent of a child window, the owner of a popup
  void* Context = nullptr;                      // handed to the class's procedure with every message
};
// Sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE (a result of -1 fails the creation), then
// WM_SHOWWINDOW when created visible. Null on failure.
WindowHandle CreateWindowOfClass(const WindowCreation& creation);
// Destroys the window and its children (WM_DESTROY parent first, WM_NCDESTROY children first);
// capture, focus and activation held by them are dropped.
bool DestroyWindowHandle(WindowHandle window);
bool WindowExists(WindowHandle window);
// The context given at creation, for windows made by CreateWindowOfClass; else null.
void* WindowContext(WindowHandle window);
std::u16string WindowClassName(WindowHandle window);
bool SetWindowTitle(WindowHandle window, const std::u16string& title);
std::u16string WindowTitle(WindowHandle window);

uint32_t WindowStyle(WindowHandle window);
uint32_t WindowExStyle(WindowHandle window);
// Style changes take effect on the next SWP_FRAMECHANGED repositioning, as in Win32.
void SetWindowStyle(WindowHandle window, uint32_t style);
void SetWindowExStyle(WindowHandle window, uint32_t exStyle);

// ---- The window tree ----------------------------------------------------------------------

// The parent of a child window; null for top-level windows (their owner is WindowOwner).
WindowHandle WindowParent(WindowHandle window);
WindowHandle WindowOwner(WindowHandle window);
// Moves the window under a new parent (null: top-level), keeping its position in the new
// parent's client coordinates; styles stay as they are (set WS_CHILD first for a child), as in
// Win32. False when either window is gone or the window would become its own descendant's.
bool SetWindowParent(WindowHandle window, WindowHandle newParent);
// The top-level window of the chain (GetAncestor GA_ROOT).
WindowHandle RootWindow(WindowHandle window);
// Direct children, topmost first.
std::vector<WindowHandle> ChildWindows(WindowHandle window);
// The calling thread's windows that have no parent (EnumThreadWindows), message-only ones left out.
std::vector<WindowHandle> ThreadTopLevelWindows();
bool IsDescendant(WindowHandle ancestor, WindowHandle window);

// ---- Position, size, visibility, z-order ---------------------------------------------------

// Special insert-after handles of SetWindowPosition.
WindowHandle const kInsertTop = nullptr;
inline WindowHandle const kInsertBottom = reinterpret_cast<WindowHandle>(intptr_t{1});
inline WindowHandle const kInsertTopmost = reinterpret_cast<WindowHandle>(intptr_t{-1});
inline WindowHandle const kInsertNoTopmost = reinterpret_cast<WindowHandle>(intptr_t{-2});

// What WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED point to (lParam), laid out as WINDOWPOS;
// a handler of the first may change the place, size and flags.
struct WindowPos {
  WindowHandle Window = nullptr;
  WindowHandle InsertAfter = nullptr;
  int32_t X = 0, Y = 0, Width = 0, Height = 0;  // parent's client coordinates
  uint32_t Flags = 0;                           // SWP_
};

// SetWindowPos: flags are SWP_ values; sends WM_WINDOWPOSCHANGING/-CHANGED, WM_MOVE, WM_SIZE
// and WM_NCCALCSIZE on SWP_FRAMECHANGED; uncovered parts are invalidated. WM_NCCALCSIZE points
// (lParam) to the proposed window rectangle, the first of NCCALCSIZE_PARAMS when wParam is 1,
// for the handler to shrink to the client area. The lParam of WM_NCCREATE and WM_CREATE is the
// system's (a CREATESTRUCT in Win32, 0 headless): the context is the way to pass data in.
bool SetWindowPosition(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t width,
                       int32_t height, uint32_t flags);
bool MoveWindowTo(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
// ShowWindow with an SW_ command; returns whether the window was visible before.
bool ShowWindowAs(WindowHandle window, uint32_t showCommand);
// Where a window goes when it is minimized, maximized or restored (WINDOWPLACEMENT); the
// normal rectangle is in the parent's client coordinates (the work area's for top-level ones).
struct WindowPlacement {
  uint32_t ShowCommand = 0;  // SW_ state when read; the command applied when written
  Point MinPosition{-1, -1};
  Point MaxPosition{-1, -1};
  Rect NormalPosition;
};
bool ReadWindowPlacement(WindowHandle window, WindowPlacement& placement);
// SetWindowPlacement: stores the positions, moves a window that is not minimized or maximized
// to its normal rectangle and applies the show command (0 is SW_HIDE, as in Win32).
bool WriteWindowPlacement(WindowHandle window, const WindowPlacement& placement);
// The window and every ancestor are visible (IsWindowVisible).
bool WindowVisible(WindowHandle window);
bool EnableWindowInput(WindowHandle window, bool enable);
bool WindowEnabled(WindowHandle window);

// Whole window in screen coordinates.
Rect WindowRect(WindowHandle window);
// Client area: (0, 0, width, height).
Rect ClientRect(WindowHandle window);
// Where the client area starts, in window coordinates (the non-client border's top-left).
Point ClientOrigin(WindowHandle window);
Point ScreenToClient(WindowHandle window, Point p);
Point ClientToScreen(WindowHandle window, Point p);
// The visible, enabled-or-not window at a screen point, deepest child first, skipping windows
// that answer HTTRANSPARENT (WindowFromPoint).
WindowHandle WindowAtPoint(Point screen);

// ---- Painting -----------------------------------------------------------------------------

using DeviceContext = void*;  // accepted by the transfers of gdi_surface.h

// Adds to the update region (null: the whole client area); erase marks WM_ERASEBKGND due.
bool InvalidateWindowRect(WindowHandle window, const Rect* rect, bool erase);
bool InvalidateWindowRegion(WindowHandle window, const Region& region, bool erase);
bool ValidateWindowRect(WindowHandle window, const Rect* rect);
// The update region in client coordinates; empty when nothing waits.
Region WindowUpdateRegion(WindowHandle window);
// Sends WM_PAINT now when the update region is not empty (UpdateWindow).
bool UpdateWindowNow(WindowHandle window);
// The one process-wide window-update lock (LockWindowUpdate): while a window holds it, neither
// it nor any window inside it paints; releasing it (null) repaints that window tree. False
// when another window holds the lock, or the window is gone.
bool LockWindowUpdates(WindowHandle window);
// The window that holds the update lock; null when none does.
WindowHandle WindowUpdateLock();
// Scrolls part of the client area and invalidates what is uncovered (ScrollWindowEx without
// child moves); scroll null: the whole client area; clip null: the client area.
bool ScrollWindowArea(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip);

struct PaintInfo {
  Rect Area;           // the update region's bounds, client coordinates
  bool Erase = false;  // the background still needs erasing
};
// BeginPaint: the device context is clipped to the update region, which becomes empty; sends
// WM_ERASEBKGND first when it is due. Null when the window is gone.
DeviceContext BeginWindowPaint(WindowHandle window, PaintInfo& info);
void EndWindowPaint(WindowHandle window, DeviceContext dc);
// A device context of the client area (GetDC) or of the whole window (GetWindowDC); release it.
DeviceContext ClientDC(WindowHandle window);
DeviceContext WholeWindowDC(WindowHandle window);
void ReleaseWindowDC(WindowHandle window, DeviceContext dc);
// The clip of a window device context in its own coordinates: its bounds (GetClipBox) and the
// rectangles of the visible part (the system region, moved to the device context's origin).
Rect DCClipBox(DeviceContext dc);
Region DCClipRegion(DeviceContext dc);
// Narrows the clip (the intersection with what is visible); null restores the full clip.
bool SetDCClip(DeviceContext dc, const Region* clip);
// Opaque fill with a colour 0x00BBGGRR, inside the clip.
bool FillDCRect(DeviceContext dc, const Rect& rect, uint32_t colorRef);
// The update region of WM_NCPAINT (in screen coordinates); false when it means "all" (wParam 1).
bool NcPaintRegion(uintptr_t wParam, Region& region);

// Layered (WS_EX_LAYERED) windows: one opacity for the window (SetLayeredWindowAttributes), or
// its contents from a 32-bit premultiplied section with per-pixel alpha (UpdateLayeredWindow).
bool SetWindowOpacity(WindowHandle window, uint8_t opacity);
bool UpdateLayeredFromDC(WindowHandle window, Point screenPosition, int32_t width, int32_t height, DeviceContext source,
                         uint8_t opacity);

// ---- Messages -----------------------------------------------------------------------------

// Runs the window's procedure now and returns its result; 0 for a window that is gone.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// PostWindowMessage and PostQuit live in timer_queue.h (they are callable from any thread).

struct WindowMessage {
  WindowHandle Window = nullptr;
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  uint32_t Time = 0;  // milliseconds of the message clock
  Point Cursor;       // screen position of the cursor when the message was queued
};
// Message: one was taken. Quit: WM_QUIT was taken (in Message, exit code in WParam) and the
// loop should end. None: nothing waits (Peek), or, headless only, nothing can ever arrive.
enum class MessageResult { None, Message, Quit };

// GetMessage: waits for the next message of the thread, in Win32's order: sent messages are
// handled on the way, then posted messages and input, then WM_PAINT, then WM_TIMER.
MessageResult GetWindowMessage(WindowMessage& message);
// PeekMessage with a window filter (null: all) and a message range (0, 0: all); removeFlags PM_.
MessageResult PeekWindowMessage(WindowMessage& message, WindowHandle window, uint32_t first, uint32_t last,
                                uint32_t removeFlags);
// Posts WM_CHAR (WM_SYSCHAR) for a key-down that makes a character; true when it did.
bool TranslateWindowMessage(const WindowMessage& message);
intptr_t DispatchWindowMessage(const WindowMessage& message);
// Waits until a message arrives (WaitMessage); headless: moves the clock to the next timer,
// false when nothing can arrive.
bool WaitForMessage();
// Time and cursor position of the last message taken (GetMessageTime, GetMessagePos).
uint32_t LastMessageTime();
Point LastMessageCursor();
// The extra information of the last input message taken (GetMessageExtraInfo).
uintptr_t LastMessageExtraInfo();
// Mouse messages the system makes from touch or pen input carry a signature in their extra
// information; bit 7 tells touch from pen.
enum class PointerOrigin { Mouse, Touch, Pen };
inline PointerOrigin PointerOriginOf(uintptr_t extraInfo) {
  if ((extraInfo & 0xFFFFFF00u) != 0xFF515700u) return PointerOrigin::Mouse;
  return (extraInfo & 0x80) ? PointerOrigin::Touch : PointerOrigin::Pen;
}

// WM_TIMER for a window: SetTimer / KillTimer.
bool SetWindowTimer(WindowHandle window, uintptr_t id, uint32_t ms);
bool KillWindowTimer(WindowHandle window, uintptr_t id);

// ---- Mouse --------------------------------------------------------------------------------

// Returns the previous capture; the loser gets WM_CAPTURECHANGED (lParam: the new holder).
WindowHandle SetMouseCapture(WindowHandle window);
bool ReleaseMouseCapture();
WindowHandle MouseCapture();
// TrackMouseEvent: flags TME_LEAVE, TME_HOVER, TME_CANCEL; hoverMs HOVER_DEFAULT for the system's.
bool TrackMouse(WindowHandle window, uint32_t flags, uint32_t hoverMs);
uint32_t DoubleClickTime();

// ---- Focus and activation -----------------------------------------------------------------

// Sends WM_KILLFOCUS to the old focus (wParam: the new) and WM_SETFOCUS to the new (wParam:
// the old); returns the old focus.
WindowHandle SetKeyboardFocus(WindowHandle window);
WindowHandle KeyboardFocus();
WindowHandle ActiveWindow();
// Activates a top-level window (WM_NCACTIVATE, WM_ACTIVATE); returns the previous one.
WindowHandle ActivateWindow(WindowHandle window);
// Makes the top-level window holding window the one the system's keys go to, when it is not
// already (SetForegroundWindow); false when the system refused.
bool BringToForeground(WindowHandle window);

// ---- Cursor -------------------------------------------------------------------------------

// A shared system cursor (IDC_ values); never destroyed.
CursorHandle SystemCursor(uint32_t id);
// A cursor from 32-bit premultiplied pixels (0xAARRGGBB, rows top-down).
CursorHandle CreateCursorFromPixels(int32_t width, int32_t height, int32_t hotX, int32_t hotY, const uint32_t* pixels);
void DestroyCursorHandle(CursorHandle cursor);
// What a cursor made from pixels shows: its size, hotspot and pixels as made.
struct CursorImage {
  int32_t Width = 0, Height = 0, HotX = 0, HotY = 0;
  std::vector<uint32_t> Pixels;  // 0xAARRGGBB, rows top-down
};
// False for a system cursor or a handle that is no cursor.
bool ReadCursorImage(CursorHandle cursor, CursorImage& image);
// Returns the previous shape.
CursorHandle SetCursorShape(CursorHandle cursor);
CursorHandle CursorShape();
// ShowCursor: raises (show) or lowers the display count and returns it; shown while >= 0.
int32_t ShowCursorCount(bool show);

// The thread's caret (CreateCaret and friends): one per thread, in the window that made it,
// made hidden and shown while it has been shown as often as hidden. Each call fails (false)
// when the thread has no caret.
bool CreateWindowCaret(WindowHandle window, int32_t width, int32_t height);
bool DestroyWindowCaret();
bool HideWindowCaret();  // wherever the thread's caret is (HideCaret of no window)
bool ShowWindowCaret();
// False when the position cannot be read.
bool CursorPosition(Point& screen);
bool SetCursorPosition(Point screen);
// Physical coordinates of a point of a top-level window's logical space (identity when the
// process is density aware or the platform has no such query).
bool LogicalToPhysical(WindowHandle window, Point& p);
// The other way: logical coordinates of a physical point (touch input is physical).
bool PhysicalToLogical(WindowHandle window, Point& p);
// ClipCursor: null frees the cursor. CursorClip reports the clip (the whole screen when free).
bool ClipCursorTo(const Rect* screen);
bool CursorClip(Rect& screen);

// ---- Keyboard -----------------------------------------------------------------------------

// GetKeyState: the high bit (the value is negative) while down; bit 0 toggles per press.
int16_t KeyState(uint32_t virtualKey);
// GetAsyncKeyState: the high bit while physically down now.
int16_t AsyncKeyState(uint32_t virtualKey);

// ---- Synthesised input (SendInput) ---------------------------------------------------------
// Goes through the system's input path as real input would: the messages arrive through the
// queue at the window under the cursor (or the capture) and at the focus.

enum class MouseButton { Left, Right, Middle, X1, X2 };
bool SendMouseMove(Point screen);
bool SendMouseButton(MouseButton button, bool down);
bool SendMouseWheel(int32_t delta);
bool SendKey(uint32_t virtualKey, bool down);

// One finger of a frame of touch input (InjectTouchInput), at a screen pixel. A finger stays
// with the window under its touch-down until it lifts; a window registered for touch
// (RegisterTouch) gets the frame's fingers on it as WM_TOUCH, and the system makes mouse
// input of the first finger down, marked as made from touch (PointerOriginOf).
enum class TouchAction { Down, Move, Up };
struct TouchContactInput {
  uint32_t Id = 0;  // the caller's finger number
  Point Screen;
  TouchAction Action = TouchAction::Move;
};
// Whether the platform can inject touch (the injection functions are looked up by name).
bool TouchInjectionPresent();
// One frame: a down for a finger already down, or a move or up of one that is not, fails the
// whole frame; so does a platform without touch injection.
bool SendTouchContacts(const std::vector<TouchContactInput>& contacts);

// ---- Monitors -----------------------------------------------------------------------------

using MonitorHandle = void*;
struct MonitorInfo {
  Rect Bounds;
  Rect WorkArea;  // without the task bar and docked bars
  bool Primary = false;
  uint32_t DpiX = 96, DpiY = 96;      // effective density
  uint32_t RawDpiX = 0, RawDpiY = 0;  // physical density; 0 when unknown
};
std::vector<MonitorHandle> Monitors();  // the primary one first
// flags MONITOR_DEFAULTTONULL, ..._TOPRIMARY, ..._TONEAREST.
MonitorHandle MonitorAtPoint(Point screen, uint32_t flags);
MonitorHandle MonitorOfWindow(WindowHandle window, uint32_t flags);
bool ReadMonitorInfo(MonitorHandle monitor, MonitorInfo& info);
// The primary work area (SystemParametersInfo SPI_GETWORKAREA).
Rect PrimaryWorkArea();
int32_t SystemMetric(int32_t index);

// ---- Touch --------------------------------------------------------------------------------

// One touch contact as the platform reports it (TOUCHINPUT): hundredths of a screen pixel.
struct TouchInput {
  int32_t X = 0, Y = 0;
  void* Source = nullptr;
  uint32_t Id = 0;
  uint32_t Flags = 0;  // TOUCHEVENTF_
  uint32_t Mask = 0;
  uint32_t Time = 0;
  uintptr_t ExtraInfo = 0;
  uint32_t ContactX = 0, ContactY = 0;
};
// The touch functions are looked up by name (read inputs, close the handle, register,
// unregister, query); registration counts as missing unless all of them exist.
bool TouchFunctionsPresent();
bool RegisterTouch(WindowHandle window, uint32_t flags);
bool UnregisterTouch(WindowHandle window);
bool IsTouchRegistered(WindowHandle window, uint32_t* flags = nullptr);
// Reads the contacts of a WM_TOUCH message (count in the low word of wParam, handle in lParam).
bool ReadTouchInputs(intptr_t touchHandle, uint32_t count, TouchInput* inputs);
bool CloseTouchHandle(intptr_t touchHandle);

// ---- Touch hit testing --------------------------------------------------------------------
// A registered window is asked (WM_TOUCHHITTESTING, lParam points to the input) which of its
// targets a touch meant; it scores candidate rectangles and answers with the best one.

// TOUCH_HIT_TESTING_INPUT: screen pixels.
struct TouchHitTestInput {
  uint32_t PointerId = 0;
  Point At;
  Rect BoundingBox;  // the touch's contact area
  Rect NonOccludedBoundingBox;
  uint32_t Orientation = 0;
};
// TOUCH_HIT_TESTING_PROXIMITY_EVALUATION: 0 (on target) .. TOUCH_HIT_TESTING_PROXIMITY_FARTHEST.
struct ProximityEvaluation {
  uint16_t Score = 0;
  Point Adjusted;  // where the touch lands on the target
};
// value: TOUCH_HIT_TESTING_DEFAULT, _CLIENT or _NONE. False where the platform has no touch
// hit testing.
bool RegisterTouchHitTesting(WindowHandle window, uint32_t value);
// EvaluateProximityToRect, looked up by name: false where it is missing (Wine has none).
bool EvaluateProximity(const Rect& target, const TouchHitTestInput& input, ProximityEvaluation& result);
// The answer to WM_TOUCHHITTESTING for an evaluation.
intptr_t PackProximityEvaluation(const TouchHitTestInput& input, const ProximityEvaluation& evaluation);

// ---- Gestures -----------------------------------------------------------------------------
// When fingers touch down the system sends the window under them WM_GESTURENOTIFY (lParam
// points to a GestureNotify), so that it can say which gestures it wants (ConfigureGestures);
// then each step of a recognised gesture arrives as WM_GESTURE (lParam: the step's handle).
// A window that handles a step closes the handle; the default handling closes it otherwise.
// The functions are looked up by name: where they are missing reading and configuring fail.

// GESTURENOTIFYSTRUCT.
struct GestureNotify {
  uint32_t Size = 0;
  uint32_t Flags = 0;
  WindowHandle Target = nullptr;
  int16_t X = 0, Y = 0;  // screen
  uint32_t InstanceId = 0;
};
// One step (GESTUREINFO): identifier GID_, flags GF_, where (screen), and the argument whose
// meaning depends on the gesture (zoom and two-finger tap: the distance between the fingers;
// rotate: the packed angle; pan with GF_INERTIA: the inertia vector in the low 32 bits).
struct GestureInfo {
  uint32_t Flags = 0;
  uint32_t Id = 0;
  WindowHandle Target = nullptr;
  Point Location;
  uint32_t InstanceId = 0, SequenceId = 0;
  uint64_t Arguments = 0;
};
bool ReadGestureInfo(intptr_t gestureHandle, GestureInfo& info);
bool CloseGestureInfo(intptr_t gestureHandle);
// GESTURECONFIG: for one identifier (0: all of them) the GC_ bits wanted and blocked.
struct GestureConfig {
  uint32_t Id = 0;
  uint32_t Want = 0;
  uint32_t Block = 0;
};
// SetGestureConfig for the window's gestures from now on.
bool ConfigureGestures(WindowHandle window, const std::vector<GestureConfig>& configs);

// ---- Dropped files ------------------------------------------------------------------------
// A window that accepts dropped files (WS_EX_ACCEPTFILES) is posted WM_DROPFILES when files
// from the shell are dropped on it; wParam is the drop's handle.

// DragAcceptFiles. False when the window is gone or the platform has no shell drop.
bool AcceptDroppedFiles(WindowHandle window, bool accept);
// The names the drop of a WM_DROPFILES carries (DragQueryFile), and the drop freed
// (DragFinish): call it once for every such message, whether the names are wanted or not.
std::vector<std::u16string> ReadDroppedFiles(uintptr_t drop);

// ---- Thread hooks -------------------------------------------------------------------------
// Routines with a context, like CreateQueueTimer; they must not throw.

using HookHandle = void*;
// Before every sent message reaches a procedure (WH_CALLWNDPROC).
using CallHookRoutine = void (*)(void* context, WindowHandle window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam) noexcept;
// Before a mouse message is taken from the queue (WH_MOUSE); returning true discards it.
using MouseHookRoutine = bool (*)(void* context, uint32_t message, Point screen, WindowHandle window,
                                  int32_t hitTest) noexcept;
HookHandle HookSentMessages(CallHookRoutine routine, void* context);
HookHandle HookMouseMessages(MouseHookRoutine routine, void* context);
void Unhook(HookHandle hook);

}  // namespace zelko::platform
