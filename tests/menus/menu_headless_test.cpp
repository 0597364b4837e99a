// What only the headless desktop can do: monitors of a chosen size, the compositor switched on,
// and the submenu timer on the test clock.
#include "menu_fixture.h"

namespace zelko::menus::testing {
namespace {

namespace h = platform::headless;

// Translucent windows without composition: a system that cannot say whether it is on.
struct NoCompositionQuery {
  // Held by an object rather than set in the test body, so that a test left early by an ASSERT
  // still puts the query back; SetUp resets the desktop only once per process.
  NoCompositionQuery() { h::SetCompositionQuery(false); }
  ~NoCompositionQuery() { h::SetCompositionQuery(true); }
};

TEST_F(MenuTest, root_menu_near_the_bottom_keeps_twelve_pixels_above_the_work_area_edge) {
  const p::Rect wa = p::PrimaryWorkArea();
  int bottom = 0;
  // Asked for 5 pixels above the edge, the menu has no room below that point. Its bottom is read
  // inside the loop, because the window is gone once Popup returns.
  PopupWithScript(Menu, 300, wa.Bottom - 5, {{Levels(Menu, 1), [&] {
                                                bottom = p::WindowRect(Menu->Windows()[0]->Handle()).Bottom;
                                                Type(p::VK_ESCAPE);
                                              }}});
  EXPECT_EQ(bottom, wa.Bottom - 12);
}

TEST_F(MenuTest, translucency_levels_and_deeper_levels_lose_alpha_step_per_level) {
  // A comes last in the root, so End selects it and Right opens B's level; a second Right opens
  // C's. That makes three levels, each the only child list of the one above.
  auto* a = Add(u"A");
  auto* b = Add(u"B", a);
  Add(u"C", b);
  struct Case {
    bool Transparency, Query, Composition;
    std::vector<int> Expected;  // root first, with the deepest level hot
    bool Layered;
  };
  // The hot level gets 251 and each level above it 40 less: 251, 211, 171, listed from the root
  // down. Opaque cases expect 255 on every level and no layered style.
  const Case cases[] = {
      {false, true, true, {255, 255, 255}, false},
      {true, true, true, {171, 211, 251}, true},
      {true, true, false, {255, 255, 255}, false},  // composition off: opaque windows
      {true, false, false, {171, 211, 251}, true},  // a system that cannot say
  };
  for (const Case& c : cases) {
    // One decimal digit per switch: 110 in a failure means transparency and query on, composition
    // off.
    SCOPED_TRACE(c.Transparency * 100 + c.Query * 10 + c.Composition);
    SharedSettings.MenuTransparency = c.Transparency;
    SharedSettings.FancyAnimations = 2;
    h::SetCompositionTiming(c.Composition, c.Composition ? 16667 : 0, 0);
    h::SetCompositionQuery(c.Query);
    // SetUp already ran this with transparency off, so it has to run again once the case's
    // switches are set.
    SetupAppearance(MenuProp());
    std::vector<int> targets;
    std::vector<bool> layered;
    PopupWithScript(
        Menu, 200, 150,
        {{Levels(Menu, 1),
          [&] {
            Type(p::VK_END);
            Type(p::VK_RIGHT);
          }},
         {Levels(Menu, 2), [&] { Type(p::VK_RIGHT); }},
         {Levels(Menu, 3), [&] { p::SendMouseMove(CentreOf(Menu, Menu->Windows()[2]->Items()[0].Item, 2)); }},
         {[&] { return Menu->HotWindow() == Menu->DeepestWindow(); },
          [&] {
            // Targets, not current opacities, are compared, so it does not matter how far an
            // opening fade has got.
            for (TQuickPopupMenuWindow* w : Menu->Windows()) {
              targets.push_back(w->OpacityTarget());
              layered.push_back((p::WindowExStyle(w->Handle()) & p::WS_EX_LAYERED) != 0);
            }
            // One Escape for each of the three open levels.
            Type(p::VK_ESCAPE);
            Type(p::VK_ESCAPE);
            Type(p::VK_ESCAPE);
          }}});
    EXPECT_EQ(targets, c.Expected);
    EXPECT_EQ(layered, std::vector<bool>(3, c.Layered));
    h::AdvanceClock(2000);  // the closing fades end
    SharedSettings.FancyAnimations = 0;
  }
  // TearDown restores shared settings but not the desktop's composition state, so the test does it
  // by hand.
  h::SetCompositionTiming(false);
  h::SetCompositionQuery(true);
}

TEST_F(MenuTest, alpha_never_goes_below_one_step) {
  NoCompositionQuery translucent;
  SharedSettings.MenuTransparency = true;
  SharedSettings.FancyAnimations = 1;
  SetupAppearance(MenuProp());
  // Set after SetupAppearance, on the properties it has just prepared.
  MenuProp().AlphaStep = 100;
  auto* a = Add(u"A");
  auto* b = Add(u"B", a);
  Add(u"C", b);
  std::vector<int> targets;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2), [&] { Type(p::VK_RIGHT); }},
                   {Levels(Menu, 3), [&] { p::SendMouseMove(CentreOf(Menu, Menu->Windows()[2]->Items()[0].Item, 2)); }},
                   {[&] { return Menu->HotWindow() == Menu->DeepestWindow(); },
                    [&] {
                      for (TQuickPopupMenuWindow* w : Menu->Windows()) targets.push_back(w->OpacityTarget());
                      CloseOpenMenu();
                    }}});
  MenuProp().AlphaStep = 40;
  // Counting up from the hot level: 251, then 251 - 100 = 151, then 151 - 100 = 51, which is below
  // one step and is held at 100 for the root.
  EXPECT_EQ(targets, (std::vector<int>{100, 151, 251}));
  h::AdvanceClock(2000);
}

TEST_F(MenuTest, hovering_an_item_with_children_opens_it_after_the_timer_and_a_leaf_closes_it) {
  auto* more = Add(u"More");
  Add(u"Deep item", more);
  uint64_t hoverAt = 0, openedAt = 0, closedAt = 0;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      // The clock is read before the move, so the difference covers the whole
                      // wait. All three times come from the desktop's test clock, not from real
                      // time.
                      hoverAt = h::ClockMs();
                      p::SendMouseMove(CentreOf(Menu, more));
                    }},
                   {Levels(Menu, 2),
                    [&] {
                      openedAt = h::ClockMs();
                      // Automate is a leaf of the root level; pointing at it is what closes the
                      // level opened under More.
                      p::SendMouseMove(CentreOf(Menu, Automate));
                    }},
                   {Levels(Menu, 1), [&] {
                      closedAt = h::ClockMs();
                      Type(p::VK_ESCAPE);
                    }}});
  // The lower bounds show that a delay was kept. The upper ones leave up to 100 ms of slack, since
  // a step only notices the new level count at an idle moment: opening after 310 ms passes, after
  // 400 ms fails.
  EXPECT_GE(openedAt - hoverAt, 300u);
  EXPECT_LT(openedAt - hoverAt, 400u);
  EXPECT_GE(closedAt - openedAt, 450u);
  EXPECT_LT(closedAt - openedAt, 550u);
}

TEST_F(MenuTest, closing_fade_releases_a_translucent_window_after_it_has_faded_an_opaque_one_at_once) {
  NoCompositionQuery translucent;
  SharedSettings.FancyAnimations = 2;
  // Counts the windows of the whole desktop, because a fading window is no longer found through
  // the menu.
  const size_t before = h::WindowCount();
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { Type(p::VK_ESCAPE); }}});
  EXPECT_EQ(h::WindowCount(), before);  // opaque: nothing to fade

  SharedSettings.MenuTransparency = true;
  SetupAppearance(MenuProp());
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { Type(p::VK_ESCAPE); }}});
  // The menu has already let go of its window although the desktop still counts it: the fade
  // outlives the Popup call.
  EXPECT_TRUE(Menu->Windows().empty());
  EXPECT_GT(h::WindowCount(), before);  // still fading
  h::AdvanceClock(1300);
  EXPECT_EQ(h::WindowCount(), before);
  SharedSettings.FancyAnimations = 0;
}

TEST_F(MenuTest, finishing_the_closing_fades_removes_their_windows_at_once) {
  NoCompositionQuery translucent;
  SharedSettings.FancyAnimations = 2;
  SharedSettings.MenuTransparency = true;
  SetupAppearance(MenuProp());
  const size_t before = h::WindowCount();
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { Type(p::VK_ESCAPE); }}});
  // An ASSERT, because without a fade under way the removal checked below would prove nothing.
  ASSERT_GT(h::WindowCount(), before);  // fading
  // The clock is not advanced before the next check, so the window can only have gone through this
  // call.
  FinishClosingMenuFades();
  EXPECT_EQ(h::WindowCount(), before);
  h::AdvanceClock(1300);  // the ticker finds no step of the deleted window
  EXPECT_EQ(h::WindowCount(), before);
  FinishClosingMenuFades();  // nothing left: nothing happens
  SharedSettings.FancyAnimations = 0;
}

TEST_F(MenuTest, wheel_moves_the_selection_of_the_deepest_level) {
  vcl::TMenuItem* hot = nullptr;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1), [&] { h::TurnWheel(-2 * 120); }},
                   {[&] { return Menu->Windows()[0]->HotItem() != nullptr; },
                    [&] {
                      hot = Menu->Windows()[0]->HotItem();
                      Type(p::VK_ESCAPE);
                    }}});
  // Two notches down with nothing selected: the first lands on Reset, the second passes over the
  // separator to Automate.
  EXPECT_EQ(hot, Automate);
}

TEST_F(MenuTest, navigate_menu_drives_the_open_menu) {
  bool clicked = false;
  Automate->OnClick = [&](vcl::TObject*) { clicked = true; };
  std::vector<vcl::TMenuItem*> hot;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      Menu->NavigateMenu(14, 1);
                                      hot.push_back(Menu->Windows()[0]->HotItem());
                                      Menu->NavigateMenu(0, 0);  // no direction: nothing
                                      // Moves on from Reset; the separator between the two is
                                      // skipped, so Automate is next.
                                      Menu->NavigateMenu(1, 1);
                                      hot.push_back(Menu->Windows()[0]->HotItem());
                                      Menu->NavigateMenu(13, 0);  // needs a direction of at least 1
                                      // No Escape follows: this call itself ends the popup and
                                      // picks the hot item, Automate.
                                      Menu->NavigateMenu(10, 1);
                                    }}});
  EXPECT_EQ(hot, (std::vector<vcl::TMenuItem*>{Reset, Automate}));
  // The click may arrive only after Popup has returned, so messages are run until it does, for at
  // most 3 seconds.
  EXPECT_TRUE(PumpUntil([&] { return clicked; }));
}

TEST_F(MenuTest, high_visibility_gives_items_their_caption_as_hint) {
  SharedSettings.HighVisibility = true;
  Automate->Hint = u"Own hint";
  // Opening the menu is what fills in the hints; it is closed again at once.
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { Type(p::VK_ESCAPE); }}});
  // TearDown does not restore this setting, so it is switched back here, before the checks.
  SharedSettings.HighVisibility = false;
  // The caption is "&Reset"; the hint leaves out the accelerator mark.
  EXPECT_EQ(Reset->Hint, u"Reset");
  EXPECT_EQ(Automate->Hint, u"Own hint");
  EXPECT_EQ(Learn->Hint, u"MIDI learn");
  EXPECT_EQ(Unlink->Hint, u"");  // disabled
  // Index 1 is the separator, which gets no hint.
  EXPECT_EQ(Menu->Items()->Items(1)->Hint, u"");
}

}  // namespace
}  // namespace zelko::menus::testing

namespace zelko::menus::testing {
namespace {

TEST_F(MenuTest, a_tap_on_an_autocheck_item_keeps_the_menu_open_like_a_right_click) {
  auto* toggle = Add(u"Snap to grid");
  toggle->AutoCheck = true;
  // Stays 0 if the click closes the menu before the second step can read the level count.
  size_t levels = 0;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      // Marks only the click; the value goes back to 0 so that later input is not
                      // taken for a touch.
                      h::SetInputExtraInfo(0xFF515780);  // made by the system from a touch
                      ClickAt(CentreOf(Menu, toggle));
                      h::SetInputExtraInfo(0);
                    }},
                   {[&] { return toggle->Checked; },
                    [&] {
                      levels = Menu->Windows().size();
                      Type(p::VK_ESCAPE);
                    }}});
  EXPECT_EQ(levels, 1u);
}

}  // namespace
}  // namespace zelko::menus::testing

namespace zelko::menus::testing {
namespace {

// Pans as a touch screen's gesture engine reports them (Wine cannot): the platform delivers
// them once the scroll bar shows, they scroll the columns, and letting go flings them on.
TEST_F(MenuTest, a_pan_arriving_from_the_platform_scrolls_the_columns_and_flings_them_on) {
  // Enough long captions to overflow the 500 by 300 work area set below; without a scroll bar the
  // window would let no pan through. The letters repeat after 26 items, so captions are not
  // unique.
  for (int i = 0; i < 80; ++i)
    Add(u"A rather long parameter name number " + std::u16string(1, char16_t(u'A' + i % 26)));
  // Built directly, without Popup and its loop, so the test has to deliver the messages itself.
  TQuickPopupMenuWindow w(Menu, Menu->Items(), 0);
  // Has to be set before Layout, which decides from it whether a scroll bar is needed.
  w.WorkAreaOverride = vcl::TRect{0, 0, 500, 300};
  w.Layout(10, 10, vcl::paLeft);
  ASSERT_TRUE(w.ScrollBar.Visible);
  w.ShowAbove();
  ASSERT_TRUE(w.HandleAllocated());
  const p::Rect screen = p::WindowRect(w.Handle());
  // x counts from the window's left edge and y stays fixed, so the finger moves only sideways.
  const auto pan = [&](int x, uint32_t flags) {
    p::GestureInfo g;
    g.Id = p::GID_PAN;
    g.Flags = flags;
    g.Location = {screen.Left + x, screen.Top + 40};
    return g;
  };
  // One finger down, 20 pixels left every 16 ms, lifted while moving.
  ASSERT_EQ(h::InjectGesture(w.Handle(), {pan(300, p::GF_BEGIN)}), 1u);
  EXPECT_EQ(h::GestureConfigOf(w.Handle(), p::GID_PAN).Want & p::GC_PAN, p::GC_PAN);
  h::DeliverMessages();
  for (int x : {280, 260}) {
    h::AdvanceClockWhileBusy(16);
    h::InjectGesture(w.Handle(), {pan(x, 0)});
    h::DeliverMessages();
  }
  // The finger went from 300 to 260: moving left by 40 raises the offset by 40.
  EXPECT_EQ(w.ScrollOffset(), 40);
  h::AdvanceClockWhileBusy(16);
  h::InjectGesture(w.Handle(), {pan(240, p::GF_END)});
  h::DeliverMessages();
  // The lifting report carries movement too: 260 to 240 adds the last 20.
  EXPECT_EQ(w.ScrollOffset(), 60);
  // Every gesture handle that came with a report has been closed again.
  EXPECT_EQ(h::OpenGestureHandles(), 0u);
  // The finger was lifted at 20 pixels per 16 ms, fast enough to keep the columns moving.
  ASSERT_TRUE(w.ScrollBar.Flinging());
  h::AdvanceClock(300);
  // Read in mid-fling, so that the last check can tell a continuing motion from a single jump.
  const int during = w.ScrollOffset();
  EXPECT_GT(during, 60);
  h::AdvanceClock(2000);
  EXPECT_FALSE(w.ScrollBar.Flinging());
  EXPECT_GT(w.ScrollOffset(), during);
  w.Hide();
}

TEST_F(MenuTest, a_menu_window_without_scroll_bar_lets_no_pan_through) {
  TQuickPopupMenuWindow w(Menu, Menu->Items(), 0);
  // The fixture's five entries fit without scrolling.
  w.Layout(10, 10, vcl::paLeft);
  ASSERT_FALSE(w.ScrollBar.Visible);
  w.ShowAbove();
  p::GestureInfo g;
  g.Id = p::GID_PAN;
  g.Flags = p::GF_BEGIN;
  g.Location = {30, 30};
  // The result counts the reports let through: 0 here, where the scrolling window above gave 1 for
  // the same kind of pan.
  EXPECT_EQ(h::InjectGesture(w.Handle(), {g}), 0u);
  w.Hide();
}

}  // namespace
}  // namespace zelko::menus::testing
