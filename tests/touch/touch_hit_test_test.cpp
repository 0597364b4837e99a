// Headless only: the touch hit test on the headless desktop's stand-in for the platform's
// proximity evaluation, and without it.
#include <gtest/gtest.h>

#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "services/touch_hit_test.h"

namespace zelko {
namespace {

namespace hl = platform::headless;
namespace p = platform;

// Asks the touch hit test which candidate rectangle a touch at (100, 100) with a 20 by 20 box
// means. SetUp switches the headless proximity evaluation on and fills Request; Answer passes its
// address as a message argument, and an empty result leaves the matter to the default handling. A
// packed answer is unpacked with the same Request into a score and an adjusted point. The last
// test covers the registration of a window instead.
struct TouchHitTest : ::testing::Test {
  void SetUp() override {
    hl::ResetDesktop();
    hl::VirtualTouchHardware hw;
    hw.ProximityEvaluation = true;
    hl::SetTouchHardware(hw);
    Request.At = {100, 100};
    Request.BoundingBox = {90, 90, 110, 110};
    Request.NonOccludedBoundingBox = Request.BoundingBox;
  }
  void TearDown() override { hl::ResetDesktop(); }
  std::optional<intptr_t> Answer(const std::vector<p::Rect>& candidates) {
    return AnswerTouchHitTest(reinterpret_cast<intptr_t>(&Request), candidates);
  }
  p::TouchHitTestInput Request;
};

TEST_F(TouchHitTest, the_closest_candidate_answers) {
  struct Case {
    const char* what;
    std::vector<p::Rect> candidates;
    // The score is the distance to the candidate, lower being better. Right and bottom edges lie
    // outside a rectangle: the one ending at 97 is reached at 96, which is 4 away and ties with
    // the one starting at 104.
    uint16_t score;
    p::Point adjusted;
  } cases[] = {
      {"one to the right", {{105, 90, 120, 110}}, 5, {105, 100}},
      {"the nearer of two", {{140, 90, 160, 110}, {90, 103, 110, 120}}, 3, {100, 103}},
      {"one holding the touch beats one touching it", {{100, 100, 120, 120}, {80, 80, 120, 120}}, 0, {100, 100}},
      {"the first of equals", {{80, 80, 97, 120}, {104, 80, 120, 120}}, 4, {96, 100}},
  };
  for (const Case& c : cases) {
    const std::optional<intptr_t> answer = Answer(c.candidates);
    ASSERT_TRUE(answer) << c.what;
    const p::ProximityEvaluation e = hl::UnpackProximityEvaluation(Request, *answer);
    EXPECT_EQ(e.Score, c.score) << c.what;
    EXPECT_EQ(e.Adjusted, c.adjusted) << c.what;
  }
}

TEST_F(TouchHitTest, without_a_close_candidate_or_the_evaluation_the_default_handling_answers) {
  EXPECT_FALSE(Answer({}));
  EXPECT_FALSE(Answer({{5000, 5000, 5010, 5010}}));  // farther than the farthest score
  // Without a request there is no answer, even though the candidate surrounds the touch point.
  EXPECT_FALSE(AnswerTouchHitTest(0, {{90, 90, 110, 110}}));
  // A default description has no proximity evaluation, so a candidate around the point gets no
  // answer either.
  hl::SetTouchHardware({});
  EXPECT_FALSE(Answer({{90, 90, 110, 110}}));
}

TEST_F(TouchHitTest, a_window_keeps_its_registration) {
  p::WindowClass wc;
  wc.Name = u"HitTestWindow";
  wc.Proc = [](void*, WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    return p::DefaultWindowProc(w, m, wp, lp);
  };
  p::RegisterWindowClass(wc);
  p::WindowCreation c;
  c.ClassName = wc.Name;
  c.Style = p::WS_POPUP;
  const WindowHandle w = p::CreateWindowOfClass(c);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(hl::TouchHitTestingOf(w), p::TOUCH_HIT_TESTING_DEFAULT);
  EXPECT_TRUE(p::RegisterTouchHitTesting(w, p::TOUCH_HIT_TESTING_CLIENT));
  EXPECT_EQ(hl::TouchHitTestingOf(w), p::TOUCH_HIT_TESTING_CLIENT);
  // A value that is not one of the known registration kinds is refused.
  EXPECT_FALSE(p::RegisterTouchHitTesting(w, 7));
  p::DestroyWindowHandle(w);
  // The handle no longer names a window, so the same call that succeeded above now fails.
  EXPECT_FALSE(p::RegisterTouchHitTesting(w, p::TOUCH_HIT_TESTING_CLIENT));
}

}  // namespace
}  // namespace zelko
