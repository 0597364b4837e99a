// Until the window layer is merged: no windows are made.
#include "vcl/window_calls.h"

namespace zelko::vcl::window_calls {

WindowHandle Create(const TCreateParams&, Procedure, void*) { return nullptr; }
void Destroy(WindowHandle) {}
intptr_t DefaultProcedure(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
void SetParent(WindowHandle, WindowHandle) {}
WindowHandle ParentOf(WindowHandle) { return nullptr; }
void SetBounds(WindowHandle, const TRect&) {}
void Show(WindowHandle, bool) {}
bool IsVisible(WindowHandle) { return false; }
void Enable(WindowHandle, bool) {}
void SetZOrder(WindowHandle, bool) {}
TPoint ClientToScreen(WindowHandle, TPoint p) { return p; }
WindowHandle WindowFromPoint(TPoint) { return nullptr; }
void Invalidate(WindowHandle, const TRect*) {}
void UpdateNow(WindowHandle) {}
PaintScope::PaintScope(WindowHandle window) : Window(window) {}
PaintScope::~PaintScope() {}
void SetFocus(WindowHandle) {}
WindowHandle GetFocus() { return nullptr; }
WindowHandle ActiveWindow() { return nullptr; }
void SetActiveWindow(WindowHandle) {}
void SetCapture(WindowHandle) {}
void ReleaseCapture() {}
WindowHandle CaptureWindow() { return nullptr; }
void TrackMouseLeave(WindowHandle) {}
TPoint CursorPos() { return {}; }
void SetCursorShape(TCursor) {}
TShiftState KeyboardShift() { return {}; }
bool PostMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) { return false; }
intptr_t SendMessage(WindowHandle, uint32_t, uintptr_t, intptr_t) { return 0; }
bool TakeMessage(TMsg&) { return false; }
void WaitMessage() {}
void DispatchMessage(const TMsg&) {}
void PostQuit(int32_t) {}

}  // namespace zelko::vcl::window_calls
