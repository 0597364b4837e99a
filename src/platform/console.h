#pragma once

namespace zelko::platform {

// Standard output and error write bytes as given ("\n" stays one byte on every platform),
// so the host's output is the same in both builds.
void UseBinaryConsole();

}  // namespace zelko::platform
