#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/console.h"

namespace zelko::platform {

void UseBinaryConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace zelko::platform
