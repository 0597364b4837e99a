// Headless only: a key typed on the virtual keyboard into the hosted editor reaches the host.
#include "editor_fixture.h"
#include "forms/frameless_form.h"
#include "forms/hosting.h"
#include "forms/wallpaper_panel.h"
#include "platform/headless/timer_testing.h"

namespace zelko::editor {
namespace {

namespace p = zelko::platform;
using Typing = testing::HostWindows;

TEST_F(Typing, a_letter_typed_into_the_hosted_editor_reaches_the_host_window) {
  WindowHandle host = MakeHost(50, 50);
  TPluginSupportForm form(nullptr);
  auto* panel = new TWPControlForm(&form);
  panel->SetBounds(0, 0, 500, 105);
  panel->SetParent(&form);
  ShowInWindow(panel, host);
  p::ActivateWindow(host);
  p::SetKeyboardFocus(panel->Handle());
  p::headless::TypeKey('X');
  p::headless::DeliverMessages();
  ASSERT_GE(testing::HostLog().size(), 2u);
  EXPECT_EQ(testing::HostLog()[0].Msg, p::WM_KEYDOWN);
  EXPECT_EQ(testing::HostLog()[0].WParam, uintptr_t('X'));
  EXPECT_EQ(testing::HostLog().back().Msg, p::WM_KEYUP);
}

}  // namespace
}  // namespace zelko::editor
