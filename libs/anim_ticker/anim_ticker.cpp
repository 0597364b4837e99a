#include "anim_ticker.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "base/os/timer_queue.h"
#include "base/text.h"

namespace zelko::anim {
namespace {

constexpr uint32_t kTickMessage = 0x8FFD;
constexpr int32_t kMaxTickMs = 1000;

struct Step {
  TAnimStepProc Code;
  void* Data;
  uint64_t LastRun;  // tick count when the step last ran (or was added)
  bool Removed;      // removed during a tick; dropped once the tick is over
  bool Quiet;        // needs no ticks until woken
};

class TAnimTicker;

// What callers hold: the table pointer first, then the way back to the ticker.
struct TTickerObject : TAnimTickerObject {
  TAnimTicker* Owner;
};

class TAnimTicker {
 public:
  TTickerObject Object;

  TAnimTicker();
  ~TAnimTicker();
  bool Ready() const { return Window != nullptr; }

  int32_t ElapsedTicks() const { return InStep ? CurrentElapsed : 0; }
  int32_t TickInterval() const { return IntervalMs; }
  void SetTickInterval(int32_t ms);
  void Wake();
  int32_t AddStep(TAnimStepProc code, void* data);
  int32_t RemoveStep(TAnimStepProc code, void* data);
  int32_t RemoveStepsOf(void* data);
  int32_t SetStepQuiet(TAnimStepProc code, void* data, bool quiet);
  uint32_t TicksRun() const { return TicksRunValue; }
  bool Awake() const { return Timer != nullptr; }

 private:
  static void TimerRoutine(void* context);
  static bool WindowProc(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Tick(int32_t missed);
  bool StartTimer();
  void Sleep();
  size_t LiveSteps() const;
  // No live step, or every live step quiet: the timer may stop.
  bool Idle() const;
  // Called after removals and quiet steps: sleeps at once outside a tick, at its end inside one.
  void SleepWhenIdle();

  WindowHandle Window = nullptr;
  platform::QueueTimer Timer = nullptr;
  uint32_t RequestedPeriod = 0;
  int32_t IntervalMs = kDefaultTickMs;
  std::vector<Step> Steps;
  uint64_t TickCount = 0;
  uint32_t TicksRunValue = 0;  // ticks whose steps ran (not those a modal loop let in)
  bool InTick = false;
  bool InStep = false;
  int32_t CurrentElapsed = 0;
  // Shared with the timer thread.
  std::atomic<bool> TickPending{false};
  std::atomic<int32_t> MissedTicks{0};
};

TAnimTicker* Ticker(TAnimTickerObject* self) { return static_cast<TTickerObject*>(self)->Owner; }

// The operation table. Every entry catches, so that nothing is thrown across the boundary.
int32_t ZELKO_STDCALL OpStub(TAnimTickerObject*) { return 0; }
int32_t ZELKO_STDCALL OpElapsedTicks(TAnimTickerObject* self) { return Ticker(self)->ElapsedTicks(); }
int32_t ZELKO_STDCALL OpTickInterval(TAnimTickerObject* self) { return Ticker(self)->TickInterval(); }
void ZELKO_STDCALL OpSetTickInterval(TAnimTickerObject* self, int32_t ms) {
  try {
    Ticker(self)->SetTickInterval(ms);
  } catch (...) {
  }
}
void ZELKO_STDCALL OpWake(TAnimTickerObject* self) {
  try {
    Ticker(self)->Wake();
  } catch (...) {
  }
}
int32_t ZELKO_STDCALL OpAddStep(TAnimTickerObject* self, TAnimStepProc step, void* data) {
  try {
    return Ticker(self)->AddStep(step, data);
  } catch (...) {
    return 0;
  }
}
int32_t ZELKO_STDCALL OpRemoveStep(TAnimTickerObject* self, TAnimStepProc step, void* data) {
  try {
    return Ticker(self)->RemoveStep(step, data);
  } catch (...) {
    return 0;
  }
}
int32_t ZELKO_STDCALL OpRemoveStepsOf(TAnimTickerObject* self, void* data) {
  try {
    return Ticker(self)->RemoveStepsOf(data);
  } catch (...) {
    return 0;
  }
}

const TAnimTickerOps kOps = {
    &OpStub, &OpElapsedTicks, &OpTickInterval, &OpStub,       &OpSetTickInterval, &OpStub,
    &OpStub, &OpWake,         &OpAddStep,      &OpRemoveStep, &OpRemoveStepsOf,
};

TAnimTicker::TAnimTicker() : Object{{&kOps}, this} {
  Window = platform::CreateMessageWindow(kTickerWindowClass, &WindowProc, this);
}

TAnimTicker::~TAnimTicker() {
  // Sleep comes first, as it still needs the window to take back posted ticks.
  Sleep();
  if (Window) platform::DestroyMessageWindow(Window, kTickerWindowClass);
}

void TAnimTicker::SetTickInterval(int32_t ms) {
  IntervalMs = ms <= 0 ? kDefaultTickMs : std::min(ms, kMaxTickMs);
  if (Awake()) {
    const auto period = static_cast<uint32_t>(IntervalMs);
    platform::ChangeQueueTimer(Timer, period, period);
  }
}

void TAnimTicker::Wake() {
  if (!Awake() && LiveSteps() > 0) StartTimer();
}

int32_t TAnimTicker::AddStep(TAnimStepProc code, void* data) {
  if (!code || !Window) return 0;
  for (Step& s : Steps)
    if (s.Code == code && s.Data == data) {
      if (!s.Removed) return 2;
      // Removed earlier in this tick and added again: it stays, as a new registration.
      s.Removed = false;
      s.Quiet = false;
      s.LastRun = TickCount;
      return 1;
    }
  Steps.push_back(Step{code, data, TickCount, false, false});
  if (!Awake() && !StartTimer()) {
    Steps.pop_back();
    return 0;
  }
  return 1;
}

int32_t TAnimTicker::RemoveStep(TAnimStepProc code, void* data) {
  for (auto it = Steps.begin(); it != Steps.end(); ++it)
    if (!it->Removed && it->Code == code && it->Data == data) {
      // Erasing during a tick would shift the steps under Tick's index: with A, B, C and A
      // removing itself, B would move to 0 and be skipped.
      if (InTick)
        it->Removed = true;
      else
        Steps.erase(it);
      SleepWhenIdle();
      return 1;
    }
  return 0;
}

int32_t TAnimTicker::RemoveStepsOf(void* data) {
  bool any = false;
  for (auto it = Steps.begin(); it != Steps.end();) {
    if (it->Removed || it->Data != data) {
      ++it;
      continue;
    }
    any = true;
    if (InTick) {
      it->Removed = true;
      ++it;
    } else {
      it = Steps.erase(it);
    }
  }
  if (any) SleepWhenIdle();
  return any ? 1 : 0;
}

int32_t TAnimTicker::SetStepQuiet(TAnimStepProc code, void* data, bool quiet) {
  for (Step& s : Steps)
    if (!s.Removed && s.Code == code && s.Data == data) {
      s.Quiet = quiet;
      if (quiet)
        SleepWhenIdle();
      else
        Wake();
      return 1;
    }
  return 0;
}

size_t TAnimTicker::LiveSteps() const {
  return static_cast<size_t>(std::count_if(Steps.begin(), Steps.end(), [](const Step& s) { return !s.Removed; }));
}

bool TAnimTicker::Idle() const {
  return std::all_of(Steps.begin(), Steps.end(), [](const Step& s) { return s.Removed || s.Quiet; });
}

void TAnimTicker::SleepWhenIdle() {
  if (!InTick && Idle()) Sleep();
}

bool TAnimTicker::StartTimer() {
  // A flag left set would make TimerRoutine count every tick and post none.
  TickPending = false;
  MissedTicks = 0;
  platform::TimerPeriodCaps caps;
  if (platform::GetTimerPeriodCaps(caps)) {
    const uint32_t period = std::clamp(kTickerResolutionMs, caps.MinPeriod, caps.MaxPeriod);
    if (platform::BeginTimerPeriod(period)) RequestedPeriod = period;
  }
  const auto ms = static_cast<uint32_t>(IntervalMs);
  Timer = platform::CreateQueueTimer(&TimerRoutine, this, ms, ms);
  if (!Timer) Sleep();
  return Timer != nullptr;
}

void TAnimTicker::Sleep() {
  // The timer goes before the queue is emptied, or it could post another tick behind the loop.
  if (Timer) {
    platform::DeleteQueueTimer(Timer);
    Timer = nullptr;
  }
  if (RequestedPeriod) {
    platform::EndTimerPeriod(RequestedPeriod);
    RequestedPeriod = 0;
  }
  // A tick still waiting would be a wake-up for nothing; only this window gets our message.
  if (Window) {
    platform::PostedMessage taken;
    bool quit = false;
    int32_t quitCode = 0;
    for (;;) {
      const auto r = platform::TakePostedMessage(Window, kTickMessage, taken);
      if (r == platform::TakeResult::None) break;
      // A quit request can turn up here despite the message filter. It is remembered and posted
      // again after the loop, as dropping it would lose the program's exit and posting it inside
      // would let the loop take it again.
      if (r == platform::TakeResult::Quit) {
        quit = true;
        quitCode = static_cast<int32_t>(taken.WParam);
      }
    }
    if (quit) platform::PostQuit(quitCode);
  }
  TickPending = false;
  MissedTicks = 0;
}

// Timer thread: one tick message at a time; ticks meanwhile are counted.
void TAnimTicker::TimerRoutine(void* context) {
  auto* t = static_cast<TAnimTicker*>(context);
  bool expected = false;
  if (!t->TickPending.compare_exchange_strong(expected, true)) {
    t->MissedTicks.fetch_add(1);
    return;
  }
  const int32_t missed = t->MissedTicks.exchange(0);
  // With no message queued nobody would clear the flag, so a failed post has to.
  if (!platform::PostWindowMessage(t->Window, kTickMessage, 0, missed)) t->TickPending = false;
}

bool TAnimTicker::WindowProc(void* context, uint32_t message, uintptr_t, intptr_t lParam) {
  if (message != kTickMessage) return false;
  auto* t = static_cast<TAnimTicker*>(context);
  // Ticks counted while this one waited belong to it.
  const int32_t missed = static_cast<int32_t>(lParam) + t->MissedTicks.exchange(0);
  t->Tick(missed);
  // Cleared only after the steps have run, so slow steps meet one late tick with a count instead
  // of a queue of messages.
  t->TickPending = false;
  return true;
}

void TAnimTicker::Tick(int32_t missed) {
  // A step that runs a modal loop lets further ticks in; they count as elapsed time only.
  if (InTick) {
    TickCount += 1 + static_cast<uint64_t>(std::max(missed, 0));
    return;
  }
  TickCount += 1 + static_cast<uint64_t>(std::max(missed, 0));
  InTick = true;
  // Steps added by a step wait for the next tick.
  const size_t count = Steps.size();
  for (size_t i = 0; i < count; ++i) {
    if (Steps[i].Removed) continue;
    const TAnimStepProc code = Steps[i].Code;
    void* data = Steps[i].Data;
    CurrentElapsed = static_cast<int32_t>(std::min<uint64_t>(TickCount - Steps[i].LastRun, INT32_MAX));
    Steps[i].LastRun = TickCount;
    InStep = true;
    try {
      code(data);
    } catch (const std::exception& e) {
      platform::DebugOutput(u"Animation step failed: " + Utf8ToUtf16(e.what()));
    } catch (...) {
      platform::DebugOutput(u"Animation step failed");
    }
    // The vector may have grown meanwhile; only indices stay valid.
    InStep = false;
  }
  InTick = false;
  ++TicksRunValue;
  Steps.erase(std::remove_if(Steps.begin(), Steps.end(), [](const Step& s) { return s.Removed; }), Steps.end());
  if (Idle()) Sleep();
}

struct SharedTicker {
  TAnimTicker* Ticker = nullptr;
  int32_t Users = 0;
  bool OwnerEnded = false;
};

SharedTicker& Shared() {
  static SharedTicker shared;  // trivially destructible: still valid while other modules end
  return shared;
}

void FreeShared() {
  SharedTicker& s = Shared();
  delete s.Ticker;
  s = SharedTicker{};
}

}  // namespace

TAnimTickerObject* AcquireSharedAnimTicker() {
  SharedTicker& s = Shared();
  if (!s.Ticker) {
    auto* t = new TAnimTicker;
    if (!t->Ready()) {
      delete t;
      return nullptr;
    }
    s.Ticker = t;
  }
  ++s.Users;
  return &s.Ticker->Object;
}

int32_t SetSharedAnimStepQuiet(TAnimTickerObject* ticker, TAnimStepProc step, void* data, int32_t quiet) {
  SharedTicker& s = Shared();
  if (!ticker || !s.Ticker || ticker != &s.Ticker->Object) return 0;
  try {
    return s.Ticker->SetStepQuiet(step, data, quiet != 0);
  } catch (...) {
    return 0;
  }
}

int32_t SharedAnimTickerProgress(uint32_t* ticksRun) {
  const TAnimTicker* t = Shared().Ticker;
  if (ticksRun) *ticksRun = t ? t->TicksRun() : 0;
  return t && t->Awake() ? 1 : 0;
}

void LetGoSharedAnimTicker(TAnimTickerObject* ticker) {
  SharedTicker& s = Shared();
  if (!ticker || !s.Ticker || ticker != &s.Ticker->Object || s.Users <= 0) return;
  if (--s.Users == 0 && s.OwnerEnded) FreeShared();
}

void ReleaseSharedAnimTicker() {
  SharedTicker& s = Shared();
  if (s.Users > 0) {
    s.OwnerEnded = true;
    return;
  }
  FreeShared();
}

}  // namespace zelko::anim
