// The surface itself: blending at several opacities and rescaling with each filter.
#include <cmath>
#include <memory>

#include "gallery.h"

namespace gallery {
namespace {

using zelko::graphics::TDIB;

// A premultiplied test card: colour ramps, with alpha falling off to the right.
std::unique_ptr<TDIB> TestCard(int size) {
  auto card = std::make_unique<TDIB>(size, size, 32, true);
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(card->ScanLine(y));
    for (int x = 0; x < size; ++x) {
      const uint32_t a = 255 - 200 * x / size;
      const uint32_t r = 255 * y / size * a / 255, g = ((x ^ y) & 8 ? 220u : 60u) * a / 255, b = 180 * a / 255;
      row[x] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return card;
}

void Draw(TDIB& dib, double scale) {
  const int size = static_cast<int>(std::lround(48 * scale)), gap = static_cast<int>(std::lround(8 * scale));
  const auto card = TestCard(size);
  int x = gap;
  for (int alpha : {256, 192, 128, 64}) {
    card->BlendTo(dib, x, gap, card->FullRect(), alpha);
    x += size + gap;
  }
  x = gap;
  // Nearest neighbour and Lanczos up by 2, area averaging down by 2.
  struct Variant {
    int Flags, Source;
    double Factor;
  };
  for (const Variant& v : {Variant{1, size / 2, 2.0}, Variant{0, size / 2, 2.0}, Variant{0, size * 2, 0.5}}) {
    const auto scaled = TestCard(v.Source);
    scaled->Rescale(v.Flags, v.Factor, v.Factor);
    scaled->BlendTo(dib, x, 2 * gap + size, scaled->FullRect(), 256);
    x += size + gap;
  }
}

const RegisterSheet kSheet({"surface", 232, 128, Draw});

}  // namespace
}  // namespace gallery
