// Forms on real windows: the self-made border becomes the frame, moves through the platform
// keep the form reachable, showing without activation, and child vector forms taking turns
// at being active.
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/os/timer_queue.h"
#include "editor_fixture.h"
#include "forms/hosting.h"
#include "forms/vector_form.h"
#include "forms/wallpaper_panel.h"
#include "vcl/application.h"

namespace zelko::editor {
namespace {

namespace p = zelko::platform;
using vcl::TRect;

using FormWindows = testing::HostWindows;

// Takes and dispatches what waits in the queue now.
void DeliverWaiting() {
  p::WindowMessage m;
  // The cap of 1000 keeps a window that goes on posting from holding the test up. An empty queue
  // and a quit request both end the loop.
  for (int i = 0; i < 1000 && p::PeekWindowMessage(m, nullptr, 0, 0, p::PM_REMOVE) == p::MessageResult::Message; ++i)
    p::DispatchWindowMessage(m);
}

// A child form that notes who holds the update lock whenever the panel moves it.
class WatchedForm : public TChildVectorForm {
 public:
  using TChildVectorForm::TChildVectorForm;
  // Armed keeps the placements of the set-up out of the record. Fail makes a placement under the
  // lock throw.
  bool Armed = false, Fail = false;
  WindowHandle LockSeen = nullptr;  // who held the lock when the snapping pass moved it
  void SetBounds(int left, int top, int width, int height) override {
    // The panel's own alignment moves it again afterwards, without the lock.
    if (WindowHandle lock = p::WindowUpdateLock(); Armed && lock) {
      // Noted before the throw, so a failing pass can still be checked for its lock. The throw in
      // turn comes before the inherited SetBounds, which leaves the form where it was.
      LockSeen = lock;
      if (Fail) throw std::runtime_error("no room");
    }
    TChildVectorForm::SetBounds(left, top, width, height);
  }
};

TEST_F(FormWindows, the_border_is_the_frame_and_platform_moves_keep_the_form_reachable) {
  TCustomWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.SetWindowBorder({4, 4, 4, 4});
  form.SetBounds(100, 100, 200, 100);
  form.ShowNoActivate = true;
  form.Show();
  ASSERT_TRUE(form.HandleAllocated()) << "no display for real windows";
  const WindowHandle h = form.Handle();
  // The border belongs to the non-client area here: 200 - 4 - 4 = 192 and 100 - 4 - 4 = 92 remain,
  // and the client area starts 4 pixels in.
  EXPECT_EQ(p::ClientRect(h), (p::Rect{0, 0, 192, 92}));
  EXPECT_EQ(p::ClientOrigin(h), (p::Point{4, 4}));
  const p::Rect w = p::WindowRect(h);
  EXPECT_EQ(p::SendWindowMessage(h, p::WM_NCHITTEST, 0, vcl::LParamFromPoint({w.Left + 1, w.Top + 50})), p::HTLEFT);
  // Two pixels in from the right and the bottom is window point (198, 98), which lies in both
  // bands and so answers as a corner.
  EXPECT_EQ(p::SendWindowMessage(h, p::WM_NCHITTEST, 0, vcl::LParamFromPoint({w.Right - 2, w.Bottom - 2})),
            p::HTBOTTOMRIGHT);
  // Moved far off by someone else, the window keeps 32 pixels on the work area.
  const TRect d = DesktopWorkArea();
  // The move goes straight to the window and past the form's SetBounds, so the form has to apply
  // the limit while the window is being moved. SWP_NOSIZE makes the two zeros for the size count
  // for nothing.
  p::SetWindowPosition(h, nullptr, d.Left - 5000, d.Bottom + 5000, 0, 0,
                       p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
  const p::Rect moved = p::WindowRect(h);
  EXPECT_EQ(moved.Left, d.Left - 200 + 32);
  EXPECT_EQ(moved.Top, d.Bottom - 16);
  EXPECT_EQ(moved.Width(), 200);
  form.Hide();
}

TEST_F(FormWindows, a_form_shown_without_activation_leaves_the_active_window_active) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  p::ActivateWindow(host);
  ASSERT_EQ(p::ActiveWindow(), host);
  TCustomWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.ShowNoActivate = true;
  form.SetBounds(300, 300, 120, 80);
  form.Show();
  // Raising a window can activate it as well, so the host must still be active after this call and
  // not just after Show.
  form.BringToFront();
  EXPECT_TRUE(p::WindowVisible(form.Handle()));
  EXPECT_EQ(p::ActiveWindow(), host);
  form.Hide();
}

TEST_F(FormWindows, a_focused_child_vector_form_becomes_active_and_its_sibling_inactive) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  TWPControl panel(nullptr);
  panel.SetBounds(0, 0, 400, 140);
  TChildVectorForm* forms[2];
  for (int i = 0; i < 2; ++i) {
    forms[i] = new TChildVectorForm(&panel);
    // The level then jumps to 1 or 0 as the focus changes, so the checks need not wait for
    // animation steps.
    forms[i]->Options += wpNoFocusAnim;
    forms[i]->SetBorderStyle(vcl::bsNone);
    forms[i]->SetParent(&panel);
    forms[i]->SetBounds(10 + 200 * i, 10, 150, 100);
    forms[i]->Show();
  }
  ShowInWindow(&panel, host);
  ASSERT_TRUE(forms[0]->HandleAllocated() && forms[1]->HandleAllocated());
  EXPECT_TRUE(forms[0]->Options.Has(wpNoFlickerSizing));
  // The third round returns to form 0, which the second one made inactive, to show that the
  // exchange also works backwards.
  for (int i : {0, 1, 0}) {
    p::SetKeyboardFocus(forms[i]->Handle());
    EXPECT_EQ(forms[i]->ActiveLevel(), 1.0f) << i;
    EXPECT_EQ(forms[1 - i]->ActiveLevel(), 0.0f) << i;
  }
}

TEST_F(FormWindows, a_sizing_step_holds_back_the_parents_painting_until_its_posted_release) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  TWPControl panel(nullptr);
  panel.SetBounds(0, 0, 400, 140);
  auto* form = new TChildVectorForm(&panel);
  form->SetBorderStyle(vcl::bsNone);
  form->SetParent(&panel);
  form->SetBounds(10, 10, 150, 100);
  form->Show();
  ShowInWindow(&panel, host);
  ASSERT_TRUE(form->HandleAllocated());
  // Messages left over from creating and showing the windows are taken out first, so they cannot
  // mix with what the sizing steps post.
  DeliverWaiting();
  struct Case {
    const char* Name;
    bool NoFlickerSizing;
    int Width;
    bool Locks;
  };
  const Case cases[] = {
      {"a step that changes the size", true, 180, true},
      {"a step that keeps the size", true, 150, false},
      {"without the option", false, 180, false},
  };
  for (const Case& c : cases) {
    if (c.NoFlickerSizing)
      form->Options += wpNoFlickerSizing;
    else
      form->Options -= wpNoFlickerSizing;
    // WM_SIZING just proposes a rectangle. Sent by hand it leaves the window 150 wide, so 180 is
    // still a change in the last round and 150 is none in the second.
    p::Rect r{10, 10, 10 + c.Width, 110};
    EXPECT_EQ(p::SendWindowMessage(form->Handle(), p::WM_SIZING, p::WMSZ_RIGHT, reinterpret_cast<intptr_t>(&r)), 1)
        << c.Name;
    // The lock belongs to the parent's window and is still held when the message returns, because
    // its release is posted and waits in the queue until DeliverWaiting runs.
    EXPECT_EQ(p::WindowUpdateLock(), c.Locks ? panel.Handle() : nullptr) << c.Name;
    DeliverWaiting();  // the posted release
    EXPECT_EQ(p::WindowUpdateLock(), nullptr) << c.Name;
  }
  // A top-level form has no parent to hold back.
  TChildVectorForm floating(nullptr);
  floating.SetBorderStyle(vcl::bsNone);
  floating.SetBounds(600, 300, 150, 100);
  floating.HandleNeeded();
  // The proposal widens the form from 150 to 200, a change that would lock a parent's window if
  // there were one.
  p::Rect r{600, 300, 800, 400};
  p::SendWindowMessage(floating.Handle(), p::WM_SIZING, p::WMSZ_RIGHT, reinterpret_cast<intptr_t>(&r));
  EXPECT_EQ(p::WindowUpdateLock(), nullptr);
}

TEST_F(FormWindows, the_child_snapping_pass_holds_the_panel_and_releases_it_even_when_a_child_fails) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  TWPControl panel(nullptr);
  panel.Options += wpSnapChildren;
  panel.SetBounds(0, 0, 400, 140);
  auto* form = new WatchedForm(&panel);
  form->SetBorderStyle(vcl::bsNone);
  form->ScreenSnap = true;
  form->SetParent(&panel);
  form->SetBounds(250, 10, 150, 100);  // on the right edge
  form->Show();
  ShowInWindow(&panel, host);
  ASSERT_TRUE(panel.HandleAllocated());
  form->Armed = true;
  // The form reaches from 250 to 400, the panel's right edge, so 50 more pixels of panel carry it
  // to 300. The lock is held while the form is moved and is gone once SetBounds returns.
  panel.SetBounds(0, 0, 450, 140);
  EXPECT_EQ(form->LockSeen, panel.Handle());
  EXPECT_EQ(form->Left(), 300);
  EXPECT_EQ(p::WindowUpdateLock(), nullptr);
  form->Fail = true;
  form->LockSeen = nullptr;
  // The child's exception does not come out of the panel's SetBounds, or the test would end here.
  // The form stays at 300 instead of going on to 350, and the lock must be gone all the same,
  // since a leftover one would keep the panel from painting.
  panel.SetBounds(0, 0, 500, 140);
  EXPECT_EQ(form->LockSeen, panel.Handle());
  EXPECT_EQ(form->Left(), 300);
  EXPECT_EQ(p::WindowUpdateLock(), nullptr);
  form->Armed = false;
}

TEST_F(FormWindows, a_press_on_the_frame_of_a_vector_form_drags_that_edge_with_the_mouse_held) {
  TVectorForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.ShowNoActivate = true;
  form.SetWindowBorder({5, 5, 5, 5});
  form.SetBounds(300, 200, 200, 100);
  form.Show();
  ASSERT_TRUE(form.HandleAllocated()) << "no display for real windows";
  const WindowHandle h = form.Handle();
  auto at = [&](int x, int y) {
    // Mouse messages carry client coordinates. Converting at each call keeps the screen points
    // right even when a drag moves the window's origin.
    const p::Point c = p::ScreenToClient(h, {x, y});
    return p::MakeParam(c.X, c.Y);
  };
  // The cursor over the right band says which way the edge goes.
  ASSERT_TRUE(p::SetCursorPosition({499, 250}));
  // HTCLIENT is the code even over the band, because the whole window of a vector form is client
  // area. The form has to find the zone from the cursor itself: x = 499 lies in the last 5 pixels
  // of 300 to 500.
  EXPECT_EQ(p::SendWindowMessage(h, p::WM_SETCURSOR, reinterpret_cast<uintptr_t>(h),
                                 p::MakeParam(p::HTCLIENT, p::WM_MOUSEMOVE)),
            1);
  EXPECT_EQ(p::CursorShape(), p::SystemCursor(p::IDC_SIZEWE));
  p::SendWindowMessage(h, p::WM_LBUTTONDOWN, p::MK_LBUTTON, at(499, 250));
  EXPECT_EQ(form.FrameDrag(), fzRight);
  EXPECT_EQ(p::MouseCapture(), h);
  // The pointer went 30 pixels right and 10 down. The right edge follows to 500 + 30 = 530, and
  // the vertical travel has no effect on it.
  p::SendWindowMessage(h, p::WM_MOUSEMOVE, p::MK_LBUTTON, at(529, 260));
  EXPECT_EQ(p::WindowRect(h), (p::Rect{300, 200, 530, 300}));
  p::SendWindowMessage(h, p::WM_LBUTTONUP, 0, at(529, 260));
  EXPECT_EQ(form.FrameDrag(), fzNone);
  EXPECT_EQ(p::MouseCapture(), nullptr);
  p::SendWindowMessage(h, p::WM_MOUSEMOVE, 0, at(560, 260));  // released: nothing follows
  EXPECT_EQ(p::WindowRect(h), (p::Rect{300, 200, 530, 300}));
  form.Hide();
}

TEST_F(FormWindows, show_modal_disables_the_other_windows_until_its_result_is_set_or_it_closes) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  p::ActivateWindow(host);
  constexpr uint32_t kAct = p::WM_APP + 77;  // what the test does inside the modal loop
  TUnpaintedWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.SetBounds(200, 200, 160, 90);
  TCustomWPForm waiting(nullptr);  // another form of the library, not the modal one
  // Each default is the opposite of what the checks expect, so a round in which the hook did not
  // run fails.
  struct Seen {
    bool HostEnabled = true, FormVisible = false, StayOnTop = true, Modal = false, ArrowElsewhere = false;
  } seen;
  struct Case {
    const char* Name;
    std::function<void()> Act;  // inside the loop
    vcl::TModalResult Result;
  };
  const Case cases[] = {
      {"a result set", [&] { form.ModalResult = vcl::mrYes; }, vcl::mrYes},
      {"closed by the platform", [&] { p::PostWindowMessage(form.Handle(), p::WM_CLOSE, 0, 0); }, vcl::mrCancel},
      {"hidden", [&] { form.Hide(); }, vcl::mrCancel},
  };
  const auto saved = vcl::Application().OnMessage;
  for (const Case& c : cases) {
    // Set in each round, so that the check on StayOnTop has a style for ShowModal to change.
    form.SetFormStyle(vcl::fsStayOnTop);
    seen = {};
    // ShowModal returns only when the form is done, so what holds meanwhile has to be observed
    // from the application's message hook, which the modal loop calls. Messages other than kAct
    // pass through with handled left as it was.
    vcl::Application().OnMessage = [&](vcl::TMsg& m, bool& handled) {
      if (m.Message != kAct) return;
      handled = true;
      // A hand is set first, so an arrow seen afterwards must come from the waiting form's answer
      // to WM_SETCURSOR.
      p::SetCursorShape(p::SystemCursor(p::IDC_HAND));
      const bool answered = waiting.Perform(p::WM_SETCURSOR, 0, p::MakeParam(p::HTCLIENT, p::WM_MOUSEMOVE)) == 1;
      seen = {p::WindowEnabled(host), p::WindowVisible(form.Handle()), form.FormStyle() == vcl::fsStayOnTop,
              vcl::ModalForm() == &form, answered && p::CursorShape() == p::SystemCursor(p::IDC_ARROW)};
      c.Act();
    };
    // Posted before the call, as the next statement blocks until the form closes. A disabled
    // window still gets posted messages, so the host can carry this one.
    p::PostWindowMessage(host, kAct, 0, 0);
    EXPECT_EQ(form.ShowModal(), c.Result) << c.Name;
    EXPECT_FALSE(seen.HostEnabled) << c.Name;
    EXPECT_TRUE(seen.FormVisible) << c.Name;
    EXPECT_FALSE(seen.StayOnTop) << c.Name;  // a modal form is a normal one
    EXPECT_TRUE(seen.Modal) << c.Name;
    EXPECT_TRUE(seen.ArrowElsewhere) << c.Name;  // other forms show the plain arrow meanwhile
    EXPECT_TRUE(p::WindowEnabled(host)) << c.Name;
    EXPECT_FALSE(p::WindowVisible(form.Handle())) << c.Name;
    EXPECT_EQ(vcl::ModalForm(), nullptr);
  }
  // The hook holds references to locals of this test and must not outlive them.
  vcl::Application().OnMessage = saved;
  form.Show();
  EXPECT_THROW(form.ShowModal(), std::logic_error);  // a visible form cannot become modal
  form.Hide();
}

TEST_F(FormWindows, show_modal_hands_a_quit_request_back_and_ends_as_cancelled) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  TUnpaintedWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.SetBounds(200, 200, 160, 90);
  // The quit request is already waiting when the modal loop starts. ShowModal ends on it as
  // cancelled and has to pass it on with its exit code, or the loop outside would keep running.
  p::PostQuit(5);
  EXPECT_EQ(form.ShowModal(), vcl::mrCancel);
  EXPECT_TRUE(p::WindowEnabled(host));
  // The outer loop still gets it.
  p::WindowMessage m;
  p::MessageResult r = p::MessageResult::None;
  // Other waiting messages are dispatched until the result is something else than a message. The
  // result is kept in r, because the check below needs to tell a quit request from an empty queue.
  for (int i = 0; i < 1000 && (r = p::PeekWindowMessage(m, nullptr, 0, 0, p::PM_REMOVE)) == p::MessageResult::Message;
       ++i)
    p::DispatchWindowMessage(m);
  EXPECT_EQ(r, p::MessageResult::Quit);
  EXPECT_EQ(m.WParam, 5u);
}

// A floating form of the library that is not a vector form, noting its activation messages.
class PlainChildForm : public TCustomWPForm {
 public:
  using TCustomWPForm::TCustomWPForm;
  std::vector<std::pair<uint32_t, uintptr_t>> Seen;
  void WndProc(vcl::TMessage& m) override {
    // Noted before the inherited handling, so the entries stand in the order of arrival.
    if (m.Msg == p::WM_NCACTIVATE || m.Msg == p::WM_ACTIVATE) Seen.emplace_back(m.Msg, m.WParam);
    TCustomWPForm::WndProc(m);
  }
};

TEST_F(FormWindows, a_focused_child_vector_form_deactivates_every_active_sibling_form_of_the_library) {
  WindowHandle host = MakeHost(50, 50);
  ASSERT_TRUE(host) << "no display for real windows";
  TWPControl panel(nullptr);
  panel.SetBounds(0, 0, 400, 140);
  auto* plain = new PlainChildForm(&panel);
  auto* idle = new PlainChildForm(&panel);
  auto* vector = new TChildVectorForm(&panel);
  vector->Options += wpNoFocusAnim;
  int x = 10;
  for (TCustomWPForm* f : std::initializer_list<TCustomWPForm*>{plain, idle, vector}) {
    f->SetBorderStyle(vcl::bsNone);
    f->SetParent(&panel);
    f->SetBounds(x, 10, 100, 100);
    f->Show();
    x += 120;
  }
  ShowInWindow(&panel, host);
  ASSERT_TRUE(vector->HandleAllocated());
  // The activation is sent by hand and its record cleared afterwards, so Seen then holds just what
  // the change of focus causes.
  plain->Perform(p::WM_ACTIVATE, p::WA_ACTIVE, 0);
  ASSERT_TRUE(plain->Active());
  plain->Seen.clear();
  p::SetKeyboardFocus(vector->Handle());
  EXPECT_TRUE(vector->Active());
  EXPECT_EQ(vector->ActiveLevel(), 1.0f);
  EXPECT_FALSE(plain->Active());
  // The order matters: as when Windows deactivates a window, the frame's message comes before
  // WM_ACTIVATE.
  const std::vector<std::pair<uint32_t, uintptr_t>> deactivation{{p::WM_NCACTIVATE, 0},
                                                                 {p::WM_ACTIVATE, p::WA_INACTIVE}};
  EXPECT_EQ(plain->Seen, deactivation);
  // A sibling that was not active is left alone.
  EXPECT_TRUE(idle->Seen.empty());
}

TEST_F(FormWindows, the_forms_layer_does_not_snap_a_form_that_snaps_by_its_own_rules) {
  TCustomWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.ScreenSnap = true;
  form.SnapBuffer = 10;
  form.SetBounds(200, 200, 120, 80);
  ASSERT_NE(form.Handle(), nullptr) << "no display for real windows";
  p::MonitorInfo info;
  // (260, 240) is the centre of the form, 200 + 120 / 2 and 200 + 80 / 2, so this is the monitor
  // the form is on.
  ASSERT_TRUE(p::ReadMonitorInfo(p::MonitorAtPoint({260, 240}, p::MONITOR_DEFAULTTONEAREST), info));
  const p::Rect area = info.WorkArea;
  // 6 pixels from the edge is within the SnapBuffer of 10, so a snap to the work area would pull
  // the form to area.Left; it has to stay where it was put.
  form.SetBounds(area.Left + 6, area.Top + 100, 120, 80);
  EXPECT_EQ(p::WindowRect(form.Handle()).Left, area.Left + 6);
  // The same for a move made through the platform, with distances of 7 and 5. Left must follow the
  // window, and ScreenSnap must still read true, so the snap may not be held off by changing the
  // property for good.
  p::SetWindowPosition(form.Handle(), nullptr, area.Left + 7, area.Top + 5, 0, 0,
                       p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
  EXPECT_EQ(p::WindowRect(form.Handle()).Left, area.Left + 7);
  EXPECT_EQ(p::WindowRect(form.Handle()).Top, area.Top + 5);
  EXPECT_EQ(form.Left(), area.Left + 7);
  EXPECT_TRUE(form.ScreenSnap);
}

}  // namespace
}  // namespace zelko::editor
