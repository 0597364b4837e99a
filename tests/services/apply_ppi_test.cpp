/*
 * Checks how ApplyPPI turns requested densities into the shared metrics objects, and how
 * InitDisplayMetrics gathers its input from the screen, the monitors and the registry. A request
 * first gets its default, is then clipped to what the desktop height allows, and is last rounded
 * to the scale grid. The true density takes a separate way and is not rounded. The fixture resets
 * the global objects and counts hook runs, which is how the tests see refreshes. The tests that
 * choose a screen need the headless platform.
 */
#include <gtest/gtest.h>

#include <vector>

#include "services_fixture.h"

namespace zelko::test {
namespace {

using ApplyPPITest = ServicesTest;
using InitDisplayMetricsTest = ServicesTest;

// These hold for any screen and desktop the tests run on.

TEST_F(ApplyPPITest, design_density_everywhere_gives_unscaled_metrics) {
  // The arguments are Main, Popups, Toolbars, True and Rounded, in that order.
  ApplyPPI(96, 96, 96, 96, 96);
  for (TDispMetrics* m : {MainMetrics, PopupMetrics, ToolbarMetrics, RoundedMetrics}) {
    EXPECT_EQ(m->PPI, 96);
    EXPECT_EQ(m->Scale, 1.0f);
    EXPECT_EQ(m->TruePPI, 96);
  }
  EXPECT_EQ(UnscaledMetrics->PPI, 96);
  EXPECT_EQ(DragThreshold, 2);
  EXPECT_TRUE(ScalingNotice.empty());
}

TEST_F(ApplyPPITest, refreshes_the_menu_appearance_and_the_scratch_pool_but_not_the_cursors) {
  ApplyPPI(96, 96, 96, 96, 96);
  EXPECT_EQ(Counts.Menu, 1);
  EXPECT_EQ(Counts.Scratch, 1);
  EXPECT_EQ(Counts.Cursors, 0);
}

TEST_F(ApplyPPITest, unset_popups_toolbars_and_rounded_follow_main) {
  const int limit = ClipLimit();
  if (limit != 0 && limit < 144) GTEST_SKIP() << "desktop too small for 144 pixels per inch";
  // Anything below 96 counts as unset, not as a small density: 95 for the toolbars gives Main's
  // 144, not 96.
  ApplyPPI(144, 0, 95, 0, -1);
  EXPECT_EQ(MainMetrics->PPI, 144);
  EXPECT_EQ(PopupMetrics->PPI, 144);
  EXPECT_EQ(ToolbarMetrics->PPI, 144);
  EXPECT_EQ(RoundedMetrics->PPI, 192);  // (144 + 48) div 96 x 96
}

TEST_F(ApplyPPITest, rounded_density_goes_to_the_nearest_multiple_of_96) {
  const struct {
    // Adding 48 before the whole division rounds halves up: 143 gives 191 div 96 = 1, and 144
    // gives 192 div 96 = 2. 1000 would give 960 and is held at 384.
    int In, PPI;
  } cases[] = {{96, 96}, {143, 96}, {144, 192}, {200, 192}, {240, 288}, {336, 384}, {1000, 384}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    ApplyPPI(96, 96, 96, 96, c.In);
    EXPECT_EQ(RoundedMetrics->PPI, c.PPI);
  }
}

TEST_F(ApplyPPITest, explicit_true_density_reaches_every_object) {
  ApplyPPI(96, 96, 96, 200, 96);
  for (TDispMetrics* m : {MainMetrics, PopupMetrics, ToolbarMetrics, RoundedMetrics}) EXPECT_EQ(m->TruePPI, 200);
  // The unscaled object keeps 96 for both densities, whatever is asked for the others.
  EXPECT_EQ(UnscaledMetrics->TruePPI, 96);
  EXPECT_EQ(DragThreshold, 4);  // 2 x 2.083 rounded down
}

TEST_F(InitDisplayMetricsTest, fills_every_object_within_the_limits) {
  InitDisplayMetrics();
  ASSERT_NE(MainMetrics, nullptr);
  EXPECT_EQ(UnscaledMetrics->PPI, 96);
  EXPECT_NE(MetricsByPPI, nullptr);
  for (TDispMetrics* m : {MainMetrics, PopupMetrics, ToolbarMetrics, RoundedMetrics}) {
    EXPECT_GE(m->PPI, 96);
    EXPECT_LE(m->PPI, 384);
    EXPECT_GE(m->TruePPI, 96);
  }
  // No settings are stored here, so popups and toolbars are unset and follow Main on whatever
  // screen the test finds.
  EXPECT_EQ(PopupMetrics->PPI, MainMetrics->PPI);
  EXPECT_EQ(ToolbarMetrics->PPI, MainMetrics->PPI);
  EXPECT_EQ(RoundedMetrics->PPI % 96, 0);
  // 0 means that no monitor density could be had. A known one is held between 96 and 400.
  EXPECT_TRUE(MonitorRawPPI == 0 || (MonitorRawPPI >= 96 && MonitorRawPPI <= 400)) << MonitorRawPPI;
  EXPECT_EQ(Counts.Start, 1);
}

TEST_F(InitDisplayMetricsTest, second_call_does_nothing_until_finalized) {
  InitDisplayMetrics();
  TDispMetrics* main = MainMetrics;
  // The first start may apply the metrics more than once, so the second call is compared with this
  // count and not with a fixed number.
  const HookCounts first = Counts;
  InitDisplayMetrics();
  EXPECT_EQ(MainMetrics, main);
  EXPECT_EQ(Counts.Scratch, first.Scratch);
  EXPECT_EQ(Counts.Start, 1);

  // Set by hand, as the desktop at hand may not clip. FinalizeDisplayMetrics has to clear it with
  // the objects.
  ScalingNotice.assign(1, u'x');
  FinalizeDisplayMetrics();
  EXPECT_EQ(MainMetrics, nullptr);
  EXPECT_EQ(UnscaledMetrics, nullptr);
  EXPECT_EQ(MetricsByPPI, nullptr);
  EXPECT_TRUE(ScalingNotice.empty());

  InitDisplayMetrics();
  EXPECT_NE(MainMetrics, nullptr);
  EXPECT_EQ(Counts.Start, 2);
}

#ifndef _WIN32
// The headless screen lets these choose the density, the desktop and the monitors.
namespace hl = platform::headless;

TEST_F(ApplyPPITest, unset_main_takes_the_screen_density_at_least_96) {
  const struct {
    // A screen that reports less than 96, or 0, counts as 96.
    int Screen, PPI;
  } cases[] = {{120, 120}, {144, 144}, {72, 96}, {0, 96}, {192, 192}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Screen);
    hl::SetScreenPixelsPerInch(c.Screen);
    ApplyPPI(0, 0, 0, 0, 0);
    EXPECT_EQ(MainMetrics->PPI, c.PPI);
    EXPECT_EQ(PopupMetrics->PPI, c.PPI);
  }
}

TEST_F(ApplyPPITest, desktop_720_high_clips_main_192_to_135_and_sets_the_notice) {
  hl::SetDesktopHeight(720);
  // The limit is 720 x 96 div 512 = 135. Rounding to the grid comes after the clip, so the final
  // 144 may lie above the limit, while TruePPI shows the 135 itself.
  ApplyPPI(192, 0, 0, 0, 0);
  EXPECT_EQ(MainMetrics->PPI, 144);  // 135 / 96 x 4 = 5.625 rounds to 6
  EXPECT_EQ(MainMetrics->Scale, 1.5f);
  EXPECT_EQ(PopupMetrics->PPI, 144);
  EXPECT_EQ(ToolbarMetrics->PPI, 144);
  EXPECT_EQ(RoundedMetrics->PPI, 96);  // from the clipped Main: (135 + 48) div 96 x 96
  EXPECT_EQ(MainMetrics->TruePPI, 135);  // no raw monitor density known: the clipped Main
  EXPECT_EQ(ScalingNotice, ScalingClipText);
}

TEST_F(ApplyPPITest, clip_lowers_only_what_exceeds_the_limit) {
  hl::SetDesktopHeight(768);  // limit 144
  // 768 x 96 div 512 = 144. Main lies below it, the toolbars exactly on it, and the popups alone
  // are lowered, which is enough to set the notice.
  ApplyPPI(120, 192, 144, 0, 0);
  EXPECT_EQ(MainMetrics->PPI, 120);
  EXPECT_EQ(PopupMetrics->PPI, 144);
  EXPECT_EQ(ToolbarMetrics->PPI, 144);
  EXPECT_FALSE(ScalingNotice.empty());
}

TEST_F(ApplyPPITest, no_clip_when_everything_fits) {
  const struct {
    // 1080 gives a limit of 202, so 202 just fits. 2160 gives 405, more than the highest density
    // of 384.
    int Height, Main;
  } cases[] = {{1080, 202}, {768, 144}, {2160, 384}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Height);
    hl::SetDesktopHeight(c.Height);
    ApplyPPI(c.Main, 0, 0, 0, 0);
    EXPECT_TRUE(ScalingNotice.empty());
    // The true density takes Main as requested: 202 stays 202 here, though the scale grid turns
    // Main's own PPI into 192.
    EXPECT_EQ(MainMetrics->TruePPI, c.Main);
  }
}

TEST_F(ApplyPPITest, notice_stays_once_set_and_is_translated) {
  // The hook has to be there before the clip, because the notice is stored already translated.
  GuiHooks().Translate = [](const std::u16string& s) { return u"[" + s + u"]"; };
  hl::SetDesktopHeight(720);
  ApplyPPI(192, 0, 0, 0, 0);
  std::u16string expected = u"[";  // built step by step: GCC 12 misreads the + chain at -O2
  expected += ScalingClipText;
  expected += u"]";
  EXPECT_EQ(ScalingNotice, expected);
  // The limit is now 405 and nothing is clipped, yet ApplyPPI leaves the earlier notice standing.
  hl::SetDesktopHeight(2160);
  ApplyPPI(192, 0, 0, 0, 0);
  EXPECT_EQ(ScalingNotice, expected);
  EXPECT_EQ(MainMetrics->PPI, 192);
}

TEST_F(ApplyPPITest, tiny_or_unknown_desktop_never_scales_below_design_or_clips_blindly) {
  hl::SetDesktopHeight(300);  // 56 by the formula; nothing goes below 96
  ApplyPPI(120, 0, 0, 0, 0);
  EXPECT_EQ(MainMetrics->PPI, 96);
  EXPECT_EQ(MainMetrics->TruePPI, 96);
  EXPECT_EQ(DragThreshold, 2);
  EXPECT_FALSE(ScalingNotice.empty());

  // A later ApplyPPI does not clear the notice, so it is emptied here to show that an unknown
  // height of 0 sets none.
  ScalingNotice.clear();
  hl::SetDesktopHeight(0);
  ApplyPPI(384, 0, 0, 0, 0);
  EXPECT_EQ(MainMetrics->PPI, 384);
  EXPECT_TRUE(ScalingNotice.empty());
}

TEST_F(ApplyPPITest, unset_true_density_prefers_the_raw_monitor_density) {
  // The order of choice is the explicit argument, then the raw monitor density, then Main.
  MonitorRawPPI = 150;
  ApplyPPI(120, 0, 0, 0, 0);
  EXPECT_EQ(MainMetrics->TruePPI, 150);
  EXPECT_EQ(PopupMetrics->TruePPI, 150);
  MonitorRawPPI = 0;
  ApplyPPI(120, 0, 0, 0, 0);
  EXPECT_EQ(MainMetrics->TruePPI, 120);
  ApplyPPI(120, 0, 0, 99, 0);
  EXPECT_EQ(MainMetrics->TruePPI, 99);
}

TEST_F(InitDisplayMetricsTest, raw_monitor_density_is_averaged_and_bounded) {
  const struct {
    // Horizontal and vertical density of the first monitor are added and halved: 300 + 311 = 611
    // gives 305. The largest values must count as large. Read as signed numbers they would add up
    // to -2 and end at 96.
    std::vector<platform::MonitorDensity> Monitors;
    bool Available, Fails;
    int Raw;
  } cases[] = {
      {{{96, 96}}, true, false, 96},        // 192 is not above 193
      {{{97, 97}}, true, false, 97},
      {{{96, 98}}, true, false, 97},
      {{{0, 0}}, true, false, 96},          // a tiny answer counts as 96
      {{{300, 311}}, true, false, 305},     // sum shifted right
      {{{500, 500}}, true, false, 400},     // at most 400
      {{{0xFFFFFFFFu, 0xFFFFFFFFu}}, true, false, 400},
      {{{144, 144}, {96, 96}}, true, false, 144},  // the first monitor
      {{}, true, false, 0},                 // no monitor
      {{{144, 144}}, false, false, 0},      // no per-monitor query
      {{{144, 144}}, true, true, 0},        // the query fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Raw);
    // InitDisplayMetrics returns at once while the objects exist, so each pass has to drop them
    // before it can measure the new monitors.
    FinalizeDisplayMetrics();
    hl::SetMonitors(c.Monitors);
    hl::SetMonitorDensityQuery(c.Available, c.Fails);
    InitDisplayMetrics();
    EXPECT_EQ(MonitorRawPPI, c.Raw);
    // With no raw density the true density falls back to Main, which is 96 on the reset headless
    // screen.
    EXPECT_EQ(MainMetrics->TruePPI, c.Raw != 0 ? c.Raw : 96);
  }
}

TEST_F(InitDisplayMetricsTest, applies_the_screen_first_unless_the_process_is_not_aware) {
  const struct {
    std::optional<bool> Aware;
    int Applies;
  } cases[] = {{true, 2}, {std::nullopt, 2}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Applies);
    FinalizeDisplayMetrics();
    // FinalizeDisplayMetrics leaves the counters alone. The scratch hook runs once for each
    // ApplyPPI, so its count tells how often the metrics were applied. An unknown awareness is
    // treated like an aware process.
    Counts = HookCounts{};
    hl::SetProcessDensityAware(c.Aware);
    InitDisplayMetrics();
    EXPECT_EQ(Counts.Scratch, c.Applies);
  }
}

TEST_F(InitDisplayMetricsTest, screen_density_and_settings_fill_the_objects) {
  hl::SetScreenPixelsPerInch(144);
  hl::SetMonitors({{110, 110}});
  InitDisplayMetrics();
  EXPECT_EQ(UnscaledMetrics->PPI, 96);
  EXPECT_EQ(MainMetrics->PPI, 144);
  EXPECT_EQ(PopupMetrics->PPI, 144);
  EXPECT_EQ(ToolbarMetrics->PPI, 144);
  EXPECT_EQ(RoundedMetrics->PPI, 192);
  EXPECT_EQ(MainMetrics->TruePPI, 110);
  EXPECT_EQ(MainMetrics->LineScale, 1.5f);
  EXPECT_TRUE(ScalingNotice.empty());

  // The stored settings are read by the next InitDisplayMetrics, which does its work only once the
  // old objects are gone.
  FinalizeDisplayMetrics();
  Set(u"Popups PPI", u"192");
  Set(u"Main PPI", u"120");
  Set(u"True PPI", u"300");
  Set(u"PPI flags", u"0");
  InitDisplayMetrics();
  EXPECT_EQ(MainMetrics->PPI, 120);
  EXPECT_EQ(PopupMetrics->PPI, 192);
  EXPECT_EQ(ToolbarMetrics->PPI, 120);
  // The unset Rounded density follows the new Main: (120 + 48) div 96 = 1, so 96.
  EXPECT_EQ(RoundedMetrics->PPI, 96);
  EXPECT_EQ(MainMetrics->TruePPI, 300);
  EXPECT_EQ(PopupMetrics->LineScale, 1.0f);  // half the scale, at least 1
}
#endif

}  // namespace
}  // namespace zelko::test
