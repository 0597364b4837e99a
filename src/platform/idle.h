#pragma once

namespace zelko::platform {

// Raises Application().Idle() whenever the calling (interface) thread's message queue runs
// empty. Started with the first plug-in instance and stopped with the last, so no hook is
// left pointing into an unloaded library.
void StartIdleHook();
void StopIdleHook();

// Handles every message waiting for the calling thread (after posting one empty message), as
// a host's message loop would; the queue then runs empty.
void PumpMessages();

}  // namespace zelko::platform
