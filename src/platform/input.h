#pragma once
// Cursor, caret, key state and synthesised input of the window layer. Interface thread only.
#include <cstdint>
#include <vector>

#include "base/abi.h"
#include "platform/region.h"

namespace zelko::platform {

using CursorHandle = void*;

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
// Whether pointer or key input for the calling thread waits in its queue, not taken yet (input
// that a display server has not handed over yet is not known).
bool InputWaiting();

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

}  // namespace zelko::platform
