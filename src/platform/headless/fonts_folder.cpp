#include <string>

namespace zelko::platform {

// No system font folder here; tests set one with OverrideSystemFontsFolder.
std::u16string NativeFontsFolder() { return {}; }

}  // namespace zelko::platform
