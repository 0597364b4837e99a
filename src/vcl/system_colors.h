#pragma once
// System colours (a TColor whose top byte is 0xFF) as fixed values of the platform's default
// light scheme, so painting never depends on the desktop's theme.
#include <cstdint>

#include "vcl/types.h"

namespace zelko::vcl {

// A plain colour 0x00BBGGRR: system colours from the scheme's table (black for an index it does
// not hold), other colours without their top byte.
uint32_t ColorToRGB(TColor color);

}  // namespace zelko::vcl
