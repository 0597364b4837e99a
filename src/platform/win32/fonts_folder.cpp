/*
 * Builds the path of the Fonts folder under the Windows directory, with a closing backslash; empty
 * when that directory cannot be obtained.
 */
#include <windows.h>

#include <string>

namespace zelko::platform {

std::u16string NativeFontsFolder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::u16string folder(reinterpret_cast<const char16_t*>(buffer), length);
  if (folder.back() != u'\\') folder += u'\\';
  return folder + u"Fonts\\";
}

}  // namespace zelko::platform
