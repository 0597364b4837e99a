// Quick controls and their windows, in both builds (the Win32 build needs a display): touch
// hit-testing registration, dropped files and the context-menu rule with real input (the
// menu request that follows the button's release is sent by the test). What
// only the headless desktop can show (registrations, drops, input made from touch) is checked
// there alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "test_controls.h"
#if !defined(_WIN32)
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#endif

namespace zelko::controls {
namespace {

namespace p = zelko::platform;
using testing::Make;
using testing::TestBox;
using testing::TestPanel;

// A window of "the host" at (100, 100) that the controls live in.
class QuickWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    p::headless::ResetDesktop();
#endif
    p::WindowClass wc;
    wc.Name = u"QuickWindowHost";
    wc.Proc = [](void*, WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
      return m == p::WM_ERASEBKGND ? 1 : p::DefaultWindowProc(w, m, wp, lp);
    };
    p::RegisterWindowClass(wc);
    p::WindowCreation c;
    c.ClassName = wc.Name;
    c.Style = p::WS_POPUP | p::WS_VISIBLE;
    c.X = c.Y = 100;
    c.Width = 300;
    c.Height = 200;
    Host = p::CreateWindowOfClass(c);
    ASSERT_NE(Host, nullptr) << "no display for real windows";
  }
  void TearDown() override {
    if (Host) p::DestroyWindowHandle(Host);
    p::UnregisterWindowClass(u"QuickWindowHost");
  }
  template <typename T>
  void Place(T& control) {
    control.SetBounds(10, 10, 200, 100);
    control.SetParentWindow(Host);
    ASSERT_TRUE(control.HandleAllocated());
  }
  static void Pump() {
    p::RunMessagesUntil([] { return false; }, 60);
  }
  WindowHandle Host = nullptr;
};

bool AcceptsFiles(WindowHandle w) { return (p::WindowExStyle(w) & p::WS_EX_ACCEPTFILES) != 0; }

TEST_F(QuickWindowTest, touch_hit_testing_follows_solid_touch_target_on_new_and_existing_windows) {
  struct Case {
    uint32_t flags;
    bool registered;
  } cases[] = {
      {kWinControlQuickFlags, false},
      {qfSolid | qfTouchTarget, true},
      {qfTouchTarget, false},  // not Solid: the hit test never reaches it
      {qfSolid | qfTouchTarget | qfPaintRoot | qfNoFlicker, true},
  };
  for (const Case& c : cases) {
    TestPanel panel(nullptr);
    panel.SetQuickFlags(c.flags);
    Place(panel);  // where the platform has no touch hit testing, nothing fails either
#if !defined(_WIN32)
    EXPECT_EQ(p::headless::TouchHitTestingOf(panel.Handle()),
              c.registered ? p::TOUCH_HIT_TESTING_CLIENT : p::TOUCH_HIT_TESTING_DEFAULT)
        << c.flags;
#endif
    // A flag change on the existing window turns it on or off; a window made again asks anew.
    panel.SetQuickFlags(c.flags ^ qfTouchTarget);
#if !defined(_WIN32)
    EXPECT_EQ(p::headless::TouchHitTestingOf(panel.Handle()), c.registered          ? p::TOUCH_HIT_TESTING_DEFAULT
                                                              : (c.flags & qfSolid) ? p::TOUCH_HIT_TESTING_CLIENT
                                                                                    : p::TOUCH_HIT_TESTING_DEFAULT)
        << c.flags;
#endif
    panel.SetQuickFlags(c.flags);
    panel.DestroyHandle();
    panel.HandleNeeded();
    ASSERT_TRUE(panel.HandleAllocated());
#if !defined(_WIN32)
    EXPECT_EQ(p::headless::TouchHitTestingOf(panel.Handle()),
              c.registered ? p::TOUCH_HIT_TESTING_CLIENT : p::TOUCH_HIT_TESTING_DEFAULT)
        << c.flags;
#endif
  }
}

TEST_F(QuickWindowTest, the_window_accepts_dropped_files_while_the_event_is_assigned) {
  const auto ignore = [](vcl::TObject*, const std::vector<std::u16string>&) {};
  TExtraQuickCustomControl early(nullptr), late(nullptr), never(nullptr);
  early.SetOnDropFiles(ignore);  // before the window exists
  Place(early);
  Place(late);
  Place(never);
  EXPECT_TRUE(AcceptsFiles(early.Handle()));
  EXPECT_FALSE(AcceptsFiles(late.Handle()));
  EXPECT_FALSE(AcceptsFiles(never.Handle()));
  late.SetOnDropFiles(ignore);
  EXPECT_TRUE(AcceptsFiles(late.Handle()));
  early.SetOnDropFiles(nullptr);
  EXPECT_FALSE(AcceptsFiles(early.Handle()));
  EXPECT_FALSE(early.OnDropFiles());
  // A window made again accepts as the event says.
  late.DestroyHandle();
  late.HandleNeeded();
  EXPECT_TRUE(AcceptsFiles(late.Handle()));
  EXPECT_FALSE(AcceptsFiles(Host));
}

// A control that counts its right presses, so a test can wait for real input.
struct PressBox : TestBox {
  using TestBox::TestBox;
  int RightPresses = 0;
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState, int, int) override {
    if (button == vcl::mbRight) ++RightPresses;
  }
};

// What the system sends once the right button is up: the menu request at the screen point.
intptr_t RequestMenu(TWinControl& panel, TControl* at) {
  const TPoint s = at->ClientToScreen({5, 5});
  return p::SendWindowMessage(panel.Handle(), p::WM_CONTEXTMENU, reinterpret_cast<uintptr_t>(panel.Handle()),
                              vcl::LParamFromPoint(s));
}

TEST_F(QuickWindowTest, a_mouse_right_press_arms_the_menu_of_the_control_under_it) {
  TestPanel panel(nullptr);
  Place(panel);
  auto* box = Make<PressBox>(&panel, 20, 20, 40, 40);
  auto* other = Make<PressBox>(&panel, 100, 20, 40, 40);
  int opened = 0;
  box->OnContextPopup = [&opened](vcl::TObject*, TPoint, bool& handled) { ++opened, handled = true; };
  other->OnContextPopup = box->OnContextPopup;
  p::SendMouseMove(p::ClientToScreen(panel.Handle(), {30, 30}));
  p::SendMouseButton(p::MouseButton::Right, true);
  p::SendMouseButton(p::MouseButton::Right, false);
  // The release itself brings the menu request, as the system's default handling does.
  ASSERT_TRUE(p::RunMessagesUntil([&] { return box->RightPresses > 0 && opened > 0; }, 3000));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(RequestMenu(panel, other), 1);  // answered, without a menu
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(RequestMenu(panel, box), 1);
  EXPECT_EQ(opened, 2);
}

#if !defined(_WIN32)

namespace hl = p::headless;

TEST_F(QuickWindowTest, dropped_files_reach_the_event_with_their_names_and_every_drop_is_freed) {
  TExtraQuickCustomControl control(nullptr);
  std::vector<std::vector<std::u16string>> seen;
  std::vector<vcl::TObject*> senders;
  Place(control);
  EXPECT_FALSE(hl::DropFiles(control.Handle(), {u"C:\\a.wav"}));  // not accepting yet
  control.SetOnDropFiles([&](vcl::TObject* sender, const std::vector<std::u16string>& files) {
    senders.push_back(sender);
    seen.push_back(files);
  });
  const std::vector<std::u16string> files{u"C:\\Samples\\kick.wav", u"D:\\M\u00fcsik\\\u97f3.aiff"};
  ASSERT_TRUE(hl::DropFiles(control.Handle(), files));
  hl::DeliverMessages();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], files);
  EXPECT_EQ(senders[0], &control);
  EXPECT_EQ(hl::OpenDrops(), 0u);
  // A drop already on its way when the event is cleared is freed all the same.
  ASSERT_TRUE(hl::DropFiles(control.Handle(), files));
  control.SetOnDropFiles(nullptr);
  hl::DeliverMessages();
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(hl::OpenDrops(), 0u);
  EXPECT_FALSE(hl::DropFiles(control.Handle(), files));
}

TEST_F(QuickWindowTest, a_right_press_made_from_touch_on_a_touch_control_opens_no_menu) {
  TestPanel panel(nullptr);
  Place(panel);
  auto* plain = Make<PressBox>(&panel, 10, 10, 40, 40);
  auto* touch = Make<PressBox>(&panel, 60, 10, 40, 40);
  touch->ControlStyle += vcl::csTouch;
  int opened = 0;
  const auto popup = [&opened](vcl::TObject*, TPoint, bool& handled) { ++opened, handled = true; };
  plain->OnContextPopup = popup;
  touch->OnContextPopup = popup;
  const auto rightClick = [&](TControl* on, uintptr_t extraInfo) {
    hl::SetInputExtraInfo(extraInfo);
    hl::MoveMouse(p::ClientToScreen(panel.Handle(), {on->Left() + 20, on->Top() + 20}));
    // The release brings the menu request by itself.
    hl::Click(p::MouseButton::Right);
    hl::DeliverMessages();
    hl::SetInputExtraInfo(0);
  };
  constexpr uintptr_t kTouch = 0xFF515780, kPen = 0xFF515700;
  struct Case {
    const char* what;
    TControl* on;
    uintptr_t extraInfo;
    bool opens;
  } cases[] = {
      {"mouse on the touch control", touch, 0, true},
      {"touch on a control without touch input", plain, kTouch, true},
      {"touch on the touch control", touch, kTouch, false},
      {"pen on the touch control", touch, kPen, true},
  };
  for (const Case& c : cases) {
    rightClick(c.on == plain ? touch : plain, 0);  // the last press is on the other control
    opened = 0;
    rightClick(c.on, c.extraInfo);
    EXPECT_EQ(opened, c.opens ? 1 : 0) << c.what;
  }
  // Nor does the touch press leave an earlier mouse press on the same control armed.
  rightClick(touch, 0);
  opened = 0;
  rightClick(touch, kTouch);
  EXPECT_EQ(opened, 0);
  // The last message taken names its origin until the next one: leave a mouse message last,
  // so later tests that dispatch by hand do not read a touch origin.
  hl::MoveMouse(p::ClientToScreen(panel.Handle(), {1, 1}));
  hl::DeliverMessages();
}

#endif

}  // namespace
}  // namespace zelko::controls
