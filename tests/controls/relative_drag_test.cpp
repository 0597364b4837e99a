// Headless only: the relative drag with touch and a cursor clip, and the key state, on the
// headless desktop's virtual mouse, keyboard and monitor (1920 x 1080).
#include <gtest/gtest.h>

#include "controls/relative_drag.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace zelko::controls {
namespace {

namespace hl = platform::headless;

struct RelativeDragTest : ::testing::Test {
  void SetUp() override { hl::ResetDesktop(); }
  void TearDown() override {
    EndRelativeDrag();
    hl::ResetDesktop();
  }
  static platform::Point Cursor() {
    platform::Point p;
    platform::CursorPosition(p);
    return p;
  }
  // The display count, read without changing it.
  static int32_t CursorCount() {
    const int32_t c = platform::ShowCursorCount(true) - 1;
    platform::ShowCursorCount(false);
    return c;
  }
};

TEST_F(RelativeDragTest, touch_moves_three_times_as_far_and_never_wraps) {
  hl::MoveMouse({100, 100});
  ASSERT_TRUE(BeginRelativeDrag(nullptr, {100, 100}, {vcl::ssTouch}));
  hl::MoveMouse({10, 98});
  EXPECT_EQ(ReadRelativeDelta(), (vcl::TPoint{270, 6}));
  EXPECT_EQ(Cursor(), (platform::Point{10, 98}));
  EndRelativeDrag();
  EXPECT_EQ(Cursor(), (platform::Point{10, 98}));  // a touch's cursor stays where it is
}

TEST_F(RelativeDragTest, bounds_follow_the_cursor_clip) {
  const platform::Rect clip{200, 200, 600, 600};
  platform::ClipCursorTo(&clip);
  hl::MoveMouse({400, 400});
  ASSERT_TRUE(BeginRelativeDrag(nullptr, {400, 400}, {}));
  hl::MoveMouse({220, 400});  // inside the clip, left of its bounds (232)
  EXPECT_EQ(ReadRelativeDelta(), (vcl::TPoint{180, 0}));
  EXPECT_EQ(Cursor(), (platform::Point{568 + 220 - 232, 400}));
  platform::ClipCursorTo(nullptr);
}

TEST(KeyDown, follows_the_top_bit_of_the_key_state) {
  hl::ResetDesktop();
  EXPECT_EQ(KeyDown(platform::VK_SHIFT), 0);
  hl::PressKey(platform::VK_SHIFT);
  platform::headless::DeliverMessages();
  EXPECT_EQ(KeyDown(platform::VK_SHIFT), 1);
  hl::ReleaseKey(platform::VK_SHIFT);
  platform::headless::DeliverMessages();
  EXPECT_EQ(KeyDown(platform::VK_SHIFT), 0);
  hl::ResetDesktop();
}

}  // namespace
}  // namespace zelko::controls
