#pragma once
// Where the system keeps its font files.
#include <optional>
#include <string>

namespace zelko::platform {

// The system's fonts folder, ending in a separator; empty when unknown (always, headless,
// unless overridden).
std::u16string SystemFontsFolder();
// Replaces the answer of SystemFontsFolder (tests); nullopt restores the system's folder.
void OverrideSystemFontsFolder(std::optional<std::u16string> folder);

}  // namespace zelko::platform
