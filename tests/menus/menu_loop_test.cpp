// The menu's own loop with input sent through the platform, in both builds: clicks, keys,
// accelerators, items that stay open, closing on outside presses, quit requests and a second
// menu opened from inside the first.
#include <optional>

#include "base/os/timer_queue.h"
#include "graphics/dib.h"
#include "menu_fixture.h"
#include "platform/gdi_surface.h"

namespace zelko::menus::testing {
namespace {

// Each test works on the fixture's menu and hands PopupWithScript pairs of a condition to wait for
// and an action to run while the menu is open. The actions send input or read the menu's windows,
// and store what they saw in locals captured by reference, because those windows are gone once the
// call returns. Item clicks are posted, so a test that expects one pumps messages until its
// handler has run, and a test that expects none pumps for a while before checking. The scripts
// must wait on visible state between steps, since a key or press takes effect only when the menu's
// loop gets to it.
TEST_F(MenuTest, click_on_reset_posts_its_command_and_its_handler_runs_after_popup_returned) {
  // Both start at the value opposite to the expected end state or are checked before they change,
  // so a handler that never runs cannot pass the test: openWhenClicked turns false only inside the
  // handler.
  bool clicked = false, openWhenClicked = true;
  Reset->OnClick = [&](vcl::TObject*) {
    clicked = true;
    openWhenClicked = IsMenuOpen() || !Menu->Windows().empty();
  };
  bool closedEvent = false;
  Menu->OnCloseMenu = [&](TQuickPopupMenu*) { closedEvent = true; };
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { ClickAt(CentreOf(Menu, Reset)); }}});
  EXPECT_TRUE(closedEvent);
  EXPECT_FALSE(clicked);  // posted: nothing ran inside the menu's loop
  EXPECT_FALSE(IsMenuOpen());
  EXPECT_TRUE(Menu->Windows().empty());
  // The command is still in the message queue here, so the handler runs only once this pump
  // dispatches it.
  EXPECT_TRUE(PumpUntil([&] { return clicked; }));
  EXPECT_FALSE(openWhenClicked);
}

TEST_F(MenuTest, typing_r_selects_and_clicks_the_only_item_with_that_accelerator) {
  bool clicked = false;
  Reset->OnClick = [&](vcl::TObject*) { clicked = true; };
  Type('R');  // queued before the menu opens
  // The script is empty because the queued key has to choose the item and end the loop by itself.
  PopupWithScript(Menu, 200, 150, {});
  EXPECT_TRUE(PumpUntil([&] { return clicked; }));
}

TEST_F(MenuTest, accelerators_count_matches_and_click_only_a_single_one) {
  // Two items begin with "a" and have no "&": the first is selected, not clicked; typing "a"
  // again moves on to the second.
  auto* assign = Add(u"Assign to a controller");
  bool automated = false, assigned = false;
  Automate->OnClick = [&](vcl::TObject*) { automated = true; };
  assign->OnClick = [&](vcl::TObject*) { assigned = true; };
  vcl::TMenuItem* afterFirst = nullptr;
  vcl::TMenuItem* afterSecond = nullptr;
  // Each later step waits for the hot item to change, so the second "a" is typed only after the
  // first was handled. The path is no hot item, then Automate, then the added item; Escape can
  // close the menu because neither match was clicked.
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1), [&] { Type('A'); }},
                   {[&] { return Menu->Windows()[0]->HotItem() != nullptr; },
                    [&] {
                      afterFirst = Menu->Windows()[0]->HotItem();
                      Type('A');
                    }},
                   {[&] { return Menu->Windows()[0]->HotItem() != afterFirst; },
                    [&] {
                      afterSecond = Menu->Windows()[0]->HotItem();
                      Type(p::VK_ESCAPE);
                    }}});
  EXPECT_EQ(afterFirst, Automate);
  EXPECT_EQ(afterSecond, assign);
  // A wrongly posted click would still be in the queue, so it gets time to run before the flags
  // are read.
  Pump(50);
  EXPECT_FALSE(automated);
  EXPECT_FALSE(assigned);
}

TEST_F(MenuTest, right_click_on_autocheck_item_toggles_it_and_stays_open_left_click_closes) {
  auto* toggle = Add(u"Snap to grid");
  toggle->AutoCheck = true;
  int clicks = 0;
  toggle->OnClick = [&](vcl::TObject*) { ++clicks; };
  // Zero is a count the open menu cannot report, so the 1 expected below also proves that the
  // second step ran with the root still open.
  size_t levelsAfterRightClick = 0;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1), [&] { ClickAt(CentreOf(Menu, toggle), p::MouseButton::Right); }},
                   {[&] { return toggle->Checked; },
                    [&] {
                      levelsAfterRightClick = Menu->Windows().size();
                      ClickAt(CentreOf(Menu, toggle), p::MouseButton::Left);
                    }}});
  EXPECT_EQ(levelsAfterRightClick, 1u);
  // Both clicks must reach the handler. Checked goes from false to true with the right click and
  // back to false with the left one, so two clicks end where the item began.
  EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }));
  EXPECT_FALSE(toggle->Checked);  // the left click toggled it back after the menu closed
}

TEST_F(MenuTest, right_click_closes_an_autocheck_item_that_asks_for_it) {
  auto* toggle = Add(u"Snap to grid");
  toggle->AutoCheck = true;
  // With this flag the right click must end the loop on its own; the script has no other step that
  // closes the menu.
  toggle->Flags += qmfCloseOnAutoCheck;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { ClickAt(CentreOf(Menu, toggle), p::MouseButton::Right); }}});
  EXPECT_TRUE(PumpUntil([&] { return toggle->Checked; }));
}

TEST_F(MenuTest, checked_radio_item_clicked_again_stays_checked_and_fires_nothing) {
  auto* a = Add(u"Linear");
  auto* b = Add(u"Logarithmic");
  a->RadioItem = b->RadioItem = true;
  a->AutoCheck = true;
  // The item is checked before the handler is attached, so the counter sees only what the menu
  // click causes.
  a->SetChecked(true);
  int fired = 0;
  a->OnClick = [&](vcl::TObject*) { ++fired; };
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { ClickAt(CentreOf(Menu, a)); }}});
  // Gives a posted click the time to arrive, as a count of zero read at once would prove nothing.
  Pump(100);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(a->Checked);
  EXPECT_FALSE(b->Checked);
}

TEST_F(MenuTest, press_on_a_title_bar_closes_the_menu_and_reaches_the_window) {
  const p::Rect host = p::WindowRect(Host);
  const p::Point caption{host.Left + 60, host.Top + 6};
  // The message packs y into the high word and x into the low one, so the point (160, 106) becomes
  // 106 * 65536 + 160 = 6946976; x must lie between 0 and 65535 or it would spill into y. The
  // assertion makes sure that the point really is on the title bar, since elsewhere the press
  // would arrive as a different message.
  ASSERT_EQ(p::SendWindowMessage(Host, p::WM_NCHITTEST, 0, (caption.Y << 16) | caption.X), p::HTCAPTION);
  bool clicked = false;
  Reset->OnClick = [&](vcl::TObject*) { clicked = true; };
  // Only the press is sent from inside the loop, so the menu has to close on the button going
  // down. The release follows after the popup has returned, which leaves no button held for later
  // tests.
  PopupWithScript(Menu, 300, 200, {{Levels(Menu, 1), [&] {
                                      p::SendMouseMove(caption);
                                      p::SendMouseButton(p::MouseButton::Left, true);
                                    }}});
  p::SendMouseButton(p::MouseButton::Left, false);
  Pump(100);
  EXPECT_TRUE(Menu->Windows().empty());
  EXPECT_NE(std::find(HostLog.begin(), HostLog.end(), p::WM_NCLBUTTONDOWN), HostLog.end());
  EXPECT_FALSE(clicked);
}

TEST_F(MenuTest, press_outside_every_menu_window_closes_it) {
  const p::Rect host = p::WindowRect(Host);
  // The press lands 260 pixels to the left of the popup point and near the bottom of the host,
  // which keeps it clear of the menu but still inside the host.
  PopupWithScript(Menu, host.Left + 300, host.Top + 60, {{Levels(Menu, 1), [&] {
                                                            ClickAt({host.Left + 40, host.Bottom - 40});
                                                          }}});
  Pump(100);
  EXPECT_TRUE(Menu->Windows().empty());
  // Without poEatClicks the press goes on to the window under it.
  EXPECT_NE(std::find(HostLog.begin(), HostLog.end(), p::WM_LBUTTONDOWN), HostLog.end());
}

TEST_F(MenuTest, the_loop_hands_a_quit_request_back_to_the_host) {
  // The quit request is waiting before the menu opens, so the loop meets it without any scripted
  // input and must end because of it.
  p::PostQuit(7);
  PopupWithScript(Menu, 200, 150, {});
  EXPECT_TRUE(Menu->Windows().empty());
  p::WindowMessage m;
  p::MessageResult r = p::MessageResult::None;
  // Other messages may lie ahead of the quit request, so they are dispatched and the search goes
  // on. It stops at the quit, at an empty queue or after 1000 messages, so a lost request fails
  // the assertion below and does not hang the test.
  for (int i = 0; i < 1000 && r != p::MessageResult::Quit; ++i) {
    r = p::PeekWindowMessage(m, nullptr, 0, 0, p::PM_REMOVE);
    if (r == p::MessageResult::Message) p::DispatchWindowMessage(m);
    if (r == p::MessageResult::None) break;
  }
  ASSERT_EQ(r, p::MessageResult::Quit);
  // The exit code has to survive the trip through the menu's loop, not just the fact that a quit
  // was asked for.
  EXPECT_EQ(m.WParam, 7u);
}

TEST_F(MenuTest, a_menu_opened_while_another_is_open_closes_the_other_first) {
  TQuickPopupMenu second(nullptr);
  auto* other = new TQuickMenuItem(nullptr);
  other->Caption = u"Other";
  second.Items()->Add(other);
  std::vector<std::string> events;
  Menu->OnCloseMenu = [&](TQuickPopupMenu*) { events.push_back("first closed"); };
  second.OnPopup = [&](vcl::TObject*) { events.push_back("second opens"); };
  second.OnCloseMenu = [&](TQuickPopupMenu*) { events.push_back("second closed"); };
  bool firstOpenInside = true;
  // The second Popup is called from an action of the first, so its loop runs nested in the first
  // one and the next step is carried out there. By then the first menu must have no windows left,
  // and the event list fixes the order: the first closes before the second announces itself.
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1), [&] { second.Popup(260, 180); }}, {Levels(&second, 1), [&] {
                                                                          firstOpenInside = !Menu->Windows().empty();
                                                                          EXPECT_EQ(OpenMenu(), &second);
                                                                          Type(p::VK_ESCAPE);
                                                                        }}});
  EXPECT_FALSE(firstOpenInside);
  EXPECT_EQ(events, (std::vector<std::string>{"first closed", "second opens", "second closed"}));
  EXPECT_FALSE(IsMenuOpen());
}

TEST_F(MenuTest, opening_an_open_menu_again_is_ignored) {
  int popups = 0;
  Menu->OnPopup = [&](vcl::TObject*) { ++popups; };
  // The inner call must return at once without firing OnPopup or moving into a loop of its own;
  // only then does the Escape after it get typed and close the menu.
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      Menu->Popup(10, 10);
                                      Type(p::VK_ESCAPE);
                                    }}});
  EXPECT_EQ(popups, 1);
}

TEST_F(MenuTest, keys_open_and_close_a_submenu_and_enter_clicks) {
  auto* more = Add(u"More");
  auto* deep = Add(u"Deep item", more);
  bool clicked = false;
  deep->OnClick = [&](vcl::TObject*) { clicked = true; };
  size_t levelsAfterLeft = 0;
  vcl::TMenuItem* hotInSubmenu = nullptr;
  // Right opens the submenu, Left closes it, Right opens it again and Enter clicks. Each wait for
  // a level count confirms the key before it, so no key goes to a level that is not there yet.
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);  // the last selectable item: "More"
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2),
                    [&] {
                      // Opening by key must also select the first item of the submenu; the final
                      // Enter relies on this, as no arrow key is typed before it.
                      hotInSubmenu = Menu->Windows()[1]->HotItem();
                      Type(p::VK_LEFT);
                    }},
                   {Levels(Menu, 1),
                    [&] {
                      levelsAfterLeft = Menu->Windows().size();
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2), [&] { Type(p::VK_RETURN); }}});
  EXPECT_EQ(hotInSubmenu, deep);
  EXPECT_EQ(levelsAfterLeft, 1u);
  EXPECT_TRUE(PumpUntil([&] { return clicked; }));
}

TEST_F(MenuTest, help_shows_the_selected_items_context_else_the_nearest_above_else_the_menus) {
  Reset->HelpContext = 11;
  Menu->HelpContext = 5;
  auto* more = Add(u"More");
  more->HelpContext = 30;
  Add(u"Deep item", more);
  std::vector<int32_t> shown;
  // The application object outlives the test, and the new handler captures a local by reference,
  // so the old handler has to be put back before the test returns.
  const auto saved = vcl::Application().OnHelp;
  vcl::Application().OnHelp = [&](int32_t context) { shown.push_back(context); };
  auto f1 = [] { Type(p::VK_F1); };
  struct Case {
    const char* Name;
    std::vector<std::function<void()>> Keys;  // the selection, then the help request
    // The number of levels that must be open before the second action runs: 2 where the first
    // action opens the submenu, otherwise 1.
    size_t Levels;
    std::vector<int32_t> Shown;
    // Without this, a case that expects no help would be done at once, because shown.size() >= 0
    // holds from the start, and the menu would close before F1 was handled.
    std::function<bool()> Done = nullptr;  // when the request has surely been seen; else a show
  };
  // Home selects Reset and Down moves on to Automate. As Down is typed after F1, seeing Automate
  // selected means that the loop has already dealt with F1.
  const auto selectionMoved = [this] { return !Menu->Windows().empty() && Menu->Windows()[0]->HotItem() == Automate; };
  const Case cases[] = {
      {"the selected item's own", {[] { Type(p::VK_HOME); }, f1}, 1, {11}},
      {"the menu's own for an item without one", {[] { Type(p::VK_HOME), Type(p::VK_DOWN); }, f1}, 1, {5}},
      {"the open item's above a submenu item without one", {[] { Type(p::VK_END), Type(p::VK_RIGHT); }, f1}, 2, {30}},
      {"none with Shift held",
       {[] { Type(p::VK_HOME); },
        [] {
          // Shift is released before Down is typed, so that it covers F1 alone and does not stay
          // held for the cases that follow.
          p::SendKey(p::VK_SHIFT, true);
          Type(p::VK_F1);
          p::SendKey(p::VK_SHIFT, false);
          Type(p::VK_DOWN);
        }},
       1,
       {},
       selectionMoved},
      {"the help message sent to the focused window, as F1",
       {[] { Type(p::VK_HOME); }, [this] { p::SendWindowMessage(Host, p::WM_HELP, 0, 0); }},
       1,
       {11}},
  };
  for (const Case& c : cases) {
    shown.clear();
    // The first action sets up the selection, the second asks for help, and the last step closes
    // the menu once the outcome is known. For the submenu case the deep item has no context of its
    // own, so the search goes up to "More" and finds 30 before it gets to the menu's 5.
    PopupWithScript(Menu, 200, 150,
                    {{Levels(Menu, 1), c.Keys[0]},
                     {Levels(Menu, c.Levels), c.Keys[1]},
                     {c.Done ? c.Done : [&] { return shown.size() >= c.Shown.size(); }, [] { CloseOpenMenu(); }}});
    EXPECT_EQ(shown, c.Shown) << c.Name;
  }
  vcl::Application().OnHelp = saved;
}

TEST_F(MenuTest, the_caret_is_hidden_while_the_menu_runs_and_shown_again_after) {
  // Only the headless desktop can say whether the caret shows; Win32 runs the same calls.
#ifdef _WIN32
  auto shown = [] { return true; };
#else
  auto shown = [] { return p::headless::CaretShown(); };
#endif
  ASSERT_TRUE(p::CreateWindowCaret(Host, 2, 14));
  // A new caret starts out hidden, so it must be shown first for the menu to have something to
  // hide.
  ASSERT_TRUE(p::ShowWindowCaret());
  ASSERT_TRUE(shown());
  bool shownInside = true;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      shownInside = shown();
                                      CloseOpenMenu();
                                    }}});
#ifndef _WIN32
  EXPECT_FALSE(shownInside);
#endif
  EXPECT_TRUE(shown());
  // Hiding works only for the window that owns the caret, so success here shows that the menu
  // neither destroyed it nor took it over.
  EXPECT_TRUE(p::HideWindowCaret());  // the caret is still the host's
  EXPECT_TRUE(p::DestroyWindowCaret());
  // Without a caret the menu runs all the same.
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [] { CloseOpenMenu(); }}});
#ifndef _WIN32
  // The caret was destroyed above, so the menu's show at closing must not bring one up.
  EXPECT_FALSE(shown());
#endif
}

TEST_F(MenuTest, escape_closes_the_deepest_level_and_at_the_root_the_menu) {
  auto* more = Add(u"More");
  Add(u"Deep item", more);
  std::vector<size_t> levels;
  // The second step's Escape may take away only the submenu, which the third step confirms by
  // finding one level. The Escape typed there meets the root and ends the loop.
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2), [&] { Type(p::VK_ESCAPE); }},
                   {Levels(Menu, 1), [&] {
                      levels.push_back(Menu->Windows().size());
                      Type(p::VK_ESCAPE);
                    }}});
  EXPECT_EQ(levels, std::vector<size_t>{1});
  EXPECT_TRUE(Menu->Windows().empty());
}

TEST_F(MenuTest, a_submenu_that_does_not_fit_on_the_right_opens_on_the_left_and_later_ones_follow) {
  auto* more = Add(u"More with a long caption");
  Add(u"A deeper item with a long caption too", more);
  const p::Rect wa = p::PrimaryWorkArea();
  // This direction is global and carries over from one submenu to the next, so it is reset before
  // the test to start from a known side and after it to keep later tests unaffected.
  gMenuOpenLeft = false;
  vcl::TRect parentItem, sub;
  bool leftAfter = false;
  // Opening 5 pixels from the right edge of the work area leaves no room for a submenu on that
  // side.
  PopupWithScript(Menu, wa.Right - 5, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2), [&] {
                      // Both rectangles are taken in screen coordinates while the windows exist,
                      // so that they can be compared after the menu has closed.
                      parentItem = Menu->Windows()[0]->ItemScreenRect(more);
                      TQuickPopupMenuWindow* w = Menu->Windows()[1];
                      sub = {w->Left(), w->Top(), w->Left() + w->Width(), w->Top() + w->Height()};
                      leftAfter = gMenuOpenLeft;
                      CloseOpenMenu();
                    }}});
  gMenuOpenLeft = false;
  EXPECT_TRUE(leftAfter);
  // The submenu may overlap its parent item by up to two borders. With a border of 3 and the item
  // starting at 1700, its right edge may reach 1706 but no further.
  EXPECT_LE(sub.Right, parentItem.Left + 2 * MenuProp().BorderWidth);
  EXPECT_GE(sub.Left, wa.Left + 1);
}

TEST_F(MenuTest, double_click_on_an_item_with_children_clicks_its_default_child) {
  auto* more = Add(u"More");
  Add(u"First", more);
  auto* chosen = Add(u"Chosen", more);
  // The default is the second child, so a menu that simply took the first one would fail.
  chosen->Default = true;
  bool clicked = false;
  chosen->OnClick = [&](vcl::TObject*) { clicked = true; };
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      TQuickPopupMenuWindow* w = Menu->Windows()[0];
                                      // The double click is passed straight to ClickItem, which
                                      // keeps the test independent of the system's double-click
                                      // time and of how single presses on a parent item are
                                      // handled.
                                      Menu->ClickItem(w, more, {TClickShift::csLeft, true});
                                    }}});
  EXPECT_TRUE(Menu->Windows().empty());
  EXPECT_TRUE(PumpUntil([&] { return clicked; }));
}

TEST_F(MenuTest, another_application_becoming_active_closes_the_menu) {
  bool closed = false;
  Menu->OnCloseMenu = [&](TQuickPopupMenu*) { closed = true; };
  // A zero first parameter means that the application is being deactivated. The message goes to
  // the host and not to a menu window, so the menu has to notice messages meant for its host.
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] { p::SendWindowMessage(Host, p::WM_ACTIVATEAPP, 0, 0); }}});
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Menu->Windows().empty());
}

TEST_F(MenuTest, the_level_window_shows_on_screen_what_it_paints) {
  graphics::TDIB shown(1, 1, 32, false), painted;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      TQuickPopupMenuWindow* w = Menu->Windows()[0];
                                      // Forces any pending paint through first; otherwise the copy
                                      // below could pick up a window that has not been drawn yet.
                                      p::UpdateWindowNow(w->Handle());
                                      w->PaintTo(painted);
                                      // The bitmap starts as a single pixel and must have the
                                      // window's size before the copy, or nearly all of the
                                      // picture would be cut off.
                                      shown.SetSize(w->Width(), w->Height(), 32);
                                      void* dc = p::ClientDC(w->Handle());
                                      p::BlitDC(shown.Handle(), 0, 0, w->Width(), w->Height(), dc, 0, 0);
                                      p::ReleaseWindowDC(w->Handle(), dc);
                                      Type(p::VK_ESCAPE);
                                    }}});
  ASSERT_EQ(shown.Width(), painted.Width());
  // Guards against an empty success, since two tiny bitmaps could match without showing anything
  // of the menu.
  ASSERT_GT(shown.Width(), 20);
  // Only the lower 24 bits are compared, because a copy from a window need not carry a meaningful
  // top byte: 0xFF102030 and 0x00102030 count as equal.
  int differing = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x)
      differing += (shown.Pixel32(x, y) & 0xFFFFFF) != (painted.Pixel32(x, y) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
}

TEST_F(MenuTest, with_composition_off_the_menu_windows_are_opaque_even_with_transparency_on) {
  const std::optional<bool> composition = p::CompositionEnabled();
  // The test runs only where composition is known to be off. An empty answer, meaning that the
  // desktop cannot tell, is skipped just like a plain yes.
  if (!composition || *composition) GTEST_SKIP() << "this desktop does not say that composition is off";
  SharedSettings.MenuTransparency = true;
  SharedSettings.FancyAnimations = 2;
  // The settings must be in place before this call, which works out the translucency mode and
  // alpha that are checked next.
  SetupAppearance(MenuProp());
  EXPECT_EQ(MenuTranslucencyMode(), 0);
  EXPECT_EQ(MenuProp().WindowAlpha, 255);
  auto* more = Add(u"More");
  Add(u"Deep item", more);
  std::vector<uint32_t> exStyles;
  std::vector<int> opacities;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2), [&] {
                      for (TQuickPopupMenuWindow* w : Menu->Windows()) {
                        // Keeps just the layered bit, so the expected value is exactly 0 whatever
                        // other extended styles a window has. The root and the submenu add one
                        // entry each, hence the pairs below.
                        exStyles.push_back(p::WindowExStyle(w->Handle()) & p::WS_EX_LAYERED);
                        opacities.push_back(w->OpacityTarget());
                      }
                      CloseOpenMenu();
                    }}});
  EXPECT_EQ(exStyles, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(opacities, (std::vector<int>{255, 255}));
}

TEST_F(MenuTest, a_capture_held_by_another_window_moves_to_the_menu_and_is_released_at_the_end) {
  // The host takes the capture before the popup, so the menu has to take it over from a window
  // that already holds it.
  p::SetMouseCapture(Host);
  WindowHandle during = nullptr, root = nullptr;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      during = p::MouseCapture();
                                      root = Menu->Windows()[0]->Handle();
                                      Type(p::VK_ESCAPE);
                                    }}});
  EXPECT_EQ(during, root);
  // The capture ends up with no window at all; it is not given back to the host.
  EXPECT_EQ(p::MouseCapture(), nullptr);
}

TEST_F(MenuTest, clicking_inside_a_menu_window_leaves_the_active_window_active) {
  WindowHandle activeAfterPress = nullptr;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      // A press on the separator chooses nothing.
                      const vcl::TRect r = Menu->Windows()[0]->ItemScreenRect(Menu->Items()->Items(1));
                      // Aims at the middle of the separator: edges at 200 and 320 give x = 260.
                      ClickAt({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
                    }},
                   {nullptr, [&] {
                      // The press changes nothing in the menu that a condition could wait for, so
                      // this step is given none.
                      activeAfterPress = p::ActiveWindow();
                      Type(p::VK_ESCAPE);
                    }}});
  EXPECT_EQ(activeAfterPress, Host);
  EXPECT_EQ(p::ActiveWindow(), Host);
}

TEST_F(MenuTest, menu_without_visible_items_opens_nothing_and_a_disabled_item_neither) {
  TQuickPopupMenu empty(nullptr);
  bool closed = false;
  empty.OnCloseMenu = [&](TQuickPopupMenu*) { closed = true; };
  // Called directly and not through a script, because there is no level to wait for: the call must
  // return without entering a loop.
  empty.Popup(100, 100);
  EXPECT_TRUE(empty.Windows().empty());
  EXPECT_FALSE(IsMenuOpen());
  EXPECT_EQ(OpenMenu(), nullptr);

  auto* parent = Add(u"Parent");
  Add(u"Child", parent);
  // The parent has a visible child, so being disabled is the only reason left for it not to open.
  parent->Enabled = false;
  int selected = 0;
  Menu->OnSelectItem = [&](TQuickPopupMenu*, vcl::TMenuItem*) { ++selected; };
  Menu->PopupItem(100, 100, parent, nullptr);
  EXPECT_TRUE(Menu->Windows().empty());
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(MenuTest, the_popup_item_children_form_the_root_level) {
  auto* parent = Add(u"Parent");
  Add(u"Child", parent);
  std::vector<vcl::TMenuItem*> selected;
  Menu->OnSelectItem = [&](TQuickPopupMenu*, vcl::TMenuItem* item) { selected.push_back(item); };
  vcl::TMenuItem* shown = nullptr;
  // The last argument makes the parent the popup item, so the root window lists its children and
  // not the menu's own items.
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      shown = Menu->Windows()[0]->ShownItem();
                      Type(p::VK_ESCAPE);
                    }}},
                  parent);
  EXPECT_EQ(shown, parent);
  // The parent is reported as selected when its children open, and a null item follows at the end
  // to say that nothing is selected any more.
  EXPECT_EQ(selected, (std::vector<vcl::TMenuItem*>{parent, nullptr}));
}

TEST_F(MenuTest, a_submenu_made_on_demand_shows_what_it_made_at_each_opening) {
  // The placeholder makes the item a submenu; its handler replaces the items at every opening.
  auto* recent = Add(u"Recent");
  Add(u"(empty)", recent);
  const std::vector<std::vector<std::u16string>> made{{u"First take"}, {u"Second take", u"Third take"}};
  size_t openings = 0;
  recent->OnCreateChildren = [&](vcl::TObject* sender) {
    EXPECT_EQ(sender, recent);
    recent->Clear();
    // The index is clamped to the last list: opening 0 takes the first, opening 1 and any later
    // one the second. A surplus opening therefore does not throw inside the menu, but is caught by
    // the count of 2 checked at the end.
    for (const std::u16string& caption : made.at(std::min(openings, made.size() - 1))) Add(caption, recent);
    ++openings;
  };
  std::vector<std::vector<std::u16string>> shown;
  auto record = [&] {
    std::vector<std::u16string> captions;
    // Reads the laid-out items of the submenu's window and not the item tree, so it shows what the
    // level really displays after the handler has replaced the children.
    for (const TMenuItemLayout& l : Menu->Windows()[1]->Items()) captions.push_back(l.Item->Caption);
    shown.push_back(captions);
  };
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);  // the last selectable item: "Recent"
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2),
                    [&] {
                      record();
                      // Closing the submenu and opening it again makes the handler run a second
                      // time while the root stays open.
                      Type(p::VK_LEFT);
                    }},
                   {Levels(Menu, 1), [&] { Type(p::VK_RIGHT); }},
                   {Levels(Menu, 2), [&] {
                      record();
                      // Two Escapes are needed, one for the submenu and one for the root.
                      Type(p::VK_ESCAPE);
                      Type(p::VK_ESCAPE);
                    }}});
  EXPECT_EQ(openings, 2u);
  EXPECT_EQ(shown, made);
}

TEST_F(MenuTest, a_failing_on_demand_submenu_is_reported_and_shows_what_it_holds) {
  auto* more = Add(u"More");
  Add(u"Kept", more);
  more->OnCreateChildren = [](vcl::TObject*) { throw std::runtime_error("no items today"); };
  std::string reported;
  // The exception is thrown during the menu's loop and must arrive here, while the submenu still
  // opens with the child it already had.
  vcl::Application().OnException = [&](const std::exception& e) { reported = e.what(); };
  std::u16string hot;
  PopupWithScript(Menu, 200, 150,
                  {{Levels(Menu, 1),
                    [&] {
                      Type(p::VK_END);
                      Type(p::VK_RIGHT);
                    }},
                   {Levels(Menu, 2), [&] {
                      // The hot item may be null, in which case the text stays empty and the
                      // comparison below fails without a crash.
                      hot = Menu->Windows()[1]->HotItem() ? Menu->Windows()[1]->HotItem()->Caption : u"";
                      Type(p::VK_ESCAPE);
                      Type(p::VK_ESCAPE);
                    }}});
  // The handler refers to a local string, so it has to be removed before the test returns.
  vcl::Application().OnException = nullptr;
  EXPECT_EQ(reported, "no items today");
  EXPECT_EQ(hot, u"Kept");
}

}  // namespace
}  // namespace zelko::menus::testing
