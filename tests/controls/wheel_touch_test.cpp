// Headless only: touch contacts injected into the headless desktop reach a knob through the
// touch engine; its first finger pans it.
#include <gtest/gtest.h>

#include "../touch/touch_fixture.h"
#include "controls/wheel.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"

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

TEST_F(WheelTouch, two_fingers_on_one_knob_give_one_call_with_two_contacts_and_the_first_pans) {
  auto* k = Scene->Add<CountingWheel>(10, 10, 46, 40);
  k->SetMax(1024);
  k->MoveSpeed = 16;
  k->SetValue(500);
  int releases = 0;
  k->OnRelease = [&](vcl::TObject*) { ++releases; };
  Send({Input(7, Down | p::TOUCHEVENTF_PRIMARY, Scene->At(30, 30)), Input(9, Down, Scene->At(40, 30))});
  EXPECT_EQ(k->Counts, (std::vector<int>{2}));
  EXPECT_EQ(k->DragState, dsTouchPan);
  EXPECT_TRUE(k->Pressed);
  Send({Input(7, Move, Scene->At(30, 25)), Input(9, Move, Scene->At(40, 30))});
  EXPECT_EQ(k->Value(), 510);  // 5 up: a finger moves twice as far as the mouse
  Send({Input(7, Up, Scene->At(30, 25)), Input(9, Up, Scene->At(40, 30))});
  EXPECT_EQ(k->DragState, dsIdle);
  EXPECT_FALSE(k->Pressed);
  EXPECT_EQ(releases, 1);
}

}  // namespace
}  // namespace zelko::controls
