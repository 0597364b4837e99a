#pragma once
// The idle hook: a routine raised whenever the interface thread's queue runs empty, in the
// host's own message loop or in ours. It takes a routine and a context, like CreateQueueTimer,
// so the platform never calls up into the layers above.
namespace zelko::platform {

// Must not throw: it runs inside the platform's message retrieval.
using IdleRoutine = void (*)(void* context) noexcept;

// Raised after a message is taken from the queue (GetWindowMessage, PeekWindowMessage with
// PM_REMOVE, or the host's loop) when nothing else waits. One hook per process: starting it
// again replaces the routine. Stop it before the code of the routine is unloaded.
void StartIdleHook(IdleRoutine routine, void* context);
void StopIdleHook();

// Handles every message waiting for the calling thread, as a host's message loop would; the
// queue then runs empty and the idle hook is raised. With a presenter (presenter.h) it also
// takes the display's events first and shows what was painted last.
void PumpMessages();

}  // namespace zelko::platform
