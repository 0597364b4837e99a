#include "platform/message_box.h"

#include "platform/modules.h"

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
  DebugOutput(caption + u": " + text);
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

}  // namespace zelko::platform
