/*
 * Follows the shared settings from their registry text to their effects. ReadSharedSettings parses
 * each value, falls back to a default where the text is missing or not a number, stores the result
 * in SharedSettings and applies the metrics. The single setters store one value and run the hooks
 * that depend on it. The fixture's counting hooks show which refreshes ran, and it empties the key
 * around each test, since the key and the globals are shared by the whole process.
 */
#include <gtest/gtest.h>

#include "services_fixture.h"

namespace zelko::test {
namespace {

using SharedSettingsTest = ServicesTest;

// The whole text has to be the number: blanks at either end, fractions, hex and trailing letters
// give no value. The range is checked to the last unit, so -2147483648 passes and 2147483648 does
// not.
TEST(ParseSettingIntTest, accepts_only_a_signed_decimal_integer_in_32_bits) {
  const struct {
    std::u16string Text;
    std::optional<int32_t> Value;
  } cases[] = {
      {u"0", 0},           {u"144", 144},   {u"-5", -5},          {u"+3", 3},
      {u"007", 7},         {u"2147483647", 2147483647},           {u"-2147483648", -2147483647 - 1},
      {u"2147483648", {}}, {u"-2147483649", {}},                  {u"99999999999999999999", {}},
      {u"", {}},           {u"-", {}},      {u"abc", {}},         {u"12x", {}},
      {u" 12", {}},        {u"12 ", {}},    {u"1.5", {}},         {u"0x10", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.Text.begin(), c.Text.end()));
    EXPECT_EQ(ParseSettingInt(c.Text), c.Value);
  }
}

TEST_F(SharedSettingsTest, missing_values_give_the_defaults) {
  // The fields start away from their defaults, so a value that ReadSharedSettings merely left
  // alone would show.
  SharedSettings.FancyAnimations = 7;
  SharedSettings.SmoothingFactor = 1;
  SharedSettings.MenuTransparency = false;
  SharedSettings.MainPPI = 300;
  SharedSettings.PPIFlags = 0;
  ReadSharedSettings();
  const TSharedSettings& s = SharedSettings;
  EXPECT_EQ(s.FancyAnimations, 2);
  EXPECT_EQ(s.SmoothingFactor, 128);
  EXPECT_TRUE(s.MenuTransparency);
  EXPECT_EQ(s.MainPPI, 0);
  EXPECT_EQ(s.PopupsPPI, 0);
  EXPECT_EQ(s.ToolbarsPPI, 0);
  EXPECT_EQ(s.CursorsPPI, 0);
  EXPECT_EQ(s.RoundedPPI, 0);
  EXPECT_EQ(s.TruePPI, 0);
  EXPECT_EQ(s.PPIFlags, 1);
  EXPECT_EQ(InputDeviceType, IDT_Mouse);
  EXPECT_EQ(Counts.LastSmoothing, 128);
  EXPECT_EQ(Counts.LastMargin, 0);  // level 7 went back to 2
  ASSERT_NE(MainMetrics, nullptr);  // the metrics were applied
}

TEST_F(SharedSettingsTest, every_value_is_read_from_its_name) {
  const struct {
    const char16_t* Name;
    const char16_t* Text;
    // The member pointer lets one loop check a different field in each row. The numbers are stored
    // as read, without clamping: -1 stays -1 for the animations.
    int32_t TSharedSettings::*Field;
    int32_t Value;
  } cases[] = {
      {u"Fancy animations", u"3", &TSharedSettings::FancyAnimations, 3},
      {u"Fancy animations", u"-1", &TSharedSettings::FancyAnimations, -1},
      {u"Smoothing factor", u"40", &TSharedSettings::SmoothingFactor, 40},
      {u"Main PPI", u"96", &TSharedSettings::MainPPI, 96},
      {u"Popups PPI", u"150", &TSharedSettings::PopupsPPI, 150},
      {u"Toolbars PPI", u"130", &TSharedSettings::ToolbarsPPI, 130},
      {u"Cursors PPI", u"192", &TSharedSettings::CursorsPPI, 192},
      {u"Rounded PPI", u"250", &TSharedSettings::RoundedPPI, 250},
      {u"True PPI", u"133", &TSharedSettings::TruePPI, 133},
      {u"PPI flags", u"0", &TSharedSettings::PPIFlags, 0},
      {u"PPI flags", u"3", &TSharedSettings::PPIFlags, 3},
      // Text that is not an integer gives the default.
      {u"Smoothing factor", u"fast", &TSharedSettings::SmoothingFactor, 128},
      {u"Fancy animations", u"", &TSharedSettings::FancyAnimations, 2},
      {u"PPI flags", u"1x", &TSharedSettings::PPIFlags, 1},
      {u"Main PPI", u"big", &TSharedSettings::MainPPI, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.Name, c.Name + std::char_traits<char16_t>::length(c.Name)));
    // Removes the value of the row before, which would otherwise still be read. Reset also drops
    // the fixture's counting hooks, so the loop can check fields but no refreshes.
    Reset();
    Set(c.Name, c.Text);
    ReadSharedSettings();
    EXPECT_EQ(SharedSettings.*(c.Field), c.Value);
  }
}

TEST_F(SharedSettingsTest, menu_transparency_is_on_for_any_non_zero_value) {
  const struct {
    const char16_t* Text;
    // "no" is not an integer and falls back to the default, which is on.
    bool On;
  } cases[] = {{u"0", false}, {u"1", true}, {u"-3", true}, {u"no", true}};
  for (const auto& c : cases) {
    Set(u"Menu transparency", c.Text);
    ReadSharedSettings();
    EXPECT_EQ(SharedSettings.MenuTransparency, c.On) << c.On;
  }
}

TEST_F(SharedSettingsTest, numbers_stored_as_dword_are_read_too) {
  // The setting is written as a number here and not as text, and has to arrive without passing for
  // a missing value.
  ASSERT_TRUE(platform::RegWriteDword(platform::RegRoot::CurrentUser, SharedSettingsKey, u"Smoothing factor", 77));
  ReadSharedSettings();
  EXPECT_EQ(SharedSettings.SmoothingFactor, 77);
}

TEST_F(SharedSettingsTest, input_device_type_is_stored_without_rebuilding_cursors) {
  Set(u"Input device type", u"1");
  ReadSharedSettings();
  EXPECT_EQ(InputDeviceType, IDT_Touch);
  EXPECT_EQ(InputScrollDirection, -1);
  EXPECT_EQ(InputDragExtent, 79);
  EXPECT_EQ(Counts.Cursors, 0);
  // At least 1, because applying the metrics in the same read refreshes the menu appearance as
  // well.
  EXPECT_GE(Counts.Menu, 1);

  // Unknown types and missing values keep the current type.
  Set(u"Input device type", u"7");
  ReadSharedSettings();
  EXPECT_EQ(InputDeviceType, IDT_Touch);
  // Touch is not the start-up type, so finding it after the removal shows that a missing value
  // keeps the current type and does not restore a default.
  platform::RegRemoveValue(platform::RegRoot::CurrentUser, SharedSettingsKey, u"Input device type");
  ReadSharedSettings();
  EXPECT_EQ(InputDeviceType, IDT_Touch);
  Set(u"Input device type", u"0");
  ReadSharedSettings();
  EXPECT_EQ(InputDeviceType, IDT_Mouse);
  EXPECT_EQ(InputScrollDirection, 1);
  EXPECT_EQ(InputDragExtent, 59);
  EXPECT_EQ(Counts.Cursors, 0);
}

TEST_F(SharedSettingsTest, main_ppi_setting_scales_the_main_metrics) {
  const int limit = ClipLimit();
  // With a limit under 144 Main would be clipped and the numbers below would not hold. A limit of
  // 0 means no clip.
  if (limit != 0 && limit < 144) GTEST_SKIP() << "desktop too small for 144 pixels per inch";
  Set(u"Main PPI", u"144");
  Set(u"Rounded PPI", u"0");
  Set(u"True PPI", u"120");
  ReadSharedSettings();
  EXPECT_EQ(MainMetrics->PPI, 144);
  EXPECT_EQ(PopupMetrics->PPI, 144);
  EXPECT_EQ(RoundedMetrics->PPI, 192);
  EXPECT_EQ(MainMetrics->TruePPI, 120);
  EXPECT_EQ(MainMetrics->LineScale, 1.5f);

  // The densities stay the same, yet the line scale has to change: half of 1.5 is 0.75, raised to
  // 1. The flags must therefore be stored before the metrics are applied within the same read.
  Set(u"PPI flags", u"0");
  ReadSharedSettings();
  EXPECT_EQ(MainMetrics->LineScale, 1.0f);
}

TEST_F(SharedSettingsTest, high_visibility_defaults_off) {
  // The row without a text has to come first, as no pass removes the value that an earlier one
  // wrote. "on" is not an integer and gives the default, off.
  const struct {
    const char16_t* Text;
    bool On;
  } cases[] = {{nullptr, false}, {u"1", true}, {u"0", false}, {u"2", true}, {u"on", false}};
  for (const auto& c : cases) {
    // Starting from the opposite shows that ReadHighVisibility writes the field in both
    // directions.
    SharedSettings.HighVisibility = !c.On;
    if (c.Text)
      Set(u"High Visibility", c.Text);
    ReadHighVisibility();
    EXPECT_EQ(SharedSettings.HighVisibility, c.On) << (c.Text ? "set" : "missing");
  }
}

TEST_F(SharedSettingsTest, fancy_animations_refresh_only_on_change) {
  // The level is already 2, so neither the popups nor the margins are touched and LastMargin keeps
  // its -1.
  SetFancyAnimations(2);  // the start-up level
  EXPECT_EQ(Counts.Popups, 0);
  EXPECT_EQ(Counts.LastMargin, -1);
  const struct {
    // Levels above 2 give a margin of 2, the others 0. The level itself is stored unclamped, as 5
    // and -4 show.
    int Level, Margin;
  } cases[] = {{3, 2}, {0, 0}, {5, 2}, {2, 0}, {-4, 0}};
  int refreshes = 0;
  for (const auto& c : cases) {
    SetFancyAnimations(c.Level);
    EXPECT_EQ(SharedSettings.FancyAnimations, c.Level);
    EXPECT_EQ(Counts.Popups, ++refreshes);
    EXPECT_EQ(Counts.LastMargin, c.Margin) << c.Level;
  }
  // Repeating the last level must not add a refresh.
  SetFancyAnimations(-4);
  EXPECT_EQ(Counts.Popups, refreshes);
}

TEST_F(SharedSettingsTest, smoothing_factor_always_recomputes_the_ticker) {
  // 128 is already the stored value, and still both calls reach the hook. Unlike the animation
  // level, the factor is passed on without a comparison.
  SetSmoothingFactor(128);
  SetSmoothingFactor(128);
  SetSmoothingFactor(0);
  EXPECT_EQ(SharedSettings.SmoothingFactor, 0);
  EXPECT_EQ(Counts.Smoothing, 3);
  EXPECT_EQ(Counts.LastSmoothing, 0);
}

TEST_F(SharedSettingsTest, menu_transparency_stores_and_refreshes_the_popups) {
  SetMenuTransparency(false);
  EXPECT_FALSE(SharedSettings.MenuTransparency);
  // The repeated false refreshes too, which makes three refreshes for three calls.
  SetMenuTransparency(false);
  SetMenuTransparency(true);
  EXPECT_TRUE(SharedSettings.MenuTransparency);
  EXPECT_EQ(Counts.Popups, 3);
}

TEST_F(SharedSettingsTest, input_device_type_rebuilds_cursors_only_when_changed_and_asked) {
  // The steps build on each other: Cursors is the running total, and each type is compared with
  // the one the step before left. The suppressed change to touch is not made up for later, so the
  // return to the mouse counts as the first rebuild.
  const struct {
    int Type;
    bool NoRefresh;
    int Cursors;
    int Direction, Extent;
  } steps[] = {
      {IDT_Mouse, false, 0, 1, 59},   // unchanged
      {IDT_Touch, true, 0, -1, 79},   // changed, refresh suppressed
      {IDT_Mouse, false, 1, 1, 59},   // changed
      {IDT_Touch, false, 2, -1, 79},  // changed
      {IDT_Touch, false, 2, -1, 79},  // unchanged
  };
  int menus = 0;
  for (const auto& s : steps) {
    SetInputDeviceType(s.Type, s.NoRefresh);
    EXPECT_EQ(InputDeviceType, s.Type);
    EXPECT_EQ(Counts.Cursors, s.Cursors);
    EXPECT_EQ(Counts.Menu, ++menus);  // the menu appearance is set up every time
    EXPECT_EQ(InputScrollDirection, s.Direction);
    EXPECT_EQ(InputDragExtent, s.Extent);
  }
}

TEST(HookListTest, hooks_run_in_order_and_can_be_removed) {
  THookList<int> list;
  std::vector<int> seen;
  // Add returns the number by which Remove finds the hook again.
  const int a = list.Add([&](int v) { seen.push_back(v); });
  list.Add([&](int v) { seen.push_back(v * 10); });
  list.Run(2);
  list.Remove(a);
  list.Run(3);
  // Run(2) reaches both hooks in the order they were added, giving 2 and 20. After the removal
  // Run(3) reaches the second alone and adds 30.
  EXPECT_EQ(seen, (std::vector<int>{2, 20, 30}));
  EXPECT_EQ(list.Count(), 1u);
  list.Clear();
  // Running an empty list is allowed and does nothing, so seen keeps its three entries.
  list.Run(4);
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace zelko::test
