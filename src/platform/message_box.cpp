#include "platform/message_box.h"
#include "base/os/module_end.h"

namespace zelko::platform {

// The backend's own box.
void ShowSystemMessageBox(const std::u16string& text, const std::u16string& caption);

namespace {

TMessageBoxHook& Hook() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static TMessageBoxHook& hook = KeepToModuleUnload(new TMessageBoxHook);
  return hook;
}

}  // namespace

void ShowMessageBox(const std::u16string& text, const std::u16string& caption) {
  if (Hook()) return Hook()(text, caption);
  ShowSystemMessageBox(text, caption);
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace zelko::platform
