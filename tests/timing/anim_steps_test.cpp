// The shared animation ticker and the program's helpers around it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anim_ticker.h"
#include "base/os/timer_queue.h"
#include "services/timing/anim_steps.h"

#ifndef _WIN32
#include "platform/headless/timer_testing.h"
#endif

namespace zelko {
namespace {

// Starts each test at a 16 ms tick, which the clock steps below count on, and drops the shared
// ticker afterwards so that a step left registered, whose data lived on the test's stack, cannot
// run in a later test.
class AnimTest : public testing::Test {
 protected:
  void SetUp() override { SetAnimInterval(16); }
  void TearDown() override {
    ForgetAnimTicker();
    anim::ReleaseSharedAnimTicker();
  }
};

// A step's data: what it saw, and how many more runs it wants before it removes itself.
struct Recorder {
  // The default of 1000 runs is more than any test here lets pass, so such a step stays registered
  // until the test removes it.
  explicit Recorder(int id = 0, std::vector<int>* log = nullptr, int runs = 1000) : Id(id), Log(log), RunsLeft(runs) {}
  int Id;
  std::vector<int>* Log;
  int RunsLeft;
  std::vector<int32_t> Elapsed;
};

// Elapsed ticks are read inside the step because outside one the answer is 0. The count is lowered
// before it is tested, so a recorder made with 1 run removes itself during its first call.
void ZELKO_STDCALL RecordStep(void* data) {
  auto* r = static_cast<Recorder*>(data);
  if (r->Log) r->Log->push_back(r->Id);
  r->Elapsed.push_back(AnimElapsedTicks());
  if (--r->RunsLeft <= 0) RemoveAnimStep(&RecordStep, r);
}

// Does nothing; it only gives the ticker a second function to pair with the same data.
void ZELKO_STDCALL OtherStep(void*) {}

// ---- Both builds ---------------------------------------------------------------------------

TEST(TickMs, from_compositor_refresh_period) {
  struct Case {
    int64_t period;
    int32_t expected;
  } cases[] = {
      {16667, 16},  // 60 Hz
      {6944, 12},   // 144 Hz: 6 doubled
      {4167, 8},    // 240 Hz: 4 doubled
      {20000, 20},  // 50 Hz
      {33333, 0},   // 30 Hz: above 20 is unknown
      {500, 0},     // below a millisecond: no period to double
      {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TickMsFromComposition(c.period, 1000000), c.expected) << c.period;
  EXPECT_EQ(TickMsFromComposition(16667, 0), 0);
}

TEST(TickMs, from_display_refresh_frequency) {
  // These values fit halving the rate while it is 120 or more and then dividing 1000 by it: 240
  // becomes 120, then 60, giving 16, and 144 becomes 72, giving 13. Rounding comes last, which is
  // why 144 Hz gives 13 here but 12 from the compositor's period. Below 50 Hz the tick would pass
  // 20 ms and counts as unknown.
  struct Case {
    uint32_t hz;
    int32_t expected;
  } cases[] = {
      {60, 16}, {144, 13}, {240, 16}, {119, 8}, {120, 16}, {50, 20}, {75, 13}, {49, 0}, {1, 0}, {0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TickMsFromDisplayHz(c.hz), c.expected) << c.hz;
}

TEST(TickMs, startup_value_is_unknown_or_a_usable_tick) {
  // Whatever the machine's display says, the answer is 0 or within the doubling range.
  const int32_t ms = StartupTickMs();
  EXPECT_TRUE(ms == 0 || (ms >= 8 && ms <= 20)) << ms;
}

TEST_F(AnimTest, decay_factor_leaves_one_percent_after_the_time) {
  EXPECT_EQ(TickMs(), 16);
  // 0.01 to the power 16/300 is about 0.782, the share of a distance left after one tick.
  EXPECT_NEAR(DecayFactor(300), 0.782, 0.0005);
  EXPECT_NEAR(std::pow(DecayFactor(160), 10), 0.01, 1e-9);  // 10 ticks of 16 ms
  // With no time to spend nothing is left after the first tick, and a negative time counts as
  // none.
  EXPECT_EQ(DecayFactor(0), 0.0);
  EXPECT_EQ(DecayFactor(-5), 0.0);
}

TEST_F(AnimTest, set_anim_interval_takes_magnitude_and_reaches_ticker) {
  anim::TAnimTickerObject* t = AnimTicker();
  ASSERT_NE(t, nullptr);
  // The ticker already exists here, so the new interval has to reach a living object and not just
  // the stored value.
  SetAnimInterval(-12);
  EXPECT_EQ(TickMs(), 12);
  EXPECT_EQ(t->Ops->TickInterval(t), 12);
}

TEST_F(AnimTest, interval_set_before_ticker_exists_reaches_it_when_obtained) {
  SetAnimInterval(10);
  // Dropping the ticker makes the next AnimTicker call obtain it anew, so the 10 can only come
  // from the remembered setting.
  ForgetAnimTicker();
  anim::ReleaseSharedAnimTicker();
  anim::TAnimTickerObject* t = AnimTicker();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Ops->TickInterval(t), 10);
}

TEST_F(AnimTest, smoothing_coefficient_follows_tick_and_setting) {
  SetSmoothingFactorForTicker(128);
  // 1 - e^(ln 0.01 * 16 / (128 * 1.07421875))
  EXPECT_NEAR(SmoothingCoefficient(), 1.0 - std::exp(std::log(0.01) * 16 / 137.5), 1e-12);
  // A factor of 0 turns smoothing off: the coefficient of 1 covers the whole distance in one tick.
  SetSmoothingFactorForTicker(0);
  EXPECT_EQ(SmoothingCoefficient(), 1.0);
  // TearDown does not touch this factor, so it is set back here to keep the 0 from reaching later
  // tests.
  SetSmoothingFactorForTicker(128);
}

TEST_F(AnimTest, ticker_answers_add_and_remove) {
  anim::TAnimTickerObject* t = AnimTicker();
  ASSERT_NE(t, nullptr);
  Recorder a, b;
  // AddStep answers 1 for a new step, 2 for a pair that is already registered and 0 for a null
  // function. A step is identified by function and data together, so changing either one makes a
  // new step.
  EXPECT_EQ(t->Ops->AddStep(t, &RecordStep, &a), 1);
  EXPECT_EQ(t->Ops->AddStep(t, &RecordStep, &a), 2);
  EXPECT_EQ(t->Ops->AddStep(t, nullptr, &a), 0);
  EXPECT_EQ(t->Ops->AddStep(t, &OtherStep, &a), 1);
  EXPECT_EQ(t->Ops->AddStep(t, &RecordStep, &b), 1);
  EXPECT_EQ(t->Ops->RemoveStep(t, &RecordStep, &b), 1);
  EXPECT_EQ(t->Ops->RemoveStep(t, &RecordStep, &b), 0);
  // Two steps of a are registered at this point and both go, yet the answer is 1: it tells whether
  // something was removed, not how many.
  EXPECT_EQ(t->Ops->RemoveStepsOf(t, &a), 1);
  EXPECT_EQ(t->Ops->RemoveStepsOf(t, &a), 0);
  EXPECT_EQ(t->Ops->ElapsedTicks(t), 0);  // outside any step
  // Unused slots are harmless.
  EXPECT_EQ(t->Ops->Reserved0(t), 0);
  EXPECT_EQ(t->Ops->Reserved3(t), 0);
}

TEST_F(AnimTest, add_anim_step_calls_new_step_at_once_only_when_asked) {
  Recorder r;
  EXPECT_TRUE(AddAnimStep(true, &RecordStep, &r));
  // The immediate call reports one elapsed tick although the ticker has not run yet, so a step can
  // advance by that number without a special case.
  EXPECT_EQ(r.Elapsed, (std::vector<int32_t>{1}));
  EXPECT_TRUE(AddAnimStep(true, &RecordStep, &r));  // already registered: not called again
  EXPECT_EQ(r.Elapsed.size(), 1u);
  Recorder q;
  EXPECT_TRUE(AddAnimStep(false, &RecordStep, &q));
  EXPECT_TRUE(q.Elapsed.empty());
  EXPECT_TRUE(RemoveAnimStepsOf(&r));
  EXPECT_TRUE(RemoveAnimStep(&RecordStep, &q));
  EXPECT_FALSE(RemoveAnimStep(&RecordStep, &q));
}

// A process that exits with a plug-in still loaded may end the ticker's library before the
// plug-in's module, which then still removes its steps: the ticker lives until its last user
// lets go.
TEST_F(AnimTest, owner_ending_first_leaves_the_ticker_to_its_last_user) {
  Recorder r;
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &r));
  anim::TAnimTickerObject* other = anim::AcquireSharedAnimTicker();  // a second module
  ASSERT_EQ(other, AnimTicker());
  anim::ReleaseSharedAnimTicker();  // the owner's end
  anim::LetGoSharedAnimTicker(other);
  EXPECT_TRUE(RemoveAnimStep(&RecordStep, &r));
  EXPECT_EQ(AnimTicker()->Ops->AddStep(AnimTicker(), &OtherStep, &r), 1);
  EXPECT_TRUE(RemoveAnimStepsOf(&r));
  ForgetAnimTicker();  // the last user: the ticker goes
  // The next use makes a working one.
  EXPECT_TRUE(AddAnimStep(false, &RecordStep, &r));
  EXPECT_TRUE(platform::RunMessagesUntil([&] { return !r.Elapsed.empty(); }, 5000));
  EXPECT_TRUE(RemoveAnimStep(&RecordStep, &r));
}

TEST_F(AnimTest, users_letting_go_first_leave_the_ticker_to_its_owner) {
  anim::TAnimTickerObject* t = AnimTicker();
  ASSERT_NE(t, nullptr);
  ForgetAnimTicker();
  anim::LetGoSharedAnimTicker(t);  // a let-go too many is ignored
  Recorder r;
  EXPECT_EQ(t->Ops->AddStep(t, &OtherStep, &r), 1);  // still the owner's
  EXPECT_EQ(t->Ops->RemoveStep(t, &OtherStep, &r), 1);
  anim::ReleaseSharedAnimTicker();
  EXPECT_TRUE(AddAnimStep(false, &RecordStep, &r));
  EXPECT_TRUE(RemoveAnimStep(&RecordStep, &r));
}

// Its progress as a host that paces itself by it reads it: the ticks that ran steps, and
// whether more are coming.
TEST_F(AnimTest, real_ticker_runs_step_until_it_removes_itself) {
  uint32_t ticks = 7;
  EXPECT_EQ(anim::SharedAnimTickerProgress(&ticks), 0);
  EXPECT_EQ(ticks, 0u) << "no ticker yet";
  Recorder r;
  r.RunsLeft = 2;
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &r));
  EXPECT_EQ(anim::SharedAnimTickerProgress(&ticks), 1);
  EXPECT_EQ(ticks, 0u);
  EXPECT_TRUE(platform::RunMessagesUntil([&] { return r.Elapsed.size() >= 2; }, 5000));
  platform::RunMessagesUntil([] { return false; }, 100);
  EXPECT_EQ(r.Elapsed.size(), 2u);
  for (int32_t e : r.Elapsed) EXPECT_GE(e, 1);
  EXPECT_EQ(anim::SharedAnimTickerProgress(&ticks), 0) << "asleep once the step has gone";
  EXPECT_EQ(ticks, 2u);
}

// ---- Test clock (headless backend) -------------------------------------------------------

#ifndef _WIN32
namespace hl = platform::headless;

TEST_F(AnimTest, ticker_sleeps_while_no_step_is_registered) {
  anim::TAnimTickerObject* t = AnimTicker();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
  EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);
  t->Ops->Wake(t);  // nothing to wake for
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);

  Recorder r;
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &r));
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);
  // Moves the clock without delivering messages, so the tick due at 16 ms is left waiting in the
  // queue.
  hl::AdvanceClockWhileBusy(16);
  ASSERT_EQ(hl::PostedMessageCount(anim::kTickerWindowClass), 1u);
  RemoveAnimStep(&RecordStep, &r);
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
  EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);
  EXPECT_EQ(hl::PostedMessageCount(anim::kTickerWindowClass), 0u);  // the waiting tick is gone too
  hl::AdvanceClock(200);
  EXPECT_TRUE(r.Elapsed.empty());
  EXPECT_EQ(hl::PostedMessageCount(), 0u);
}

TEST_F(AnimTest, steps_run_once_per_tick_in_order) {
  std::vector<int> log;
  Recorder a(1, &log), b(2, &log), c(3, &log);
  for (Recorder* r : {&a, &b, &c}) ASSERT_TRUE(AddAnimStep(false, &RecordStep, r));
  // One millisecond short of the first tick; the next step of 1 completes it.
  hl::AdvanceClock(15);
  EXPECT_TRUE(log.empty());
  hl::AdvanceClock(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  hl::AdvanceClock(16);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(a.Elapsed, (std::vector<int32_t>{1, 1}));
  RemoveAnimStepsOf(&a);
  RemoveAnimStepsOf(&b);
  RemoveAnimStepsOf(&c);
}

void ZELKO_STDCALL RemoveNextStep(void* data);
struct Remover {
  Recorder* Next = nullptr;
  int Runs = 0;
};
// Runs again on the second tick, when Next is already gone; removing a missing step just answers
// false.
void ZELKO_STDCALL RemoveNextStep(void* data) {
  auto* r = static_cast<Remover*>(data);
  ++r->Runs;
  RemoveAnimStep(&RecordStep, r->Next);
}

TEST_F(AnimTest, steps_removing_themselves_or_others_during_tick_are_safe) {
  std::vector<int> log;
  Recorder first(1, &log, 1);  // removes itself on its first run
  Recorder last(3, &log);
  Remover middle{&last};  // removes the step after it, before that one runs
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &first));
  ASSERT_TRUE(AddAnimStep(false, &RemoveNextStep, &middle));
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &last));
  hl::AdvanceClock(16);
  EXPECT_EQ(log, (std::vector<int>{1}));
  // The step before this one left the list during the same tick, and that must not make the ticker
  // skip this one.
  EXPECT_EQ(middle.Runs, 1);
  hl::AdvanceClock(16);
  EXPECT_EQ(log, (std::vector<int>{1}));
  EXPECT_EQ(middle.Runs, 2);
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);
  RemoveAnimStep(&RemoveNextStep, &middle);
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
}

TEST_F(AnimTest, last_step_leaving_during_tick_puts_ticker_to_sleep) {
  Recorder r;
  r.RunsLeft = 3;
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &r));
  // Leaves room for twelve ticks, so a count of 3 shows that the ticker stopped after the third at
  // 48 ms.
  hl::AdvanceClock(200);
  EXPECT_EQ(r.Elapsed.size(), 3u);
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
  EXPECT_EQ(hl::PostedMessageCount(), 0u);
}

// A quiet step stays registered and still runs at every tick while the ticker is awake, but
// while every step is quiet the timer stops. Wake (what every pointer or key message calls), a
// new step and a step that needs ticks again start it; a step added back starts out not quiet.
void ZELKO_STDCALL QuietStep(void* data) {
  RecordStep(data);
  SetAnimStepQuiet(&QuietStep, data, true);
}

TEST_F(AnimTest, quiet_steps_let_the_ticker_sleep_until_woken) {
  anim::TAnimTickerObject* t = AnimTicker();
  ASSERT_NE(t, nullptr);
  Recorder idle, busy(2, nullptr, 2);
  EXPECT_FALSE(SetAnimStepQuiet(&RecordStep, &idle, true)) << "not registered";
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &idle));
  EXPECT_TRUE(SetAnimStepQuiet(&RecordStep, &idle, true));
  EXPECT_EQ(hl::RunningQueueTimers(), 0u) << "the only step is quiet: asleep at once";
  EXPECT_EQ(hl::TimerPeriodRequestsTotal(), 0);
  hl::AdvanceClock(100);
  EXPECT_TRUE(idle.Elapsed.empty());
  EXPECT_EQ(t->Ops->AddStep(t, &RecordStep, &idle), 2) << "still registered";

  uint32_t ticks = 7;
  EXPECT_EQ(anim::SharedAnimTickerProgress(&ticks), 0) << "asleep";
  EXPECT_EQ(ticks, 0u);
  t->Ops->Wake(t);
  EXPECT_EQ(anim::SharedAnimTickerProgress(&ticks), 1) << "awake";
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);
  hl::AdvanceClock(16);
  EXPECT_EQ(idle.Elapsed, (std::vector<int32_t>{1})) << "one tick after the wake";
  EXPECT_EQ(hl::RunningQueueTimers(), 0u) << "asleep again after a tick with only quiet steps";
  EXPECT_EQ(anim::SharedAnimTickerProgress(&ticks), 0);
  EXPECT_EQ(ticks, 1u) << "a tick with only quiet steps ran them";
  EXPECT_EQ(hl::PostedMessageCount(anim::kTickerWindowClass), 0u);

  // An animation starts: ticks every interval while it runs, none after it removed itself.
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &busy));
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);
  hl::AdvanceClock(100);
  EXPECT_EQ(busy.Elapsed, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(idle.Elapsed, (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);

  // A quiet step that needs ticks again; then one that declares itself quiet in its own tick.
  EXPECT_TRUE(SetAnimStepQuiet(&RecordStep, &idle, false));
  EXPECT_EQ(hl::RunningQueueTimers(), 1u);
  hl::AdvanceClock(32);
  EXPECT_EQ(idle.Elapsed.size(), 5u);
  EXPECT_TRUE(RemoveAnimStep(&RecordStep, &idle));
  Recorder self;
  ASSERT_TRUE(AddAnimStep(false, &QuietStep, &self));
  hl::AdvanceClock(100);
  EXPECT_EQ(self.Elapsed, (std::vector<int32_t>{1}));
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
  // Removed and added again: not quiet any more.
  EXPECT_TRUE(RemoveAnimStep(&QuietStep, &self));
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &self));
  hl::AdvanceClock(32);
  EXPECT_EQ(self.Elapsed.size(), 3u);
  RemoveAnimStepsOf(&self);
  EXPECT_EQ(hl::RunningQueueTimers(), 0u);
}

TEST_F(AnimTest, elapsed_ticks_count_ticks_missed_while_busy) {
  Recorder r;
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &r));
  hl::AdvanceClock(16);
  hl::AdvanceClockWhileBusy(48);  // three ticks, one message
  hl::DeliverMessages();
  hl::AdvanceClock(16);
  EXPECT_EQ(r.Elapsed, (std::vector<int32_t>{1, 3, 1}));
  // The count of 3 applied only while that step ran; between ticks it reads 0 again.
  EXPECT_EQ(AnimElapsedTicks(), 0);
  RemoveAnimStepsOf(&r);
}

TEST_F(AnimTest, interval_change_while_awake_rearms_ticker) {
  Recorder r;
  ASSERT_TRUE(AddAnimStep(false, &RecordStep, &r));
  SetAnimInterval(10);
  // At the old 16 ms interval only one tick would fit in here; at 10 ms there are three.
  hl::AdvanceClock(30);
  EXPECT_EQ(r.Elapsed.size(), 3u);
  RemoveAnimStepsOf(&r);
}

TEST_F(AnimTest, startup_tick_prefers_compositor_then_display_settings) {
  struct Case {
    bool composition;
    int64_t period;
    uint32_t hz;
    int32_t expected;
  } cases[] = {
      {true, 6944, 144, 12},  // compositor
      {false, 0, 144, 13},    // display settings
      {true, 33333, 60, 16},  // compositor's answer unknown: display settings
      {false, 0, 0, 0},       // nothing known
  };
  for (const Case& c : cases) {
    hl::SetCompositionTiming(c.composition, c.period, 0);
    hl::SetDisplayRefreshHz(c.hz);
    EXPECT_EQ(StartupTickMs(), c.expected) << c.period << " " << c.hz;
  }
  hl::SetCompositionTiming(false);
  hl::SetDisplayRefreshHz(0);
}
#endif  // _WIN32

}  // namespace
}  // namespace zelko
