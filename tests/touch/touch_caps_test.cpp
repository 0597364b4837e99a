// Headless only: the capabilities read from the touch hardware the headless desktop reports.
#include <gtest/gtest.h>

#include "platform/headless/window_testing.h"
#include "platform/messages.h"
#include "services/touch_caps.h"

namespace zelko {
namespace {

namespace hl = platform::headless;
namespace p = platform;

// Gives the headless desktop one touch hardware description after another, has
// DetectTouchCapabilities read it, and compares the result with the row's expectations. The rows
// fix how the level is reached: 2 for integrated touch in slate mode, otherwise 1 with a pen or a
// tablet, otherwise 0. Docking is checked on its own at the end, before the desktop is reset.
TEST(TouchCapabilities, the_touch_level_follows_touch_pen_tablet_and_slate_mode) {
  struct Case {
    const char* what;
    // The braces hold the digitizer flags, the touch count, the tablet value and a last value that
    // is 0 in slate mode and 1 in laptop mode.
    hl::VirtualTouchHardware hw;
    // An integrated screen that reports a count of 0 still gives 2 touches, while no hardware
    // gives 0.
    int32_t level, maxTouches;
    bool touch, pen, tablet, slate;
  } cases[] = {
      {"nothing, as under Wine", {}, 0, 0, false, false, false, true},
      {"touch screen in slate mode",
       {p::NID_INTEGRATED_TOUCH | p::NID_READY, 10, 0, 0},
       2,
       10,
       true,
       false,
       false,
       true},
      {"touch screen reporting no count", {p::NID_INTEGRATED_TOUCH, 0, 0, 0}, 2, 2, true, false, false, true},
      {"touch screen in laptop mode", {p::NID_INTEGRATED_TOUCH, 5, 0, 1}, 0, 5, true, false, false, false},
      {"touch and pen in laptop mode",
       {p::NID_INTEGRATED_TOUCH | p::NID_INTEGRATED_PEN, 5, 0, 1},
       1,
       5,
       true,
       true,
       false,
       false},
      {"an external pen only", {p::NID_EXTERNAL_PEN, 0, 0, 1}, 1, 0, false, true, false, false},
      {"external touch is not integrated", {p::NID_EXTERNAL_TOUCH, 4, 0, 0}, 0, 4, false, false, false, true},
      {"tablet computer", {0, 0, 1, 1}, 1, 0, false, false, true, false},
  };
  for (const Case& c : cases) {
    hl::SetTouchHardware(c.hw);
    const TTouchCapabilities caps = DetectTouchCapabilities();
    EXPECT_EQ(caps.TouchLevel, c.level) << c.what;
    EXPECT_EQ(caps.MaxTouches, c.maxTouches) << c.what;
    EXPECT_EQ(caps.IntegratedTouch, c.touch) << c.what;
    EXPECT_EQ(caps.Pen, c.pen) << c.what;
    EXPECT_EQ(caps.TabletPC, c.tablet) << c.what;
    EXPECT_EQ(caps.SlateMode, c.slate) << c.what;
    EXPECT_TRUE(caps.RegistrationAvailable) << c.what;
  }
  hl::VirtualTouchHardware docked;
  docked.Docked = 1;
  hl::SetTouchHardware(docked);
  EXPECT_TRUE(DetectTouchCapabilities().Docked);
  hl::ResetDesktop();
}

}  // namespace
}  // namespace zelko
