#include "platform/idle.h"
#include "platform/application.h"

namespace zelko::platform {

// No message loop here: tests call Application().Idle() themselves.
void StartIdleHook() {}
void StopIdleHook() {}

}  // namespace zelko::platform

namespace zelko::platform {

// The headless queue is always empty once looked at.
void PumpMessages() {
  if (Application().OnIdle) Application().Idle();
}

}  // namespace zelko::platform
