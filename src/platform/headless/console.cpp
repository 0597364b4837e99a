#include "platform/console.h"

namespace zelko::platform {

void UseBinaryConsole() {}

}  // namespace zelko::platform
