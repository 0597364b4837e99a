// Forms on real windows: the self-made border becomes the frame, moves through the platform
// keep the form reachable, showing without activation, and child vector forms taking turns
// at being active.
#include "editor/hosting.h"
#include "editor/vector_form.h"
#include "editor/wp_control.h"
#include "editor_fixture.h"

namespace zelko::editor {
namespace {

namespace p = zelko::platform;
using vcl::TRect;

using FormWindows = testing::HostWindows;

// The client area is the window less the border on each side: 200 - 4 - 4 = 192 wide and 100 - 4 -
// 4 = 92 high.
TEST_F(FormWindows, the_border_is_the_frame_and_platform_moves_keep_the_form_reachable) {
  TCustomWPForm form(nullptr);
  form.SetBorderStyle(vcl::bsNone);
  form.SetWindowBorder({4, 4, 4, 4});
  form.SetBounds(100, 100, 200, 100);
  form.ShowNoActivate = true;
  form.Show();
  ASSERT_TRUE(form.HandleAllocated()) << "no display for real windows";
  const WindowHandle h = form.Handle();
  EXPECT_EQ(p::ClientRect(h), (p::Rect{0, 0, 192, 92}));
  EXPECT_EQ(p::ClientOrigin(h), (p::Point{4, 4}));
  const p::Rect w = p::WindowRect(h);
  // One pixel in from the left edge falls inside the 4 pixel border, and 50 down is far from both
  // corners, so the answer is the plain left edge.
  EXPECT_EQ(p::SendWindowMessage(h, p::WM_NCHITTEST, 0, vcl::LParamFromPoint({w.Left + 1, w.Top + 50})), p::HTLEFT);
  EXPECT_EQ(p::SendWindowMessage(h, p::WM_NCHITTEST, 0, vcl::LParamFromPoint({w.Right - 2, w.Bottom - 2})),
            p::HTBOTTOMRIGHT);
  // Moved far off by someone else, the window keeps 32 pixels on the work area.
  const TRect d = DesktopWorkArea();
  // SWP_NOSIZE makes the two zeros for the size count for nothing, which the width check below
  // relies on.
  p::SetWindowPosition(h, nullptr, d.Left - 5000, d.Bottom + 5000, 0, 0,
                       p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
  const p::Rect moved = p::WindowRect(h);
  // With a work area starting at 0 this is -168, so the right edge of the 200 pixel form ends at
  // 32. Downwards 16 pixels stay in view.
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
    // The levels are read straight after each focus change, so exact 1 and 0 can be expected only
    // with the focus animation off.
    forms[i]->Options += wpNoFocusAnim;
    forms[i]->SetBorderStyle(vcl::bsNone);
    forms[i]->SetParent(&panel);
    // The forms span 10 to 160 and 210 to 360, side by side within the 400 pixel panel.
    forms[i]->SetBounds(10 + 200 * i, 10, 150, 100);
    forms[i]->Show();
  }
  ShowInWindow(&panel, host);
  ASSERT_TRUE(forms[0]->HandleAllocated() && forms[1]->HandleAllocated());
  EXPECT_TRUE(forms[0]->Options.Has(wpNoFlickerSizing));
  // Going back to the first form checks that a form which has lost the focus can become active
  // again.
  for (int i : {0, 1, 0}) {
    p::SetKeyboardFocus(forms[i]->Handle());
    EXPECT_EQ(forms[i]->ActiveLevel(), 1.0f) << i;
    EXPECT_EQ(forms[1 - i]->ActiveLevel(), 0.0f) << i;
  }
}

}  // namespace
}  // namespace zelko::editor
