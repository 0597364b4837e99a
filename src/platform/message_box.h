#pragma once
// A modal message box with an OK button, for failures the user has to be told about.
#include <functional>
#include <string>

namespace zelko::platform {

void ShowMessageBox(const std::u16string& text, const std::u16string& caption);

// When set, receives the message instead of the system's box, so tests never block on one.
// The headless backend without a hook writes the message to the debugger output.
using TMessageBoxHook = std::function<void(const std::u16string& text, const std::u16string& caption)>;
void SetMessageBoxHook(TMessageBoxHook hook);

}  // namespace zelko::platform
