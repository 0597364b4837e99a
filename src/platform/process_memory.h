#pragma once
#include <cstdint>

namespace zelko::platform {

// The most memory this process has held resident at once so far, in bytes (0 when unknown).
uint64_t PeakResidentBytes();

}  // namespace zelko::platform
