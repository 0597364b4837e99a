#include <string>

#include "base/os/modules.h"

namespace zelko::platform {

// No screen here: the message goes to the debugger output.
void ShowSystemMessageBox(const std::u16string& text, const std::u16string& caption) {
  DebugOutput(caption + u": " + text);
}

}  // namespace zelko::platform
