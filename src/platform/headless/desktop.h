#pragma once
// What the parts of the headless backend tell each other: the test clock (timer_queue.cpp)
// and the desktop with its one message queue (window.cpp). Not for tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/os/timer_queue.h"
#include "platform/input.h"

namespace zelko::platform::headless::desktop {

// ---- The clock (timer_queue.cpp) ----
uint64_t NowUs();
// While a display shows the desktop the clock follows real time; else the tests move it.
void FollowRealClock(bool real);
bool FollowsRealClock();
// On the real clock: fires every due timer-queue routine on the calling thread, as the
// platform's timer thread would have; returns when the next one is due.
std::optional<uint64_t> FireDueTimers();

// ---- The desktop (window.cpp) ----
// The earliest time at which the desktop makes a message by itself (window timers, hover).
std::optional<uint64_t> NextDueUs();
// Dispatches everything waiting (posted, input, paint, due timers) until nothing is left; a
// pending quit request stays pending.
void DeliverAll();

WindowHandle CreateMessageOnly(const std::u16string& className, MessageWindowProc proc, void* context);
void DestroyMessageOnly(WindowHandle window, const std::u16string& className);
bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// RunMessagesUntil on the real clock: takes and dispatches messages, waiting on the display
// between them, until done or the time is up.
bool RunRealMessagesUntil(const std::function<bool()>& done, uint32_t timeoutMs);
// Removes the first posted message `message` of the window.
bool TakePosted(WindowHandle window, uint32_t message, PostedMessage& taken);
void SetQuit(int32_t exitCode);
std::optional<int32_t> Quit();
void ClearQuit();
// Posted messages waiting, for windows of the class (null: all).
size_t PostedCount(const std::u16string* className);
size_t WindowsOfClass(const std::u16string& className);

// ---- The idle hook (idle.cpp) ----
void RaiseIdle();

// ---- The display (x11_presenter.cpp; presenter.cpp without one) ----
bool DisplayShown();
// Takes the display's waiting events into the input queue, fires the due timers and shows
// what the desktop painted. Never blocks.
void PumpDisplay();
// Blocks until the display has events, another thread posts a message, or untilUs passes.
void WaitForDisplay(std::optional<uint64_t> untilUs);
// Any thread, with the desktop's queue lock held: ends a WaitForDisplay of the interface thread.
void WakeDisplay();
// Synthesised input goes through the display server when there is one, and comes back as
// the server's events; false without a display (the caller queues it itself).
bool DisplayMouseMove(Point screen);
bool DisplayMouseButton(MouseButton button, bool down);
bool DisplayMouseWheel(int32_t delta);
bool DisplayKey(uint32_t virtualKey, bool down);
// Where the display has the pointer, when the server does not report its moves to us; false
// without a display or while the desktop's own position is the server's.
bool DisplayCursorPosition(Point& screen);

}  // namespace zelko::platform::headless::desktop
