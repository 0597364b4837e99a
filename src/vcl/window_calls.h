#pragma once
// The controls' side of the platform's window layer: vcl's types in, the platform's out.
// Nothing here holds state; every call is one call of the window layer.
#include <cstdint>
#include <vector>

#include "base/abi.h"
#include "vcl/types.h"

namespace zelko::vcl {
struct TCreateParams;
struct TMsg;
}  // namespace zelko::vcl

namespace zelko::vcl::window_calls {

using Procedure = intptr_t (*)(void* context, WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

WindowHandle Create(const TCreateParams& params, Procedure procedure, void* context);
void Destroy(WindowHandle window);
intptr_t DefaultProcedure(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

void SetParent(WindowHandle window, WindowHandle parent);
WindowHandle ParentOf(WindowHandle window);
void SetBounds(WindowHandle window, const TRect& bounds);
void Show(WindowHandle window, bool visible);  // never activates
bool IsVisible(WindowHandle window);
bool Exists(WindowHandle window);
void Enable(WindowHandle window, bool enabled);
bool IsEnabled(WindowHandle window);
// The calling thread's top-level windows.
std::vector<WindowHandle> ThreadWindows();
void SetZOrder(WindowHandle window, bool top);
TPoint ClientToScreen(WindowHandle window, TPoint p);
WindowHandle WindowFromPoint(TPoint screen);

void Invalidate(WindowHandle window, const TRect* rect);  // null: everything
void UpdateNow(WindowHandle window);
// Begins painting the window's invalid area and ends it when it goes.
class PaintScope {
 public:
  explicit PaintScope(WindowHandle window);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  void* DC() const { return Dc; }
  const TRect& Area() const { return AreaValue; }

 private:
  WindowHandle Window;
  void* Dc = nullptr;
  void* State = nullptr;
  TRect AreaValue;
};

void SetFocus(WindowHandle window);
WindowHandle GetFocus();
WindowHandle ActiveWindow();
void SetActiveWindow(WindowHandle window);
void SetCapture(WindowHandle window);
void ReleaseCapture();
void TrackMouseLeave(WindowHandle window);
TPoint CursorPos();
// Whether the window is the one the pointer is over (not one of its children).
bool PointerOver(WindowHandle window);
// Shows the cursor of that number (Screen().Cursors).
void SetCursorShape(TCursor cursor);
// The system's cursor for a number: the arrow for numbers it does not know.
void* SystemCursorHandle(TCursor cursor);
TShiftState KeyboardShift();
// ssTouch or ssPen when the last input message was made by the system from touch or pen.
TShiftState PointerOriginShift();

// One message of the calling thread's queue, taken off it; false when none waits.
bool TakeMessage(TMsg& msg);
// Sleeps until a message arrives (the headless backend runs its clock to the next event);
// false when none ever can (headless only).
bool WaitMessage();
void DispatchMessage(const TMsg& msg);
void PostQuit(int32_t exitCode);

}  // namespace zelko::vcl::window_calls
