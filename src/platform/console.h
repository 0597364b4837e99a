#pragma once

namespace zelko::platform {

// Standard output and error write bytes as given ("\n" stays one byte on every platform),
// so the host's output is the same in both builds.
void UseBinaryConsole();

// Whether standard error is shown to someone (a terminal or console), not a file or pipe.
bool StandardErrorIsTerminal();

}  // namespace zelko::platform
