// The elliptical glow: a soft shadow or light whose strength falls off from its centre.
#include <algorithm>
#include <cmath>

#include "graphics/primitive_support.h"
#include "graphics/primitives.h"

namespace zelko::graphics {

void EllipticGlow(TDIB& dib, uint32_t color, float cx, float cy, float rx, float scaleY, float strength, float shape,
                  float opacity) {
  const float ry = rx * scaleY, power = strength * shape;
  if (!(rx > 0) || !(ry > 0) || !(opacity > 0) || !(power > 0) || !detail::InRange(cx, cy, rx, ry, power)) return;
  TRect box{static_cast<int>(std::floor(cx - rx)), static_cast<int>(std::floor(cy - ry)),
            static_cast<int>(std::ceil(cx + rx)) + 1, static_cast<int>(std::ceil(cy + ry)) + 1};
  if (!detail::ClipBox(dib, box)) return;
  const float invRx = 1 / rx, invRy = 1 / ry, scale = std::min(opacity, 1.0f) * 256;
  WithPixelWriter(dib, color, [&](const auto& w) {
    for (int y = box.Top; y < box.Bottom; ++y) {
      const float v = (static_cast<float>(y) - cy) * invRy;
      const float v2 = v * v;
      if (!(v2 < 1)) continue;
      uint8_t* p = dib.PixelPtr(box.Left, y);
      const int bpp = dib.BitCount() / 8;
      for (int x = box.Left; x < box.Right; ++x, p += bpp) {
        const float u = (static_cast<float>(x) - cx) * invRx;
        const float d2 = u * u + v2;
        if (!(d2 < 1)) continue;
        const float rest = 1 - std::sqrt(d2);
        // The power in the library's own exponent and logarithm, so both builds agree.
        const float level = FastExp2(power * static_cast<float>(DetLog2(rest)));
        Cover(w, p, detail::RoundI(level * scale));
      }
    }
  });
}

}  // namespace zelko::graphics
