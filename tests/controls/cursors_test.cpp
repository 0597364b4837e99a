// Headless only: the library's own cursors without the shared tools module, and when a
// cursor change shows, on the headless desktop.
#include <gtest/gtest.h>

#include <algorithm>

#include "controls/quick_cursors.h"
#include "platform/headless/testing.h"
#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

namespace hl = platform::headless;
using testing::Make;
using testing::TestBox;
using testing::TestPanel;

TEST(QuickCursors, without_the_shared_tools_module_the_cursors_are_still_made_and_the_warning_never_repeats) {
  hl::ResetDesktop();
  hl::ClearDebugLines();
  platform::CursorHandle a = CreateQuickCursor(crIncVertIncrease, 96);
  platform::CursorHandle b = CreateQuickCursor(crIncHorzDecrease, 192);
  const auto& lines = hl::DebugLines();
  // At most one, not exactly one: the warning may have been given before the lines were cleared.
  EXPECT_LE(std::count(lines.begin(), lines.end(), u"Warning: shared cursor library could not be loaded."), 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CreateQuickCursor(vcl::crHandPoint, 96), nullptr);  // not one of the library's
  EXPECT_EQ(CreateQuickCursor(204, 96), nullptr);
  // CreateQuickCursor hands the cursor to its caller, who has to destroy it.
  platform::DestroyCursorHandle(a);
  platform::DestroyCursorHandle(b);
}

TEST(QuickCursors, a_change_shows_at_once_unless_another_control_holds_the_capture) {
  hl::ResetDesktop();
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 100, 100);
  auto* box = Make<TestBox>(&panel, 0, 0, 20, 20);  // under the cursor at (0, 0)
  auto* other = Make<TestBox>(&panel, 50, 50, 20, 20);
  SetQuickCursor(box, vcl::crCross);
  EXPECT_EQ(platform::CursorShape(), platform::SystemCursor(platform::IDC_CROSS));
  BeginCapture(other);
  // Under a foreign capture the control stores the new cursor, but the one on show stays the
  // cross.
  SetQuickCursor(box, vcl::crHandPoint);
  EXPECT_EQ(box->Cursor(), vcl::crHandPoint);
  EXPECT_EQ(platform::CursorShape(), platform::SystemCursor(platform::IDC_CROSS));
  // Ending the capture does not bring the stored cursor up by itself; the cross is still there at
  // the next check.
  EndCapture(other);
  SetQuickCursor(other, vcl::crHandPoint);  // not under the mouse
  EXPECT_EQ(platform::CursorShape(), platform::SystemCursor(platform::IDC_CROSS));
  // The box already has this cursor, yet setting it again shows it. An early return for an
  // unchanged value would leave the cross on show.
  SetQuickCursor(box, vcl::crHandPoint);
  EXPECT_EQ(platform::CursorShape(), platform::SystemCursor(platform::IDC_HAND));
}

}  // namespace
}  // namespace zelko::controls
