/*
 * Splits a path after its last slash or backslash; the folder keeps that separator, so folder plus
 * file name gives the input back.
 */
#include "base/os/modules.h"

namespace zelko::platform {

static bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::u16string FolderOf(const std::u16string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return path.substr(0, i);
  return {};
}

std::u16string FileNameOf(const std::u16string& path) { return path.substr(FolderOf(path).size()); }

}  // namespace zelko::platform
