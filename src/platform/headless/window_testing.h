#pragma once
// Controls of the headless desktop for tests: its monitors, the virtual screen that composes
// the top-level windows, and the virtual mouse and keyboard. Input goes into the one message
// queue as the system's input would and is delivered by the loop (DeliverMessages,
// AdvanceClock of timer_testing.h, or the loop pieces of window.h); message times come from
// the test clock.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/region.h"
#include "platform/window.h"

namespace zelko::platform::headless {

struct VirtualMonitor {
  Rect Bounds;
  Rect WorkArea;
  uint32_t Dpi = 96;                    // effective density
  uint32_t RawDpiX = 96, RawDpiY = 96;  // physical density
};
// The default desktop: one 1920 x 1080 monitor at 96 dpi with a 40-pixel task bar at the bottom.
std::vector<VirtualMonitor> DefaultMonitors();
// The first monitor is the primary one; empty is refused (there is always a monitor).
void SetMonitors(const std::vector<VirtualMonitor>& monitors);
// A single default-sized monitor at `ppi`, answered alike by every density query (the
// screen's, the monitor's effective and raw ones), as a real display at that density is.
void SetUniformDensity(uint32_t ppi);

// Destroys every window and class, empties the queue and puts back the default monitors, the
// cursor at (0, 0), all keys and buttons up, no capture, focus or activation, no hooks.
void ResetDesktop();

// ---- Virtual screen -------------------------------------------------------------------------

struct ScreenImage {
  Rect Bounds;                   // the part of the desktop captured
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB, rows top-down, Bounds.Width() per row
  uint32_t At(int32_t x, int32_t y) const {
    return Pixels[static_cast<size_t>(y - Bounds.Top) * Bounds.Width() + (x - Bounds.Left)];
  }
};
// The visible top-level windows composed bottom to top over the desktop colour, each with the
// pixels its windows painted (layered windows blended with their opacity). area null: the
// bounds of all monitors.
ScreenImage CaptureScreen(const Rect* area = nullptr);
inline constexpr uint32_t kDesktopColor = 0x00204060;

// ---- Virtual mouse and keyboard -------------------------------------------------------------
// The same as SendMouseMove & co. of window.h, with the positions in screen pixels.

void MoveMouse(Point screen);
void PressButton(MouseButton button);
void ReleaseButton(MouseButton button);
void Click(MouseButton button);  // press and release
void TurnWheel(int32_t delta);   // WHEEL_DELTA per notch, positive away from the user
void PressKey(uint32_t virtualKey);
void ReleaseKey(uint32_t virtualKey);
void TypeKey(uint32_t virtualKey);  // press and release
// The extra information input sent from now on carries (SendInput's dwExtraInfo), such as
// the signature of mouse input the system makes from touch: 0xFF515780 touch, 0xFF515700 pen.
void SetInputExtraInfo(uintptr_t extraInfo);

// Posts WM_TOUCH to the window, as a touch screen would: the contacts are read back through
// ReadTouchInputs with the message's handle until CloseTouchHandle. False when the window is
// gone or not registered for touch.
bool InjectTouch(WindowHandle window, const std::vector<TouchInput>& contacts);
size_t OpenTouchHandles();

// A gesture as the system's gesture engine reports it: sends WM_GESTURENOTIFY to the window at
// the first step's location (as when the fingers touch down), then posts WM_GESTURE for each
// step the window's gesture configuration lets through (GID_BEGIN and GID_END always), to be
// read back through ReadGestureInfo with the message's handle until CloseGestureInfo. Returns
// how many were posted: 0 when the window is gone, the gesture functions are missing, or the
// window is registered for raw touch (as on Windows, it gets WM_TOUCH instead).
size_t InjectGesture(WindowHandle window, const std::vector<GestureInfo>& steps);
size_t OpenGestureHandles();
// What ConfigureGestures left for a gesture identifier, or the system's default for it.
GestureConfig GestureConfigOf(WindowHandle window, uint32_t id);

// Posts WM_DROPFILES to the window, as the shell does when files are dropped on it: the names
// are read back through ReadDroppedFiles with the message's drop handle, once. False when the
// window is gone, does not accept dropped files, or there are no files.
bool DropFiles(WindowHandle window, const std::vector<std::u16string>& files);
size_t OpenDrops();  // drops not read yet

// The touch hardware the desktop reports through SystemMetric, and whether it has the touch
// functions at all (without them registering, reading and closing fail). ResetDesktop puts
// back what Wine reports: no digitizer, every metric 0, the functions present.
struct VirtualTouchHardware {
  int32_t Digitizer = 0;        // SM_DIGITIZER, NID_ bits
  int32_t MaximumTouches = 0;   // SM_MAXIMUMTOUCHES
  int32_t TabletPC = 0;         // SM_TABLETPC
  int32_t SlateModeMetric = 0;  // SM_CONVERTIBLESLATEMODE: 0 in slate mode, else laptop mode
  int32_t Docked = 0;           // SM_SYSTEMDOCKED
  bool FunctionsPresent = true;
  // Proximity evaluation is missing, as under Wine, unless a test asks for the stand-in:
  // score 0 inside the target, else the distance to it in pixels (at most 4095); the adjusted
  // point is the target's nearest point.
  bool ProximityEvaluation = false;
  // The gesture functions (reading a step, closing its handle, configuring a window).
  bool GestureFunctions = true;
  // Touch injection (SendTouchContacts), which Wine lacks. The desktop makes no gestures of
  // injected fingers: tests inject the gesture steps themselves (InjectGesture).
  bool Injection = true;
};
void SetTouchHardware(const VirtualTouchHardware& hardware);
// The registration of RegisterTouchHitTesting (TOUCH_HIT_TESTING_DEFAULT when none).
uint32_t TouchHitTestingOf(WindowHandle window);
// Reads back what PackProximityEvaluation packed for an input.
ProximityEvaluation UnpackProximityEvaluation(const TouchHitTestInput& input, intptr_t packed);

// ---- Looking inside ------------------------------------------------------------------------

// Whether the thread's caret is there and shown.
bool CaretShown();

size_t WindowCount();  // every live window, message-only windows included
// Messages waiting in the queue: posted and input; paint and timers are not counted.
size_t QueuedMessageCount();

}  // namespace zelko::platform::headless
