#pragma once
// Time sources of the interface layer: timer-queue timers (their routines run on the
// platform's timer thread), the multimedia timer resolution, the performance counter, the
// desktop's composition timing, and message-only windows that carry ticks back to the
// interface thread. The shared animation ticker needs them as much as the plug-in does; the
// backends in src/platform implement them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/abi.h"

namespace zelko::platform {

// ---- Timer-queue timers -------------------------------------------------------------------

using QueueTimer = void*;
// Runs on the timer thread; must only post messages or touch atomics.
using QueueTimerRoutine = void (*)(void* context);

// A timer on the default queue, first due after dueMs and then every periodMs (0: once).
// Null when the platform refuses it.
QueueTimer CreateQueueTimer(QueueTimerRoutine routine, void* context, uint32_t dueMs, uint32_t periodMs);
// Re-arms a timer; callable from its own routine.
bool ChangeQueueTimer(QueueTimer timer, uint32_t dueMs, uint32_t periodMs);
// Deletes the timer and waits until a running routine has returned. Never call it from the
// timer's own routine.
void DeleteQueueTimer(QueueTimer timer);

// ---- Timer resolution ---------------------------------------------------------------------

struct TimerPeriodCaps {
  uint32_t MinPeriod = 1;
  uint32_t MaxPeriod = 1000000;
};
bool GetTimerPeriodCaps(TimerPeriodCaps& caps);
bool BeginTimerPeriod(uint32_t ms);
void EndTimerPeriod(uint32_t ms);

// ---- Performance counter and display timing ----------------------------------------------

int64_t PerformanceFrequency();  // counts per second; 0 when unknown
int64_t PerformanceCounter();

// The desktop compositor's frame timing, in performance-counter units.
struct CompositionTiming {
  int64_t RefreshPeriod = 0;  // counts per frame
  int64_t LastVBlank = 0;     // counter value of the last vertical blank
};
// False when composition is off, the compositor library or its routines are missing, or the
// timing cannot be read.
bool ReadCompositionTiming(CompositionTiming& timing);
// Whether desktop composition is on; nothing when the system has no such query.
std::optional<bool> CompositionEnabled();
// Refresh frequency of the main display's current mode in Hz; 0 or 1 mean "hardware default".
uint32_t DisplayRefreshHz();

// ---- Message-only windows -----------------------------------------------------------------

// Handles a message for the window; returns true when handled. Runs on the window's thread.
using MessageWindowProc = bool (*)(void* context, uint32_t message, uintptr_t wParam, intptr_t lParam);

// A message-only window of the private class className (registered on first use; a class of
// that name with another window procedure is registered again). Null on failure.
WindowHandle CreateMessageWindow(const std::u16string& className, MessageWindowProc proc, void* context);
// Destroys the window and unregisters its class.
void DestroyMessageWindow(WindowHandle window, const std::u16string& className);
// Callable from any thread.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct PostedMessage {
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
};
enum class TakeResult { None, Message, Quit };
// Removes the next posted message `message` of the window from the calling thread's queue.
// A pending quit request is taken as well (Quit, its exit code in WParam): the caller posts it
// again with PostQuit once done.
TakeResult TakePostedMessage(WindowHandle window, uint32_t message, PostedMessage& taken);
void PostQuit(int32_t exitCode);

// Runs the calling thread's message loop until done() holds or timeoutMs have passed.
// Returns done(). The headless backend advances its test clock instead of waiting.
bool RunMessagesUntil(const std::function<bool()>& done, uint32_t timeoutMs);

}  // namespace zelko::platform
