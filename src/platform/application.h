#pragma once
// The component library's application object: one per process, shared by every plug-in
// instance of the library. Events are fired only when assigned.
#include <exception>
#include <functional>
#include <string>

#include "base/abi.h"

namespace zelko::platform {

class TApplication {
 public:
  std::function<void()> OnIdle;
  std::function<void()> OnHint;
  std::function<void(const std::exception& error)> OnException;
  std::function<WindowHandle()> OnGetMainFormHandle;

  WindowHandle Handle = nullptr;
  bool MainFormOnTaskBar = false;

  const std::u16string& Hint() const { return HintText; }
  // Raises OnHint only when the text changes.
  void SetHint(const std::u16string& text);
  void* HintControl = nullptr;

  WindowHandle MainFormHandle() const { return OnGetMainFormHandle ? OnGetMainFormHandle() : nullptr; }
  // Last-chance handler: OnException when assigned, otherwise the debugger output.
  void HandleException(const std::exception& error);
  // Called by the backend when the interface thread has no more messages to handle.
  void Idle();

 private:
  std::u16string HintText;
};

TApplication& Application();

// The forms layer's own idle-time hint tracking, process-wide.
extern bool FormsIdleHintTracking;

}  // namespace zelko::platform
