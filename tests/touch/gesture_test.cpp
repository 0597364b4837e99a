// Headless only: gestures injected into the headless desktop, as a touch screen's gesture
// engine would report them, reach the control under them that takes them.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/knob_engine.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "touch_fixture.h"

namespace zelko::touch_testing {
namespace {

namespace hl = platform::headless;
using vcl::TGestureEventInfo;

// The packed argument of a rotation by an angle (radians).
uint64_t RotateArgument(double angle) {
  constexpr double kPi = 3.14159265358979323846;
  return static_cast<uint64_t>(std::lround((angle + 2 * kPi) / (4 * kPi) * 65535.0));
}

struct GestureTest : ::testing::Test {
  void SetUp() override {
    hl::ResetDesktop();
    // Gesture messages reach only a window that is not registered for raw touch.
    Scene = std::make_unique<TouchScene>(false);
    ASSERT_TRUE(Scene->Panel && Scene->Panel->HandleAllocated());
    // The panel pans; its children pass what they do not take on to it.
    Scene->Panel->Touch.InteractiveGestures = {vcl::igPan};
    Scene->Panel->Touch.InteractiveGestureOptions = {vcl::igoPanSingleFingerHorizontal};
    Scene->Panel->OnGesture = [this](vcl::TObject*, const TGestureEventInfo& g, bool& handled) {
      PanelSaw.push_back(g);
      handled = true;
    };
    Knob = new controls::TCustomWheel(Scene->Panel);
    Knob->SetBounds(10, 10, 46, 40);
    Knob->SetParent(Scene->Panel);
    Knob->SetMax(1024);
    Knob->MoveSpeed = 16;
    Knob->SetValue(500);
    Knob->SetDefaultValue(205);
    Knob->OnRelease = [this](vcl::TObject*) { ++Releases; };
    Label = Scene->Add(100, 10, 40, 20);
    Closed = Scene->Add(200, 10, 40, 20);
    Closed->Touch.InteractiveGestureOptions = {};
  }
  void TearDown() override {
    Scene.reset();
    FinalizeTouchEngine();
    hl::ResetDesktop();
  }
  // A gesture of the given kind at panel points, one step per point; the first begins it and
  // the last ends it. Returns how many steps the configuration let through.
  size_t Gesture(uint32_t id, std::vector<std::pair<vcl::TPoint, uint64_t>> steps) {
    std::vector<p::GestureInfo> infos;
    for (size_t i = 0; i < steps.size(); ++i) {
      p::GestureInfo g;
      g.Id = id;
      g.Flags = (i == 0 ? p::GF_BEGIN : 0) | (i + 1 == steps.size() ? p::GF_END : 0);
      const vcl::TPoint s = Scene->Panel->ClientToScreen(steps[i].first);
      g.Location = {s.X, s.Y};
      g.Arguments = steps[i].second;
      infos.push_back(g);
    }
    const size_t posted = hl::InjectGesture(Scene->Panel->Handle(), infos);
    hl::DeliverMessages();
    EXPECT_EQ(hl::OpenGestureHandles(), 0u);  // handled or not, every step's handle is closed
    return posted;
  }
  std::unique_ptr<TouchScene> Scene;
  controls::TCustomWheel* Knob = nullptr;
  TouchKnob *Label = nullptr, *Closed = nullptr;
  std::vector<TGestureEventInfo> PanelSaw;
  int Releases = 0;
};

TEST_F(GestureTest, zoom_over_a_knob_turns_it_and_stays_with_it_when_the_centre_wanders_off) {
  EXPECT_EQ(Gesture(p::GID_ZOOM, {{{30, 30}, 100}, {{30, 30}, 120}, {{90, 30}, 140}}), 3u);
  EXPECT_EQ(Knob->Value(), 520);  // half the distance, one value a pixel
  EXPECT_EQ(Releases, 1);
  EXPECT_FALSE(Knob->Pressed);
  EXPECT_TRUE(PanelSaw.empty());
}

TEST_F(GestureTest, rotate_turns_the_knob_and_a_two_finger_tap_resets_it) {
  Gesture(p::GID_ROTATE, {{{30, 30}, RotateArgument(0)}, {{30, 30}, RotateArgument(-5.0 / 64)}});
  EXPECT_EQ(Knob->Value(), 505);
  Gesture(p::GID_TWOFINGERTAP, {{{30, 30}, 40}});
  EXPECT_EQ(Knob->Value(), 205);
}

TEST_F(GestureTest, notification_asks_for_the_gestures_some_control_on_the_way_up_takes) {
  struct Case {
    const char* Name;
    vcl::TPoint At;
    bool Zoom, Rotate, Tap, PressAndTap, Pan;
  };
  const Case cases[] = {
      {"knob, passing pan on to the panel", {30, 30}, true, true, true, false, true},
      {"label, passing everything on", {110, 15}, false, false, false, false, true},
      {"a control that passes nothing on", {210, 15}, false, false, false, false, false},
      {"the panel itself", {300, 60}, false, false, false, false, true},
  };
  const WindowHandle h = Scene->Panel->Handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    p::GestureNotify n;
    n.Size = sizeof n;
    const vcl::TPoint s = Scene->Panel->ClientToScreen(c.At);
    n.X = static_cast<int16_t>(s.X), n.Y = static_cast<int16_t>(s.Y);
    n.Target = h;
    p::SendWindowMessage(h, p::WM_GESTURENOTIFY, 0, reinterpret_cast<intptr_t>(&n));
    const auto wanted = [&](uint32_t id) {
      const p::GestureConfig g = hl::GestureConfigOf(h, id);
      return (g.Want & 1) && !(g.Block & 1);
    };
    EXPECT_EQ(wanted(p::GID_ZOOM), c.Zoom);
    EXPECT_EQ(wanted(p::GID_ROTATE), c.Rotate);
    EXPECT_EQ(wanted(p::GID_TWOFINGERTAP), c.Tap);
    EXPECT_EQ(wanted(p::GID_PRESSANDTAP), c.PressAndTap);
    EXPECT_EQ(wanted(p::GID_PAN), c.Pan);
  }
  // Pan goes with the options of the control that takes it: one finger sideways only.
  EXPECT_EQ(hl::GestureConfigOf(h, p::GID_PAN).Want, p::GC_PAN | p::GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY);
}

TEST_F(GestureTest, a_pan_passes_up_to_the_panel_only_through_controls_that_let_it) {
  struct Case {
    const char* Name;
    vcl::TPoint At;
    size_t PanelSteps;
  };
  const Case cases[] = {
      {"over the knob", {30, 30}, 2}, {"over the label", {110, 15}, 2}, {"over the closed control", {210, 15}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    PanelSaw.clear();
    Gesture(p::GID_PAN, {{c.At, 0}, {{c.At.X - 7, c.At.Y}, 0}});
    ASSERT_EQ(PanelSaw.size(), c.PanelSteps);
    if (c.PanelSteps == 0) continue;
    EXPECT_TRUE(PanelSaw[0].Flags.Has(vcl::gfBegin));
    EXPECT_EQ(PanelSaw[0].GestureID, static_cast<int32_t>(p::GID_PAN));
    EXPECT_EQ(PanelSaw[1].Location, (vcl::TPoint{c.At.X - 7, c.At.Y}));  // the panel's client coordinates
    EXPECT_TRUE(PanelSaw[1].Flags.Has(vcl::gfEnd));
  }
  EXPECT_EQ(Knob->Value(), 500);
}

TEST_F(GestureTest, a_step_decodes_its_inertia_vector_and_a_gesture_nobody_takes_goes_to_the_default_handling) {
  p::GestureInfo g;
  g.Id = p::GID_PAN;
  g.Flags = p::GF_INERTIA | p::GF_END;
  const vcl::TPoint s = Scene->Panel->ClientToScreen({300, 50});
  g.Location = {s.X, s.Y};
  g.Arguments = (uint64_t{0xFFF6} << 16) | 25;  // (25, -10)
  hl::InjectGesture(Scene->Panel->Handle(), {g});
  hl::DeliverMessages();
  ASSERT_EQ(PanelSaw.size(), 1u);
  EXPECT_EQ(PanelSaw[0].InertiaVector, (vcl::TPoint{25, -10}));
  EXPECT_TRUE(PanelSaw[0].Flags.Has(vcl::gfInertia));
  // Zoom over the label: no control on the way up takes it, and the configuration keeps it out.
  EXPECT_EQ(Gesture(p::GID_ZOOM, {{{110, 15}, 100}, {{110, 15}, 130}}), 0u);
  EXPECT_EQ(Knob->Value(), 500);
}

}  // namespace
}  // namespace zelko::touch_testing
