// The idle hook of the headless desktop: raised by its message retrieval (window.cpp) when
// the queue runs empty, as the Win32 backend's message hook is.
#include "platform/idle.h"
#include "base/os/timer_queue.h"
#include "platform/headless/desktop.h"
#include "platform/messages.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {
IdleRoutine gRoutine = nullptr;
void* gContext = nullptr;
}  // namespace

void StartIdleHook(IdleRoutine routine, void* context) {
  gRoutine = routine;
  gContext = context;
}

void StopIdleHook() {
  gRoutine = nullptr;
  gContext = nullptr;
}

void PumpMessages() {
  // With a display: its events first, and last what the messages painted goes to the screen,
  // so a host's idle call that pumps the messages shows them too.
  headless::desktop::PumpDisplay();
  // One empty message makes sure something is taken, so the hook sees the queue run empty.
  PostWindowMessage(nullptr, WM_NULL, 0, 0);
  WindowMessage m;
  for (;;) {
    const MessageResult r = PeekWindowMessage(m, nullptr, 0, 0, PM_REMOVE);
    if (r == MessageResult::None) break;
    // The quit request belongs to the loop that owns the thread: hand it back.
    if (r == MessageResult::Quit) {
      PostQuit(static_cast<int32_t>(m.WParam));
      break;
    }
    TranslateWindowMessage(m);
    DispatchWindowMessage(m);
  }
  headless::desktop::PumpDisplay();
}

namespace headless::desktop {
void RaiseIdle() {
  if (gRoutine) gRoutine(gContext);
}
}  // namespace headless::desktop

}  // namespace zelko::platform
