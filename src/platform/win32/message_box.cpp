#include <windows.h>

#include <string>

namespace zelko::platform {

void ShowSystemMessageBox(const std::u16string& text, const std::u16string& caption) {
  // No owner window: the message may come while the plug-in starts, before any editor exists.
  MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
              reinterpret_cast<const wchar_t*>(caption.c_str()), MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

}  // namespace zelko::platform
