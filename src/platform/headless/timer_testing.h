#pragma once
// Controls of the headless backend's test clock. Nothing runs by itself: timer-queue
// routines fire, and posted messages are delivered, only while a test advances the clock.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelko::platform::headless {

// Moves the clock forward as an idle interface thread would live it: every due timer routine
// fires at its time, and the posted messages are delivered after each firing and at the end.
void AdvanceClock(uint32_t ms);
// Moves the clock forward while the interface thread is busy: timer routines fire, nothing
// is delivered. Call it from a handler to stand for slow work.
void AdvanceClockWhileBusy(uint32_t ms);
// Delivers the posted messages, including those posted meanwhile, until the queue is empty.
void DeliverMessages();
uint64_t ClockMs();

size_t RunningQueueTimers();
size_t PostedMessageCount();
// Messages posted to windows of that class and not yet delivered.
size_t PostedMessageCount(const std::u16string& className);
size_t MessageWindowCount(const std::u16string& className);
bool WindowClassRegistered(const std::u16string& className);
// A quit request waiting in the queue (its exit code in exitCode).
bool QuitPending(int32_t* exitCode = nullptr);
void ClearQuit();

// What the display and compositor report; composition off by default, 0 Hz display.
void SetCompositionTiming(bool available, int64_t refreshPeriod = 0, int64_t lastVBlank = 0);
// Whether the system answers the composition query at all (it does by default).
void SetCompositionQuery(bool present);
void SetDisplayRefreshHz(uint32_t hz);
// Requests of BeginTimerPeriod not yet ended, for that period.
int TimerPeriodRequests(uint32_t ms);
int TimerPeriodRequestsTotal();

// Counter frequency of the test clock: one count per microsecond.
constexpr int64_t kTestCounterFrequency = 1000000;

}  // namespace zelko::platform::headless
