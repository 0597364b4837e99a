// Controls on real (Win32) or virtual (headless) windows: hint tracking at idle time, focus
// and keys, z-order of child windows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/application.h"
#include "vcl/custom_control.h"
#include "vcl/form.h"
#include "vcl/screen.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelko::vcl {
namespace {

namespace p = zelko::platform;

// Handles messages until the condition holds and returns false if the time limit passes first, so
// a missing reaction fails the test instead of hanging it.
bool Settle(const std::function<bool()>& done) { return p::RunMessagesUntil(done, 3000); }

// Gives each test a fresh borderless form, already shown at (100, 100). Controls are placed in the
// form's client coordinates, and MouseTo converts such points to screen coordinates for the
// platform.
struct ShownForm : ::testing::Test {
  void SetUp() override {
#if !defined(_WIN32)
    // The virtual desktop has to be reset before Form gets its window, or the reset would hit a
    // window already in use.
    p::headless::ResetDesktop();
#endif
    Form.SetBorderStyle(bsNone);
    Form.SetBounds(100, 100, 200, 100);
    Form.Show();
  }
  // Puts the cursor over a point of the form's client area.
  bool MouseTo(int x, int y) {
    const p::Point s = p::ClientToScreen(Form.Handle(), {x, y});
    p::SendMouseMove(s);
    // Waits for the cursor position only. A test that depends on a control's reaction has to
    // settle on that reaction as well.
    return Settle([&] {
      p::Point at;
      return p::CursorPosition(at) && at == s;
    });
  }
  TForm Form{nullptr};
};

TEST_F(ShownForm, idle_hint_tracking_follows_the_control_under_the_mouse) {
  ASSERT_TRUE(Form.HandleAllocated()) << "no display for real windows";
  auto* knob = new TGraphicControl(&Form);
  knob->SetParent(&Form);
  knob->SetBounds(10, 10, 50, 50);
  knob->Hint = u"|^b^aResonance";
  knob->SetEnabled(false);  // disabled controls have hints too
  Form.Hint = u"form";
  // The flag is global, so its value is kept here and put back at the end for the tests that
  // follow.
  const bool tracking = FormsIdleHintTracking;
  FormsIdleHintTracking = true;
  std::vector<std::u16string> hints;
  Application().OnHint = [&](TObject*) { hints.push_back(Application().Hint()); };
  ASSERT_TRUE(MouseTo(20, 20));
  // Idle is called by hand, so the hint is updated at a known moment, after the cursor has
  // arrived.
  Application().Idle();
  EXPECT_EQ(Application().HintControl, knob);
  // The knob covers 10 to 60 in both directions, so x = 150 is over the bare form.
  ASSERT_TRUE(MouseTo(150, 50));
  Application().Idle();
  EXPECT_EQ(Application().HintControl, &Form);
  // Switched off, as the plug-in does: idle time leaves the hint alone.
  FormsIdleHintTracking = false;
  ASSERT_TRUE(MouseTo(20, 20));
  Application().Idle();
  EXPECT_EQ(Application().HintControl, &Form);
  FormsIdleHintTracking = tracking;
  Application().OnHint = nullptr;
  // Two entries for three moves: the last one, made with tracking off, must not add the knob's
  // hint again.
  EXPECT_EQ(hints, (std::vector<std::u16string>{u"|^b^aResonance", u"form"}));
  delete knob;
  EXPECT_EQ(Application().HintControl, &Form);
  // The form goes away with the fixture while the application object stays, so the pointer to it
  // is cleared.
  Application().HintControl = nullptr;
}

TEST_F(ShownForm, focus_moves_between_windowed_controls_and_keys_reach_the_focused_one) {
  ASSERT_TRUE(Form.HandleAllocated()) << "no display for real windows";
  // Keys go to the focus of the active window: shown the way a user's click would leave it.
  p::ShowWindowAs(Form.Handle(), p::SW_HIDE);
  p::ShowWindowAs(Form.Handle(), p::SW_SHOW);
  p::ActivateWindow(Form.Handle());
  ASSERT_TRUE(Settle([&] { return p::ActiveWindow() == Form.Handle(); }));
  std::vector<std::string> log;
  auto make = [&](const std::string& name, int left) {
    auto* c = new TCustomControl(&Form);
    c->SetParent(&Form);
    c->SetBounds(left, 10, 40, 40);
    // name is captured by value because the handler outlives make's parameter; log lives as long
    // as the test and is taken by reference.
    c->OnEnter = [&log, name](TObject*) { log.push_back("enter " + name); };
    c->OnExit = [&log, name](TObject*) { log.push_back("exit " + name); };
    c->OnKeyDown = [&log, name](TObject*, uint16_t& key, TShiftState) {
      log.push_back(name + " key " + std::to_string(key));
    };
    return c;
  };
  TCustomControl* a = make("a", 10);
  TCustomControl* b = make("b", 60);
  a->SetFocus();
  EXPECT_TRUE(a->Focused());
  b->SetFocus();
  EXPECT_TRUE(b->Focused());
  EXPECT_FALSE(a->Focused());
  EXPECT_EQ(Form.ActiveControl(), b);
  EXPECT_EQ(Screen().ActiveControl, b);
  EXPECT_EQ(Screen().ActiveForm, &Form);
  p::SendKey('R', true);
  p::SendKey('R', false);
  // 'R' is 82. Releasing the key logs nothing, as no handler is set for it, so the key press stays
  // the last entry.
  EXPECT_TRUE(Settle([&] { return !log.empty() && log.back() == "b key 82"; })) << testing::PrintToString(log);
  // a has to be left before b is entered. Only the first three entries are compared, since the key
  // follows them.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 3),
            (std::vector<std::string>{"enter a", "exit a", "enter b"}));
  // Deleting the focused control must also clear the form's reference to it.
  delete b;
  EXPECT_EQ(Form.ActiveControl(), nullptr);
}

TEST_F(ShownForm, cursor_is_the_hovered_controls_unless_the_screen_sets_one) {
  ASSERT_TRUE(Form.HandleAllocated()) << "no display for real windows";
  auto* knob = new TGraphicControl(&Form);
  knob->SetParent(&Form);
  knob->SetBounds(10, 10, 50, 50);
  knob->SetCursor(crHandPoint);
  const p::CursorHandle hand = p::SystemCursor(p::IDC_HAND), arrow = p::SystemCursor(p::IDC_ARROW);
  ASSERT_TRUE(MouseTo(20, 20));
  EXPECT_TRUE(Settle([&] { return p::CursorShape() == hand; }));
  ASSERT_TRUE(MouseTo(150, 50));
  EXPECT_TRUE(Settle([&] { return p::CursorShape() == arrow; }));
  Screen().SetCursor(crSizeAll);
  // Back over the knob, where the hand would show again if the screen's cursor did not take
  // precedence.
  ASSERT_TRUE(MouseTo(21, 21));
  EXPECT_TRUE(Settle([&] { return p::CursorShape() == p::SystemCursor(p::IDC_SIZEALL); }));
  // The screen object is shared by the tests, so the override must not stay behind.
  Screen().SetCursor(crDefault);
}

TEST_F(ShownForm, leaving_a_window_for_its_child_window_keeps_the_child_entered) {
  ASSERT_TRUE(Form.HandleAllocated()) << "no display for real windows";
  struct Tracked : TCustomControl {
    using TCustomControl::TCustomControl;
    int Enters = 0, Leaves = 0;
    void MouseEnter() override { ++Enters; }
    void MouseLeave() override { ++Leaves; }
  };
  auto* child = new Tracked(&Form);
  child->SetParent(&Form);
  child->SetBounds(100, 10, 60, 60);
  ASSERT_TRUE(MouseTo(20, 20));
  // Moves from the bare form into the child, which covers x from 100 to 160 and y from 10 to 70.
  ASSERT_TRUE(MouseTo(120, 30));
  EXPECT_TRUE(Settle([&] { return child->Enters == 1; }));
  // The condition is never true, so messages are handled for the whole period and a late leave
  // notice would still be counted.
  p::RunMessagesUntil([] { return false; }, 300);  // the form's leave notice, if any, has arrived
  EXPECT_EQ(child->Leaves, 0);
  ASSERT_TRUE(MouseTo(20, 20));
  EXPECT_TRUE(Settle([&] { return child->Leaves == 1; }));
}

// A control held by the mouse keeps it while the pointer goes outside the window; the button let
// go out there ends the hold, and the control hears at once that the mouse has left, with no
// further move. (Under Wine no leave came at all: the system tracks none for a window the
// pointer is not over, and the release itself had entered the held control again.)
TEST_F(ShownForm, a_hold_ended_outside_the_window_tells_the_control_the_mouse_left) {
  ASSERT_TRUE(Form.HandleAllocated()) << "no display for real windows";
  struct Tracked : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    bool Inside = false;
    int Ups = 0;
    void MouseEnter() override { Inside = true; }
    void MouseLeave() override { Inside = false; }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
      ++Ups;
      TGraphicControl::MouseUp(button, shift, x, y);
    }
  };
  auto* knob = new Tracked(&Form);
  knob->SetParent(&Form);
  knob->SetBounds(10, 10, 50, 50);
  ASSERT_TRUE(MouseTo(20, 20));
  ASSERT_TRUE(Settle([&] { return knob->Inside; }));
  p::SendMouseButton(p::MouseButton::Left, true);
  ASSERT_TRUE(Settle([&] { return p::MouseCapture() == Form.Handle(); }));
  ASSERT_TRUE(MouseTo(-60, 150));
  p::SendMouseButton(p::MouseButton::Left, false);
  ASSERT_TRUE(Settle([&] { return knob->Ups == 1; })) << "the release went elsewhere";
  EXPECT_TRUE(Settle([&] { return !knob->Inside; })) << "the control still has the mouse";
  EXPECT_EQ(p::MouseCapture(), nullptr);
  delete knob;
}

TEST_F(ShownForm, child_windows_follow_the_z_order_of_their_controls) {
  ASSERT_TRUE(Form.HandleAllocated()) << "no display for real windows";
  auto* back = new TCustomControl(&Form);
  back->SetParent(&Form);
  back->SetBounds(10, 10, 60, 60);
  auto* front = new TCustomControl(&Form);
  front->SetParent(&Form);
  front->SetBounds(40, 40, 60, 40);
  // back covers 10 to 70 in both directions, front 40 to 100 across and 40 to 80 down, so (50, 50)
  // lies in both and shows which is on top.
  const p::Point overlap = p::ClientToScreen(Form.Handle(), {50, 50});
  EXPECT_EQ(p::WindowAtPoint(overlap), front->Handle());
  back->BringToFront();
  EXPECT_EQ(p::WindowAtPoint(overlap), back->Handle());
  // The control lookup takes form coordinates and has to agree with the order of the real windows.
  EXPECT_EQ(Form.ControlAtPos({50, 50}, false, true), back);
  back->SendToBack();
  EXPECT_EQ(p::WindowAtPoint(overlap), front->Handle());
  // Hidden: the point goes through to the form.
  front->Hide();
  // With front hidden, back is the topmost window that covers the point.
  EXPECT_EQ(p::WindowAtPoint(overlap), back->Handle());
  EXPECT_EQ(TWinControl::FindVCLWindow({overlap.X, overlap.Y}, false), back);
}

}  // namespace
}  // namespace zelko::vcl
