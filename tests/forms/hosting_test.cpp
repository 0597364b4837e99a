// The editor panel moves into the host's window and back; keys it does not use reach the
// host, and the wheel is swallowed while another window holds the mouse.
#include <memory>

#include "controls/quick_controls.h"
#include "editor_fixture.h"
#include "forms/frameless_form.h"
#include "forms/hosting.h"
#include "forms/wallpaper_panel.h"
#include "services/touch_engine.h"
#if !defined(_WIN32)
#include "platform/headless/timer_testing.h"
#endif

namespace zelko::editor {
namespace {

namespace p = zelko::platform;
using testing::HostLog;
using testing::Received;

// The form owns the panel, so Panel is a plain pointer that is not deleted here. Form has to stay
// declared before Panel: members are initialised in declaration order, and the panel is built with
// Form.get().
struct Editor {
  std::unique_ptr<TPluginSupportForm> Form = std::make_unique<TPluginSupportForm>(nullptr);
  TWPControlForm* Panel = new TWPControlForm(Form.get());
  Editor() {
    Panel->SetBounds(0, 0, 500, 105);
    Panel->SetParent(Form.get());
    Form->SetBounds(0, 0, 500, 105);
  }
};

struct WheelBox : controls::TQuickGraphicControl {
  using TQuickGraphicControl::TQuickGraphicControl;
  int Turns = 0;
  bool DoMouseWheel(vcl::TShiftState, int, vcl::TPoint) override { return ++Turns, true; }
};

using Hosting = testing::HostWindows;

TEST_F(Hosting, show_in_a_close_show_in_b_leaves_a_visible_child_of_b_and_reports_the_current_handle) {
  WindowHandle a = MakeHost(50, 50), b = MakeHost(50, 300);
  ASSERT_TRUE(a && b) << "no display for real windows";
  Editor e;
  struct Step {
    WindowHandle Window;
    WindowHandle Parent;
    bool Visible;
  };
  WindowHandle formWindow = nullptr;
  // Pass 0 shows the panel in a, pass 1 puts it back into the hidden form, and pass 2 shows it in
  // b, so the last move starts from the form and not from a.
  for (int i = 0; i < 3; ++i) {
    const bool show = i != 1;
    if (show)
      ShowInWindow(e.Panel, i == 0 ? a : b);
    else
      AttachToHolder(e.Panel, nullptr, e.Form.get());
    if (!show) formWindow = e.Form->Handle();
    // The handle the plug-in reports is read after the move.
    const WindowHandle reported = e.Panel->Handle();
    ASSERT_TRUE(p::WindowExists(reported)) << i;
    EXPECT_EQ(p::WindowParent(reported), show ? (i == 0 ? a : b) : formWindow) << i;
    EXPECT_EQ(p::WindowVisible(reported), show) << i;
    EXPECT_EQ(reported, e.Panel->Handle()) << i;
    EXPECT_FALSE(e.Form->Visible()) << i;
  }
  EXPECT_TRUE(e.Panel->Visible());
  EXPECT_FALSE(p::WindowVisible(formWindow));
  EXPECT_TRUE(p::IsDescendant(b, e.Panel->Handle()));
}

struct TouchBox : controls::TQuickGraphicControl {
  explicit TouchBox(vcl::TComponent* owner) : TQuickGraphicControl(owner) { ControlStyle += vcl::csTouch; }
  int Touches = 0;
  void DoTouch() override { ++Touches; }
};

// A window registered for raw touch gets no gesture messages: only the windows that ask for
// it register, each time the platform makes them again, and a finger on the hosted panel
// reaches the control under it.
TEST_F(Hosting, with_raw_touch_the_panel_and_the_form_register_as_they_are_made_and_fingers_reach_the_controls) {
  // The touch engine is started before the first editor is made and shut down after the inner
  // block, when each Editor of the loop has been destroyed.
  InitTouchEngine();
  {
    WindowHandle a = MakeHost(100, 100), b = MakeHost(100, 300);
    ASSERT_TRUE(a && b) << "no display for real windows";
    // What the platform offers: Wine's touch functions are stubs that register nothing.
    const bool platformRegisters = p::RegisterTouch(a, 0) && p::IsTouchRegistered(a);
    p::UnregisterTouch(a);
    for (const bool raw : {false, true}) {
      SCOPED_TRACE(raw ? "raw touch" : "no raw touch");
      Editor e;
      // Registration happens when a window is made, so the options have to be set before
      // HandleNeeded and ShowInWindow create the windows.
      if (raw) {
        e.Panel->Options += wpRawTouch;
        e.Form->Options += wpRawTouch;
      }
      auto* box = new TouchBox(e.Panel);
      box->SetBounds(20, 20, 40, 40);
      box->SetParent(e.Panel);
      e.Form->HandleNeeded();
      EXPECT_EQ(p::IsTouchRegistered(e.Form->Handle()), raw && platformRegisters);
      for (WindowHandle host : {a, b}) {
        ShowInWindow(e.Panel, host);
        ASSERT_TRUE(e.Panel->HandleAllocated());
        EXPECT_EQ(p::IsTouchRegistered(e.Panel->Handle()), raw && platformRegisters);
      }
#if !defined(_WIN32)
      // Panel point (30, 30) lies in the box, which covers 20 to 60 both ways. The finger goes
      // down there and lifts 5 pixels lower, at (30, 35), still inside, so with raw touch DoTouch
      // runs twice: once for the down and once for the up.
      const vcl::TPoint at = e.Panel->ClientToScreen({30, 30});
      ASSERT_TRUE(p::SendTouchContacts({{1, {at.X, at.Y}, p::TouchAction::Down}}));
      ASSERT_TRUE(p::SendTouchContacts({{1, {at.X, at.Y + 5}, p::TouchAction::Up}}));
      p::headless::DeliverMessages();
      EXPECT_EQ(box->Touches, raw ? 2 : 0);
      // The count of open touch handles must be back at zero once the messages are delivered; a
      // handler that forgot to close one would show here.
      EXPECT_EQ(p::headless::OpenTouchHandles(), 0u);
#endif
      ShowInWindow(e.Panel, nullptr);
    }
  }
  FinalizeTouchEngine();
}

TEST_F(Hosting, close_before_show_keeps_the_panel_in_its_hidden_form) {
  Editor e;
  // No ShowInWindow has run, so this call alone has to give the panel a window under the form's,
  // with both left hidden.
  AttachToHolder(e.Panel, nullptr, e.Form.get());
  ASSERT_TRUE(e.Panel->HandleAllocated());
  EXPECT_EQ(p::WindowParent(e.Panel->Handle()), e.Form->Handle());
  EXPECT_FALSE(p::WindowVisible(e.Panel->Handle()));
  EXPECT_FALSE(p::WindowVisible(e.Form->Handle()));
}

TEST_F(Hosting, show_in_no_window_hides_first_and_does_not_show_again) {
  WindowHandle a = MakeHost(50, 50);
  ASSERT_TRUE(a) << "no display for real windows";
  Editor e;
  ShowInWindow(e.Panel, a);
  ASSERT_TRUE(p::WindowVisible(e.Panel->Handle()));
  ShowInWindow(e.Panel, nullptr);
  EXPECT_FALSE(e.Panel->Visible());
  EXPECT_EQ(e.Panel->Parent(), nullptr);
  EXPECT_EQ(e.Panel->ParentWindow(), nullptr);
  if (e.Panel->HandleAllocated()) {
    EXPECT_FALSE(p::WindowVisible(e.Panel->Handle()));
  }
}

TEST_F(Hosting, a_key_no_control_handles_reaches_the_host_with_the_same_message_and_parameters) {
  WindowHandle a = MakeHost(50, 50);
  ASSERT_TRUE(a) << "no display for real windows";
  Editor e;
  ShowInWindow(e.Panel, a);
  // 'R' is taken by the panel's own event; every other key goes on.
  e.Panel->OnKeyDown = [](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
    // Setting key to 0 is how an event reports the key as consumed.
    if (key == 'R') key = 0;
  };
  const std::vector<Received> sent = {{p::WM_KEYDOWN, 'Q', 0x00100001},
                                      {p::WM_KEYUP, 'Q', intptr_t(0xC0100001u)},
                                      {p::WM_SYSKEYDOWN, p::VK_F10, 0x20440001},
                                      {p::WM_SYSKEYUP, p::VK_F10, intptr_t(0xE0440001u)},
                                      {p::WM_KEYDOWN, 'R', 0x00130001}};
  for (const Received& r : sent) p::SendWindowMessage(e.Panel->Handle(), r.Msg, r.WParam, r.LParam);
  // 'R' was sent last and is the one key consumed, so dropping the final entry gives what the host
  // should log, in the same order. A new message that is to reach the host must be put before it.
  const std::vector<Received> expected(sent.begin(), sent.end() - 1);
  EXPECT_EQ(HostLog(), expected);
}

TEST_F(Hosting, key_notifications_answer_1_when_an_event_consumed_the_key) {
  WindowHandle a = MakeHost(50, 50);
  ASSERT_TRUE(a) << "no display for real windows";
  Editor e;
  ShowInWindow(e.Panel, a);
  e.Panel->OnKeyDown = [](vcl::TObject*, uint16_t& key, vcl::TShiftState) {
    if (key == 'R') key = 0;
  };
  // The same handler serves key up, so 'R' is consumed in both directions and 'Q' in neither; the
  // cases below rest on that.
  e.Panel->OnKeyUp = e.Panel->OnKeyDown;
  struct Case {
    uint32_t Msg;
    uintptr_t Key;
    intptr_t Answer;
  };
  const Case cases[] = {{p::CN_KEYDOWN, 'R', 1}, {p::CN_KEYDOWN, 'Q', 0}, {p::CN_KEYUP, 'R', 1}, {p::CN_KEYUP, 'Q', 0}};
  for (const Case& c : cases) EXPECT_EQ(e.Panel->Perform(c.Msg, c.Key, 0), c.Answer) << c.Msg << " " << c.Key;
  // The form hands the notification to the focused window of this library inside it.
  p::SetKeyboardFocus(e.Panel->Handle());
  EXPECT_EQ(e.Form->Perform(p::CN_KEYDOWN, 'R', 0), 1);
  // Unlike the window messages of the previous test, these notifications only ask whether the key
  // is used: nothing is passed on to the host, even for 'Q'.
  EXPECT_TRUE(HostLog().empty());
}

TEST_F(Hosting, a_wheel_turn_while_another_window_holds_the_capture_is_swallowed) {
  WindowHandle a = MakeHost(50, 50), other = MakeHost(50, 300);
  ASSERT_TRUE(a && other) << "no display for real windows";
  Editor e;
  auto* knob = new WheelBox(e.Form.get());
  knob->SetBounds(10, 10, 40, 40);
  knob->SetParent(e.Panel);
  ShowInWindow(e.Panel, a);
  const vcl::TPoint over = e.Panel->ClientToScreen({30, 30});
  // The high word carries the wheel movement, here one notch, and the low word of key flags stays
  // zero. The position in LParam is in screen coordinates, hence ClientToScreen above.
  const uintptr_t wParam = uintptr_t(p::WHEEL_DELTA) << 16;
  p::SetMouseCapture(other);
  // Both ways in are tried, the window message and the CM_ notification. The answer is 1 although
  // the knob does not turn, so the sender sees the turn as used.
  EXPECT_EQ(p::SendWindowMessage(e.Panel->Handle(), p::WM_MOUSEWHEEL, wParam, vcl::LParamFromPoint(over)), 1);
  EXPECT_EQ(e.Panel->Perform(p::CM_MOUSEWHEEL, wParam, vcl::LParamFromPoint(over)), 1);
  EXPECT_EQ(knob->Turns, 0);
  p::ReleaseMouseCapture();
  // Without the capture the control under the mouse takes it, once per turn.
  EXPECT_EQ(p::SendWindowMessage(e.Panel->Handle(), p::WM_MOUSEWHEEL, wParam, vcl::LParamFromPoint(over)), 1);
  EXPECT_EQ(knob->Turns, 1);
  EXPECT_EQ(e.Panel->Perform(p::CM_MOUSEWHEEL, wParam, vcl::LParamFromPoint(over)), 1);
  EXPECT_EQ(knob->Turns, 2);
}

// An editor's top window that counts the turns its own wheel handler gets.
template <class Window>
struct CountingWheel : Window {
  using Window::Window;
  int Turns = 0;
  bool DoMouseWheel(vcl::TShiftState, int, vcl::TPoint) override { return ++Turns, true; }
};

TEST_F(Hosting, with_nothing_under_the_mouse_panel_and_form_take_the_wheel_themselves_unless_captured) {
  WindowHandle other = MakeHost(50, 300);
  ASSERT_TRUE(other) << "no display for real windows";
  CountingWheel<TWPControlForm> panel(nullptr);
  CountingWheel<TPluginSupportForm> form(nullptr);
  struct Case {
    vcl::TControl* Window;
    int* Turns;
  } cases[] = {{&panel, &panel.Turns}, {&form, &form.Turns}};
  // Far off every window: no control is found there.
  const intptr_t nowhere = vcl::LParamFromPoint({-30000, -30000});
  const uintptr_t wParam = uintptr_t(p::WHEEL_DELTA) << 16;
  for (const Case& c : cases) {
    p::SetMouseCapture(other);
    EXPECT_EQ(c.Window->Perform(p::CM_MOUSEWHEEL, wParam, nowhere), 1);
    EXPECT_EQ(*c.Turns, 0);
    p::ReleaseMouseCapture();
    EXPECT_EQ(c.Window->Perform(p::CM_MOUSEWHEEL, wParam, nowhere), 1);
    EXPECT_EQ(*c.Turns, 1);
  }
}

// A control that hands the wheel notification back to its parent before taking the turn.
struct BouncingWheelBox : WheelBox {
  using WheelBox::WheelBox;
  // Adds up the parent's answers, so it stays 0 only if the parent answers each returned
  // notification with 0.
  int Bounced = 0;
  void WndProc(vcl::TMessage& m) override {
    if (m.Msg == p::CM_MOUSEWHEEL) {
      Bounced += int(Parent()->Perform(p::CM_MOUSEWHEEL, m.WParam, m.LParam));
      // Answering 0 and returning skips WheelBox's handling of this message, so the knob declines
      // the notification. Turns can then rise only through a call of DoMouseWheel from elsewhere.
      m.Result = 0;
      return;
    }
    WheelBox::WndProc(m);
  }
};

// The panel passes the notification to the knob, which performs it on the panel again. If the
// panel routed it a second time, the two would call each other without end.
TEST_F(Hosting, a_wheel_notification_coming_back_while_the_panel_routes_it_is_left_alone) {
  WindowHandle a = MakeHost(50, 50);
  ASSERT_TRUE(a) << "no display for real windows";
  Editor e;
  auto* knob = new BouncingWheelBox(e.Form.get());
  knob->SetBounds(10, 10, 40, 40);
  knob->SetParent(e.Panel);
  ShowInWindow(e.Panel, a);
  const uintptr_t wParam = uintptr_t(p::WHEEL_DELTA) << 16;
  EXPECT_EQ(e.Panel->Perform(p::CM_MOUSEWHEEL, wParam, vcl::LParamFromPoint(e.Panel->ClientToScreen({30, 30}))), 1);
  // The bounce was not answered, and the control under the mouse took the turn once.
  EXPECT_EQ(knob->Bounced, 0);
  EXPECT_EQ(knob->Turns, 1);
}

TEST_F(Hosting, the_plugin_form_fills_its_client_area_with_its_colour) {
  TPluginSupportForm form(nullptr);
  form.SetBounds(0, 0, 8, 4);
  form.SetColor(0x00332211);
  graphics::TDIB surface(8, 4, 32, true);
  form.QuickCanvas()->Surface = &surface;
  form.Paint();
  // The canvas holds a bare pointer, and surface is destroyed before form because it was declared
  // later, so the pointer is cleared while both still exist.
  form.QuickCanvas()->Surface = nullptr;
  // SetColor takes 0x00BBGGRR while the surface holds 0xAARRGGBB: 0x00332211 is red 0x11, green
  // 0x22 and blue 0x33, which reads back as 0xFF112233 with full alpha. The two pixels read are
  // opposite corners of the 8 by 4 surface.
  EXPECT_EQ(surface.Pixel32(0, 0), 0xFF112233u);
  EXPECT_EQ(surface.Pixel32(7, 3), 0xFF112233u);
  EXPECT_EQ(form.MinMax(), (vcl::TRect{0, 0, 8192, 8192}));
  EXPECT_EQ(form.BorderStyle(), vcl::bsNone);
  EXPECT_FALSE(form.Scaled);
  EXPECT_FALSE(form.ScreenSnap);
}

}  // namespace
}  // namespace zelko::editor
