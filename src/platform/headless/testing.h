#pragma once
// Controls of the headless backend for tests: the in-memory registry and the debugger output.
#include <string>
#include <vector>

namespace zelko::platform::headless {

// Empties the registry.
void ClearRegistry();
const std::vector<std::u16string>& DebugLines();
void ClearDebugLines();

}  // namespace zelko::platform::headless
