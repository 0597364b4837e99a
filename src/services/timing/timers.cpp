#include "services/timing/timers.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <unordered_set>

#include "base/os/module_end.h"
#include "vcl/application.h"

namespace zelko {
namespace {

// The process's timer window and the timers alive on the interface thread; a tick message
// for anything else is ignored.
struct TimerWindowState {
  WindowHandle Window = nullptr;
  std::unordered_set<TQuickCustomTimer*> Live;
};

TimerWindowState& TW() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static TimerWindowState& state = platform::KeepToModuleUnload(new TimerWindowState);
  return state;
}

bool TimerWindowProc(void*, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != kTimerTickMessage) return false;
  auto* timer = reinterpret_cast<TQuickCustomTimer*>(wParam);
  if (TW().Live.count(timer)) TQuickCustomTimer::HandleTick(timer, static_cast<int32_t>(lParam));
  return true;
}

WindowHandle EnsureTimerWindow() {
  if (!TW().Window) TW().Window = platform::CreateMessageWindow(kTimerWindowClass, &TimerWindowProc, nullptr);
  return TW().Window;
}

// Takes this timer's ticks out of the queue. Other timers' ticks found meanwhile go back in
// (behind the rest), and a quit request found is posted again as one.
void RemoveTicksOf(TQuickCustomTimer* timer) {
  const WindowHandle window = TW().Window;
  if (!window) return;
  std::vector<platform::PostedMessage> others;
  bool quit = false;
  int32_t quitCode = 0;
  platform::PostedMessage taken;
  for (;;) {
    const auto r = platform::TakePostedMessage(window, kTimerTickMessage, taken);
    if (r == platform::TakeResult::None) break;
    if (r == platform::TakeResult::Quit) {
      quit = true;
      quitCode = static_cast<int32_t>(taken.WParam);
    } else if (taken.WParam != reinterpret_cast<uintptr_t>(timer)) {
      others.push_back(taken);
    }
  }
  for (const auto& m : others) platform::PostWindowMessage(window, m.Message, m.WParam, m.LParam);
  if (quit) platform::PostQuit(quitCode);
}

struct HelperState {
  // Freed by ShutdownTimers only: at process exit the platform's state may be gone already.
  TQuickTimer* Timer = nullptr;
  THelperTimerProc Method = nullptr;
  void* Control = nullptr;
};

HelperState& Helper() {
  // Kept like the timer window's state.
  static HelperState& state = platform::KeepToModuleUnload(new HelperState);
  return state;
}

}  // namespace

TQuickCustomTimer::TQuickCustomTimer(vcl::TComponent* owner) : TQuickBaseTimer(owner) { TW().Live.insert(this); }

TQuickCustomTimer::~TQuickCustomTimer() {
  *Alive = false;
  StopTimer();
  if (Master) Master->DetachTimer(this);
  {
    std::lock_guard lock(AttachedLock);
    for (TQuickCustomTimer* f : Attached) f->Master = nullptr;
    Attached.clear();
  }
  EndResolution();
  TW().Live.erase(this);
}

void TQuickCustomTimer::Start() {
  Stop();
  if (IntervalMs <= 0) return;
  Window = EnsureTimerWindow();
  if (!Window) return;
  Routine = NoOverflowFlag ? &CoalescingRoutine : &PlainRoutine;
  if (ModeValue == QT_Video) {
    // Video ticks always coalesce; without the desktop's timing at a fixed period.
    Routine = &CoalescingRoutine;
    const int64_t frequency = platform::PerformanceFrequency();
    platform::CompositionTiming timing;
    if (frequency > 0 && platform::ReadCompositionTiming(timing) && timing.RefreshPeriod > 0) {
      Routine = &VideoRoutine;
      IntervalCounts = int64_t{IntervalMs} * frequency / 1000;
    }
  }
  TickPending = false;
  MissedCount = 0;
  const auto ms = static_cast<uint32_t>(IntervalMs);
  Handle = platform::CreateQueueTimer(Routine, this, ms, ms);
  EnabledFlag = Handle.load() != nullptr;
}

void TQuickCustomTimer::Stop() { StopTimer(); }

void TQuickCustomTimer::StopTimer() {
  if (platform::QueueTimer h = Handle.exchange(nullptr)) platform::DeleteQueueTimer(h);
  EnabledFlag = false;
  RemoveTicksOf(this);
  TickPending = false;
  MissedCount = 0;
}

void TQuickCustomTimer::SetEnabled(bool on) {
  if (on == EnabledFlag) return;
  if (on)
    Start();
  else
    Stop();
}

void TQuickCustomTimer::SetInterval(int32_t ms) {
  if (ms == IntervalMs) return;
  IntervalMs = ms;
  if (EnabledFlag) Start();
}

void TQuickCustomTimer::SetNoOverflow(bool on) {
  if (on == NoOverflowFlag) return;
  NoOverflowFlag = on;
  if (EnabledFlag) Start();
}

void TQuickCustomTimer::SetMode(TQuickTimerMode mode) {
  if (mode == ModeValue) return;
  ModeValue = mode;
  if (EnabledFlag) Start();
}

void TQuickCustomTimer::SetResolution(int32_t ms) {
  if (ms == RequestedResolution) return;
  EndResolution();
  RequestedResolution = ms;
  if (ms < 0) return;
  platform::TimerPeriodCaps caps;
  if (!platform::GetTimerPeriodCaps(caps)) return;
  const uint32_t period = std::clamp(static_cast<uint32_t>(ms), caps.MinPeriod, caps.MaxPeriod);
  if (platform::BeginTimerPeriod(period)) AppliedPeriod = period;
}

void TQuickCustomTimer::EndResolution() {
  if (AppliedPeriod) platform::EndTimerPeriod(AppliedPeriod);
  AppliedPeriod = 0;
}

void TQuickCustomTimer::AttachTimer(TQuickCustomTimer* follower) {
  if (!follower || follower == this) return;
  if (follower->Master == this) return;
  if (follower->Master) follower->Master->DetachTimer(follower);
  // A follower ticks through the master's window; it needs it even if it never ran itself.
  follower->Window = EnsureTimerWindow();
  std::lock_guard lock(AttachedLock);
  Attached.push_back(follower);
  follower->Master = this;
}

void TQuickCustomTimer::DetachTimer(TQuickCustomTimer* follower) {
  {
    std::lock_guard lock(AttachedLock);
    auto it = std::find(Attached.begin(), Attached.end(), follower);
    if (it == Attached.end()) return;
    Attached.erase(it);
    follower->Master = nullptr;
  }
  // The routine cannot post for it any more; what it posted before goes too.
  RemoveTicksOf(follower);
  follower->TickPending = false;
  follower->MissedCount = 0;
}

// ---- Timer thread ----------------------------------------------------------------------

void TQuickCustomTimer::PlainRoutine(void* context) {
  auto* t = static_cast<TQuickCustomTimer*>(context);
  platform::PostWindowMessage(t->Window, kTimerTickMessage, reinterpret_cast<uintptr_t>(t), 0);
}

void TQuickCustomTimer::CoalesceTick() {
  bool expected = false;
  if (!TickPending.compare_exchange_strong(expected, true)) {
    MissedCount.fetch_add(1);
    return;
  }
  const int32_t missed = MissedCount.exchange(0);
  if (!platform::PostWindowMessage(Window, kTimerTickMessage, reinterpret_cast<uintptr_t>(this), missed)) {
    MissedCount.fetch_add(missed);
    TickPending = false;
  }
}

void TQuickCustomTimer::CoalescingRoutine(void* context) {
  auto* t = static_cast<TQuickCustomTimer*>(context);
  t->CoalesceTick();
  std::lock_guard lock(t->AttachedLock);
  for (TQuickCustomTimer* f : t->Attached) f->CoalesceTick();
}

void TQuickCustomTimer::VideoRoutine(void* context) {
  CoalescingRoutine(context);
  auto* t = static_cast<TQuickCustomTimer*>(context);
  platform::CompositionTiming timing;
  const platform::QueueTimer handle = t->Handle.load();
  if (!handle || !platform::ReadCompositionTiming(timing)) return;
  const uint32_t ms = VideoRearmMs(platform::PerformanceCounter(), timing.LastVBlank, timing.RefreshPeriod,
                                   platform::PerformanceFrequency(), t->IntervalCounts, t->IntervalMs);
  platform::ChangeQueueTimer(handle, ms, ms);
}

uint32_t VideoRearmMs(int64_t now, int64_t lastVBlank, int64_t refreshPeriod, int64_t frequency, int64_t intervalCounts,
                      int32_t intervalMs) {
  const int64_t limit = std::max<int64_t>(1, int64_t{intervalMs} * 3 / 2);
  if (refreshPeriod <= 0 || frequency <= 0) return static_cast<uint32_t>(std::clamp<int64_t>(intervalMs, 1, limit));
  // The tick itself lands 2 ms after a blank; aiming from 2 ms earlier keeps it on the blank
  // that follows one interval instead of slipping one frame later each time.
  const int64_t margin = 2 * frequency / 1000;
  const int64_t target = now + intervalCounts - margin;
  const int64_t since = target - lastVBlank;
  // First blank at or after target (floor division also for a blank stamped after target).
  int64_t frames = since >= 0 ? (since + refreshPeriod - 1) / refreshPeriod : -((-since) / refreshPeriod);
  const int64_t blank = lastVBlank + frames * refreshPeriod;
  const int64_t ms = (blank - now) * 1000 / frequency + 2;
  return static_cast<uint32_t>(std::clamp<int64_t>(ms, 1, limit));
}

// ---- Interface thread -------------------------------------------------------------------

void TQuickCustomTimer::HandleTick(TQuickCustomTimer* timer, int32_t missed) {
  // Ticks counted while this one waited in the queue were skipped before it, too.
  timer->MissedTicksValue = missed + timer->MissedCount.exchange(0);
  const std::shared_ptr<bool> alive = timer->Alive;
  if (timer->OnTimer) {
    try {
      timer->OnTimer(timer);
    } catch (const std::exception& e) {
      vcl::Application().HandleException(e);
    } catch (...) {
      vcl::Application().HandleException(std::runtime_error("Unknown error in a timer handler"));
    }
  }
  if (!*alive) return;
  timer->MissedTicksValue = 0;
  timer->TickPending = false;
}

// ---- Helper timer -----------------------------------------------------------------------

void StartHelperTimer(int32_t interval, THelperTimerProc method, void* control) {
  HelperState& h = Helper();
  if (!h.Timer) {
    h.Timer = new TQuickTimer;
    h.Timer->SetNoOverflow(true);
    h.Timer->OnTimer = [](vcl::TComponent*) {
      if (Helper().Method) Helper().Method(Helper().Control);
    };
  }
  h.Method = method;
  h.Control = control;
  h.Timer->SetInterval(interval);
  h.Timer->SetEnabled(true);
}

void StopHelperTimer(THelperTimerProc method, void* control) {
  HelperState& h = Helper();
  if (h.Timer && h.Method == method && h.Control == control) h.Timer->SetEnabled(false);
}

void StopHelperTimerFor(void* control) {
  HelperState& h = Helper();
  if (h.Timer && h.Control == control) h.Timer->SetEnabled(false);
}

TQuickTimer* HelperTimer() { return Helper().Timer; }

void ShutdownTimers() {
  delete Helper().Timer;
  Helper().Timer = nullptr;
  Helper().Method = nullptr;
  Helper().Control = nullptr;
  // Copy: Stop does not change the set, but handlers of other code might.
  const std::vector<TQuickCustomTimer*> live(TW().Live.begin(), TW().Live.end());
  for (TQuickCustomTimer* t : live) t->Stop();
  if (TW().Window) platform::DestroyMessageWindow(TW().Window, kTimerWindowClass);
  TW().Window = nullptr;
}

}  // namespace zelko
