#include <windows.h>

#include "platform/message_box.h"

namespace zelko::platform {
namespace {

TMessageBoxHook& Hook() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static TMessageBoxHook& hook = *new TMessageBoxHook;
  return hook;
}

}  // namespace

void ShowMessageBox(const std::u16string& text, const std::u16string& caption) {
  if (Hook()) return Hook()(text, caption);
  // No owner window: the message may come while the plug-in starts, before any editor exists.
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
              reinterpret_cast<const wchar_t*>(caption.c_str()), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace zelko::platform
