#include "platform/application.h"

#include "base/os/modules.h"
#include "base/text.h"

namespace zelko::platform {

bool FormsIdleHintTracking = true;

TApplication& Application() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static TApplication& app = *new TApplication;
  return app;
}

void TApplication::SetHint(const std::u16string& text) {
  if (text == HintText) return;
  HintText = text;
  if (OnHint) OnHint();
}

void TApplication::HandleException(const std::exception& error) {
  if (OnException) {
    OnException(error);
    return;
  }
  DebugOutput(u"Unhandled exception: " + Utf8ToUtf16(error.what()));
}

void TApplication::Idle() {
  if (OnIdle) OnIdle();
}

}  // namespace zelko::platform
