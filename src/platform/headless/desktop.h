#pragma once
// What the parts of the headless backend tell each other: the test clock (timer_queue.cpp)
// and the desktop with its one message queue (window.cpp). Not for tests.
#include <cstdint>
#include <optional>
#include <string>

#include "base/os/timer_queue.h"

namespace zelko::platform::headless::desktop {

// ---- The clock (timer_queue.cpp) ----
uint64_t NowUs();

// ---- The desktop (window.cpp) ----
// The earliest time at which the desktop makes a message by itself (window timers, hover).
std::optional<uint64_t> NextDueUs();
// Dispatches everything waiting (posted, input, paint, due timers) until nothing is left; a
// pending quit request stays pending.
void DeliverAll();

WindowHandle CreateMessageOnly(const std::u16string& className, MessageWindowProc proc, void* context);
void DestroyMessageOnly(WindowHandle window, const std::u16string& className);
bool Post(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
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
// A message was taken from the queue: the input routine hears of pointer and key messages.
void RaiseInput(uint32_t message);

}  // namespace zelko::platform::headless::desktop
