// Timer components. Cases that need exact times run on the headless backend's test clock;
// the real-timer cases only check that ticks come and stop, with generous bounds.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "services/timing/timers.h"
#include "vcl/application.h"

#ifndef _WIN32
#include "platform/headless/timer_testing.h"
#endif

namespace zelko {
namespace {

// Timers local to a test are already destroyed when TearDown runs; the shutdown takes care of what
// outlives them, such as the shared timer window and the helper timer.
class TimersTest : public testing::Test {
 protected:
  void TearDown() override { ShutdownTimers(); }
};

// ---- Real timers (both builds) ------------------------------------------------------------

TEST_F(TimersTest, running_timer_fires_within_generous_bound) {
  TQuickTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](vcl::TComponent* sender) {
    EXPECT_EQ(sender, &timer);
    ++ticks;
  };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  ASSERT_TRUE(timer.Enabled());
  // Waits for two ticks, as a single one would not show that the timer repeats.
  EXPECT_TRUE(platform::RunMessagesUntil([&] { return ticks >= 2; }, 5000));
}

TEST_F(TimersTest, stopped_timer_never_fires_again) {
  TQuickTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](vcl::TComponent*) { ++ticks; };
  timer.SetInterval(5);
  timer.SetEnabled(true);
  ASSERT_TRUE(platform::RunMessagesUntil([&] { return ticks >= 1; }, 5000));
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Enabled());
  // Taken after the stop, so a tick that was still queued at that moment would show as a
  // difference after the 100 ms of pumping.
  const int seen = ticks;
  platform::RunMessagesUntil([] { return false; }, 100);
  EXPECT_EQ(ticks, seen);
}

TEST_F(TimersTest, no_overflow_timer_with_slow_handler_keeps_firing) {
  TQuickTimer timer;
  int ticks = 0;
  timer.SetNoOverflow(true);
  timer.OnTimer = [&](vcl::TComponent*) { ++ticks; };
  timer.SetInterval(5);
  timer.SetEnabled(true);
  EXPECT_TRUE(platform::RunMessagesUntil([&] { return ticks >= 3; }, 5000));
}

TEST_F(TimersTest, timer_with_nothing_to_run_is_not_enabled) {
  TQuickTimer timer;
  timer.SetInterval(0);
  timer.SetEnabled(true);
  // Enabling with an interval of 0 and no handler is accepted quietly, so a caller has to read
  // Enabled() to learn whether the timer runs.
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(TimersTest, helper_timer_stops_only_for_its_owner) {
  // The procedure is a plain function pointer, so its lambda cannot capture and has to use
  // statics. They are reset by hand because their values survive when the test is repeated in one
  // process.
  static int calls;
  static void* lastControl;
  calls = 0;
  lastControl = nullptr;
  const THelperTimerProc proc = [](void* control) {
    ++calls;
    lastControl = control;
  };
  const THelperTimerProc other = [](void*) {};
  int a = 0, b = 0;
  StartHelperTimer(5, proc, &a);
  ASSERT_NE(HelperTimer(), nullptr);
  EXPECT_TRUE(HelperTimer()->NoOverflow());
  ASSERT_TRUE(platform::RunMessagesUntil([] { return calls >= 1; }, 5000));
  EXPECT_EQ(lastControl, &a);

  // Stopping takes both the procedure and the control that started the timer. One wrong half
  // leaves it running, so a control cannot stop a timer that another has taken over.
  StopHelperTimer(proc, &b);
  EXPECT_TRUE(HelperTimer()->Enabled());
  StopHelperTimer(other, &a);
  EXPECT_TRUE(HelperTimer()->Enabled());
  // This form compares the control alone.
  StopHelperTimerFor(&b);
  EXPECT_TRUE(HelperTimer()->Enabled());
  StopHelperTimerFor(&a);
  EXPECT_FALSE(HelperTimer()->Enabled());

  StartHelperTimer(5, proc, &b);
  StopHelperTimer(proc, &b);
  EXPECT_FALSE(HelperTimer()->Enabled());
}

// The rows fit choosing the blank closest to now plus one interval, cutting the wait to whole
// milliseconds and adding 2. For now = 10000 the target is 26000, which is nearer to the blank at
// 33334 than to the one at 16667, so the wait is 23 + 2 = 25, then limited to 24.
TEST(VideoRearm, lands_two_ms_after_the_blank_one_interval_ahead) {
  // Counter in microseconds, 60 Hz blanks from 0.
  const int64_t f = 1000000, p = 16667;
  struct Case {
    int64_t now;
    int32_t interval;
    uint32_t expected;
  } cases[] = {
      {2000, 16, 16},      // steady: next blank 16.67 ms ahead, 14 ms + 2
      {16000, 16, 19},     // 17.3 ms to the blank after next, + 2
      {10000, 16, 24},     // 23.3 + 2 = 25 ms, limited to 1.5 intervals
      {33300, 1, 1},       // 1.5 intervals of 1 ms round down to 1
      {0, 33, 35},         // two frames ahead
  };
  for (const Case& c : cases)
    EXPECT_EQ(VideoRearmMs(c.now, 0, p, f, int64_t{c.interval} * f / 1000, c.interval), c.expected)
        << "now " << c.now << " interval " << c.interval;
  // Without timing: the fixed interval.
  EXPECT_EQ(VideoRearmMs(5000, 0, 0, f, 16000, 16), 16u);
}

// ---- Test clock (headless backend) -------------------------------------------------------

#ifndef _WIN32
namespace hl = platform::headless;

// Counts only messages waiting for the timer window, so other queued messages do not disturb the
// numbers.
size_t TimerTicksQueued() { return hl::PostedMessageCount(kTimerWindowClass); }

TEST_F(TimersTest, no_overflow_handler_slower_than_interval_gets_one_tick_per_handling) {
  TQuickTimer timer;
  std::vector<int32_t> missed;
  size_t mostQueued = 0;
  timer.SetNoOverflow(true);
  timer.SetInterval(10);
  timer.OnTimer = [&](vcl::TComponent*) {
    missed.push_back(timer.MissedTicks());
    // The handler starting at 10 ends at 35, so the ticks at 20 and 30 are skipped and the next is
    // handled at 40.
    hl::AdvanceClockWhileBusy(25);  // slow work: ticks at +10 and +20 arrive meanwhile
    mostQueued = std::max(mostQueued, TimerTicksQueued());
  };
  timer.SetEnabled(true);
  hl::AdvanceClock(100);
  // Handled at 10, 40, 70 and 100; each skipped the two ticks of the previous handling.
  EXPECT_EQ(missed, (std::vector<int32_t>{0, 2, 2, 2}));
  // Ticks that fall due during handling are counted, not posted, so the queue stays empty however
  // slow the handler is.
  EXPECT_EQ(mostQueued, 0u);
  // The count applies to the tick being handled and is 0 again outside the handler.
  EXPECT_EQ(timer.MissedTicks(), 0);
}

TEST_F(TimersTest, plain_handler_slower_than_interval_lets_ticks_queue_up) {
  TQuickTimer timer;
  int handled = 0;
  size_t mostQueued = 0;
  timer.SetInterval(10);
  timer.OnTimer = [&](vcl::TComponent*) {
    EXPECT_EQ(timer.MissedTicks(), 0);
    // Each slow call uses up one tick while two or three more arrive, so without this limit the
    // queue would grow and delivery would not end.
    if (++handled > 4) return;
    hl::AdvanceClockWhileBusy(25);
    mostQueued = std::max(mostQueued, TimerTicksQueued());
  };
  timer.SetEnabled(true);
  // Only the first tick falls due in these 10 ms; the others arise while handlers move the clock.
  // After the four slow calls 2, 4, 5 and 7 ticks are waiting.
  hl::AdvanceClock(10);
  EXPECT_GE(mostQueued, 4u);
  EXPECT_GT(handled, 4);
}

TEST_F(TimersTest, ticks_while_interface_thread_is_busy) {
  struct Case {
    bool noOverflow;
    std::vector<int32_t> expectedMissed;
  } cases[] = {
      {true, {4}},                 // one tick, four skipped
      {false, {0, 0, 0, 0, 0}},    // every tick delivered
  };
  for (const Case& c : cases) {
    // Made anew for each case, so no tick or setting carries over from the previous one.
    TQuickTimer timer;
    std::vector<int32_t> missed;
    timer.SetNoOverflow(c.noOverflow);
    timer.SetInterval(10);
    timer.OnTimer = [&](vcl::TComponent*) { missed.push_back(timer.MissedTicks()); };
    timer.SetEnabled(true);
    // Ticks fall due at 10, 20, 30, 40 and 50 before anything is delivered.
    hl::AdvanceClockWhileBusy(50);
    hl::DeliverMessages();
    EXPECT_EQ(missed, c.expectedMissed) << "NoOverflow " << c.noOverflow;
  }
}

TEST_F(TimersTest, stop_removes_own_ticks_and_keeps_other_timers_ticks_and_quit) {
  TQuickTimer a, b;
  int ticksA = 0, ticksB = 0;
  a.OnTimer = [&](vcl::TComponent*) { ++ticksA; };
  b.OnTimer = [&](vcl::TComponent*) { ++ticksB; };
  for (TQuickTimer* t : {&a, &b}) {
    t->SetInterval(10);
    t->SetEnabled(true);
  }
  hl::AdvanceClockWhileBusy(30);
  // Three ticks from each of the two timers, all waiting for the same window.
  ASSERT_EQ(TimerTicksQueued(), 6u);
  // Stopping a timer takes messages out of the queue, and a quit request waiting there must
  // survive that with its exit code.
  platform::PostQuit(7);

  a.SetEnabled(false);
  EXPECT_EQ(TimerTicksQueued(), 3u);
  int32_t code = 0;
  EXPECT_TRUE(hl::QuitPending(&code));
  EXPECT_EQ(code, 7);
  // Cleared before messages are delivered again, so the quit neither disturbs the rest of this
  // test nor stays pending for the next.
  hl::ClearQuit();
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);

  // Delivers what is waiting without letting time pass: the three ticks of b and none of a.
  hl::AdvanceClock(0);
  EXPECT_EQ(ticksA, 0);
  EXPECT_EQ(ticksB, 3);
  hl::AdvanceClock(50);
  EXPECT_EQ(ticksA, 0);
  // The three delivered above plus five more in 50 ms.
  EXPECT_EQ(ticksB, 8);
}

TEST_F(TimersTest, interval_change_restarts_running_timer_and_only_stores_on_stopped_one) {
  TQuickTimer timer;
  std::vector<uint64_t> at;
  timer.OnTimer = [&](vcl::TComponent*) { at.push_back(hl::ClockMs()); };
  // On a stopped timer this only stores the interval; no platform timer may start.
  timer.SetInterval(50);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);

  timer.SetEnabled(true);
  const uint64_t start = hl::ClockMs();
  hl::AdvanceClock(20);
  timer.SetInterval(15);  // restarts: due 15 ms from now instead of 30
  EXPECT_TRUE(timer.Enabled());
  hl::AdvanceClock(30);
  ASSERT_EQ(at.size(), 2u);
  // The restart happened 20 ms after the start, so ticks come at 20 + 15 = 35 and then at 50. The
  // old due time of 50 alone would have given one tick.
  EXPECT_EQ(at[0] - start, 35u);
  EXPECT_EQ(at[1] - start, 50u);
}

TEST_F(TimersTest, destroyed_timer_leaves_no_platform_timer_and_no_tick) {
  auto timer = std::make_unique<TQuickTimer>();
  timer->SetInterval(10);
  timer->SetEnabled(true);
  hl::AdvanceClockWhileBusy(20);
  ASSERT_EQ(TimerTicksQueued(), 2u);
  // Two ticks are still queued for this timer, and delivering one after this point would reach a
  // destroyed object.
  timer.reset();
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
  EXPECT_EQ(TimerTicksQueued(), 0u);
}

TEST_F(TimersTest, handler_may_free_its_own_timer) {
  auto timer = std::make_unique<TQuickTimer>();
  int ticks = 0;
  timer->SetInterval(10);
  timer->SetNoOverflow(true);
  timer->OnTimer = [&](vcl::TComponent*) {
    // Counted before the reset, because the timer owns this handler and its captures must not be
    // used once the timer is gone.
    ++ticks;
    timer.reset();
  };
  timer->SetEnabled(true);
  hl::AdvanceClock(50);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
}

TEST_F(TimersTest, handler_exception_goes_to_application_and_timer_keeps_running) {
  std::vector<std::string> reported;
  // The application object outlives this test while the handler refers to a local vector, so it is
  // cleared again below, before the vector goes away.
  vcl::Application().OnException = [&](const std::exception& e) { reported.push_back(e.what()); };
  TQuickTimer timer;
  timer.SetInterval(10);
  timer.SetNoOverflow(true);
  timer.OnTimer = [](vcl::TComponent*) { throw std::runtime_error("knob broke"); };
  timer.SetEnabled(true);
  hl::AdvanceClock(20);
  vcl::Application().OnException = nullptr;
  // One report for the tick at 10 and one for that at 20: the first exception did not stop the
  // timer.
  EXPECT_EQ(reported, (std::vector<std::string>{"knob broke", "knob broke"}));
}

TEST_F(TimersTest, resolution_request_is_clamped_replaced_and_ended) {
  EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);
  {
    TQuickTimer timer;
    // -1 stands for no request.
    EXPECT_EQ(timer.Resolution(), -1);
    EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);  // none until set
    timer.SetResolution(kStreamingTimerResolution);
    EXPECT_EQ(hl::TimerPeriodRequests(4), 1);
    timer.SetResolution(0);  // below the device minimum of 1
    // A timer holds at most one request, so the old period has to be ended when a new one is asked
    // for; otherwise the system would keep the finer rate.
    EXPECT_EQ(hl::TimerPeriodRequests(4), 0);
    EXPECT_EQ(hl::TimerPeriodRequests(1), 1);
    EXPECT_EQ(timer.AppliedResolution(), 1u);
    timer.SetResolution(-1);
    EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);
    // Left in force on purpose, so that the end of the scope checks that the destructor ends the
    // request.
    timer.SetResolution(2);
    EXPECT_EQ(hl::TimerPeriodRequests(2), 1);
  }
  EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);
}

TEST_F(TimersTest, video_mode_without_compositor_coalesces_at_fixed_period) {
  hl::SetCompositionTiming(false);
  TQuickTimer timer;
  std::vector<uint64_t> at;
  timer.SetMode(QT_Video);
  timer.SetInterval(16);
  timer.OnTimer = [&](vcl::TComponent*) { at.push_back(hl::ClockMs()); };
  timer.SetEnabled(true);
  EXPECT_FALSE(timer.FollowsVBlank());
  const uint64_t start = hl::ClockMs();
  hl::AdvanceClockWhileBusy(48);
  hl::DeliverMessages();
  EXPECT_EQ(at.size(), 1u);  // coalesced
  hl::AdvanceClock(16);
  ASSERT_EQ(at.size(), 2u);
  // The ticks at 16, 32 and 48 were merged into one call, and the next comes at 64, still on the
  // fixed 16 ms grid and not 16 ms after some later moment.
  EXPECT_EQ(at[1] - start, 64u);
}

TEST_F(TimersTest, video_mode_follows_the_vertical_blank) {
  // The clock is in milliseconds and the compositor timing in microseconds. Placing a blank at the
  // current time lets the recorded times be divided by the period directly.
  const int64_t blank0 = static_cast<int64_t>(hl::ClockMs()) * 1000;
  const int64_t period = 16667;  // 60 Hz in microseconds
  hl::SetCompositionTiming(true, period, blank0);
  TQuickTimer timer;
  std::vector<int64_t> at;
  timer.SetMode(QT_Video);
  timer.SetInterval(16);
  timer.OnTimer = [&](vcl::TComponent*) { at.push_back(static_cast<int64_t>(hl::ClockMs()) * 1000 - blank0); };
  timer.SetEnabled(true);
  EXPECT_TRUE(timer.FollowsVBlank());
  hl::AdvanceClock(200);
  // Reset before the assertion below, which leaves the test at once when it fails. 200 ms hold
  // about twelve frames, so asking for eight ticks leaves a margin.
  hl::SetCompositionTiming(false);
  ASSERT_GE(at.size(), 8u);
  // After the first tick every tick lands 1 to 3 ms after a blank, one frame apart.
  for (size_t i = 1; i < at.size(); ++i) {
    // The aim is 2 ms after the blank; whole-millisecond waits against a 16.667 ms frame shift
    // that by up to 1 ms either way.
    EXPECT_GE(at[i] % period, 1000) << i;
    EXPECT_LE(at[i] % period, 3000) << i;
    // Starts with the third tick, since the first is not aligned to a blank and gives no usable
    // distance.
    if (i > 1) {
      EXPECT_EQ(at[i] / period - at[i - 1] / period, 1) << i;
    }
  }
}

TEST_F(TimersTest, attached_timer_shares_the_masters_ticks) {
  TQuickTimer master;
  auto follower = std::make_unique<TQuickTimer>();
  int masterTicks = 0, followerTicks = 0;
  master.OnTimer = [&](vcl::TComponent*) { ++masterTicks; };
  follower->OnTimer = [&](vcl::TComponent* sender) {
    EXPECT_EQ(sender, follower.get());
    ++followerTicks;
  };
  master.SetNoOverflow(true);
  master.SetInterval(10);
  // The follower gets no interval and is not enabled itself; its ticks come from the master alone.
  master.AttachTimer(follower.get());
  master.SetEnabled(true);
  hl::AdvanceClock(30);
  EXPECT_EQ(masterTicks, 3);
  EXPECT_EQ(followerTicks, 3);
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);

  hl::AdvanceClockWhileBusy(10);
  // The master keeps running after this, so the attachment has to end together with the follower.
  follower.reset();  // its waiting tick goes with it
  hl::AdvanceClock(20);
  EXPECT_EQ(masterTicks, 5);
}

TEST_F(TimersTest, timer_window_is_one_message_only_window_gone_at_library_end) {
  TQuickTimer a, b;
  a.SetEnabled(true);
  b.SetEnabled(true);
  EXPECT_EQ(hl::MessageWindowCount(kTimerWindowClass), 1u);
  EXPECT_TRUE(hl::WindowClassRegistered(kTimerWindowClass));
  // TearDown calls this again, and a and b are destroyed only after this call, so both have to
  // work when the window is already gone.
  ShutdownTimers();
  EXPECT_FALSE(a.Enabled());
  EXPECT_EQ(hl::MessageWindowCount(kTimerWindowClass), 0u);
  EXPECT_FALSE(hl::WindowClassRegistered(kTimerWindowClass));
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
}
#endif  // _WIN32

}  // namespace
}  // namespace zelko
