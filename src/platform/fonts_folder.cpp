/*
 * Answers where the system's fonts are: an override held in one shared slot wins whenever it is
 * set, even to an empty string; otherwise each call asks the backend.
 */
#include "platform/fonts_folder.h"
#include "base/os/module_end.h"

namespace zelko::platform {

// The backend's answer when nothing overrides it.
std::u16string NativeFontsFolder();

namespace {

std::optional<std::u16string>& Override() {
  static auto& folder = KeepToModuleUnload(new std::optional<std::u16string>);
  return folder;
}

}  // namespace

std::u16string SystemFontsFolder() { return Override() ? *Override() : NativeFontsFolder(); }

void OverrideSystemFontsFolder(std::optional<std::u16string> folder) { Override() = std::move(folder); }

}  // namespace zelko::platform
