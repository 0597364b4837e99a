#pragma once
// A host window with the keyboard, the knob menu, the staged fonts, and a script that runs
// inside the menu's own loop: each step waits for its condition at an idle moment and then
// acts (usually by sending input through the platform, as a user would). A watchdog closes a
// menu that a broken script would leave open.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "base/os/timer_queue.h"
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"
#include "menus/menu_window.h"
#include "menus/quick_menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/shared_settings.h"
#include "services/timing/timers.h"
#include "vcl/application.h"
#ifndef _WIN32
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#endif

namespace zelko::menus::testing {

namespace p = platform;

inline std::u16string StageFolder() {
  const std::u16string sep(1, p::PathSeparator());
  std::u16string exe = p::ExecutablePath();
  exe = exe.substr(0, exe.find_last_of(sep) + 1);
  return exe + u".." + sep + u".." + sep + u"stage" + sep;
}

struct Step {
  std::function<bool()> When;
  std::function<void()> Do;
};

class MenuTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    graphics::InitFonts({StageFolder() + p::LibraryFileName(graphics::kFontCacheLibraryName)}, StageFolder());
    FreeMenuProp();
  }
  static void TearDownTestSuite() {
    // Destroying an active window costs seconds on a real desktop: one host per suite.
    if (Host) p::DestroyWindowHandle(Host);
    Host = nullptr;
    FreeMenuProp();
    graphics::FinalizeFonts();
  }

  // The host draws its own title bar: the top kCaption pixels.
  static constexpr int kCaption = 24;
  static intptr_t HostProc(void* context, WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    if (context) static_cast<std::vector<uint32_t>*>(context)->push_back(m);
    if (m == p::WM_NCHITTEST) {
      const int y = static_cast<int16_t>((lp >> 16) & 0xFFFF);
      return y < p::WindowRect(w).Top + kCaption ? p::HTCAPTION : p::HTCLIENT;
    }
    if (m == p::WM_NCLBUTTONDOWN) return 0;  // no move loop: the test only looks at the press
    return p::DefaultWindowProc(w, m, wp, lp);
  }

  void SetUp() override {
#ifndef _WIN32
    // Once only: the timers' and the ticker's hidden windows are made once per process.
    static bool reset = false;
    if (!reset) p::headless::ResetDesktop();
    reset = true;
#endif
    SavedFancy = SharedSettings.FancyAnimations;
    SavedTransparency = SharedSettings.MenuTransparency;
    // Closing fades would keep windows alive after Popup returns; tests of the fade turn it on.
    SharedSettings.FancyAnimations = 0;
    SharedSettings.MenuTransparency = false;
    SetupAppearance(MenuProp());
    if (WithHost) MakeHost();
    Menu = new TQuickPopupMenu(nullptr);
    Reset = Add(u"&Reset");
    Add(u"-");
    // The host's entries as zelkohost answers them.
    Automate = Add(u"Automate");
    Learn = Add(u"MIDI learn");
    Learn->Checked = true;
    Unlink = Add(u"Unlink");
    Unlink->Enabled = false;
  }

  // The host window, activated and with the keyboard (the loop tests need one).
  void MakeHost() {
    if (!p::WindowClassExists(u"MenuTestHost")) {
      p::WindowClass wc;
      wc.Name = u"MenuTestHost";
      wc.Proc = HostProc;
      wc.Cursor = p::SystemCursor(p::IDC_ARROW);
      p::RegisterWindowClass(wc);
    }
    if (!Host) {
      p::WindowCreation c;
      c.ClassName = u"MenuTestHost";
      c.Title = u"host";
      c.Style = p::WS_POPUP | p::WS_VISIBLE;
      c.X = 40;
      c.Y = 40;
      c.Width = 500;
      c.Height = 300;
      c.Context = &HostLog;
      Host = p::CreateWindowOfClass(c);
    }
    ASSERT_NE(Host, nullptr);
    p::ActivateWindow(Host);
    p::SetKeyboardFocus(Host);
    Pump(100);
    HostLog.clear();
  }

  void TearDown() override {
    vcl::Application().OnIdle = nullptr;
    delete Menu;
    Pump(50);
    SharedSettings.FancyAnimations = SavedFancy;
    SharedSettings.MenuTransparency = SavedTransparency;
    SetupAppearance(MenuProp());
  }

  TQuickMenuItem* Add(const std::u16string& caption, vcl::TMenuItem* parent = nullptr) {
    auto* item = new TQuickMenuItem(nullptr);
    item->Caption = caption;
    (parent ? parent : Menu->Items())->Add(item);
    return item;
  }

  // Runs the loop for a while (real windows get their messages asynchronously).
  static void Pump(uint32_t ms) {
#ifdef _WIN32
    p::RunMessagesUntil([] { return false; }, ms);
#else
    (void)ms;
    p::headless::DeliverMessages();
#endif
  }
  static bool PumpUntil(const std::function<bool()>& done) { return p::RunMessagesUntil(done, 3000); }

  // Opens the menu with the script running inside its loop; returns when Popup returns.
  void PopupWithScript(TQuickPopupMenu* menu, int x, int y, std::vector<Step> steps, vcl::TMenuItem* item = nullptr) {
    Steps = std::move(steps);
    Next = 0;
    TimedOut = false;
    const auto start = std::chrono::steady_clock::now();
    long idles = 0;
    // Keeps a real loop waking up, so the script and the watchdog get their turns.
    TQuickTimer keepAlive(nullptr);
    keepAlive.SetInterval(15);
    keepAlive.OnTimer = [](vcl::TComponent*) {};
    keepAlive.Start();
    vcl::Application().OnIdle = [&, this](vcl::TObject*, bool&) {
      ++idles;
      if (idles > 200000 || std::chrono::steady_clock::now() - start > std::chrono::seconds(15)) {
        TimedOut = true;
        CloseOpenMenu();
        return;
      }
      if (Next < Steps.size() && (!Steps[Next].When || Steps[Next].When())) {
        const size_t i = Next++;
        if (Steps[i].Do) Steps[i].Do();
      }
    };
    if (item)
      menu->PopupItem(x, y, item, nullptr);
    else
      menu->Popup(x, y);
    vcl::Application().OnIdle = nullptr;
    keepAlive.Stop();
    EXPECT_FALSE(TimedOut) << "the script stopped at step " << Next << " of " << Steps.size();
  }

  // Screen centre of an item of an open level.
  static p::Point CentreOf(TQuickPopupMenu* menu, const vcl::TMenuItem* item, size_t level = 0) {
    const vcl::TRect r = menu->Windows().at(level)->ItemScreenRect(item);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  static void ClickAt(p::Point at, p::MouseButton b = p::MouseButton::Left) {
    p::SendMouseMove(at);
    p::SendMouseButton(b, true);
    p::SendMouseButton(b, false);
  }
  static void Type(uint32_t key) {
    p::SendKey(key, true);
    p::SendKey(key, false);
  }
  // A step that waits until the menu shows that many levels.
  static std::function<bool()> Levels(TQuickPopupMenu* menu, size_t n) {
    return [menu, n] { return menu->Windows().size() == n; };
  }

  bool WithHost = true;
  static inline WindowHandle Host = nullptr;
  static inline std::vector<uint32_t> HostLog;
  TQuickPopupMenu* Menu = nullptr;
  TQuickMenuItem *Reset = nullptr, *Automate = nullptr, *Learn = nullptr, *Unlink = nullptr;
  std::vector<Step> Steps;
  size_t Next = 0;
  bool TimedOut = false;
  int32_t SavedFancy = 2;
  bool SavedTransparency = true;
};

}  // namespace zelko::menus::testing
