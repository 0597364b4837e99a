/*
 * Reports whether standard error is a terminal; selecting binary mode does nothing here.
 */
#include <unistd.h>

#include "platform/console.h"

namespace zelko::platform {

void UseBinaryConsole() {}

bool StandardErrorIsTerminal() { return ::isatty(2) == 1; }

}  // namespace zelko::platform
