// Headless only: touch contacts injected into the headless desktop reach a knob through the
// touch engine: one finger pans it, a double tap resets it, two fingers zoom, rotate or tap.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "../touch/touch_fixture.h"
#include "controls/knob_engine.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "services/gui_hooks.h"
#include "services/touch_gestures.h"

namespace zelko::controls {
namespace {

namespace hl = platform::headless;
namespace p = platform;
using touch_testing::Input;
using touch_testing::TouchScene;

constexpr uint32_t Down = p::TOUCHEVENTF_DOWN | p::TOUCHEVENTF_INRANGE;
constexpr uint32_t Move = p::TOUCHEVENTF_MOVE | p::TOUCHEVENTF_INRANGE;
constexpr uint32_t Up = p::TOUCHEVENTF_UP;

// A knob that counts the contacts of each DoTouch before it handles them.
struct CountingWheel : TCustomWheel {
  CountingWheel(vcl::TComponent* owner, bool) : TCustomWheel(owner) {}
  std::vector<int> Counts;
  void DoTouch() override {
    Counts.push_back(TouchEngine()->ContactCount());
    TCustomWheel::DoTouch();
  }
};

struct WheelTouch : ::testing::Test {
  void SetUp() override {
    hl::ResetDesktop();
    Scene = std::make_unique<TouchScene>();
    ASSERT_TRUE(Scene->Panel && Scene->Panel->Registered);
  }
  void TearDown() override {
    Scene.reset();
    FinalizeTouchEngine();
    hl::ResetDesktop();
  }
  void Send(const std::vector<p::TouchInput>& inputs) {
    ASSERT_TRUE(hl::InjectTouch(Scene->Panel->Handle(), inputs));
    hl::DeliverMessages();
  }
  std::unique_ptr<TouchScene> Scene;
};

struct Finger {
  uint32_t Id;
  uint32_t Flags;
  float X, Y;
};

// A knob with the editor's range and default; Frame sends one message of fingers at panel
// points, Time milliseconds on from the last.
struct WheelGestures : WheelTouch {
  void SetUp() override {
    WheelTouch::SetUp();
    Knob = Scene->Add<CountingWheel>(10, 10, 46, 40);
    Knob->SetMax(1024);
    Knob->MoveSpeed = 16;
    Knob->SetValue(500);
    Knob->SetDefaultValue(205);
    Knob->OnRelease = [this](vcl::TObject*) { ++Releases; };
  }
  void Frame(uint32_t after, const std::vector<Finger>& fingers) {
    Time += after;
    std::vector<p::TouchInput> inputs;
    for (const Finger& f : fingers) inputs.push_back(Input(f.Id, f.Flags, Scene->At(f.X, f.Y), Time));
    Send(inputs);
  }
  p::Point MouseAt(int x, int y) const {
    const vcl::TPoint s = Scene->Panel->ClientToScreen({x, y});
    return {s.X, s.Y};
  }
  void Tap(uint32_t after, float x, float y, uint32_t held = 60) {
    Frame(after, {{1, Down, x, y}});
    Frame(held, {{1, Up, x, y}});
  }
  CountingWheel* Knob = nullptr;
  int Releases = 0;
  uint32_t Time = 1000;
};

TEST_F(WheelGestures, one_finger_pans_and_a_second_one_ends_the_pan_without_moving_the_knob) {
  Frame(0, {{7, Down, 30, 30}});
  EXPECT_EQ(Knob->DragState, dsTouchPan);
  EXPECT_TRUE(Knob->Pressed);
  Frame(20, {{7, Move, 30, 25}});
  EXPECT_EQ(Knob->Value(), 510);  // 5 up: a finger moves twice as far as the mouse
  Frame(20, {{7, Move, 30, 25}, {9, Down, 40, 30}});
  EXPECT_EQ(Knob->DragState, dsIdle);
  EXPECT_EQ(Releases, 1);
  // Both move the same way: neither apart nor round, so nothing turns the knob.
  Frame(20, {{7, Move, 30, 15}, {9, Move, 40, 20}});
  Frame(20, {{7, Up, 30, 15}, {9, Up, 40, 20}});
  EXPECT_EQ(Knob->Value(), 510);
  EXPECT_FALSE(Knob->Pressed);
  EXPECT_EQ(Knob->Counts.back(), 2);
}

TEST_F(WheelGestures, two_fingers_zoom_and_rotate_the_knob_as_the_platforms_gestures_would) {
  const struct {
    const char* Name;
    Finger From[2], To[2];
    int32_t Value;
  } cases[] = {
      // 20 pixels farther apart: half of it, one value a pixel.
      {"apart", {{1, Down, 30, 30}, {2, Down, 50, 30}}, {{1, Move, 20, 30}, {2, Move, 60, 30}}, 510},
      {"together", {{1, Down, 30, 30}, {2, Down, 50, 30}}, {{1, Move, 35, 30}, {2, Move, 45, 30}}, 495},
      // The line between them turned clockwise by 0.165 radians: 64 values a radian.
      {"clockwise", {{1, Down, 15, 30}, {2, Down, 51, 30}}, {{1, Move, 15, 27}, {2, Move, 51, 33}}, 511},
      {"counter-clockwise", {{1, Down, 15, 30}, {2, Down, 51, 30}}, {{1, Move, 15, 33}, {2, Move, 51, 27}}, 489},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Knob->SetValue(500);
    Releases = 0;
    Frame(1000, {c.From[0], c.From[1]});
    EXPECT_EQ(Knob->DragState, dsIdle);  // two fingers never pan
    Frame(20, {c.To[0], c.To[1]});
    EXPECT_TRUE(Knob->Pressed);
    Frame(20, {{1, Up, c.To[0].X, c.To[0].Y}, {2, Up, c.To[1].X, c.To[1].Y}});
    EXPECT_EQ(Knob->Value(), c.Value);
    EXPECT_FALSE(Knob->Pressed);
    EXPECT_EQ(Releases, 1);
  }
}

TEST_F(WheelGestures, a_knob_lit_while_hovered_goes_dark_when_the_fingers_lift) {
  // The mouse comes over the knob and leaves it while fingers hold it: once they lift, the
  // knob shows no highlight, whether a pan or two fingers held it last.
  Knob->FXWhen = FX_OnOver;
  const struct {
    const char* Name;
    bool panFirst;
  } cases[] = {{"a pan, then a second finger", true}, {"two fingers at once", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.panFirst) Frame(1000, {{2, Down, 20, 30}});
    p::SendMouseMove(MouseAt(25, 35));
    hl::DeliverMessages();
    EXPECT_TRUE(Knob->Hovered);
    if (c.panFirst)
      Frame(20, {{2, Move, 20, 30}, {1, Down, 30, 30}});
    else
      Frame(1000, {{2, Down, 20, 30}, {1, Down, 30, 30}});
    Frame(20, {{2, Move, 20, 30}, {1, Move, 35, 40}});
    EXPECT_TRUE(Knob->Pressed);
    p::SendMouseMove(MouseAt(200, 35));
    hl::DeliverMessages();
    EXPECT_FALSE(Knob->Hovered);
    EXPECT_TRUE(Knob->HighlightOn);
    Frame(20, {{1, Up, 35, 40}, {2, Move, 20, 30}});
    Frame(20, {{2, Up, 20, 30}});
    hl::AdvanceClock(2000);
    EXPECT_FALSE(Knob->Pressed);
    EXPECT_FALSE(Knob->HighlightOn);
  }
}

TEST_F(WheelGestures, while_a_popup_menu_runs_two_fingers_neither_zoom_nor_tap) {
  auto& gate = GuiHooks().MenuGestures;
  const auto saved = gate;
  std::vector<WindowHandle> asked;
  gate = [&](WindowHandle w) {
    asked.push_back(w);
    return TMenuGestures::Blocked;
  };
  Frame(0, {{1, Down, 30, 30}, {2, Down, 50, 30}});
  Frame(20, {{1, Move, 20, 30}, {2, Move, 60, 30}});
  Frame(20, {{1, Up, 20, 30}, {2, Up, 60, 30}});
  Frame(100, {{1, Down, 30, 30}, {2, Down, 45, 30}});
  Frame(50, {{1, Up, 30, 30}, {2, Up, 45, 30}});
  gate = saved;
  EXPECT_EQ(Knob->Value(), 500);
  EXPECT_FALSE(Knob->Pressed);
  EXPECT_EQ(asked, (std::vector<WindowHandle>{Scene->Panel->Handle(), Scene->Panel->Handle()}));
}

TEST_F(WheelGestures, two_fingers_put_down_and_lifted_without_moving_reset_the_knob) {
  Frame(0, {{1, Down, 30, 30}});
  Frame(30, {{1, Move, 30, 30}, {2, Down, 45, 32}});
  Frame(80, {{1, Up, 31, 30}, {2, Move, 46, 33}});
  EXPECT_EQ(Knob->Value(), 205);
  Frame(20, {{2, Up, 46, 33}});
  EXPECT_EQ(Knob->Value(), 205);
  // Held longer than a double click takes, it is no tap.
  Knob->SetValue(500);
  Frame(1000, {{1, Down, 30, 30}, {2, Down, 45, 32}});
  Frame(p::DoubleClickTime() + 1, {{1, Up, 30, 30}, {2, Up, 45, 32}});
  EXPECT_EQ(Knob->Value(), 500);
}

TEST_F(WheelGestures, a_double_tap_resets_the_knob_unless_too_slow_too_far_apart_or_moved) {
  const uint32_t slow = p::DoubleClickTime() + 1;
  const struct {
    const char* Name;
    float MoveFirstBy;  // how far the first tap's finger wanders
    uint32_t Between;   // from the first tap's lift to the second touch-down
    float SecondX;
    int32_t Value;
  } cases[] = {
      {"a double tap", 0, 100, 32, 205},
      {"a small wobble still taps", 4, 100, 32, 205},
      {"too slow", 0, slow, 30, 500},
      {"too far apart", 0, 100, 30 + kDoubleTapDistance + 2, 500},
      {"the first one panned", 12, 100, 30, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Knob->SetValue(500);
    Frame(2000, {{1, Down, 30, 30}});
    Frame(30, {{1, Move, 30 + c.MoveFirstBy, 30}});
    Frame(30, {{1, Up, 30 + c.MoveFirstBy, 30}});
    Knob->SetValue(500);  // what the wobble panned
    Frame(c.Between, {{1, Down, c.SecondX, 30}});
    EXPECT_EQ(Knob->Value(), c.Value);
    // The second finger does nothing more until it lifts.
    Frame(30, {{1, Move, c.SecondX, 10}});
    if (c.Value == 205) {
      EXPECT_EQ(Knob->Value(), 205);
    }
    Frame(30, {{1, Up, c.SecondX, 10}});
  }
  // Three taps: the third one starts afresh.
  Knob->SetValue(500);
  Tap(2000, 30, 30);
  Tap(100, 30, 30);
  EXPECT_EQ(Knob->Value(), 205);
  Knob->SetValue(500);
  Tap(100, 30, 30);
  EXPECT_EQ(Knob->Value(), 500);
  EXPECT_FALSE(Knob->Pressed);
  EXPECT_EQ(Knob->DragState, dsIdle);
}

// Any sequence of fingers, taps and mouse input: values stay in range, and once every finger
// has lifted and the button is up no knob is left pressed or dragging, and nothing is left open.
TEST_F(WheelGestures, random_fingers_and_mouse_leave_the_knobs_sound) {
  auto* second = Scene->Add<CountingWheel>(70, 10, 46, 40);
  second->SetMax(1024);
  second->MoveSpeed = 16;
  std::mt19937 random(20270104);
  auto coordinate = [&](int range) { return std::uniform_int_distribution<int>(-10, range + 10)(random); };
  std::map<uint32_t, p::Point> down;
  for (int round = 0; round < 3000; ++round) {
    const int what = std::uniform_int_distribution<int>(0, 9)(random);
    const p::Point at = p::ClientToScreen(Scene->Panel->Handle(), {coordinate(130), coordinate(60)});
    const uint32_t id = std::uniform_int_distribution<uint32_t>(1, 3)(random);
    const bool isDown = down.count(id) > 0;
    if (what < 7) {
      const p::TouchAction action = !isDown    ? p::TouchAction::Down
                                    : what < 5 ? p::TouchAction::Move
                                               : p::TouchAction::Up;
      ASSERT_TRUE(p::SendTouchContacts({{id, at, action}}));
      if (action == p::TouchAction::Up)
        down.erase(id);
      else
        down[id] = at;
    } else if (what == 7) {
      p::SendMouseMove(at);
    } else {
      p::SendMouseButton(p::MouseButton::Left, what == 8);
    }
    if (round % 7 == 0) hl::AdvanceClock(std::uniform_int_distribution<uint32_t>(1, 400)(random));
    hl::DeliverMessages();
    for (CountingWheel* k : {Knob, second}) {
      ASSERT_GE(k->Value(), 0);
      ASSERT_LE(k->Value(), 1024);
    }
  }
  for (const auto& [id, at] : down) ASSERT_TRUE(p::SendTouchContacts({{id, at, p::TouchAction::Up}}));
  p::SendMouseButton(p::MouseButton::Left, false);
  hl::AdvanceClock(2000);
  for (CountingWheel* k : {Knob, second}) {
    EXPECT_GT(k->Counts.size(), 100u);  // the fingers did reach both
    EXPECT_EQ(k->DragState, dsIdle);
    EXPECT_FALSE(k->Pressed);
  }
  EXPECT_TRUE(TouchEngine()->Contacts().empty());
  EXPECT_EQ(hl::OpenTouchHandles(), 0u);
}

}  // namespace
}  // namespace zelko::controls
