#pragma once
// The control base keeps its culling areas in the window layer's region; these carry its
// rectangles across, both with exclusive right and bottom edges.
#include "platform/region.h"
#include "vcl/types.h"

namespace zelko::controls {

inline platform::Rect ToRegionRect(const vcl::TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
inline vcl::TRect FromRegionRect(const platform::Rect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

}  // namespace zelko::controls
