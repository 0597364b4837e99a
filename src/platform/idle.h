#pragma once

namespace zelko::platform {

// Runs on the interface thread each time its message queue runs empty.
using IdleRoutine = void (*)(void* context);

// Calls routine(context) whenever the calling (interface) thread's message queue runs empty,
// until StopIdleHook. The caller keeps its routine from throwing. Started with the first
// plug-in instance and stopped with the last, so no hook is left pointing into an unloaded
// library.
void StartIdleHook(IdleRoutine routine, void* context);
void StopIdleHook();

// Handles every message waiting for the calling thread (after posting one empty message), as
// a host's message loop would; the queue then runs empty.
void PumpMessages();

}  // namespace zelko::platform
