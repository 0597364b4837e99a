// Both builds, on real windows (the Win32 build needs a display): the engine on the
// platform's own touch functions. Under Wine they are stubs: windows are not registered,
// nothing can be read, and a touch message that arrives anyway changes nothing.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif
#include "services/touch_caps.h"
#include "services/touch_hit_test.h"
#include "touch_fixture.h"

namespace zelko::touch_testing {
namespace {

TEST(TouchOnWindows, registration_follows_the_platform_and_an_unreadable_message_changes_nothing) {
#if !defined(_WIN32)
  p::headless::ResetDesktop();
#endif
  {
    TouchScene scene;
    ASSERT_NE(scene.Panel, nullptr) << "no display for real windows";
    TouchKnob* knob = scene.Add(10, 10, 46, 40);
    ASSERT_TRUE(scene.Panel->HandleAllocated());
    const bool registered = p::IsTouchRegistered(scene.Panel->Handle());
    EXPECT_EQ(scene.Panel->Registered, registered);
    EXPECT_EQ(TouchCapabilities().RegistrationAvailable, p::TouchFunctionsPresent());
    // A touch message whose inputs cannot be read: the engine stops and the window's
    // default handling still runs.
    p::SendWindowMessage(scene.Panel->Handle(), p::WM_TOUCH, 2, 0x5A5A);
    EXPECT_TRUE(knob->Calls.empty());
    EXPECT_TRUE(TouchEngine()->Contacts().empty());
    EXPECT_EQ(scene.Panel->DefaultTouchMessages, 1);
  }
  FinalizeTouchEngine();
}

// A scene on a fresh desktop that ends the touch engine after itself.
struct DesktopAndEngine {
  DesktopAndEngine() {
#if !defined(_WIN32)
    p::headless::ResetDesktop();
#endif
  }
  ~DesktopAndEngine() { FinalizeTouchEngine(); }
};
struct FreshScene : DesktopAndEngine, TouchScene {};

TEST(TouchOnWindows, a_gesture_step_the_platform_cannot_read_goes_to_the_default_handling) {
  FreshScene scene;
  ASSERT_NE(scene.Panel, nullptr) << "no display for real windows";
  scene.Panel->Touch.InteractiveGestures = {vcl::igZoom};
  int seen = 0;
  scene.Panel->OnGesture = [&](vcl::TObject*, const vcl::TGestureEventInfo&, bool& handled) {
    ++seen;
    handled = true;
  };
  const WindowHandle h = scene.Panel->Handle();
  // The notification configures what it can (under Wine the call is a stub); nothing breaks.
  p::GestureNotify n;
  n.Size = sizeof n;
  n.Target = h;
  p::SendWindowMessage(h, p::WM_GESTURENOTIFY, 0, reinterpret_cast<intptr_t>(&n));
  p::GestureInfo info;
  EXPECT_FALSE(p::ReadGestureInfo(0x5A5A, info));
  EXPECT_EQ(p::SendWindowMessage(h, p::WM_GESTURE, p::GID_ZOOM, 0x5A5A), 0);
  EXPECT_EQ(seen, 0);
}

TEST(TouchOnWindows, a_machine_without_digitizer_has_touch_level_0) {
  if (p::SystemMetric(p::SM_DIGITIZER) != 0) GTEST_SKIP() << "this machine has a digitizer";
  const TTouchCapabilities caps = DetectTouchCapabilities();
  EXPECT_EQ(caps.TouchLevel, p::SystemMetric(p::SM_TABLETPC) ? 1 : 0);
  EXPECT_FALSE(caps.IntegratedTouch);
  EXPECT_FALSE(caps.Pen);
}

TEST(TouchOnWindows, the_hit_test_answers_exactly_where_the_platform_evaluates_proximity) {
  p::TouchHitTestInput request;
  request.At = {100, 100};
  request.BoundingBox = request.NonOccludedBoundingBox = {90, 90, 110, 110};
  const p::Rect near{95, 95, 105, 105};
  p::ProximityEvaluation e;
  const bool evaluates = p::EvaluateProximity(near, request, e);  // Wine: missing
  EXPECT_EQ(AnswerTouchHitTest(reinterpret_cast<intptr_t>(&request), {near}).has_value(), evaluates);
}

}  // namespace
}  // namespace zelko::touch_testing
