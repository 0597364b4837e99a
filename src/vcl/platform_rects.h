#pragma once
// The component library's rectangles and the window layer's carry the same edges (right and
// bottom exclusive); the library keeps its own type so nothing above it names the platform's
// in its interfaces, and these two carry a rectangle across.
#include "platform/region.h"
#include "vcl/types.h"

namespace zelko::vcl {

inline platform::Rect ToPlatformRect(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
inline TRect FromPlatformRect(const platform::Rect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace zelko::vcl
