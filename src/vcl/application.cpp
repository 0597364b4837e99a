#include "vcl/application.h"

#include "platform/idle.h"
#include "platform/modules.h"
#include "platform/text.h"
#include "vcl/guarded.h"

namespace zelko::vcl {

bool FormsIdleHintTracking = true;

TApplication& Application() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static TApplication& app = *new TApplication;
  return app;
}

void TApplication::SetHint(const std::u16string& text) {
  if (text == HintText) return;
  HintText = text;
  OnHint(this);
}

void TApplication::HandleException(const std::exception& error) noexcept {
  try {
    if (OnException) {
      OnException(error);
      return;
    }
    platform::DebugOutput(u"Unhandled exception: " + Utf8ToUtf16(error.what()));
  } catch (...) {
    // A failing reporter has nowhere left to report to.
  }
}

bool TApplication::Idle() noexcept {
  bool done = true;
  Guarded([&] { OnIdle(this, done); });
  return done;
}

void TApplication::HookMessageLoop() {
  if (Hooked) return;
  Hooked = true;
  platform::StartIdleHook([](void* context) { static_cast<TApplication*>(context)->Idle(); }, this);
}

void TApplication::UnhookMessageLoop() {
  if (!Hooked) return;
  Hooked = false;
  platform::StopIdleHook();
}

}  // namespace zelko::vcl
