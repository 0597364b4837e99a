#include "vcl/application.h"

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "base/text.h"
#include "platform/idle.h"
#include "platform/messages.h"
#include "vcl/guarded.h"
#include "vcl/win_control.h"
#include "vcl/window_calls.h"

namespace zelko::vcl {

bool FormsIdleHintTracking = true;

TApplication& Application() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static TApplication& app = platform::KeepToModuleUnload(new TApplication);
  return app;
}

void TApplication::SetHint(const std::u16string& text) {
  if (text == HintText) return;
  // Stored before the event, so a handler that reads Hint gets the new text, and one that sets the
  // same text again does not recurse.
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

void TApplication::HelpContext(int32_t context) { OnHelp(context); }

void TApplication::DirectHint(TControl* control, const std::u16string& hint) {
  // Set first, so that an OnHint handler already finds the control the text belongs to.
  HintControl = control;
  SetHint(hint);
}

WindowHandle TApplication::ActiveWindow() const { return window_calls::ActiveWindow(); }
void TApplication::SetActiveWindow(WindowHandle window) { window_calls::SetActiveWindow(window); }

bool TApplication::Idle() noexcept {
  bool done = true;
  Guarded([&] {
    // While a control holds the mouse, the hint stays as it is, whatever lies under the cursor.
    if (FormsIdleHintTracking && !CaptureControl()) {
      TControl* c = TWinControl::FindVCLWindow(window_calls::CursorPos(), true);
      HintControl = c;
      SetHint(c ? c->Hint : std::u16string());
    }
    OnIdle(this, done);
  });
  return done;
}

TLoopStep TApplication::HandleMessage(const TEvent<bool(TMsg& Msg)>& preview) {
  TMsg m;
  if (!window_calls::TakeMessage(m)) {
    // Waiting is tried only when the idle work is done. If a handler cleared Done, the step
    // returns at once and the next one can idle again.
    if (Idle() && !window_calls::WaitMessage()) return TLoopStep::Stalled;
    return TLoopStep::Idle;
  }
  if (m.Message == platform::WM_QUIT) {
    // The host's loop must see it too: it owns the thread's loop, not this library.
    QuitCodeValue = static_cast<int32_t>(m.WParam);
    window_calls::PostQuit(QuitCodeValue);
    return TLoopStep::Quit;
  }
  bool handled = false;
  Guarded([&] {
    OnMessage(m, handled);
    if (!handled && preview) handled = preview(m);
  });
  if (!handled) window_calls::DispatchMessage(m);
  return TLoopStep::Handled;
}

void TApplication::HookMessageLoop() {
  if (Hooked) return;
  Hooked = true;
  // The lambda captures nothing; the object reaches it as the context pointer.
  platform::StartIdleHook([](void* context) noexcept { static_cast<TApplication*>(context)->Idle(); }, this);
}

void TApplication::UnhookMessageLoop() {
  if (!Hooked) return;
  Hooked = false;
  platform::StopIdleHook();
}

}  // namespace zelko::vcl
