#pragma once
// The component library's application object: one per process, shared by every plug-in
// instance of the library. It does not own the host's message loop; it hooks it for idle
// time. Events are fired only when assigned.
#include <exception>
#include <string>

#include "platform/abi.h"
#include "vcl/component.h"
#include "vcl/events.h"

namespace zelko::vcl {

class TControl;

class TApplication : public TComponent {
 public:
  // Done stays true unless the handler wants to be called again before the next message.
  TEvent<void(TObject* Sender, bool& Done)> OnIdle;
  TNotifyEvent OnHint;
  TEvent<void(const std::exception& error)> OnException;
  TEvent<WindowHandle()> OnGetMainFormHandle;

  WindowHandle Handle = nullptr;
  bool MainFormOnTaskBar = false;

  const std::u16string& Hint() const { return HintText; }
  // Raises OnHint only when the text changes.
  void SetHint(const std::u16string& text);
  // The control whose hint is shown (null for none); its owner clears it when it goes.
  TControl* HintControl = nullptr;

  WindowHandle MainFormHandle() const { return OnGetMainFormHandle(); }

  // Last-chance handler: OnException when assigned, otherwise the debugger output. Never
  // throws, so it may be called from any guarded entry.
  void HandleException(const std::exception& error) noexcept;
  // One idle step (guarded); returns whether the idle work is done.
  bool Idle() noexcept;

  // Raises Idle whenever the host's message queue runs empty, from HookMessageLoop until
  // UnhookMessageLoop; hooking twice hooks once.
  void HookMessageLoop();
  void UnhookMessageLoop();
  bool MessageLoopHooked() const { return Hooked; }

 private:
  std::u16string HintText;
  bool Hooked = false;
};

TApplication& Application();

// The forms layer's own idle-time hint tracking, process-wide; the plug-in framework tracks
// hints itself and switches it off.
extern bool FormsIdleHintTracking;

}  // namespace zelko::vcl
