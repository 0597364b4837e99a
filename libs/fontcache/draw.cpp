#include "draw.h"

#include <algorithm>

namespace fontcache {
namespace {

// x * a / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 128;
  return (t + (t >> 8)) >> 8;
}

struct Source {
  std::uint32_t R, G, B;
  int Opacity;
  // Premultiplied "source over" of the colour with coverage c (0..255) onto one pixel.
  void Blend(std::uint8_t* p, std::uint32_t c) const {
    const std::uint32_t a = std::min<std::uint32_t>(255, (c * static_cast<std::uint32_t>(Opacity) + 128) >> 8);
    if (!a) return;
    const std::uint32_t keep = 255 - a;
    p[0] = static_cast<std::uint8_t>(Mul255(B, a) + Mul255(p[0], keep));
    p[1] = static_cast<std::uint8_t>(Mul255(G, a) + Mul255(p[1], keep));
    p[2] = static_cast<std::uint8_t>(Mul255(R, a) + Mul255(p[2], keep));
    p[3] = static_cast<std::uint8_t>(a + Mul255(p[3], keep));
  }
};

// Coverage rows of a box placed at (x, y); null coverage means solid.
void Composite(const PixelArea& area, const Source& src, int x, int y, int w, int h, const std::uint8_t* coverage) {
  const int x0 = std::max(x, area.Clip.Left), x1 = std::min(x + w, area.Clip.Right);
  const int y0 = std::max(y, area.Clip.Top), y1 = std::min(y + h, area.Clip.Bottom);
  for (int py = y0; py < y1; ++py) {
    std::uint8_t* row = area.Pixels + area.Stride * py;
    const std::uint8_t* cov = coverage ? coverage + static_cast<std::size_t>(py - y) * w : nullptr;
    for (int px = x0; px < x1; ++px) src.Blend(row + 4 * px, cov ? cov[px - x] : 255);
  }
}

}  // namespace

void DrawLayout(const TextLayout& layout, const PixelArea& area, std::uint32_t color, int opacity) {
  if (opacity < 1 || area.Clip.Empty() || !area.Pixels) return;
  const Source src{color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF, std::min(opacity, 1024)};
  for (const PlacedGlyph& g : layout.Glyphs) {
    const GlyphBitmap& b = *g.Bitmap;
    Composite(area, src, g.X + b.Left, g.Y + b.Top, b.Width, b.Height, b.Coverage.data());
  }
  for (const PixelBox& u : layout.Underlines)
    Composite(area, src, u.Left, u.Top, u.Right - u.Left, u.Bottom - u.Top, nullptr);
}

}  // namespace fontcache
