#pragma once
// Windows and messages of the interface thread: classes, the window tree, positions and
// z-order, the message queue and its loop pieces, mouse capture, focus, dropped files and
// thread hooks. Everything keeps Win32's meaning (and its message numbers, messages.h); the
// headless backend is one in-memory desktop whose input and clock tests drive
// (headless/window_testing.h). All of it belongs to the interface thread, except
// PostWindowMessage (timer_queue.h). The window layer's other concerns have headers of their
// own, included first so one include gives the whole layer: painting (window_paint.h), cursor,
// keyboard and synthesised input (input.h), monitors (monitors.h), touch and gestures
// (touch.h). Each backend has one file per header.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/abi.h"
#include "platform/input.h"
#include "platform/monitors.h"
#include "platform/region.h"
#include "platform/touch.h"
#include "platform/window_paint.h"

namespace zelko::platform {

// ---- Window procedures and classes --------------------------------------------------------

// A window's handler: returns the full message result (LRESULT). context is the one given
// when the window was created; it is already set for WM_NCCREATE and WM_CREATE.
using WindowProc = intptr_t (*)(void* context, WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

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
