#include <windows.h>

#include "platform/fonts_folder.h"

namespace zelko::platform {
namespace {

std::optional<std::u16string>& Override() {
  static std::optional<std::u16string> folder;
  return folder;
}

}  // namespace

std::u16string SystemFontsFolder() {
  if (Override()) return *Override();
  wchar_t buffer[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::u16string folder(reinterpret_cast<const char16_t*>(buffer), length);
  if (folder.back() != u'\\') folder += u'\\';
  return folder + u"Fonts\\";
}

void OverrideSystemFontsFolder(std::optional<std::u16string> folder) { Override() = std::move(folder); }

}  // namespace zelko::platform
