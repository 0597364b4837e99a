// A nested message loop of the library (a popup menu's) hands a quit request back to the
// host's loop instead of swallowing it, and lets the application's message event and its
// own preview see each message before it is dispatched.
#include <gtest/gtest.h>

#include <vector>

#include "base/os/timer_queue.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/application.h"
#include "vcl/custom_control.h"

namespace zelko::vcl {
namespace {

namespace p = zelko::platform;

struct Counter : TCustomControl {
  using TCustomControl::TCustomControl;
  std::vector<uint32_t> Got;
  void WndProc(TMessage& m) override {
    if (m.Msg >= p::WM_USER && m.Msg < p::WM_USER + 10) {
      Got.push_back(m.Msg - p::WM_USER);
      return;
    }
    TCustomControl::WndProc(m);
  }
};

// Runs the nested loop until it says quit or nothing is left to do.
TLoopStep RunNested(const TEvent<bool(TMsg&)>& preview, int maxSteps = 50) {
  for (int i = 0; i < maxSteps; ++i)
    if (Application().HandleMessage(preview) == TLoopStep::Quit) return TLoopStep::Quit;
  return TLoopStep::Idle;
}

TEST(MessageLoop, nested_loop_ends_on_quit_and_hands_it_back) {
  Counter c(nullptr);
  WindowHandle w = c.Handle();
  ASSERT_NE(w, nullptr) << "no display for real windows";
  p::PostWindowMessage(w, p::WM_USER + 1, 0, 0);
  p::PostQuit(5);
  EXPECT_EQ(RunNested(nullptr), TLoopStep::Quit);
  EXPECT_EQ(Application().QuitCode(), 5);
  EXPECT_EQ(c.Got, std::vector<uint32_t>{1});
  // The host's own loop still finds the quit request and its code.
  p::WindowMessage m;
  p::MessageResult r;
  do r = p::PeekWindowMessage(m, nullptr, 0, 0, p::PM_REMOVE);
  while (r == p::MessageResult::Message);
  ASSERT_EQ(r, p::MessageResult::Quit);
  EXPECT_EQ(m.WParam, 5u);
}

TEST(MessageLoop, message_event_then_preview_then_dispatch) {
  Counter c(nullptr);
  WindowHandle w = c.Handle();
  ASSERT_NE(w, nullptr) << "no display for real windows";
  std::vector<uint32_t> seen;
  Application().OnMessage = [&](TMsg& m, bool& handled) {
    if (m.Window != w) return;
    seen.push_back(m.Message - p::WM_USER);
    handled = m.Message == p::WM_USER + 2;
  };
  auto preview = TEvent<bool(TMsg&)>([&](TMsg& m) { return m.Window == w && m.Message == p::WM_USER + 3; });
  for (uint32_t i = 1; i <= 4; ++i) p::PostWindowMessage(w, p::WM_USER + i, 0, 0);
  p::PostQuit(0);
  EXPECT_EQ(RunNested(preview), TLoopStep::Quit);
  Application().OnMessage = nullptr;
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(c.Got, (std::vector<uint32_t>{1, 4}));  // 2 and 3 were taken before dispatch
  p::WindowMessage m;
  while (p::PeekWindowMessage(m, nullptr, 0, 0, p::PM_REMOVE) == p::MessageResult::Message) {
  }
}

}  // namespace
}  // namespace zelko::vcl
