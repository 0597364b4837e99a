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
  // The area drawing may touch, in surface coordinates.
  Region Effective() const {
    Region r = Visible;
    if (HasClip) r.Intersect(Clip);
    return r;
  }
};

}  // namespace zelko::platform
