// Headless only: touch contacts injected into the headless desktop, as a touch screen would
// send them, reach the controls through the touch engine.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "services/display_metrics.h"
#include "services/touch_caps.h"
#include "touch_fixture.h"

namespace zelko::touch_testing {
namespace {

namespace hl = platform::headless;

// Drives the touch engine through real window messages. A test puts knobs on the scene's panel,
// Send injects one touch message and delivers it, the panel's window procedure hands it to the
// engine, and the engine calls DoTouch on the controls concerned. Knobs keep what they saw in
// Calls, while Records() shows what the engine still tracks between messages. Inputs are in
// hundredths of a screen pixel, At takes panel points, and Calls holds the knob's own client
// coordinates.
constexpr uint32_t Down = p::TOUCHEVENTF_DOWN | p::TOUCHEVENTF_INRANGE;
constexpr uint32_t Move = p::TOUCHEVENTF_MOVE | p::TOUCHEVENTF_INRANGE;
constexpr uint32_t Up = p::TOUCHEVENTF_UP;

// The scene starts the engine, so each test has a fresh one. TearDown destroys the panel and its
// knobs first, then ends the engine, then resets the desktop.
struct TouchEngineTest : ::testing::Test {
  void SetUp() override {
    hl::ResetDesktop();
    Scene = std::make_unique<TouchScene>();
    ASSERT_TRUE(Scene->Panel && Scene->Panel->HandleAllocated());
    ASSERT_TRUE(Scene->Panel->Registered);
  }
  void TearDown() override {
    Scene.reset();
    FinalizeTouchEngine();
    hl::ResetDesktop();
  }
  // All inputs of one call travel in a single message, in the given order; separate calls make
  // separate messages. A failed ASSERT in here leaves only Send, and the calling test runs on.
  void Send(const std::vector<p::TouchInput>& inputs) {
    ASSERT_TRUE(hl::InjectTouch(Scene->Panel->Handle(), inputs));
    hl::DeliverMessages();
    EXPECT_EQ(hl::OpenTouchHandles(), 0u);  // the engine closes every input handle
  }
  // Indices hold only until the next Send, which may add, regroup or remove records.
  const std::vector<TTouchContact>& Records() const { return TouchEngine()->Contacts(); }
  std::unique_ptr<TouchScene> Scene;
};

TEST_F(TouchEngineTest, two_fingers_on_one_knob_give_one_call_with_two_contacts) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  TouchKnob* other = Scene->Add(100, 10, 46, 40);
  Send({Input(7, Down | p::TOUCHEVENTF_PRIMARY, Scene->At(20, 20)), Input(9, Down, Scene->At(40, 30))});
  ASSERT_EQ(knob->Calls.size(), 1u);
  ASSERT_EQ(knob->Calls[0].size(), 2u);
  EXPECT_EQ(knob->Calls[0][0].Id, 7u);
  EXPECT_EQ(knob->Calls[0][1].Id, 9u);
  // Only the first finger found the knob untracked.
  EXPECT_EQ(knob->Calls[0][0].Flags, Down | p::TOUCHEVENTF_PRIMARY | tfNewContact);
  EXPECT_EQ(knob->Calls[0][1].Flags, Down);
  // The panel point (40, 30) less the knob's corner (10, 10) gives (30, 20).
  EXPECT_EQ(knob->Calls[0][1].X, 30.0f);
  EXPECT_EQ(knob->Calls[0][1].Y, 20.0f);
  EXPECT_TRUE(other->Calls.empty());
  // Delivered, the downs become moves.
  ASSERT_EQ(Records().size(), 2u);
  for (const TTouchContact& r : Records()) {
    EXPECT_EQ(r.Control, knob);
    EXPECT_TRUE(r.Flags & tfDelivered);
    EXPECT_FALSE(r.IsDown());
    EXPECT_TRUE(r.Flags & tfMove);
    // No knob here writes to the User values, so they still hold the -1 a new record starts with.
    for (int32_t v : r.User) EXPECT_EQ(v, -1);
  }
}

TEST_F(TouchEngineTest, a_contact_stays_with_the_control_under_its_touch_down) {
  TouchKnob* a = Scene->Add(10, 10, 46, 40);
  TouchKnob* b = Scene->Add(100, 10, 46, 40);
  Send({Input(1, Down, Scene->At(20, 20))});
  Send({Input(1, Move, Scene->At(120, 25))});  // over b now
  Send({Input(1, Move, Scene->At(-5, 25))});   // out of the panel to the left
  EXPECT_TRUE(b->Calls.empty());
  ASSERT_EQ(a->Calls.size(), 3u);
  // 120 - 10 = 110, although the knob is only 46 wide: the position is neither clipped nor
  // converted for b. The next move gives -5 - 10 = -15.
  EXPECT_EQ(a->Calls[1][0].X, 110.0f);  // a's client coordinates, past its bounds
  EXPECT_EQ(a->Calls[1][0].Y, 15.0f);
  EXPECT_EQ(a->Calls[2][0].X, -15.0f);
  // A new finger on b goes to b, its own first contact.
  Send({Input(1, Move, Scene->At(-5, 25)), Input(2, Down, Scene->At(110, 20))});
  ASSERT_EQ(b->Calls.size(), 1u);
  EXPECT_TRUE(b->Calls[0][0].Flags & tfNewContact);
  EXPECT_EQ(a->Calls.size(), 3u);  // a's contact did not change
}

TEST_F(TouchEngineTest, records_of_one_control_are_kept_together_and_each_control_is_called_once) {
  TouchKnob* a = Scene->Add(10, 10, 46, 40);
  TouchKnob* b = Scene->Add(100, 10, 46, 40);
  Send({Input(1, Down, Scene->At(20, 20)), Input(2, Down, Scene->At(110, 20)), Input(3, Down, Scene->At(30, 20))});
  ASSERT_EQ(Records().size(), 3u);
  // Finger 3 went down last but is filed next to finger 1, whose control it shares, and so ahead
  // of finger 2. The list is therefore not in order of arrival.
  EXPECT_EQ(Records()[0].Id, 1u);
  EXPECT_EQ(Records()[1].Id, 3u);
  EXPECT_EQ(Records()[2].Id, 2u);
  ASSERT_EQ(a->Calls.size(), 1u);
  EXPECT_EQ(a->Calls[0].size(), 2u);
  ASSERT_EQ(b->Calls.size(), 1u);
  EXPECT_EQ(b->Calls[0].size(), 1u);
}

// Only a touch-down can bind a contact to a control. Finger 4 came down on a knob without csTouch,
// so its later move and up have no record to update, wherever they land.
TEST_F(TouchEngineTest, a_touch_on_a_control_without_touch_calls_nothing_and_leaves_no_record) {
  TouchKnob* plain = Scene->Add(10, 10, 46, 40, false);
  TouchKnob* knob = Scene->Add(100, 10, 46, 40);
  Send({Input(4, Down, Scene->At(20, 20))});
  Send({Input(4, Move, Scene->At(110, 20))});  // sliding onto a touch knob does not catch it
  Send({Input(4, Up, Scene->At(110, 20))});
  EXPECT_TRUE(plain->Calls.empty());
  EXPECT_TRUE(knob->Calls.empty());
  EXPECT_TRUE(Records().empty());
}

TEST_F(TouchEngineTest, an_input_equal_to_the_last_one_calls_nothing) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  Send({Input(1, Down, Scene->At(20, 20))});
  // The rows build on each other: each input is compared with the state the row before it left, so
  // their order matters. A hundredth of a pixel, the smallest step an input can express, already
  // counts as movement.
  struct Case {
    const char* what;
    p::TouchInput input;
    bool called;
  } cases[] = {
      {"same move", Input(1, Move, Scene->At(20, 20), 50), false},  // only the time differs
      {"moved a hundredth", Input(1, Move, Scene->At(20.01f, 20), 60), true},
      {"same again", Input(1, Move, Scene->At(20.01f, 20), 70), false},
      {"primary now", Input(1, Move | p::TOUCHEVENTF_PRIMARY, Scene->At(20.01f, 20)), true},
      {"palm bit is beyond the compared flags",
       Input(1, Move | p::TOUCHEVENTF_PRIMARY | p::TOUCHEVENTF_PALM, Scene->At(20.01f, 20)), false},
  };
  for (const Case& c : cases) {
    const size_t before = knob->Calls.size();
    Send({c.input});
    EXPECT_EQ(knob->Calls.size(), before + (c.called ? 1 : 0)) << c.what;
    ASSERT_EQ(Records().size(), 1u);
    // The time is stored even when nothing is called, and it is not compared: the fourth row sets
    // it back from 70 to 0.
    EXPECT_EQ(Records()[0].Time, c.input.Time) << c.what;
  }
  // A size that appears is a change.
  p::TouchInput sized = cases[4].input;
  // Built from the last row, the input repeats its position and flags, so the contact area is the
  // only change. Sizes come in hundredths too: 850 becomes 8.5 and 1200 becomes 12.
  sized.Mask = p::TOUCHINPUTMASKF_CONTACTAREA;
  sized.ContactX = 850, sized.ContactY = 1200;
  Send({sized});
  ASSERT_EQ(knob->Calls.back().size(), 1u);
  EXPECT_EQ(knob->Calls.back()[0].Width, 8.5f);
  EXPECT_EQ(knob->Calls.back()[0].Height, 12.0f);
}

TEST_F(TouchEngineTest, a_message_without_a_fingers_input_does_not_call_its_control) {
  TouchKnob* a = Scene->Add(10, 10, 46, 40);
  TouchKnob* b = Scene->Add(100, 10, 46, 40);
  Send({Input(1, Down, Scene->At(20, 20)), Input(2, Down, Scene->At(110, 20))});
  Send({Input(1, Move, Scene->At(24, 20))});
  EXPECT_EQ(a->Calls.size(), 2u);
  EXPECT_EQ(b->Calls.size(), 1u);
  // Handled and not moved since, b's record waits as unchanged.
  EXPECT_TRUE(Records()[1].Flags & tfUnchanged);
}

TEST_F(TouchEngineTest, an_up_is_delivered_once_and_removes_the_record) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  Send({Input(1, Down, Scene->At(20, 20)), Input(2, Down, Scene->At(30, 20))});
  Send({Input(1, Up, Scene->At(22, 20)), Input(2, Move, Scene->At(30, 20))});
  ASSERT_EQ(knob->Calls.size(), 2u);
  // The call lists both of the knob's contacts, though only finger 1 changed; finger 2's move
  // repeats the place of its down.
  ASSERT_EQ(knob->Calls[1].size(), 2u);
  EXPECT_TRUE(knob->Calls[1][0].Flags & tfUp);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].Id, 2u);
  // A late input of the ended contact finds nothing.
  Send({Input(1, Move, Scene->At(25, 20)), Input(2, Move, Scene->At(30, 20))});
  // Finger 1 has no record any more and finger 2 repeats its last position, so neither input is a
  // reason for a call.
  EXPECT_EQ(knob->Calls.size(), 2u);
  Send({Input(2, Up, Scene->At(30, 20))});
  // An up causes a call even at an unchanged position, since the control has to learn that the
  // contact ended.
  EXPECT_EQ(knob->Calls.size(), 3u);
  EXPECT_TRUE(Records().empty());
}

TEST_F(TouchEngineTest, a_down_and_a_move_of_one_contact_in_one_message_are_delivered_one_after_the_other) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  // One record cannot hold both states of finger 1, so the down must reach the knob before the
  // move overwrites it. Merging them would lose the start of the touch.
  Send({Input(1, Down, Scene->At(20, 20)), Input(1, Move, Scene->At(25, 21))});
  ASSERT_EQ(knob->Calls.size(), 2u);
  EXPECT_TRUE(knob->Calls[0][0].Flags & p::TOUCHEVENTF_DOWN);
  EXPECT_EQ(knob->Calls[0][0].X, 10.0f);
  EXPECT_TRUE(knob->Calls[1][0].Flags & p::TOUCHEVENTF_MOVE);
  EXPECT_EQ(knob->Calls[1][0].X, 15.0f);
  // A down and an up in one message: the control sees both.
  Send({Input(5, Down, Scene->At(30, 20)), Input(5, Up, Scene->At(30, 20))});
  ASSERT_EQ(knob->Calls.size(), 4u);
  // Finger 1 was never lifted and its record was there first; back() picks finger 5, the later
  // one.
  EXPECT_TRUE(knob->Calls[3].back().Flags & tfUp);
}

TEST_F(TouchEngineTest, positions_keep_their_fraction_and_movement_is_in_96_per_inch_units) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  TDispMetrics metrics;
  // At 192 pixels per inch, two pixels make one unit of movement.
  metrics.SetPPI(192, 192);
  TDispMetrics* saved = MainMetrics;
  // The global points at a local from here until it is put back after the second Send. Nothing in
  // between may leave the test early, or later code would follow a dangling pointer.
  MainMetrics = &metrics;
  float dx = 0, dy = 0;
  bool moved = false;
  knob->During = [&] {
    // Contact(0) is the first contact of the control being called, so it is read inside the touch
    // step. The down sets the starting point from which the later move is measured.
    TTouchContact& c = TouchEngine()->Contact(0);
    if (c.IsDown()) c.StartFromCurrent();
    moved = c.Movement(dx, dy);
  };
  Send({Input(1, Down, Scene->At(20.25f, 20.5f), 1000)});
  EXPECT_EQ(knob->Calls[0][0].X, 10.25f);
  EXPECT_EQ(knob->Calls[0][0].Y, 10.5f);
  // The input does not carry the contact area mask, and -1 marks the size as unknown.
  EXPECT_EQ(knob->Calls[0][0].Width, -1.0f);
  Send({Input(1, Move, Scene->At(30.75f, 14.5f), 1016)});
  MainMetrics = saved;
  EXPECT_TRUE(moved);
  // (30.75 - 20.25) / 2 = 5.25 across, and (14.5 - 20.5) / 2 = -3 down.
  EXPECT_FLOAT_EQ(dx, 5.25f);
  EXPECT_FLOAT_EQ(dy, -3.0f);
  EXPECT_EQ(Records()[0].StartTime, 1000u);
  EXPECT_EQ(Records()[0].Time, 1016u);
}

TEST_F(TouchEngineTest, a_hovering_pen_reaches_its_control_once_and_is_not_kept) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  // Starts as true, so the false expected below can only come from the touch step having run.
  bool moved = true;
  knob->During = [&] {
    float dx, dy;
    moved = TouchEngine()->Contact(0).Movement(dx, dy);
  };
  Send({Input(3, p::TOUCHEVENTF_INRANGE | p::TOUCHEVENTF_PEN, Scene->At(20, 20))});
  ASSERT_EQ(knob->Calls.size(), 1u);
  EXPECT_FALSE(knob->Calls[0][0].Flags & tfNewContact);  // not a touch-down
  EXPECT_FALSE(moved);
  EXPECT_TRUE(Records().empty());
}

TEST_F(TouchEngineTest, a_control_destroyed_while_touched_loses_its_records_and_others_go_on) {
  TouchKnob* doomed = Scene->Add(10, 10, 46, 40);
  TouchKnob* knob = Scene->Add(100, 10, 46, 40);
  Send({Input(1, Down, Scene->At(20, 20)), Input(2, Down, Scene->At(110, 20))});
  // Deleting a control only clears the pointer in its record; the next message then drops the
  // record, and finger 1's move with it.
  delete doomed;
  ASSERT_EQ(Records().size(), 2u);  // kept without a control until the next delivery
  EXPECT_EQ(Records()[0].Control, nullptr);
  Send({Input(1, Move, Scene->At(25, 20)), Input(2, Move, Scene->At(115, 20))});
  EXPECT_EQ(knob->Calls.size(), 2u);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].Control, knob);
  // Destroyed inside its own DoTouch.
  TouchKnob* self = Scene->Add(200, 10, 46, 40);
  // DoTouch runs During as its last step, so the knob's members are not used after the deletion.
  // Its Calls are gone with it, so the checks look at the other knob and at the records.
  self->During = [&] { delete self; };
  Send({Input(3, Down, Scene->At(210, 20)), Input(2, Move, Scene->At(118, 20))});
  EXPECT_EQ(knob->Calls.size(), 3u);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].Id, 2u);
}

TEST_F(TouchEngineTest, a_fault_in_one_control_keeps_neither_the_others_nor_the_cleanup_from_running) {
  TouchKnob* faulty = Scene->Add(10, 10, 46, 40);
  TouchKnob* knob = Scene->Add(100, 10, 46, 40);
  faulty->During = [] { throw std::runtime_error("touch fault"); };
  Send({Input(1, Down, Scene->At(20, 20)), Input(2, Down, Scene->At(110, 20))});
  Send({Input(1, Up, Scene->At(20, 20)), Input(2, Up, Scene->At(110, 20))});
  // The knob records its call before During throws, so both the down and the up are counted.
  EXPECT_EQ(faulty->Calls.size(), 2u);
  EXPECT_EQ(knob->Calls.size(), 2u);
  EXPECT_TRUE(Records().empty());
  // The panel counts a message only after the engine has returned, so 2 shows that neither
  // exception escaped into the window procedure.
  EXPECT_EQ(Scene->Panel->DefaultTouchMessages, 2);
}

TEST_F(TouchEngineTest, a_touch_message_handled_inside_a_controls_touch_step_leaves_the_records_sound) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  TouchKnob* other = Scene->Add(100, 10, 46, 40);
  bool nested = false;
  knob->During = [&] {
    if (nested) return;
    // Set before the injection, because delivering the inner message enters this same function
    // again before the outer call has ended.
    nested = true;
    // A modal loop inside the touch step, as a menu would run one.
    ASSERT_TRUE(hl::InjectTouch(Scene->Panel->Handle(), {Input(1, Up, Scene->At(20, 20))}));
    hl::DeliverMessages();
  };
  Send({Input(1, Down, Scene->At(20, 20)), Input(2, Down, Scene->At(110, 20))});
  ASSERT_GE(knob->Calls.size(), 2u);
  EXPECT_TRUE(knob->Calls.front()[0].Flags & p::TOUCHEVENTF_DOWN);
  EXPECT_TRUE(knob->Calls.back()[0].Flags & tfUp);
  // The outer delivery goes on after the inner one removed finger 1's record, and it neither skips
  // the other knob nor calls it twice.
  EXPECT_EQ(other->Calls.size(), 1u);
  ASSERT_EQ(Records().size(), 1u);
  EXPECT_EQ(Records()[0].Id, 2u);
  EXPECT_TRUE(Records()[0].Flags & tfDelivered);
}

TEST_F(TouchEngineTest, an_unreadable_message_calls_nothing_and_is_still_closed) {
  TouchKnob* knob = Scene->Add(10, 10, 46, 40);
  // Sent directly with a made-up handle: the message claims two inputs, but none can be read from
  // it.
  p::SendWindowMessage(Scene->Panel->Handle(), p::WM_TOUCH, 2, 0x7777);
  EXPECT_TRUE(knob->Calls.empty());
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(TouchEngine()->ReceivingWindow(), Scene->Panel);
  // The receiving window's end is noticed.
  delete Scene->Panel;
  // The scene's destructor deletes the panel, so the pointer must be cleared to avoid a second
  // deletion.
  Scene->Panel = nullptr;
  EXPECT_EQ(TouchEngine()->ReceivingWindow(), nullptr);
}

TEST(TouchEngineHeadless, without_the_touch_functions_windows_do_not_register_and_nothing_is_read) {
  hl::ResetDesktop();
  hl::VirtualTouchHardware none;
  none.FunctionsPresent = false;
  // Has to come before the scene is built, because the panel registers for touch as soon as its
  // window handle is created. This is why the test does not use the fixture.
  hl::SetTouchHardware(none);
  TouchScene scene;
  ASSERT_NE(scene.Panel, nullptr);
  EXPECT_FALSE(scene.Panel->Registered);
  EXPECT_FALSE(hl::InjectTouch(scene.Panel->Handle(), {Input(1, Down, scene.At(20, 20))}));
  EXPECT_FALSE(DetectTouchCapabilities().RegistrationAvailable);
  hl::ResetDesktop();
}

// Keeps the shift state of each press and move for comparison and does not pass them on to the
// base class.
struct PressKnob : TouchKnob {
  using TouchKnob::TouchKnob;
  std::vector<vcl::TShiftState> Presses, Moves;
  void MouseDown(vcl::TMouseButton, vcl::TShiftState shift, int, int) override { Presses.push_back(shift); }
  void MouseMove(vcl::TShiftState shift, int, int) override { Moves.push_back(shift); }
};

TEST_F(TouchEngineTest, mouse_input_the_system_made_from_touch_or_pen_says_so_in_its_shift_state) {
  PressKnob* knob = Scene->Add<PressKnob>(10, 10, 46, 40);
  struct Case {
    const char* what;
    // The whole mark counts, not just its low byte: 0x12515780 ends like the touch value but sets
    // neither state.
    uintptr_t extraInfo;
    bool touch, pen;
  } cases[] = {
      {"mouse", 0, false, false},
      {"touch", 0xFF515780, true, false},
      {"touch with a contact number", 0xFF515783, true, false},
      {"pen", 0xFF515700, false, true},
      {"another program's mark", 0x12515780, false, false},
  };
  int x = 20;
  for (const Case& c : cases) {
    hl::SetInputExtraInfo(c.extraInfo);
    // Each row goes one pixel further, starting at 21, so the pointer really moves and the row
    // gets a move of its own to check.
    const vcl::TPoint at = Scene->Panel->ClientToScreen({++x, 20});
    hl::MoveMouse({at.X, at.Y});
    hl::Click(p::MouseButton::Left);
    hl::DeliverMessages();
    ASSERT_FALSE(knob->Presses.empty()) << c.what;
    ASSERT_FALSE(knob->Moves.empty()) << c.what;
    EXPECT_EQ(knob->Presses.back().Has(vcl::ssTouch), c.touch) << c.what;
    EXPECT_EQ(knob->Presses.back().Has(vcl::ssPen), c.pen) << c.what;
    EXPECT_EQ(knob->Moves.back().Has(vcl::ssTouch), c.touch) << c.what;
    EXPECT_TRUE(knob->Presses.back().Has(vcl::ssLeft)) << c.what;
  }
  // The mark applies to all input that follows, so it is cleared for whatever comes next.
  hl::SetInputExtraInfo(0);
}

}  // namespace
}  // namespace zelko::touch_testing
