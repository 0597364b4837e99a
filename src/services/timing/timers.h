#pragma once
// Timer components of the control library: an event at a fixed interval on the interface
// thread, more precise than the platform's window timer. A timer-queue timer ticks on the
// platform's timer thread; its routine only posts a message to the hidden timer window, whose
// procedure runs the handler on the interface thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/abi.h"
#include "base/os/timer_queue.h"
#include "platform/lock.h"
#include "vcl/component.h"

namespace zelko {

enum TQuickTimerMode : int32_t {
  QT_Normal,
  QT_Video,  // ticks follow the display's vertical blank where the compositor tells it
};

// The tick message of the timer window: wParam the timer, lParam the ticks missed before it.
constexpr uint32_t kTimerTickMessage = 0x8FFC;
inline constexpr char16_t kTimerWindowClass[] = u"TTimerWindow";
// Resolution a streamed timer asks for; a timer made in code asks for none until told.
constexpr int32_t kStreamingTimerResolution = 4;

class TQuickBaseTimer : public vcl::TComponent {
 public:
  explicit TQuickBaseTimer(vcl::TComponent* owner = nullptr) : vcl::TComponent(owner) {}
};

class TQuickCustomTimer : public TQuickBaseTimer {
 public:
  explicit TQuickCustomTimer(vcl::TComponent* owner = nullptr);
  ~TQuickCustomTimer() override;

  // Start (re)creates the platform timer; Enabled becomes true only when it was made.
  virtual void Start();
  // Deletes the platform timer, waits for a running tick routine and drops this timer's
  // ticks still waiting in the queue.
  virtual void Stop();

  bool Enabled() const { return EnabledFlag; }
  void SetEnabled(bool on);
  int32_t Interval() const { return IntervalMs; }
  // On a running timer: restarts it with the new period. On a stopped one: only stored.
  void SetInterval(int32_t ms);
  int32_t Resolution() const { return RequestedResolution; }
  // Ends the previous request; a value >= 0 requests that platform timer resolution,
  // clamped to what the device offers. -1: none.
  void SetResolution(int32_t ms);
  int32_t AppliedResolution() const { return AppliedPeriod; }
  bool NoOverflow() const { return NoOverflowFlag; }
  // True: ticks arriving while one waits to be handled are counted, not queued.
  void SetNoOverflow(bool on);
  TQuickTimerMode Mode() const { return ModeValue; }
  void SetMode(TQuickTimerMode mode);
  // Ticks skipped before the one being handled; meaningful inside OnTimer.
  int32_t MissedTicks() const { return MissedTicksValue; }
  // True when the running timer follows the vertical blank (video mode with known timing).
  bool FollowsVBlank() const { return Routine == &VideoRoutine && EnabledFlag; }

  std::function<void(vcl::TComponent* sender)> OnTimer;

  // The follower receives this timer's ticks (coalescing and video routines), as its own
  // tick messages, until detached or destroyed.
  void AttachTimer(TQuickCustomTimer* follower);
  void DetachTimer(TQuickCustomTimer* follower);

  // Timer window procedure's part: runs the handler of one tick message.
  static void HandleTick(TQuickCustomTimer* timer, int32_t missed);

 private:
  static void PlainRoutine(void* context);
  static void CoalescingRoutine(void* context);
  static void VideoRoutine(void* context);
  // Posts one tick unless one is pending already (then it is counted as missed).
  void CoalesceTick();
  void StopTimer();
  void EndResolution();

  bool EnabledFlag = false;
  int32_t IntervalMs = 100;
  int32_t RequestedResolution = -1;
  uint32_t AppliedPeriod = 0;
  bool NoOverflowFlag = false;
  TQuickTimerMode ModeValue = QT_Normal;
  int32_t MissedTicksValue = 0;

  // Read by the tick routines on the timer thread.
  WindowHandle Window = nullptr;
  platform::QueueTimerRoutine Routine = nullptr;
  std::atomic<platform::QueueTimer> Handle{nullptr};
  int64_t IntervalCounts = 0;  // video mode: the interval in performance-counter units
  std::atomic<bool> TickPending{false};
  std::atomic<int32_t> MissedCount{0};
  platform::TLock AttachedLock;  // guards Attached against the timer thread
  std::vector<TQuickCustomTimer*> Attached;
  TQuickCustomTimer* Master = nullptr;

  // Cleared by the destructor, so a handler that frees its own timer is survived.
  std::shared_ptr<bool> Alive = std::make_shared<bool>(true);
};

class TQuickTimer : public TQuickCustomTimer {
 public:
  using TQuickCustomTimer::TQuickCustomTimer;
};

// Milliseconds to the vertical blank that follows one interval from now, plus 2, at least 1
// and at most 1.5 intervals. All times in performance-counter units except the result.
uint32_t VideoRearmMs(int64_t now, int64_t lastVBlank, int64_t refreshPeriod, int64_t frequency, int64_t intervalCounts,
                      int32_t intervalMs);

// The helper timer: one process-wide NoOverflow timer shared by short-lived uses, owned by
// whichever control started it last.
using THelperTimerProc = void (*)(void* control);
void StartHelperTimer(int32_t interval, THelperTimerProc method, void* control);
// Stops it only when both the method and the control are the ones that started it.
void StopHelperTimer(THelperTimerProc method, void* control);
void StopHelperTimerFor(void* control);
TQuickTimer* HelperTimer();  // null before first use

// Library end: frees the helper timer, stops every timer and destroys the timer window
// with its class.
void ShutdownTimers();

}  // namespace zelko
