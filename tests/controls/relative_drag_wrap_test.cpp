// Both builds: a relative drag that reaches the edge of the monitor goes on from the opposite
// side, 32 pixels inside, on the headless desktop and on the X server's screen under Wine.
#include <gtest/gtest.h>

#include "controls/relative_drag.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace zelko::controls {
namespace {

namespace p = zelko::platform;

p::Point Cursor() {
  p::Point c;
  p::CursorPosition(c);
  return c;
}

// The display count, read without changing it.
int32_t CursorCount() {
  const int32_t c = p::ShowCursorCount(true) - 1;
  p::ShowCursorCount(false);
  return c;
}

TEST(RelativeDrag, past_the_monitor_edge_the_cursor_goes_on_from_the_opposite_side_32_pixels_inside) {
  p::MonitorInfo m;
  ASSERT_TRUE(p::ReadMonitorInfo(p::Monitors().front(), m));
  const p::Rect in{m.Bounds.Left + 32, m.Bounds.Top + 32, m.Bounds.Right - 32, m.Bounds.Bottom - 32};
  const p::Point start{(in.Left + in.Right) / 2, (in.Top + in.Bottom) / 2};
  p::SetCursorPosition(start);
  const int32_t shown = CursorCount();
  ASSERT_TRUE(BeginRelativeDrag(nullptr, {start.X, start.Y}, {}));
  EXPECT_EQ(CursorCount(), shown - 1);  // hidden while dragging
  EXPECT_FALSE(BeginRelativeDrag(nullptr, {start.X, start.Y}, {}));
  struct Step {
    p::Point to;
    vcl::TPoint delta;
    p::Point after;
  } steps[] = {
      {{start.X - 10, start.Y + 5}, {10, -5}, {start.X - 10, start.Y + 5}},
      // 12 pixels past the left bound: 12 pixels inside the right one.
      {{in.Left - 12, start.Y + 5}, {start.X - 10 - (in.Left - 12), 0}, {in.Right - 12, start.Y + 5}},
      {{in.Right - 18, start.Y + 5}, {6, 0}, {in.Right - 18, start.Y + 5}},
      // Past the bottom: from the top.
      {{in.Right - 18, in.Bottom + 10}, {0, start.Y + 5 - (in.Bottom + 10)}, {in.Right - 18, in.Top + 10}},
  };
  for (const Step& s : steps) {
    p::SetCursorPosition(s.to);
    EXPECT_EQ(ReadRelativeDelta(), s.delta) << s.to.X << "," << s.to.Y;
    EXPECT_EQ(Cursor(), s.after) << s.to.X << "," << s.to.Y;
  }
  EndRelativeDrag();
  EXPECT_EQ(Cursor(), start);
  EXPECT_EQ(CursorCount(), shown);
  EXPECT_FALSE(RelativeDragActive());
}

}  // namespace
}  // namespace zelko::controls
