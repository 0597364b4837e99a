#include "platform/idle.h"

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
  if (gRoutine) gRoutine(gContext);
}

}  // namespace zelko::platform
