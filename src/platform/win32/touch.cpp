// Touch, touch hit testing and gestures of the Win32 window layer; the functions are looked
// up by name (older systems and Wine lack some).
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_support.h"
#include "platform/window.h"

namespace zelko::platform {

// ---- Touch, looked up by name ----

namespace {
// The touch routines of user32, used as a set: if one is missing, All() is false and the functions
// below report failure without calling the others.
struct TouchFunctions {
  BOOL(WINAPI* Read)(HANDLE, UINT, void*, int) = nullptr;
  BOOL(WINAPI* Close)(HANDLE) = nullptr;
  BOOL(WINAPI* Register)(HWND, ULONG) = nullptr;
  BOOL(WINAPI* Unregister)(HWND) = nullptr;
  BOOL(WINAPI* Query)(HWND, ULONG*) = nullptr;
  bool All() const { return Read && Close && Register && Unregister && Query; }
};
// Resolved on the first call and kept; a routine missing then stays null for the life of the
// module.
const TouchFunctions& Touch() {
  static const TouchFunctions t = [] {
    TouchFunctions f;
    f.Read = Lookup<decltype(f.Read)>("user32.dll", "GetTouchInputInfo");
    f.Close = Lookup<decltype(f.Close)>("user32.dll", "CloseTouchInputHandle");
    f.Register = Lookup<decltype(f.Register)>("user32.dll", "RegisterTouchWindow");
    f.Unregister = Lookup<decltype(f.Unregister)>("user32.dll", "UnregisterTouchWindow");
    f.Query = Lookup<decltype(f.Query)>("user32.dll", "IsTouchWindow");
    return f;
  }();
  return t;
}
// The system writes straight into the caller's TouchInput array, so the two types must have the
// same size.
static_assert(sizeof(TouchInput) == sizeof(TOUCHINPUT), "TouchInput is TOUCHINPUT");
}  // namespace

bool TouchFunctionsPresent() { return Touch().All(); }
// False covers both a system without the touch routines and a refused registration.
bool RegisterTouch(WindowHandle window, uint32_t flags) {
  return Touch().All() && Touch().Register(Hwnd(window), flags);
}
bool UnregisterTouch(WindowHandle window) { return Touch().All() && Touch().Unregister(Hwnd(window)); }

bool IsTouchRegistered(WindowHandle window, uint32_t* flags) {
  ULONG f = 0;
  if (!Touch().All() || !Touch().Query(Hwnd(window), &f)) return false;
  // The flags are optional and are written only when the window is registered.
  if (flags) *flags = f;
  return true;
}

// The array must have room for count entries. The handle stays open after the read, so
// CloseTouchHandle is still needed.
bool ReadTouchInputs(intptr_t touchHandle, uint32_t count, TouchInput* inputs) {
  return Touch().All() &&
         Touch().Read(reinterpret_cast<HANDLE>(touchHandle), count, inputs, static_cast<int>(sizeof(TouchInput)));
}

bool CloseTouchHandle(intptr_t touchHandle) {
  return Touch().All() && Touch().Close(reinterpret_cast<HANDLE>(touchHandle));
}

// ---- Touch hit testing, looked up by name ----

namespace {
// The structures below are passed to the system by a pointer cast, not copied. Equal sizes alone
// would not show a moved field, so the offsets of some fields are compared as well.
static_assert(sizeof(TouchHitTestInput) == sizeof(TOUCH_HIT_TESTING_INPUT),
              "TouchHitTestInput is TOUCH_HIT_TESTING_INPUT");
static_assert(offsetof(TouchHitTestInput, NonOccludedBoundingBox) ==
              offsetof(TOUCH_HIT_TESTING_INPUT, nonOccludedBoundingBox));
static_assert(offsetof(TouchHitTestInput, Orientation) == offsetof(TOUCH_HIT_TESTING_INPUT, orientation));
static_assert(sizeof(ProximityEvaluation) == sizeof(TOUCH_HIT_TESTING_PROXIMITY_EVALUATION));
static_assert(offsetof(ProximityEvaluation, Adjusted) ==
              offsetof(TOUCH_HIT_TESTING_PROXIMITY_EVALUATION, adjustedPoint));
}  // namespace

// The lookup runs on the first call only, and a missing routine makes this and each later call
// return false.
bool RegisterTouchHitTesting(WindowHandle window, uint32_t value) {
  using Fn = BOOL(WINAPI*)(HWND, ULONG);
  static const Fn fn = Lookup<Fn>("user32.dll", "RegisterTouchHitTestingWindow");
  return fn && fn(Hwnd(window), value);
}

bool EvaluateProximity(const Rect& target, const TouchHitTestInput& input, ProximityEvaluation& result) {
  using Fn = BOOL(WINAPI*)(const RECT*, const TOUCH_HIT_TESTING_INPUT*, TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*);
  static const Fn fn = Lookup<Fn>("user32.dll", "EvaluateProximityToRect");
  // The rectangle is copied field by field, while input and result go through as they are, resting
  // on the layout checks above.
  const RECT r{target.Left, target.Top, target.Right, target.Bottom};
  return fn && fn(&r, reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(&input),
                  reinterpret_cast<TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*>(&result));
}

// The packed value is what a window procedure returns for WM_TOUCHHITTESTING. Without the routine
// it is 0.
intptr_t PackProximityEvaluation(const TouchHitTestInput& input, const ProximityEvaluation& evaluation) {
  using Fn = LRESULT(WINAPI*)(const TOUCH_HIT_TESTING_INPUT*, const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*);
  static const Fn fn = Lookup<Fn>("user32.dll", "PackTouchHitTestingProximityEvaluation");
  if (!fn) return 0;
  return fn(reinterpret_cast<const TOUCH_HIT_TESTING_INPUT*>(&input),
            reinterpret_cast<const TOUCH_HIT_TESTING_PROXIMITY_EVALUATION*>(&evaluation));
}

// ---- Gestures, looked up by name ----

namespace {
// Size and offsets are both pinned, so that a pointer to the system's structure can be read as a
// GestureNotify.
static_assert(sizeof(GestureNotify) == sizeof(GESTURENOTIFYSTRUCT), "GestureNotify is GESTURENOTIFYSTRUCT");
static_assert(offsetof(GestureNotify, Target) == offsetof(GESTURENOTIFYSTRUCT, hwndTarget));
static_assert(offsetof(GestureNotify, X) == offsetof(GESTURENOTIFYSTRUCT, ptsLocation));
static_assert(offsetof(GestureNotify, InstanceId) == offsetof(GESTURENOTIFYSTRUCT, dwInstanceID));
// Size is the only thing compared here; ConfigureGestures copies the entries field by field and
// does not depend on the layout.
static_assert(sizeof(GestureConfig) == sizeof(GESTURECONFIG), "GestureConfig is GESTURECONFIG");
}  // namespace

bool ReadGestureInfo(intptr_t gestureHandle, GestureInfo& info) {
  using Fn = BOOL(WINAPI*)(HGESTUREINFO, PGESTUREINFO);
  static const Fn fn = Lookup<Fn>("user32.dll", "GetGestureInfo");
  GESTUREINFO gi{};
  // The system checks this size before it fills the structure, so it must be set before the call.
  gi.cbSize = sizeof gi;
  // On failure info is left unchanged. On success the handle is still open, and CloseGestureInfo
  // releases it.
  if (!fn || !fn(reinterpret_cast<HGESTUREINFO>(gestureHandle), &gi)) return false;
  info.Flags = gi.dwFlags;
  info.Id = gi.dwID;
  info.Target = gi.hwndTarget;
  // The system gives the location in 16-bit coordinates, which are widened here with their sign,
  // so a point left of the primary monitor stays negative.
  info.Location = {gi.ptsLocation.x, gi.ptsLocation.y};
  info.InstanceId = gi.dwInstanceID;
  info.SequenceId = gi.dwSequenceID;
  info.Arguments = gi.ullArguments;
  return true;
}

bool CloseGestureInfo(intptr_t gestureHandle) {
  using Fn = BOOL(WINAPI*)(HGESTUREINFO);
  static const Fn fn = Lookup<Fn>("user32.dll", "CloseGestureInfoHandle");
  return fn && fn(reinterpret_cast<HGESTUREINFO>(gestureHandle));
}

// An empty list is refused before the system is asked, and gives the same false as a missing
// routine or a failed call.
bool ConfigureGestures(WindowHandle window, const std::vector<GestureConfig>& configs) {
  using Fn = BOOL(WINAPI*)(HWND, DWORD, UINT, PGESTURECONFIG, UINT);
  static const Fn fn = Lookup<Fn>("user32.dll", "SetGestureConfig");
  if (!fn || configs.empty()) return false;
  std::vector<GESTURECONFIG> c;
  // The order Id, Want, Block follows the members of GESTURECONFIG: the gesture, what to turn on
  // and what to turn off. Swapping the last two would reverse the request.
  for (const GestureConfig& g : configs) c.push_back({g.Id, g.Want, g.Block});
  // The size of one entry goes along with the count, so the system can step through the array.
  return fn(Hwnd(window), 0, static_cast<UINT>(c.size()), c.data(), sizeof(GESTURECONFIG));
}

}  // namespace zelko::platform
