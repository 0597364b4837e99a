#include <windows.h>

#include <string>

#include "platform/win32/wide_text.h"

namespace zelko::platform {

void ShowSystemMessageBox(const std::u16string& text, const std::u16string& caption) {
  // No owner window: the message may come while the plug-in starts, before any editor exists.
  MessageBoxW(nullptr, Wide(text), Wide(caption), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace zelko::platform
