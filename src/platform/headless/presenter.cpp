// Without an X11 presenter built in, the desktop stays headless.
#include "platform/presenter.h"
#include "platform/headless/desktop.h"

namespace zelko::platform {

// Answers every presenter call with a refusal or nothing, and has the display hooks decline, so
// callers such as SendMouseMove fall back to the desktop's own input queue.
bool StartPresenter() { return false; }
bool PresenterActive() { return false; }
void StopPresenter() {}
// Not 0, which would be a valid descriptor.
int PresenterEventHandle() { return -1; }
void PumpPresenter() {}
bool EmbedInNativeWindow(WindowHandle, uint64_t) { return false; }
uint64_t NativeWindowOf(WindowHandle) { return 0; }

namespace headless::desktop {
bool DisplayShown() { return false; }
void PumpDisplay() {}
void WaitForDisplay(std::optional<uint64_t>) {}
void WakeDisplay() {}
bool DisplayMouseMove(Point) { return false; }
bool DisplayMouseButton(MouseButton, bool) { return false; }
bool DisplayMouseWheel(int32_t) { return false; }
bool DisplayKey(uint32_t, bool) { return false; }
// Leaves the point unset; CursorPosition then fills it from the desktop.
bool DisplayCursorPosition(Point&) { return false; }
}  // namespace headless::desktop

}  // namespace zelko::platform
