// The knob engine: drag units, fine mode, pauses, the wheel, clicks that reset, jump or do
// nothing, host values that glide, increment mode and a knob freed during its drag.
#include "controls/knob_engine.h"

#include <gtest/gtest.h>

#include "controls/relative_drag.h"
#include "platform/messages.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "test_controls.h"
#include "vcl/menus.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestPanel;
namespace p = platform;
using vcl::ssCtrl;
using vcl::ssShift;

// The editor's knob settings: 0..1024, MoveSpeed 16, SlowMotionDiv 4.
struct WheelTest : ::testing::Test {
  // The tests reach the knob through raw pointers, and most messages go to this panel rather than
  // to the knob itself.
  TestPanel Root{nullptr};
  TCustomWheel* Knob = nullptr;
  int Changes = 0, Releases = 0;
  void SetUp() override {
    Root.SetBounds(0, 0, 300, 200);
    Knob = Make<TCustomWheel>(&Root, 10, 10, 46, 40);
    Knob->SetMax(1024);
    Knob->MoveSpeed = 16;
    // Set before the handlers below are attached, so nothing this call reports can reach the
    // counters.
    Knob->SetValue(500);
    Knob->OnChange = [this](vcl::TObject*) { ++Changes; };
    Knob->OnRelease = [this](vcl::TObject*) { ++Releases; };
  }
  // The relative drag is state outside the fixture. An ASSERT that fails between press and release
  // would otherwise leave it running into the next test.
  void TearDown() override { EndRelativeDrag(); }
  // Points are in the panel's coordinates. The default 30,30 lies inside the knob, whose top left
  // corner is at 10,10.
  void Send(uint32_t msg, uintptr_t keys, TPoint at = {30, 30}) { Root.Perform(msg, keys, vcl::LParamFromPoint(at)); }
  // A drag of whole pixels, straight into the engine.
  void Drag(vcl::TShiftState shift, std::initializer_list<double> moves) {
    // Nothing here ends the drag, so a second call simply begins a new one from the current value.
    Knob->BeginDrag();
    for (double m : moves) Knob->MoveBy(shift, m);
  }
};

// A plain pixel counts as 1 and a fine one as 0.25, summed before rounding: twelve fine pixels
// make 3 and give 503. Rounding half to even shows only because 500 is even.
TEST_F(WheelTest, a_pixel_is_a_value_and_with_ctrl_a_quarter_fractions_carry_over) {
  struct Case {
    vcl::TShiftState shift;
    std::vector<double> moves;
    int expected;
  } cases[] = {
      {{}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 510},
      {{}, {-10}, 490},
      {{ssCtrl}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 503},
      {{ssCtrl}, {1, 1, 1}, 501},  // 0.75 of a value rounds up
      {{ssCtrl}, {1, 0, 1}, 500},  // 0.5 rounds to even
      {{vcl::ssRight}, {4}, 501},  // the other button is fine mode too
      {{ssShift}, {3}, 503},       // Shift is not
  };
  for (const Case& c : cases) {
    // Each case must start without the fraction the last one left. After 0.75 in the fourth case,
    // the fifth adds 0.5 and still has to read 500.
    Knob->SetValue(500);
    Knob->BeginDrag();
    for (double m : c.moves) Knob->MoveBy(c.shift, m);
    EXPECT_EQ(Knob->Value(), c.expected) << c.moves.size();
  }
}

TEST_F(WheelTest, a_pause_holds_a_drag_for_its_width_and_a_drag_started_on_it_leaves_at_once) {
  Knob->SetPauseSteps({100});
  // 1280 units for 20 pixels makes 64 units a pixel, which is one value at this range and speed.
  EXPECT_EQ(Knob->PauseWidth(), 16 * 20 * 4);  // 20 pixels
  Knob->SetValue(95);
  Knob->BeginDrag();
  std::vector<int> seen;
  // The 28 moves are 4 up to 99, 1 that lands on 100, 20 that are held and 3 that leave.
  for (int i = 0; i < 28; ++i) {
    Knob->MoveBy({}, 1);
    seen.push_back(Knob->Value());
  }
  // Reached after 5 pixels, held for 20 more.
  std::vector<int> expected = {96, 97, 98, 99};
  expected.insert(expected.end(), 21, 100);
  expected.insert(expected.end(), {101, 102, 103});
  EXPECT_EQ(seen, expected);
  // Only arriving at a pause during the drag holds it. With the drag begun on 100, the first pixel
  // already gives 99 or 101.
  for (int dir : {-1, 1}) {
    Knob->SetValue(100);
    Drag({}, {double(dir)});
    EXPECT_EQ(Knob->Value(), 100 + dir);
    EXPECT_FALSE(Knob->OnPause);
  }
}

TEST_F(WheelTest, shift_or_ctrl_at_the_press_ignore_pauses_for_the_whole_drag) {
  Knob->SetPauseSteps({502});
  struct Case {
    uintptr_t keys;
    bool ignore;
  } cases[] = {{p::MK_LBUTTON, false}, {p::MK_LBUTTON | p::MK_SHIFT, true}, {p::MK_LBUTTON | p::MK_CONTROL, true}};
  for (const Case& c : cases) {
    Knob->SetValue(500);
    Send(p::WM_LBUTTONDOWN, c.keys);
    ASSERT_EQ(Knob->DragState, dsDrag);
    EXPECT_EQ(Knob->IgnorePauses, c.ignore);
    // The moves carry no shift state, so only what the press stored can make a difference. That is
    // also why the Ctrl case gets whole pixels and reaches 505. Without a stored key, two pixels
    // reach 502 and the other three are held.
    for (int i = 0; i < 5; ++i) Knob->MoveBy({}, 1);
    EXPECT_EQ(Knob->Value(), c.ignore ? 505 : 502) << c.keys;
    Send(p::WM_LBUTTONUP, 0);
    EXPECT_EQ(Knob->DragState, dsIdle);
    EXPECT_FALSE(Knob->IgnorePauses);
  }
  EXPECT_EQ(Releases, 3);
}

TEST_F(WheelTest, a_notch_moves_eight_four_with_ctrl_sixteen_with_shift_and_nothing_during_a_drag) {
  struct Case {
    vcl::TShiftState shift;
    int delta, change;
  } cases[] = {{{}, 120, 8}, {{}, -120, -8}, {{ssCtrl}, 120, 4}, {{ssShift}, 120, 16}, {{ssShift}, -120, -16}};
  for (const Case& c : cases) {
    Knob->SetValue(500);
    EXPECT_TRUE(Knob->DoMouseWheel(c.shift, c.delta, {}));
    EXPECT_EQ(Knob->Value(), 500 + c.change);
  }
  // Each notch reports its own release, one for each of the five cases.
  EXPECT_EQ(Releases, 5);
  Knob->SetPauseSteps({503});
  Knob->SetValue(500);
  Knob->DoMouseWheel({}, 120, {});
  EXPECT_EQ(Knob->Value(), 503);  // a pause on the way stops the notch
  Send(p::WM_LBUTTONDOWN, p::MK_LBUTTON);
  ASSERT_EQ(Knob->DragState, dsDrag);
  // During a drag the notch still returns true although the value stays put.
  EXPECT_TRUE(Knob->DoMouseWheel({}, 120, {}));
  EXPECT_EQ(Knob->Value(), 503);
  Send(p::WM_LBUTTONUP, 0);
  Knob->Orientation = 0;  // a horizontal control turns the other way
  // The knob stands on the pause at 503, and a notch that starts there is not held: it goes the
  // full 8 down to 495.
  Knob->DoMouseWheel({}, 120, {});
  EXPECT_EQ(Knob->Value(), 503 - 8);
}

TEST_F(WheelTest, a_middle_click_without_a_default_does_nothing_with_one_it_resets) {
  Send(p::WM_MBUTTONDOWN, p::MK_MBUTTON);
  EXPECT_EQ(Knob->DragState, dsIdle);
  EXPECT_FALSE(Knob->Pressed);
  Send(p::WM_MBUTTONUP, 0);
  EXPECT_EQ(Knob->Value(), 500);
  EXPECT_EQ(Changes + Releases, 0);
  Knob->SetDefaultValue(205);
  // The reset is complete on the press: change and release are both reported while the button is
  // still down, so the button-up must add no second release.
  Send(p::WM_MBUTTONDOWN, p::MK_MBUTTON);
  EXPECT_EQ(Knob->Value(), 205);
  EXPECT_EQ(Knob->DragState, dsIdle);
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Releases, 1);
  Send(p::WM_MBUTTONUP, 0);
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(CapturedControl(), nullptr);
}

TEST_F(WheelTest, a_right_click_with_a_popup_menu_neither_jumps_nor_drags) {
  vcl::TPopupMenu menu(nullptr);
  menu.AutoPopup = false;
  Knob->SetPopupMenu(&menu);
  Send(p::WM_RBUTTONDOWN, p::MK_RBUTTON);
  EXPECT_EQ(Knob->DragState, dsIdle);
  EXPECT_FALSE(Knob->Pressed);
  EXPECT_FALSE(RelativeDragActive());
  Send(p::WM_RBUTTONUP, 0);
  EXPECT_EQ(Knob->Value(), 500);
  // The menu is a local and the knob outlives it, so it must be detached before this scope ends.
  Knob->SetPopupMenu(nullptr);
}

// Presses as the message layer hands them on, ssTouch marking what the system made of a touch.
struct PressableWheel : TCustomWheel {
  using TCustomWheel::MouseDown;
  using TCustomWheel::TCustomWheel;
};

TEST_F(WheelTest, mouse_messages_made_from_touch_are_left_to_the_touch_path) {
  auto* k = Make<PressableWheel>(&Root, 100, 10, 46, 40);
  ASSERT_TRUE(k->ControlStyle.Has(vcl::csTouch));
  k->MouseDown(vcl::mbLeft, {vcl::ssTouch, vcl::ssLeft}, 20, 20);
  EXPECT_EQ(k->DragState, dsIdle);
  EXPECT_FALSE(RelativeDragActive());
  k->ControlStyle -= vcl::csTouch;
  k->MouseDown(vcl::mbLeft, {vcl::ssTouch, vcl::ssLeft}, 20, 20);
  EXPECT_EQ(k->DragState, dsDrag);  // without its own touch path, a touch drags as the mouse does
  // 120,30 on the panel is the same 20,20 within this second knob, which sits at 100,10.
  Send(p::WM_LBUTTONUP, 0, {120, 30});
  EXPECT_EQ(k->DragState, dsIdle);
}

TEST_F(WheelTest, a_knob_freed_during_its_drag_ends_the_drag_and_reports_the_release) {
  Send(p::WM_LBUTTONDOWN, p::MK_LBUTTON);
  ASSERT_TRUE(RelativeDragActive());
  Knob->MoveBy({}, 3);
  // OnRelease runs from within this delete, so a handler must not rely on the knob still being
  // whole. This one touches only the fixture's counter.
  delete Knob;
  Knob = nullptr;
  EXPECT_FALSE(RelativeDragActive());
  EXPECT_EQ(Releases, 1);
  EXPECT_EQ(CapturedControl(), nullptr);
}

TEST_F(WheelTest, increment_steps_stop_at_the_value_under_the_mouse_and_repeat_by_range) {
  EXPECT_EQ(Knob->RepeatInterval(1), 30);
  EXPECT_EQ(Knob->RepeatInterval(0), 30);
  auto* small = Make<TCustomWheel>(&Root, 100, 10, 29, 29);
  small->SetMax(31);  // 32 values
  EXPECT_EQ(small->RepeatInterval(1), 240);
  EXPECT_EQ(small->RepeatInterval(0), 60);
  Knob->IncDir = 1;
  // ValueAtPress acts as a stop: the first step goes from 500 to 501 and the second changes
  // nothing.
  Knob->ValueAtPress = 501;
  int32_t interval = 30;
  Knob->IncStep(interval);
  Knob->IncStep(interval);
  EXPECT_EQ(Knob->Value(), 501);
  Knob->ValueAtPress = 501;
  Knob->IncDir = -1;
  Knob->IncStep(interval);
  EXPECT_EQ(Knob->Value(), 501);  // not past it the other way either
  // With kNoValue there is no stop, so the same downward step now goes through.
  Knob->ValueAtPress = kNoValue;
  Knob->IncStep(interval);
  EXPECT_EQ(Knob->Value(), 500);
  Knob->IncDir = 1 + 32;  // far into the zone: faster, shorter intervals with bigger steps
  Knob->ValueAtPress = kNoValue;
  // IncStep takes the interval by reference and rewrites it, here halving 30 to 15. The value
  // still rises by just one, from 500 to 501.
  interval = 30;
  Knob->IncStep(interval);
  EXPECT_EQ(interval, 15);
  EXPECT_EQ(Knob->Value(), 501);
}

// A pause the knob already stands on does not count as the next one: from 700 upwards there is
// none left, so it goes to 1024.
TEST_F(WheelTest, jump_to_pause_goes_to_the_next_pause_or_the_end) {
  Knob->SetPauseSteps({200, 700});
  struct Case {
    int from, dir, to;
  } cases[] = {{500, 1, 700}, {500, -1, 200}, {700, 1, 1024}, {200, -1, 0}, {100, 1, 200}};
  for (const Case& c : cases) {
    Knob->SetValue(c.from);
    Knob->JumpToPause(c.dir);
    EXPECT_EQ(Knob->Value(), c.to) << c.from << " " << c.dir;
  }
  Knob->SetOptions(Knob->Options() + TWheelOptions{wwEndless});
  Knob->SetValue(800);
  Knob->JumpToPause(1);
  EXPECT_EQ(Knob->Value(), 200);  // endless: round to the first pause
}

TEST_F(WheelTest, a_default_with_wwPause_becomes_the_pause) {
  Knob->SetOptions(Knob->Options() + TWheelOptions{wwPause});
  Knob->SetDefaultValue(512);
  EXPECT_EQ(Knob->PauseSteps(), (std::vector<int32_t>{512}));
  // Taking the option away also clears the pause that the default had set.
  Knob->SetOptions(Knob->Options() - TWheelOptions{wwPause});
  EXPECT_TRUE(Knob->PauseSteps().empty());
}

// 0 to 1024 is 1025 values, and 0 follows 1024. Four pixels from 1022 pass 1023, 1024 and 0 to
// reach 1, and three back pass 0 and 1024 to reach 1023.
TEST_F(WheelTest, endless_drags_wrap_around_the_range) {
  Knob->SetOptions(Knob->Options() + TWheelOptions{wwEndless});
  Knob->SetValue(1022);
  Drag({}, {1, 1, 1, 1});
  EXPECT_EQ(Knob->Value(), 1);
  Drag({}, {-3});
  EXPECT_EQ(Knob->Value(), 1023);
}

}  // namespace
}  // namespace zelko::controls
