#pragma once
// Puts every process-wide value of the metrics and settings back to its start-up state, and
// empties the shared settings key before and after each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/display.h"
#include "platform/registry.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/input_device.h"
#include "services/shared_settings.h"
#ifndef _WIN32
#include "platform/headless/display_testing.h"
#endif

namespace zelko::test {

inline constexpr const char16_t* SettingNames[] = {
    u"Input device type", u"Fancy animations", u"Smoothing factor", u"Menu transparency",
    u"Main PPI",          u"Popups PPI",       u"Toolbars PPI",     u"Cursors PPI",
    u"Rounded PPI",       u"True PPI",         u"PPI flags",        u"High Visibility"};

// How many times each hook ran.
struct HookCounts {
  int Cursors = 0, Menu = 0, Popups = 0, Scratch = 0, Start = 0, Smoothing = 0;
  int LastMargin = -1, LastSmoothing = -1;
};

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    TGuiHooks& h = GuiHooks();
    h.RebuildCursors.Add([this] { ++Counts.Cursors; });
    h.RefreshMenuAppearance.Add([this] { ++Counts.Menu; });
    h.RefreshPopupWindows.Add([this] { ++Counts.Popups; });
    h.EmptyScratchPool.Add([this] { ++Counts.Scratch; });
    h.StartAfterMetrics.Add([this] { ++Counts.Start; });
    h.ItemAnimationMargins.Add([this](int m) { Counts.LastMargin = m; });
    h.SmoothingFactorChanged.Add([this](int v) {
      ++Counts.Smoothing;
      Counts.LastSmoothing = v;
    });
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    FinalizeDisplayMetrics();
    SharedSettings = TSharedSettings{};
    InputDeviceType = IDT_Mouse;
    InputScrollDirection = 1;
    InputDragExtent = 59;
    TGuiHooks& h = GuiHooks();
    h = TGuiHooks{};
    for (const char16_t* name : SettingNames)
      platform::RegRemoveValue(platform::RegRoot::CurrentUser, SharedSettingsKey, name);
#ifndef _WIN32
    platform::headless::ResetDisplay();
#endif
  }

  static void Set(const std::u16string& name, const std::u16string& text) {
    ASSERT_TRUE(platform::RegWriteString(platform::RegRoot::CurrentUser, SharedSettingsKey, name, text));
  }

  // The highest density the desktop allows, as the safety clip computes it (0: no clip).
  static int ClipLimit() {
    const int h = platform::DesktopHeight();
    return h > 0 ? std::max(h * 96 / 512, 96) : 0;
  }

  HookCounts Counts;
};

}  // namespace zelko::test
