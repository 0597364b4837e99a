// The module's start-up as CreatePlugInstance runs it, with the shared settings in the
// registry and the companion libraries found through "Shared DLLs".
#include "plugin/module_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "anim_ticker.h"
#include "controls/quick_cursors.h"
#include "dsp_lib/signal_library.h"
#include "graphics/dib.h"
#include "menus/menu_look.h"
#include "platform/display.h"
#include "platform/registry.h"
#include "services/display_metrics.h"
#include "services/input_device.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "support/fake_host.h"
#include "vcl/screen.h"
#include "vcl/window_calls.h"
#ifndef _WIN32
#include "platform/headless/display_testing.h"
#endif

namespace zelko {
namespace {

using platform::RegRoot;

// Each test starts without the shared settings but with the companion libraries' folder
// registered, so the start-up sees only the settings the test itself writes. They have to be
// written before RunCreationStartup.
class ModuleStartup : public testing::Test {
 protected:
  void SetUp() override {
    Clear();
    platform::RegWriteString(RegRoot::CurrentUser, kSharedPathsKey, u"Shared DLLs", test::StageFolder());
  }
  // Some tests have already stopped the services themselves, so StopModuleServices has to bear a
  // second call.
  void TearDown() override {
    StopModuleServices();
    Clear();
  }
  static void Clear() {
    for (const char16_t* name : {u"Smoothing factor", u"Main PPI", u"High Visibility", u"Cursors PPI"})
      platform::RegRemoveValue(RegRoot::CurrentUser, SharedSettingsKey, name);
#ifndef _WIN32
    platform::headless::ResetDisplay();
#endif
  }
  static void Set(const char16_t* name, const char16_t* text) {
    ASSERT_TRUE(platform::RegWriteString(RegRoot::CurrentUser, SharedSettingsKey, name, text));
  }

  // Members are built before SetUp and destroyed after TearDown, so the guard exists before
  // "Shared DLLs" is written and Host outlives the services started on it.
  test::TPathsRegistryGuard Paths;
  test::FakeHost Host;
};

// A missing value and the unreadable "x" both give 128, while a readable 0 turns smoothing off,
// which is a coefficient of 1.
TEST_F(ModuleStartup, the_smoothing_factor_setting_reaches_the_ticker) {
  const struct {
    const char16_t* Text;          // null: no value
    std::optional<double> Factor;  // none: no smoothing
  } cases[] = {{u"40", 40.0}, {nullptr, 128.0}, {u"0", std::nullopt}, {u"x", 128.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text ? std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)) : "none");
    if (c.Text) Set(u"Smoothing factor", c.Text);
    RunCreationStartup(Host.Object(), 1);
    const double tick = TickMs() > 0 ? TickMs() : anim::kDefaultTickMs;
    // The factor times 1.07421875 is the time in ms after which 1 % of the distance is left: 40
    // gives 42.96875 ms, 128 gives 137.5 ms. The coefficient is the share covered in one tick.
    const double expected = c.Factor ? 1.0 - std::exp(std::log(0.01) * tick / (*c.Factor * 1.07421875)) : 1.0;
    EXPECT_NEAR(SmoothingCoefficient(), expected, 1e-12);
    StopModuleServices();
    Clear();
  }
}

TEST_F(ModuleStartup, the_high_visibility_setting_is_read_at_the_start) {
  // The menus give their items spoken hints while it is on.
  for (const char16_t* text : {u"1", u"0", static_cast<const char16_t*>(nullptr), u"1"}) {
    SCOPED_TRACE(text ? std::string(text, text + 1) : "none");
    const bool on = text && text[0] == u'1';
    // Starting from the opposite value forces the start-up to write the setting in each round,
    // also when the value is missing and false is expected.
    SharedSettings.HighVisibility = !on;
    if (text) Set(u"High Visibility", text);
    RunCreationStartup(Host.Object(), 1);
    EXPECT_EQ(SharedSettings.HighVisibility, on);
    StopModuleServices();
    Clear();
  }
  SharedSettings.HighVisibility = false;
}

// The widths are in proportion to the density, 32 pixels for 96: 144 gives 32 * 144 / 96 = 48 and
// 192 gives 64.
TEST_F(ModuleStartup, the_cursors_are_drawn_for_their_density_and_again_when_it_or_the_input_device_changes) {
  auto width = [] {
    platform::CursorImage image;
    return platform::ReadCursorImage(vcl::Screen().Cursors(controls::crIncVertIncrease), image) ? image.Width : 0;
  };
  Set(u"Cursors PPI", u"144");
  RunCreationStartup(Host.Object(), 1);
  ASSERT_TRUE(controls::QuickCursorsLoaded());
  EXPECT_EQ(width(), 48);
  SetCursorsPPI(192);
  EXPECT_EQ(width(), 64);
  // The density stays at 192 here, so the width can't show a redraw; a changed handle does.
  void* before = vcl::Screen().Cursors(controls::crIncHorzDecrease);
  SetInputDeviceType(IDT_Touch, false);
  EXPECT_NE(vcl::Screen().Cursors(controls::crIncHorzDecrease), before);
  EXPECT_EQ(width(), 64);
  SetInputDeviceType(IDT_Mouse, false);
  StopModuleServices();
  EXPECT_FALSE(controls::QuickCursorsLoaded());
  EXPECT_EQ(vcl::Screen().Cursors(controls::crIncVertIncrease), vcl::window_calls::SystemCursorHandle(vcl::crArrow));
  // Without the module's services nothing listens any more.
  SetCursorsPPI(96);
  EXPECT_FALSE(controls::QuickCursorsLoaded());
  SetCursorsPPI(0);
}

// A desktop 720 high allows 720 * 96 / 512 = 135, below the 384 asked for, so the start-up clips
// and leaves its notice. From a height of 2048 on, 384 would fit, hence the skip for a real
// desktop.
TEST_F(ModuleStartup, the_scaling_notice_comes_in_the_hosts_language) {
#ifndef _WIN32
  platform::headless::SetDesktopHeight(720);
#endif
  const int height = platform::DesktopHeight();
  if (height <= 0 || height * 96 / 512 >= 384) GTEST_SKIP() << "a desktop " << height << " high never clips";
  Set(u"Main PPI", u"384");
  Host.Translations["The GUI scaling factor has been clipped for safety on this desktop."] =
      "Die Skalierung wurde zur Sicherheit begrenzt.";
  RunCreationStartup(Host.Object(), 1);
  // Exactly the clipped density: a "Main PPI" lost before the start-up leaves the screen's.
  TDispMetrics clipped;
  clipped.SetPPI(std::max(height * 96 / 512, 96), 96);
  EXPECT_EQ(MainMetrics->PPI, clipped.PPI);
  EXPECT_EQ(ScalingNotice, u"Die Skalierung wurde zur Sicherheit begrenzt.");
}

TEST_F(ModuleStartup, new_densities_empty_the_scratch_pool) {
  RunCreationStartup(Host.Object(), 1);
  // The pool counts the bitmap in use as well as the returned one. The new density drops the
  // returned one at once and the busy one on its release, instead of keeping it for reuse.
  graphics::TDIB* busy = graphics::AcquireScratch(8, 8, true);
  graphics::ReleaseScratch(graphics::AcquireScratch(64, 32, true));
  ASSERT_EQ(graphics::ScratchPoolSize(), 2);
  ApplyPPI(144, 0, 0, 0, 0);
  EXPECT_EQ(graphics::ScratchPoolSize(), 1);  // the one in use stays until it is released
  graphics::ReleaseScratch(busy);
  EXPECT_EQ(graphics::ScratchPoolSize(), 0);
}

TEST_F(ModuleStartup, stopping_removes_what_the_start_installed) {
  RunCreationStartup(Host.Object(), 1);
  // Gives the stop a menu look to free, so the check after it can't pass for nothing.
  menus::Tint(menus::MenuProp(), 0x88837A);  // as the editor's resources do
  ASSERT_TRUE(menus::MenuPropAllocated());
  StopModuleServices();
  EXPECT_FALSE(menus::MenuPropAllocated());
  EXPECT_EQ(MainMetrics, nullptr);
  EXPECT_EQ(graphics::ScratchPoolSize(), 0);
  graphics::ReleaseScratch(graphics::AcquireScratch(8, 8, true));
  ApplyPPI(144, 0, 0, 0, 0);  // no hook left to empty the pool
  EXPECT_EQ(graphics::ScratchPoolSize(), 1);
  // The services are already stopped, so the test itself gives back the pool and the metrics it
  // used after that.
  graphics::FreeScratchPool();
  FinalizeDisplayMetrics();
}

}  // namespace
}  // namespace zelko
