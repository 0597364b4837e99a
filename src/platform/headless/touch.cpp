// Touch, touch hit testing and gestures of the headless window layer: the functions, and a
// device only when a test sets one.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/headless/window_world.h"
#include "platform/messages.h"

namespace zelko::platform {

using namespace headless::world;

// ---- Touch: the functions, and a device only when a test sets one ----

bool TouchFunctionsPresent() { return TheDesktop().Touch.FunctionsPresent; }

bool RegisterTouch(WindowHandle window, uint32_t flags) {
  Win* w = LiveWin(window);
  if (!w || !TouchFunctionsPresent()) return false;
  w->TouchRegistered = true;
  w->TouchFlags = flags;
  return true;
}

bool UnregisterTouch(WindowHandle window) {
  Win* w = LiveWin(window);
  if (!w || !w->TouchRegistered) return false;
  w->TouchRegistered = false;
  return true;
}

bool IsTouchRegistered(WindowHandle window, uint32_t* flags) {
  Win* w = LiveWin(window);
  if (!w || !w->TouchRegistered) return false;
  if (flags) *flags = w->TouchFlags;
  return true;
}

namespace headless::world {
std::map<intptr_t, std::vector<TouchInput>>& TouchHandles() {
  static auto& handles = *new std::map<intptr_t, std::vector<TouchInput>>;
  return handles;
}

void PostTouch(Win* w, const std::vector<TouchInput>& contacts) {
  static intptr_t next = 0x1000;
  const intptr_t handle = next++;
  TouchHandles()[handle] = contacts;
  Post(w, WM_TOUCH, contacts.size() & 0xFFFF, handle);
}

// The mouse input Windows makes of the primary finger, marked as made from touch.
void EmulateMouse(const TouchContactInput& c) {
  auto& d = TheDesktop();
  const uintptr_t saved = d.InputExtraInfo;
  d.InputExtraInfo = 0xFF515780;
  SendMouseMove(c.Screen);
  if (c.Action != TouchAction::Move) SendMouseButton(MouseButton::Left, c.Action == TouchAction::Down);
  d.InputExtraInfo = saved;
}
}  // namespace headless::world

bool ReadTouchInputs(intptr_t touchHandle, uint32_t count, TouchInput* inputs) {
  if (!TouchFunctionsPresent()) return false;
  auto it = TouchHandles().find(touchHandle);
  if (it == TouchHandles().end() || !inputs || count > it->second.size()) return false;
  std::copy_n(it->second.begin(), count, inputs);
  return true;
}

bool CloseTouchHandle(intptr_t touchHandle) { return TouchFunctionsPresent() && TouchHandles().erase(touchHandle) > 0; }

// ---- Touch hit testing ----

bool RegisterTouchHitTesting(WindowHandle window, uint32_t value) {
  Win* w = LiveWin(window);
  if (!w || value > TOUCH_HIT_TESTING_NONE) return false;
  w->TouchHitTesting = value;
  return true;
}

bool EvaluateProximity(const Rect& target, const TouchHitTestInput& input, ProximityEvaluation& result) {
  if (!TheDesktop().Touch.ProximityEvaluation) return false;
  const Point near{std::clamp(input.At.X, target.Left, std::max(target.Left, target.Right - 1)),
                   std::clamp(input.At.Y, target.Top, std::max(target.Top, target.Bottom - 1))};
  const double distance = std::hypot(double(near.X - input.At.X), double(near.Y - input.At.Y));
  result.Score = static_cast<uint16_t>(std::min<double>(std::ceil(distance), TOUCH_HIT_TESTING_PROXIMITY_FARTHEST));
  result.Adjusted = near;
  return true;
}

// The score in bits 20 and up, the adjusted point's offset from the touch (-512..511) below.
intptr_t PackProximityEvaluation(const TouchHitTestInput& input, const ProximityEvaluation& evaluation) {
  const auto field = [](int32_t offset) { return static_cast<intptr_t>(std::clamp(offset, -512, 511) & 0x3FF); };
  return (static_cast<intptr_t>(evaluation.Score) << 20) | (field(evaluation.Adjusted.X - input.At.X) << 10) |
         field(evaluation.Adjusted.Y - input.At.Y);
}

// ---- Gestures: the steps a test injected, by handle, until they are closed ----

namespace headless::world {
std::map<intptr_t, GestureInfo>& GestureHandles() {
  static auto& handles = *new std::map<intptr_t, GestureInfo>;
  return handles;
}

// The system's configuration of a window that never set one: rotate is off, pan goes with one
// finger vertically, in the gutter and with inertia.
GestureConfig DefaultGestureConfig(uint32_t id) {
  switch (id) {
    case GID_ROTATE:
      return {id, 0, GC_ROTATE};
    case GID_PAN:
      return {id, GC_PAN | GC_PAN_WITH_SINGLE_FINGER_VERTICALLY | GC_PAN_WITH_GUTTER | GC_PAN_WITH_INERTIA,
              GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY};
    default:
      return {id, GC_ALLGESTURES, 0};
  }
}
}  // namespace headless::world

bool ReadGestureInfo(intptr_t gestureHandle, GestureInfo& info) {
  if (!TheDesktop().Touch.GestureFunctions) return false;
  auto it = GestureHandles().find(gestureHandle);
  if (it == GestureHandles().end()) return false;
  info = it->second;
  return true;
}

bool CloseGestureInfo(intptr_t gestureHandle) {
  return TheDesktop().Touch.GestureFunctions && GestureHandles().erase(gestureHandle) > 0;
}

bool ConfigureGestures(WindowHandle window, const std::vector<GestureConfig>& configs) {
  Win* w = LiveWin(window);
  if (!w || !TheDesktop().Touch.GestureFunctions || configs.empty()) return false;
  for (const GestureConfig& c : configs) {
    if (c.Id > GID_PRESSANDTAP) return false;
    if (c.Id == 0) {
      // One entry for every gesture: all wanted or all blocked.
      for (uint32_t id = GID_ZOOM; id <= GID_PRESSANDTAP; ++id)
        w->Gestures[id] = {id, c.Want & GC_ALLGESTURES, c.Block & GC_ALLGESTURES};
    } else {
      w->Gestures[c.Id] = c;
    }
  }
  return true;
}

}  // namespace zelko::platform
