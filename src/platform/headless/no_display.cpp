// Without an X11 presenter built in, the desktop stays headless: the display hooks answer no.
#include "platform/headless/desktop.h"

namespace zelko::platform {

namespace headless::desktop {
bool DisplayShown() { return false; }
void PumpDisplay() {}
void WaitForDisplay(std::optional<uint64_t>) {}
void WakeDisplay() {}
bool DisplayMouseMove(Point) { return false; }
bool DisplayMouseButton(MouseButton, bool) { return false; }
bool DisplayMouseWheel(int32_t) { return false; }
bool DisplayKey(uint32_t, bool) { return false; }
bool DisplayCursorPosition(Point&) { return false; }
}  // namespace headless::desktop

}  // namespace zelko::platform
