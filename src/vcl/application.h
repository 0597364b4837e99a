#pragma once
// The component library's application object: one per process, shared by every plug-in
// instance of the library. It does not own the host's message loop; it hooks it for idle
// time. Events are fired only when assigned.
#include <exception>
#include <string>

#include "base/abi.h"
#include "vcl/component.h"
#include "vcl/events.h"
#include "vcl/types.h"

namespace zelko::vcl {

class TControl;

// A message taken from the interface thread's queue.
struct TMsg {
  WindowHandle Window = nullptr;
  uint32_t Message = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  uint32_t Time = 0;
  TPoint Pt;  // the cursor's screen position when it was queued
};

// What one step of a message loop did. Stalled: nothing waited and nothing ever can (only the
// headless desktop knows that), so a loop waiting for input would wait for ever.
enum class TLoopStep { Idle, Handled, Quit, Stalled };

class TApplication : public TComponent {
 public:
  // Done stays true unless the handler wants to be called again before the next message.
  TEvent<void(TObject* Sender, bool& Done)> OnIdle;
  TNotifyEvent OnHint;
  TEvent<void(const std::exception& error)> OnException;
  TEvent<WindowHandle()> OnGetMainFormHandle;
  // Sees every message that a loop of this library takes, before it is dispatched.
  TEvent<void(TMsg& Msg, bool& Handled)> OnMessage;
  // The help hook: asked to show the topic of a help context. No help program of its own is
  // started; without a handler the request goes nowhere.
  TEvent<void(int32_t Context)> OnHelp;
  void HelpContext(int32_t context);

  WindowHandle Handle = nullptr;
  bool MainFormOnTaskBar = false;

  const std::u16string& Hint() const { return HintText; }
  // Raises OnHint only when the text changes.
  void SetHint(const std::u16string& text);
  // The control whose hint is shown (null for none); it is cleared when the control goes.
  TControl* HintControl = nullptr;
  // Shows a hint of a control at once, without waiting for the hint tracking.
  void DirectHint(TControl* control, const std::u16string& hint);
  // The process's active window (the one with the keyboard), and restoring it.
  WindowHandle ActiveWindow() const;
  void SetActiveWindow(WindowHandle window);

  WindowHandle MainFormHandle() const { return OnGetMainFormHandle(); }

  // Last-chance handler: OnException when assigned, otherwise the debugger output. Never
  // throws, so it may be called from any guarded entry.
  void HandleException(const std::exception& error) noexcept;
  // One idle step (guarded); returns whether the idle work is done. With the forms layer's
  // hint tracking on, it also follows the control under the mouse.
  bool Idle() noexcept;

  // One step of a nested message loop (a popup menu's): takes the next message, or runs the
  // idle step and waits when there is none. OnMessage sees it first, then preview (when
  // assigned; true means handled); what neither handles is dispatched. A quit request is
  // handed back to the host's loop (posted again) and ends the nested loop: Quit.
  TLoopStep HandleMessage(const TEvent<bool(TMsg& Msg)>& preview = nullptr);
  // The exit code of the last quit request a nested loop handed back.
  int32_t QuitCode() const { return QuitCodeValue; }

  // Raises Idle whenever the host's message queue runs empty, from HookMessageLoop until
  // UnhookMessageLoop; hooking twice hooks once.
  void HookMessageLoop();
  void UnhookMessageLoop();
  bool MessageLoopHooked() const { return Hooked; }

 private:
  std::u16string HintText;
  bool Hooked = false;
  int32_t QuitCodeValue = 0;
};

TApplication& Application();

// The forms layer's own idle-time hint tracking, process-wide; the plug-in framework tracks
// hints itself and switches it off.
extern bool FormsIdleHintTracking;

}  // namespace zelko::vcl
