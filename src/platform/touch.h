#pragma once
// Touch input, touch hit testing and gestures of the window layer. Interface thread only.
#include <cstdint>
#include <vector>

#include "base/abi.h"
#include "platform/region.h"

namespace zelko::platform {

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

}  // namespace zelko::platform
