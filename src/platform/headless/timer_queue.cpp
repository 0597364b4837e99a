// Timers and message windows on a test clock. Time stands still until a test advances it;
// timer routines then run on the calling thread, standing for the platform's timer thread,
// and posted messages wait in one process-wide queue until they are delivered.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/headless/timer_testing.h"

namespace zelko::platform {
namespace {

struct Timer {
  QueueTimerRoutine Routine;
  void* Context;
  uint64_t DueUs;
  uint32_t PeriodMs;
  bool Armed;
  uint64_t Order;  // creation order breaks ties between timers due at the same time
};

struct Window {
  std::u16string ClassName;
  MessageWindowProc Proc;
  void* Context;
};

struct Posted {
  Window* Target;
  PostedMessage Message;
};

struct State {
  std::recursive_mutex Lock;
  uint64_t NowUs = 0;
  uint64_t NextOrder = 0;
  std::vector<std::unique_ptr<Timer>> Timers;
  std::vector<std::unique_ptr<Window>> Windows;
  std::vector<std::u16string> Classes;
  std::deque<Posted> Queue;
  std::optional<int32_t> Quit;
  bool CompositionOn = false;
  CompositionTiming Composition;
  uint32_t RefreshHz = 0;
  std::map<uint32_t, int> PeriodRequests;
};

State& S() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static State& s = *new State;
  return s;
}

Timer* FindTimer(QueueTimer handle) {
  for (auto& t : S().Timers)
    if (t.get() == handle) return t.get();
  return nullptr;
}

Window* FindWindow(WindowHandle handle) {
  for (auto& w : S().Windows)
    if (w.get() == handle) return w.get();
  return nullptr;
}

// Fires the earliest timer due at or before untilUs; false when none is due.
bool FireNextDue(uint64_t untilUs) {
  QueueTimerRoutine routine = nullptr;
  void* context = nullptr;
  {
    std::lock_guard lock(S().Lock);
    Timer* next = nullptr;
    for (auto& t : S().Timers)
      if (t->Armed && t->DueUs <= untilUs &&
          (!next || t->DueUs < next->DueUs || (t->DueUs == next->DueUs && t->Order < next->Order)))
        next = t.get();
    if (!next) return false;
    S().NowUs = std::max(S().NowUs, next->DueUs);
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
    std::lock_guard lock(S().Lock);
    until = S().NowUs + uint64_t{ms} * 1000;
  }
  while (FireNextDue(until))
    if (deliver) headless::DeliverMessages();
  {
    std::lock_guard lock(S().Lock);
    S().NowUs = std::max(S().NowUs, until);
  }
  if (deliver) headless::DeliverMessages();
}

}  // namespace

QueueTimer CreateQueueTimer(QueueTimerRoutine routine, void* context, uint32_t dueMs, uint32_t periodMs) {
  if (!routine) return nullptr;
  std::lock_guard lock(S().Lock);
  auto t = std::make_unique<Timer>(
      Timer{routine, context, S().NowUs + uint64_t{dueMs} * 1000, periodMs, true, S().NextOrder++});
  Timer* raw = t.get();
  S().Timers.push_back(std::move(t));
  return raw;
}

bool ChangeQueueTimer(QueueTimer timer, uint32_t dueMs, uint32_t periodMs) {
  std::lock_guard lock(S().Lock);
  Timer* t = FindTimer(timer);
  if (!t) return false;
  t->DueUs = S().NowUs + uint64_t{dueMs} * 1000;
  t->PeriodMs = periodMs;
  t->Armed = true;
  return true;
}

void DeleteQueueTimer(QueueTimer timer) {
  std::lock_guard lock(S().Lock);
  auto& v = S().Timers;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& t) { return t.get() == timer; }), v.end());
}

bool GetTimerPeriodCaps(TimerPeriodCaps& caps) {
  caps.MinPeriod = 1;
  caps.MaxPeriod = 1000000;
  return true;
}

bool BeginTimerPeriod(uint32_t ms) {
  if (ms == 0) return false;
  std::lock_guard lock(S().Lock);
  ++S().PeriodRequests[ms];
  return true;
}

void EndTimerPeriod(uint32_t ms) {
  std::lock_guard lock(S().Lock);
  auto it = S().PeriodRequests.find(ms);
  if (it != S().PeriodRequests.end() && --it->second == 0) S().PeriodRequests.erase(it);
}

int64_t PerformanceFrequency() { return headless::kTestCounterFrequency; }

int64_t PerformanceCounter() {
  std::lock_guard lock(S().Lock);
  return static_cast<int64_t>(S().NowUs);
}

bool ReadCompositionTiming(CompositionTiming& timing) {
  std::lock_guard lock(S().Lock);
  if (!S().CompositionOn) return false;
  timing = S().Composition;
  return true;
}

uint32_t DisplayRefreshHz() {
  std::lock_guard lock(S().Lock);
  return S().RefreshHz;
}

WindowHandle CreateMessageWindow(const std::u16string& className, MessageWindowProc proc, void* context) {
  if (!proc || className.empty()) return nullptr;
  std::lock_guard lock(S().Lock);
  if (std::find(S().Classes.begin(), S().Classes.end(), className) == S().Classes.end())
    S().Classes.push_back(className);
  S().Windows.push_back(std::make_unique<Window>(Window{className, proc, context}));
  return S().Windows.back().get();
}

void DestroyMessageWindow(WindowHandle window, const std::u16string& className) {
  std::lock_guard lock(S().Lock);
  auto& q = S().Queue;
  q.erase(std::remove_if(q.begin(), q.end(), [&](const Posted& p) { return p.Target == window; }), q.end());
  auto& w = S().Windows;
  w.erase(std::remove_if(w.begin(), w.end(), [&](const auto& x) { return x.get() == window; }), w.end());
  const bool classInUse =
      std::any_of(w.begin(), w.end(), [&](const auto& x) { return x->ClassName == className; });
  if (!classInUse) {
    auto& c = S().Classes;
    c.erase(std::remove(c.begin(), c.end(), className), c.end());
  }
}

bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard lock(S().Lock);
  Window* w = FindWindow(window);
  if (!w) return false;
  S().Queue.push_back(Posted{w, PostedMessage{message, wParam, lParam}});
  return true;
}

TakeResult TakePostedMessage(WindowHandle window, uint32_t message, PostedMessage& taken) {
  std::lock_guard lock(S().Lock);
  if (S().Quit) {
    taken = PostedMessage{0, static_cast<uintptr_t>(*S().Quit), 0};
    S().Quit.reset();
    return TakeResult::Quit;
  }
  auto& q = S().Queue;
  for (auto it = q.begin(); it != q.end(); ++it)
    if (it->Target == window && it->Message.Message == message) {
      taken = it->Message;
      q.erase(it);
      return TakeResult::Message;
    }
  return TakeResult::None;
}

void PostQuit(int32_t exitCode) {
  std::lock_guard lock(S().Lock);
  S().Quit = exitCode;
}

bool RunMessagesUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
  headless::DeliverMessages();
  for (uint32_t waited = 0; !done() && waited < timeoutMs; ++waited) headless::AdvanceClock(1);
  return done();
}

namespace headless {

void AdvanceClock(uint32_t ms) { Advance(ms, true); }
void AdvanceClockWhileBusy(uint32_t ms) { Advance(ms, false); }

void DeliverMessages() {
  for (;;) {
    Posted p;
    {
      std::lock_guard lock(S().Lock);
      if (S().Queue.empty()) return;
      p = S().Queue.front();
      S().Queue.pop_front();
    }
    p.Target->Proc(p.Target->Context, p.Message.Message, p.Message.WParam, p.Message.LParam);
  }
}

uint64_t ClockMs() {
  std::lock_guard lock(S().Lock);
  return S().NowUs / 1000;
}

size_t RunningQueueTimers() {
  std::lock_guard lock(S().Lock);
  return S().Timers.size();
}

size_t PostedMessageCount() {
  std::lock_guard lock(S().Lock);
  return S().Queue.size();
}

size_t PostedMessageCount(const std::u16string& className) {
  std::lock_guard lock(S().Lock);
  return static_cast<size_t>(std::count_if(S().Queue.begin(), S().Queue.end(),
                                           [&](const Posted& p) { return p.Target->ClassName == className; }));
}

size_t MessageWindowCount(const std::u16string& className) {
  std::lock_guard lock(S().Lock);
  return static_cast<size_t>(std::count_if(S().Windows.begin(), S().Windows.end(),
                                           [&](const auto& w) { return w->ClassName == className; }));
}

bool WindowClassRegistered(const std::u16string& className) {
  std::lock_guard lock(S().Lock);
  return std::find(S().Classes.begin(), S().Classes.end(), className) != S().Classes.end();
}

bool QuitPending(int32_t* exitCode) {
  std::lock_guard lock(S().Lock);
  if (S().Quit && exitCode) *exitCode = *S().Quit;
  return S().Quit.has_value();
}

void ClearQuit() {
  std::lock_guard lock(S().Lock);
  S().Quit.reset();
}

void SetCompositionTiming(bool available, int64_t refreshPeriod, int64_t lastVBlank) {
  std::lock_guard lock(S().Lock);
  S().CompositionOn = available;
  S().Composition = CompositionTiming{refreshPeriod, lastVBlank};
}

void SetDisplayRefreshHz(uint32_t hz) {
  std::lock_guard lock(S().Lock);
  S().RefreshHz = hz;
}

int TimerPeriodRequests(uint32_t ms) {
  std::lock_guard lock(S().Lock);
  auto it = S().PeriodRequests.find(ms);
  return it == S().PeriodRequests.end() ? 0 : it->second;
}

int TimerPeriodRequestsTotal() {
  std::lock_guard lock(S().Lock);
  int n = 0;
  for (auto& [ms, count] : S().PeriodRequests) n += count;
  return n;
}

}  // namespace headless
}  // namespace zelko::platform
