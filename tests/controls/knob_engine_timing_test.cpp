// Headless only, on the test clock: what runs on the shared ticker and on timers. The cell
// fade of an animated selector, the knob's highlight with its blink, the delayed change,
// touch pans and gestures, and smoothing switched on by loading.
#include <gtest/gtest.h>

#include <memory>

#include "anim_ticker.h"
#include "controls/knob_engine.h"
#include "controls/value_model.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "services/timing/timers.h"
#include "support/host_window.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

namespace p = platform;
namespace hl = platform::headless;
using testing::Make;
using testing::TestPanel;

// A panel shown in a window, so that animations run.
struct Timing : ::testing::Test {
  std::unique_ptr<test_host::HostWindow> Host;
  TestPanel Root{nullptr};
  void SetUp() override {
    ForgetAnimTicker();
    anim::ReleaseSharedAnimTicker();
    ShutdownTimers();
    hl::ResetDesktop();
    SetAnimInterval(16);
    Host = std::make_unique<test_host::HostWindow>(u"TimingHost", 0, 0, 300, 150, test_host::DefaultProc);
    Root.SetBounds(0, 0, 300, 150);
    Root.SetParentWindow(Host->Handle());
  }
  void TearDown() override {
    Root.SetParentWindow(nullptr);
    Host.reset();
    SharedSettings.FancyAnimations = 2;
    // The ticker's and the timers' windows go with the desktop: the next test makes new ones.
    ForgetAnimTicker();
    anim::ReleaseSharedAnimTicker();
    ShutdownTimers();
    hl::ResetDesktop();
  }
};

TEST_F(Timing, an_animated_selector_fades_the_new_cell_in_and_the_old_one_out) {
  auto* s = Make<TNoPaintSelector>(&Root, 0, 0, 90, 30);
  s->SetNumRows(1);
  s->SetOptions({seAnimate});
  ASSERT_TRUE(ControlShowing(s));
  ASSERT_EQ(s->Cells.size(), 3u);
  s->ChangeValue(2, true);
  EXPECT_GT(s->Cells[2].Highlight, 0);  // the first step ran at once
  EXPECT_LT(s->Cells[2].Highlight, 1);
  EXPECT_GT(s->Cells[0].Highlight, 0.5f);
  hl::AdvanceClock(260);  // 1 % is left of the rise after 150 ms, of the fall after 450 ms
  EXPECT_EQ(s->Cells[2].Highlight, 1);
  EXPECT_GT(s->Cells[0].Highlight, 0);
  hl::AdvanceClock(520);
  EXPECT_EQ(s->Cells[0].Highlight, 0);
  EXPECT_FALSE(RemoveAnimStepsOf(s));  // done: the step removed itself
  SharedSettings.FancyAnimations = 0;
  s->ChangeValue(1, true);
  EXPECT_EQ(s->Cells[1].Highlight, 1);
  EXPECT_EQ(s->Cells[2].Highlight, 0);
}

TEST_F(Timing, the_highlight_fades_in_on_press_and_out_on_release_and_blinks_when_asked) {
  auto* k = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
  k->SetPressed(true);
  EXPECT_TRUE(k->HighlightOn);
  hl::AdvanceClock(520);  // 1 % left after 300 ms, the snap a little later
  EXPECT_EQ(k->HighlightLevel, 1);
  k->SetPressed(false);
  hl::AdvanceClock(1500);
  EXPECT_EQ(k->HighlightLevel, 0);
  // A blink: up, then down again by itself while not pressed.
  k->FXWhen = FX_OnDemand;
  k->FXBlink = FX_BlinkOnPress;
  k->Highlight(true);
  float peak = 0;
  for (int i = 0; i < 160; ++i) {
    hl::AdvanceClock(16);
    peak = std::max(peak, k->HighlightLevel);
  }
  EXPECT_GE(peak, 63.0f / 64);
  EXPECT_EQ(k->HighlightLevel, 0);
  EXPECT_FALSE(k->HighlightOn);
}

TEST_F(Timing, a_delayed_change_reports_the_release_60_ms_after_the_last_move) {
  auto* k = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
  k->SetMax(1024);
  k->MoveSpeed = 16;
  k->SetOptions({wwDelayedChange});
  int releases = 0;
  k->OnRelease = [&](vcl::TObject*) { ++releases; };
  k->BeginDrag();
  k->MoveBy({}, 1);
  hl::AdvanceClock(40);
  k->MoveBy({}, 1);
  hl::AdvanceClock(40);
  EXPECT_EQ(releases, 0);
  hl::AdvanceClock(30);
  EXPECT_EQ(releases, 1);
  hl::AdvanceClock(200);
  EXPECT_EQ(releases, 1);
}

TEST_F(Timing, a_touch_pan_moves_twice_as_far_as_the_mouse_and_glides) {
  auto* k = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
  k->SetMax(1024);
  k->MoveSpeed = 16;
  k->SetValue(500);
  k->SetOptions({wwSmoothing});
  int releases = 0;
  k->OnRelease = [&](vcl::TObject*) { ++releases; };
  k->TouchPanBegin({});
  EXPECT_EQ(k->DragState, dsTouchPan);
  EXPECT_TRUE(k->Pressed);
  k->TouchPanMove(20, 10, 20, 20, 0);  // 10 units up
  EXPECT_EQ(k->Value(), 520);
  EXPECT_TRUE(k->Smoothing());
  k->TouchPanMove(20, 10, 20, 10, 0);
  k->TouchPanMove(40, 5, 20, 10, 20);  // sideways: finer, by 2^(-8/200)
  EXPECT_EQ(k->Value(), 530);
  k->TouchPanEnd();
  EXPECT_EQ(k->DragState, dsIdle);
  EXPECT_FALSE(k->Pressed);
  EXPECT_EQ(releases, 1);
  hl::AdvanceClock(2000);
  EXPECT_FALSE(k->Smoothing());
  EXPECT_DOUBLE_EQ(k->DisplayPos, 530.0 / 1024);
}

TEST_F(Timing, the_first_touch_contact_pans_from_its_touch_down_to_its_lift) {
  auto* k = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
  k->SetMax(1024);
  k->MoveSpeed = 16;
  k->SetValue(500);
  int releases = 0;
  k->OnRelease = [&](vcl::TObject*) { ++releases; };
  TTouchPoint two[2];
  two[0] = {20, 30, 20, 30, true, false};
  two[1] = {30, 30, 30, 30, true, false};
  k->TouchContacts(two, 2, {});
  EXPECT_EQ(k->DragState, dsTouchPan);
  two[0] = {20, 25, 20, 30, false, false};
  two[1].Down = false;
  k->TouchContacts(two, 2, {});  // 5 up: 10 values, the second finger plays no part
  EXPECT_EQ(k->Value(), 510);
  two[0].Up = true;
  k->TouchContacts(two, 2, {});
  EXPECT_EQ(k->DragState, dsIdle);
  EXPECT_EQ(releases, 1);
}

TEST_F(Timing, zoom_and_rotate_gestures_turn_the_knob_and_a_two_finger_tap_resets_it) {
  auto* k = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
  k->SetMax(1024);
  k->MoveSpeed = 16;
  k->SetValue(500);
  k->SetDefaultValue(205);
  int releases = 0;
  k->OnRelease = [&](vcl::TObject*) { ++releases; };
  vcl::TGestureEventInfo g;
  g.GestureID = GID_ZOOM;
  g.Flags = {vcl::gfBegin};
  g.Distance = 100;
  EXPECT_TRUE(k->DoGesture(g));
  g.Flags = {};
  g.Distance = 120;  // 20 apart: 10 pixels' worth
  k->DoGesture(g);
  EXPECT_EQ(k->Value(), 510);
  g.Flags = {vcl::gfEnd};
  k->DoGesture(g);
  EXPECT_EQ(releases, 1);
  EXPECT_FALSE(k->Pressed);
  g = {};
  g.GestureID = GID_ROTATE;
  g.Flags = {vcl::gfBegin};
  g.Angle = 1.0;  // the fingers' angle: the steps after it carry the turn since the begin
  k->DoGesture(g);
  g.Flags = {vcl::gfEnd};
  g.Angle = -5.0 / 64;
  k->DoGesture(g);
  EXPECT_EQ(k->Value(), 515);
  g = {};
  g.GestureID = GID_TWOFINGERTAP;
  EXPECT_TRUE(k->DoGesture(g));
  EXPECT_EQ(k->Value(), 205);
}

TEST_F(Timing, in_increment_mode_a_press_in_a_zone_steps_and_repeats_until_the_release) {
  auto* k = Make<TCustomWheel>(&Root, 10, 10, 45, 45);
  k->SetMax(1024);
  k->MoveSpeed = 16;
  k->SetValue(500);
  k->SetOptions({wwIncMode});
  int releases = 0;
  k->OnRelease = [&](vcl::TObject*) { ++releases; };
  auto send = [&](uint32_t msg, uintptr_t keys, TPoint at) { Root.Perform(msg, keys, vcl::LParamFromPoint(at)); };
  send(p::WM_MOUSEMOVE, 0, {10 + 22, 10 + 22});
  EXPECT_EQ(k->IncDir, 0);  // the middle zone
  send(p::WM_MOUSEMOVE, 0, {10 + 22, 10 + 2});
  EXPECT_GT(k->IncDir, 0);  // the top zone raises
  EXPECT_EQ(k->Cursor(), crIncVertIncrease);
  send(p::WM_LBUTTONDOWN, p::MK_LBUTTON, {10 + 22, 10 + 2});
  EXPECT_EQ(k->DragState, dsIncButton);
  EXPECT_GT(k->Value(), 500);  // one step at once
  const int first = k->Value();
  hl::AdvanceClock(100);
  EXPECT_GT(k->Value(), first);  // repeating
  send(p::WM_LBUTTONUP, 0, {10 + 22, 10 + 2});
  EXPECT_EQ(k->DragState, dsIdle);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(k->IncDir, 0);
  const int last = k->Value();
  hl::AdvanceClock(100);
  EXPECT_EQ(k->Value(), last);  // the repeat stopped
  send(p::WM_MOUSEMOVE, 0, {10 + 22, 10 + 43});
  EXPECT_LT(k->IncDir, 0);  // the bottom zone lowers
  EXPECT_EQ(k->Cursor(), crIncVertDecrease);
}

TEST_F(Timing, loading_switches_smoothing_on_for_a_range_of_33_and_more) {
  struct Case {
    int max;
    bool smoothing;
  } cases[] = {{31, false}, {32, false}, {33, true}, {1024, true}};
  for (const Case& c : cases) {
    auto* k = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
    k->SetMax(c.max);
    k->SetValue(c.max);
    k->Loaded();
    EXPECT_EQ(k->Options().Has(wwSmoothing), c.smoothing) << c.max;
    EXPECT_EQ(k->DisplayPos, 1.0);
    delete k;
  }
}

}  // namespace
}  // namespace zelko::controls
