// Entries from outside run guarded: an exception thrown inside a window procedure, a timer
// handler or an idle step reaches the application's exception event once, and the process
// goes on handling the next message, tick or idle step.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/idle.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/timing/timers.h"
#include "vcl/application.h"
#include "vcl/custom_control.h"

namespace zelko::vcl {
namespace {

namespace p = zelko::platform;

constexpr uint32_t kBreak = p::WM_USER + 1;
constexpr uint32_t kPing = p::WM_USER + 2;

struct Fragile : TCustomControl {
  using TCustomControl::TCustomControl;
  int Pings = 0;
  void WndProc(TMessage& m) override {
    if (m.Msg == kBreak) throw std::runtime_error("window procedure broke");
    if (m.Msg == kPing) {
      ++Pings;
      m.Result = 7;
      return;
    }
    TCustomControl::WndProc(m);
  }
};

class GuardedEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    Application().OnException = [this](const std::exception& e) { Reports.push_back(e.what()); };
  }
  void TearDown() override {
    Application().OnException = nullptr;
    Application().OnIdle = nullptr;
    Application().UnhookMessageLoop();
  }
  std::vector<std::string> Reports;
};

TEST_F(GuardedEntries, window_procedure) {
  Fragile control(nullptr);
  control.SetBounds(0, 0, 20, 20);
  WindowHandle window = control.Handle();
  ASSERT_NE(window, nullptr) << "no display for real windows";
  // Sent: the platform gets an answer, not an exception.
  EXPECT_EQ(p::SendWindowMessage(window, kBreak, 0, 0), 0);
  EXPECT_EQ(Reports, std::vector<std::string>{"window procedure broke"});
  // Posted: dispatched by the loop, reported once, and the next message is handled.
  ASSERT_TRUE(p::PostWindowMessage(window, kBreak, 0, 0));
  ASSERT_TRUE(p::PostWindowMessage(window, kPing, 0, 0));
  EXPECT_TRUE(p::RunMessagesUntil([&] { return control.Pings == 1; }, 3000));
  EXPECT_EQ(Reports.size(), 2u);
  EXPECT_EQ(p::SendWindowMessage(window, kPing, 0, 0), 7);
}

TEST_F(GuardedEntries, timer_handler) {
  TQuickTimer timer;
  int ticks = 0;
  timer.SetInterval(10);
  timer.OnTimer = [&](TComponent*) {
    if (++ticks == 1) throw std::runtime_error("timer broke");
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(p::RunMessagesUntil([&] { return ticks >= 3; }, 3000));
  timer.SetEnabled(false);
  EXPECT_EQ(Reports, std::vector<std::string>{"timer broke"});
}

TEST_F(GuardedEntries, idle_step) {
  int steps = 0;
  Application().OnIdle = [&](TObject*, bool&) {
    if (++steps == 1) throw std::runtime_error("idle broke");
  };
  Application().HookMessageLoop();
  p::PumpMessages();
  p::PumpMessages();
  EXPECT_GE(steps, 2);
  EXPECT_EQ(Reports, std::vector<std::string>{"idle broke"});
}

}  // namespace
}  // namespace zelko::vcl
