// TQuickBorderedControl on a real window: the client area inset by the frame, the hit test,
// the bevel colours, and no frame under a paint root. The Win32 build needs a display.
#include <gtest/gtest.h>

#include <memory>

#include "controls/bordered_control.h"
#include "graphics/color_math.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/host_window.h"
#include "test_controls.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelko::controls {
namespace {

namespace p = zelko::platform;
using graphics::TQuickBorderStyle;

using test_host::HostWindow;

// Each test gets a host window of its own. Controls local to a test are gone before TearDown
// destroys that window.
class Bordered : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    // A new headless desktop keeps windows and input state of an earlier test out of this one.
    p::headless::ResetDesktop();
#endif
    Window = std::make_unique<HostWindow>(u"BorderedHost", 50, 50, 300, 200, test_host::DefaultProc);
    Host = Window->Handle();
  }
  void TearDown() override { Window.reset(); }
  std::unique_ptr<HostWindow> Window;
  WindowHandle Host = nullptr;
};

TEST_F(Bordered, the_client_area_is_inset_by_the_width_of_the_style) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  TQuickBorderedControl control(nullptr);
  control.SetBounds(10, 10, 120, 80);
  control.SetParentWindow(Host);
  control.HandleNeeded();
  ASSERT_TRUE(control.HandleAllocated());
  // One live window goes through all the styles, wider and narrower in turn, and ends with the
  // style it began with. A width w is taken from both sides: w = 2 would leave 116 by 76 of the
  // 120 by 80, with the origin at (2, 2).
  for (int s : {0, 2, 3, 12, 13, 19, 5, 0}) {
    control.SetBorderStyle(static_cast<TQuickBorderStyle>(s));
    const int w = graphics::BorderWidth(static_cast<TQuickBorderStyle>(s));
    EXPECT_EQ(control.FrameWidth(), w) << s;
    const p::Rect client = p::ClientRect(control.Handle());
    EXPECT_EQ(client.Width(), 120 - 2 * w) << s;
    EXPECT_EQ(client.Height(), 80 - 2 * w) << s;
    const p::Point origin = p::ClientOrigin(control.Handle());
    EXPECT_EQ(origin.X, w) << s;
    EXPECT_EQ(origin.Y, w) << s;
  }
  // Every point of the window is client area, the frame too.
  control.SetBorderStyle(graphics::bsDouble);
  // One pixel up and left of the client area lies in the frame. The hit test takes screen
  // coordinates, hence the conversion.
  const p::Point corner = p::ClientToScreen(control.Handle(), {-1, -1});
  EXPECT_EQ(control.Perform(p::WM_NCHITTEST, 0, vcl::LParamFromPoint({corner.X, corner.Y})), p::HTCLIENT);
  // Takes the control out of the host while that window still exists.
  control.SetParentWindow(nullptr);
}

TEST_F(Bordered, under_a_paint_root_there_is_no_frame) {
  testing::TestPanel root(nullptr);
  root.SetBounds(0, 0, 200, 100);
  SetPaintRoot(&root, true);
  auto* control = testing::Make<TQuickBorderedControl>(&root, 10, 10, 60, 40);
  // The style asks for a frame, yet the width stays 0 because an ancestor is the paint root. No
  // window is needed for this.
  control->SetBorderStyle(graphics::bsDouble);
  EXPECT_EQ(control->FrameWidth(), 0);
}

TEST(BorderedColors, follow_the_parents_colour_and_the_depth) {
  testing::TestPanel parent(nullptr);
  parent.SetColor(0x605040);
  auto* control = testing::Make<TQuickBorderedControl>(&parent, 0, 0, 50, 50);
  EXPECT_EQ(control->BevelDepth(), 86);
  // Computes the expected pair from the same ContrastPair function and masks off the top byte,
  // since the control's colours carry only the lower 24 bits.
  auto expect = [&](uint32_t back, float depth) {
    const graphics::TContrastPair pair = graphics::ContrastPair(back, depth);
    EXPECT_EQ(control->BevelColors().Darker, vcl::TColor(pair.Darker & 0xFFFFFF));
    EXPECT_EQ(control->BevelColors().Lighter, vcl::TColor(pair.Lighter & 0xFFFFFF));
  };
  expect(0x605040, 86);
  control->SetBevelDepth(40);
  expect(0x605040, 40);
  // Only the parent's colour changes here, so the bevel must be worked out again with the depth of
  // 40 kept.
  parent.SetColor(0x202020);
  expect(0x202020, 40);
  // Two equal colours would show no bevel at all.
  EXPECT_NE(control->BevelColors().Darker, control->BevelColors().Lighter);
}

}  // namespace
}  // namespace zelko::controls
