// Timers and message windows on a test clock. Time stands still until a test advances it;
// timer routines then run on the calling thread, standing for the platform's timer thread,
// and posted messages wait in one process-wide queue until they are delivered. While a display
// shows the desktop the clock follows real time instead, and the message loop fires the due
// routines as it waits (FireDueTimers).
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/headless/desktop.h"
#include "platform/headless/timer_testing.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

// Its address is the handle that callers hold, so State keeps each one behind a unique_ptr and the
// address stays put when the vector grows. A one-shot timer that has fired stays here with Armed
// false until it is deleted or changed.
struct Timer {
  QueueTimerRoutine Routine;
  void* Context;
  uint64_t DueUs;
  uint32_t PeriodMs;
  bool Armed;
  uint64_t Order;  // creation order breaks ties between timers due at the same time
};

struct State {
  std::recursive_mutex Lock;
  uint64_t NowUs = 0;
  uint64_t NextOrder = 0;
  std::vector<std::unique_ptr<Timer>> Timers;
  bool CompositionOn = false;
  bool CompositionQuery = true;
  CompositionTiming Composition;
  uint32_t RefreshHz = 0;
  std::map<uint32_t, int> PeriodRequests;
  // Real time: the clock reads RealBaseUs plus the time since RealStart.
  bool Real = false;
  uint64_t RealBaseUs = 0;
  std::chrono::steady_clock::time_point RealStart;
};

State& TimerState() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static State& s = *new State;
  return s;
}

// The clock's time; on the real clock it first catches up with real time. Lock held.
uint64_t CurrentUs(State& s) {
  if (s.Real) {
    const auto elapsed = std::chrono::steady_clock::now() - s.RealStart;
    s.NowUs = std::max(
        s.NowUs,
        s.RealBaseUs + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()));
  }
  return s.NowUs;
}

Timer* FindTimer(QueueTimer handle) {
  for (auto& t : TimerState().Timers)
    if (t.get() == handle) return t.get();
  return nullptr;
}

// Fires the earliest timer due at or before untilUs, or moves the clock to the desktop's next
// own message (window timers, hover) when that comes first; false when nothing is due.
bool FireNextDue(uint64_t untilUs) {
  QueueTimerRoutine routine = nullptr;
  void* context = nullptr;
  const std::optional<uint64_t> desktopDue = headless::desktop::NextDueUs();
  {
    std::lock_guard lock(TimerState().Lock);
    Timer* next = nullptr;
    for (auto& t : TimerState().Timers)
      if (t->Armed && t->DueUs <= untilUs &&
          (!next || t->DueUs < next->DueUs || (t->DueUs == next->DueUs && t->Order < next->Order)))
        next = t.get();
    if (desktopDue && *desktopDue > TimerState().NowUs && *desktopDue <= untilUs &&
        (!next || *desktopDue < next->DueUs)) {
      TimerState().NowUs = *desktopDue;
      return true;
    }
    if (!next) return false;
    TimerState().NowUs = std::max(TimerState().NowUs, next->DueUs);
    if (next->PeriodMs > 0)
      next->DueUs += uint64_t{next->PeriodMs} * 1000;
    else
      next->Armed = false;
    routine = next->Routine;
    context = next->Context;
  }
  routine(context);
  return true;
}

void Advance(uint32_t ms, bool deliver) {
  uint64_t until;
  {
    std::lock_guard lock(TimerState().Lock);
    until = TimerState().NowUs + uint64_t{ms} * 1000;
  }
  while (FireNextDue(until))
    if (deliver) headless::DeliverMessages();
  {
    std::lock_guard lock(TimerState().Lock);
    TimerState().NowUs = std::max(TimerState().NowUs, until);
  }
  if (deliver) headless::DeliverMessages();
}

}  // namespace

QueueTimer CreateQueueTimer(QueueTimerRoutine routine, void* context, uint32_t dueMs, uint32_t periodMs) {
  if (!routine) return nullptr;
  std::lock_guard lock(TimerState().Lock);
  auto t = std::make_unique<Timer>(Timer{routine, context, CurrentUs(TimerState()) + uint64_t{dueMs} * 1000, periodMs,
                                         true, TimerState().NextOrder++});
  Timer* raw = t.get();
  TimerState().Timers.push_back(std::move(t));
  return raw;
}

bool ChangeQueueTimer(QueueTimer timer, uint32_t dueMs, uint32_t periodMs) {
  std::lock_guard lock(TimerState().Lock);
  Timer* t = FindTimer(timer);
  if (!t) return false;
  t->DueUs = CurrentUs(TimerState()) + uint64_t{dueMs} * 1000;
  t->PeriodMs = periodMs;
  t->Armed = true;
  return true;
}

void DeleteQueueTimer(QueueTimer timer) {
  std::lock_guard lock(TimerState().Lock);
  auto& v = TimerState().Timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& t) { return t.get() == timer; }), v.end());
}

bool GetTimerPeriodCaps(TimerPeriodCaps& caps) {
  caps.MinPeriod = 1;
  caps.MaxPeriod = 1000000;
  return true;
}

bool BeginTimerPeriod(uint32_t ms) {
  if (ms == 0) return false;
  std::lock_guard lock(TimerState().Lock);
  ++TimerState().PeriodRequests[ms];
  return true;
}

void EndTimerPeriod(uint32_t ms) {
  std::lock_guard lock(TimerState().Lock);
  auto it = TimerState().PeriodRequests.find(ms);
  if (it != TimerState().PeriodRequests.end() && --it->second == 0) TimerState().PeriodRequests.erase(it);
}

int64_t PerformanceFrequency() { return headless::kTestCounterFrequency; }

int64_t PerformanceCounter() {
  std::lock_guard lock(TimerState().Lock);
  return static_cast<int64_t>(CurrentUs(TimerState()));
}

bool ReadCompositionTiming(CompositionTiming& timing) {
  std::lock_guard lock(TimerState().Lock);
  if (!TimerState().CompositionOn) return false;
  timing = TimerState().Composition;
  return true;
}

std::optional<bool> CompositionEnabled() {
  std::lock_guard lock(TimerState().Lock);
  if (!TimerState().CompositionQuery) return std::nullopt;
  return TimerState().CompositionOn;
}

uint32_t DisplayRefreshHz() {
  std::lock_guard lock(TimerState().Lock);
  return TimerState().RefreshHz;
}

WindowHandle CreateMessageWindow(const std::u16string& className, MessageWindowProc proc, void* context) {
  return headless::desktop::CreateMessageOnly(className, proc, context);
}

void DestroyMessageWindow(WindowHandle window, const std::u16string& className) {
  headless::desktop::DestroyMessageOnly(window, className);
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return headless::desktop::Post(window, message, wParam, lParam);
}

TakeResult TakePostedMessage(WindowHandle window, uint32_t message, PostedMessage& taken) {
  // A quit request comes before any message, whatever window is asked for, and is used up by this
  // call.
  if (auto quit = headless::desktop::Quit()) {
    taken = PostedMessage{0, static_cast<uintptr_t>(*quit), 0};
    headless::desktop::ClearQuit();
    return TakeResult::Quit;
  }
  return headless::desktop::TakePosted(window, message, taken) ? TakeResult::Message : TakeResult::None;
}

void PostQuit(int32_t exitCode) { headless::desktop::SetQuit(exitCode); }

bool RunMessagesUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  if (headless::desktop::FollowsRealClock()) return headless::desktop::RunRealMessagesUntil(done, timeoutMs);
  headless::DeliverMessages();
  for (uint32_t waited = 0; !done() && waited < timeoutMs; ++waited) headless::AdvanceClock(1);
  return done();
}

namespace headless {

void AdvanceClock(uint32_t ms) { Advance(ms, true); }
void AdvanceClockWhileBusy(uint32_t ms) { Advance(ms, false); }

void DeliverMessages() { desktop::DeliverAll(); }

uint64_t ClockMs() {
  std::lock_guard lock(TimerState().Lock);
  return CurrentUs(TimerState()) / 1000;
}

size_t RunningQueueTimers() {
  std::lock_guard lock(TimerState().Lock);
  return TimerState().Timers.size();
}

size_t PostedMessageCount() { return desktop::PostedCount(nullptr); }
size_t PostedMessageCount(const std::u16string& className) { return desktop::PostedCount(&className); }
size_t MessageWindowCount(const std::u16string& className) { return desktop::WindowsOfClass(className); }
bool WindowClassRegistered(const std::u16string& className) { return WindowClassExists(className); }

bool QuitPending(int32_t* exitCode) {
  const auto quit = desktop::Quit();
  if (quit && exitCode) *exitCode = *quit;
  return quit.has_value();
}

void ClearQuit() { desktop::ClearQuit(); }

void SetCompositionTiming(bool available, int64_t refreshPeriod, int64_t lastVBlank) {
  std::lock_guard lock(TimerState().Lock);
  TimerState().CompositionOn = available;
  TimerState().Composition = CompositionTiming{refreshPeriod, lastVBlank};
}

void SetCompositionQuery(bool present) {
  std::lock_guard lock(TimerState().Lock);
  TimerState().CompositionQuery = present;
}

void SetDisplayRefreshHz(uint32_t hz) {
  std::lock_guard lock(TimerState().Lock);
  TimerState().RefreshHz = hz;
}

int TimerPeriodRequests(uint32_t ms) {
  std::lock_guard lock(TimerState().Lock);
  auto it = TimerState().PeriodRequests.find(ms);
  return it == TimerState().PeriodRequests.end() ? 0 : it->second;
}

int TimerPeriodRequestsTotal() {
  std::lock_guard lock(TimerState().Lock);
  int n = 0;
  for (auto& [ms, count] : TimerState().PeriodRequests) n += count;
  return n;
}

}  // namespace headless

namespace headless::desktop {

uint64_t NowUs() {
  std::lock_guard lock(TimerState().Lock);
  return CurrentUs(TimerState());
}

void FollowRealClock(bool real) {
  std::lock_guard lock(TimerState().Lock);
  State& s = TimerState();
  if (real == s.Real) return;
  CurrentUs(s);
  s.Real = real;
  s.RealBaseUs = s.NowUs;
  s.RealStart = std::chrono::steady_clock::now();
}

bool FollowsRealClock() {
  std::lock_guard lock(TimerState().Lock);
  return TimerState().Real;
}

std::optional<uint64_t> FireDueTimers() {
  // A routine may create, change or delete timers (its own too): each round looks again.
  for (;;) {
    QueueTimerRoutine routine = nullptr;
    void* context = nullptr;
    std::optional<uint64_t> next;
    {
      std::lock_guard lock(TimerState().Lock);
      State& s = TimerState();
      const uint64_t now = CurrentUs(s);
      Timer* due = nullptr;
      for (auto& t : s.Timers) {
        if (!t->Armed) continue;
        if (t->DueUs <= now && (!due || t->DueUs < due->DueUs || (t->DueUs == due->DueUs && t->Order < due->Order)))
          due = t.get();
        if (!next || t->DueUs < *next) next = t->DueUs;
      }
      if (!due) return next;
      // A late periodic timer is not fired again for the periods it missed, as a timer
      // thread that was held up does not.
      if (due->PeriodMs > 0)
        due->DueUs = std::max(due->DueUs + uint64_t{due->PeriodMs} * 1000, now + 1);
      else
        due->Armed = false;
      routine = due->Routine;
      context = due->Context;
    }
    routine(context);
  }
}

}  // namespace headless::desktop

}  // namespace zelko::platform
