#pragma once
// Controls of the headless backend for tests: the in-memory registry, the debugger output and
// simulated hardware faults.
#include <string>
#include <vector>

#include "platform/faults.h"

namespace zelko::platform::headless {

// Empties the registry.
void ClearRegistry();
const std::vector<std::u16string>& DebugLines();
void ClearDebugLines();
// What the Win32 backend does for a real fault: the routine hears of it when its address lies
// in a watched module. Returns whether it did.
bool RaiseFault(const TFault& fault);

}  // namespace zelko::platform::headless
