#pragma once
#include <cstdint>

namespace zelko::platform {

// Processor time this process has used so far (user and kernel), in milliseconds.
double ProcessCpuMilliseconds();

}  // namespace zelko::platform
