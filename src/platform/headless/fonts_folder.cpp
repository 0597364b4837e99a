#include "platform/fonts_folder.h"

namespace zelko::platform {
namespace {

std::optional<std::u16string>& Override() {
  static std::optional<std::u16string> folder;
  return folder;
}

}  // namespace

std::u16string SystemFontsFolder() { return Override().value_or(std::u16string()); }

void OverrideSystemFontsFolder(std::optional<std::u16string> folder) { Override() = std::move(folder); }

}  // namespace zelko::platform
