#pragma once
// The headless "device context": either a section owning its pixels, or a window's view into
// the pixels of its top-level window with an origin and a visible area. Shared by the section
// transfers (gdi_surface.cpp) and the desktop (window.cpp).
#include <cstdint>
#include <vector>

#include "platform/region.h"

namespace zelko::platform {

struct TGdiSection {
  std::vector<uint8_t> Info;  // BITMAPINFO of an owned section
  std::vector<uint8_t> Pixels;
  // A window's device context: 32-bit top-down pixels of the top-level window.
  uint32_t* Surface = nullptr;
  int32_t SurfaceWidth = 0, SurfaceHeight = 0;
  Point Origin;    // where the device context's (0, 0) lies in the surface
  Region Visible;  // what may be drawn, surface coordinates
  Region Clip;     // a narrower clip set through SetDCClip, surface coordinates
  bool HasClip = false;
  void* Window = nullptr;

  bool IsWindowDC() const { return Surface != nullptr; }
  // Width (offset 4) or height (offset 8, negative when top-down) of an owned section.
  int32_t BitmapDimension(size_t offset) const {
    if (Info.size() < offset + 4) return 0;
    const int32_t v = static_cast<int32_t>(Info[offset] | (Info[offset + 1] << 8) | (Info[offset + 2] << 16) |
                                           (static_cast<uint32_t>(Info[offset + 3]) << 24));
    return v < 0 ? -v : v;
  }
  // The area drawing may touch, in surface coordinates.
  Region Effective() const {
    // A memory device context may draw on its whole bitmap, as the system's clip box says.
    Region r = IsWindowDC() ? Visible : Region(Rect{0, 0, BitmapDimension(4), BitmapDimension(8)});
    if (HasClip) r.Intersect(Clip);
    return r;
  }
};

}  // namespace zelko::platform
