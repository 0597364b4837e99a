// The row kernels of Premultiply and BlendTo against their formulas, over every byte value.
#include <gtest/gtest.h>

#include "graphics/dib.h"

namespace zelko::graphics {
namespace {

// One 256 x 256 image holds all 65536 pairs of channel value and alpha. Green carries 255 - c, so
// a kernel that mixes up green with its neighbours shows wherever the two values differ.
TEST(PremultiplyRows, every_channel_and_alpha_pair_follows_the_formula) {
  TDIB dib(256, 256, 32, true);  // column: channel value, row: alpha
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c)
      dib.Pixel32(c, a) = uint32_t(a) << 24 | uint32_t(c) << 16 | uint32_t(255 - c) << 8 | uint32_t(c);
  dib.Premultiply(dib.FullRect());
  for (int a = 0; a < 256; ++a)
    for (int c = 0; c < 256; ++c) {
      const uint32_t v = dib.Pixel32(c, a);
      ASSERT_EQ(v >> 24, uint32_t(a));
      // Adding 127 before the division rounds to nearest: c = 3, a = 128 gives (384 + 127) / 255 =
      // 2, where plain truncation gives 1.
      ASSERT_EQ((v >> 16) & 0xFF, uint32_t((c * a + 127) / 255)) << c << " " << a;
      ASSERT_EQ((v >> 8) & 0xFF, uint32_t(((255 - c) * a + 127) / 255)) << c << " " << a;
      ASSERT_EQ(v & 0xFF, uint32_t((c * a + 127) / 255)) << c << " " << a;
    }
}

TEST(BlendRows, source_over_with_and_without_scaling_follows_the_formula) {
  // Row: source alpha; column: target byte. Source channels are at most their alpha.
  TDIB src(256, 256, 32, true), dst(256, 256, 32, true);
  for (int a = 0; a < 256; ++a)
    for (int d = 0; d < 256; ++d) {
      const uint32_t s = uint32_t(d * a / 255);
      src.Pixel32(d, a) = uint32_t(a) << 24 | s << 16 | uint32_t(a / 2) << 8 | s;
    }
  // 256 leaves the source unscaled and 200 scales it. At 1 every channel becomes 0, and the target
  // must come through unchanged.
  for (int alpha : {256, 200, 1}) {
    // Refilled for each alpha, since BlendTo writes its result into dst.
    for (int a = 0; a < 256; ++a)
      for (int d = 0; d < 256; ++d) dst.Pixel32(d, a) = uint32_t(d) * 0x01010101u;
    src.BlendTo(dst, 0, 0, src.FullRect(), alpha);
    for (int a = 0; a < 256; ++a)
      for (int d = 0; d < 256; ++d) {
        const uint32_t sp = src.Pixel32(d, a), dp = dst.Pixel32(d, a);
        int s[4];
        for (int c = 0; c < 4; ++c) {
          s[c] = int((sp >> (8 * c)) & 0xFF);
          if (alpha < 256) s[c] = (s[c] * alpha) >> 8;
        }
        for (int c = 0; c < 4; ++c) {
          // The d + 1 makes a source alpha of 0 keep the target exactly: (101 * 255) >> 8 is 100
          // for d = 100.
          int expected = s[c] + (((d + 1) * (255 - s[3])) >> 8);
          if (expected > 255) expected = 255;
          ASSERT_EQ(int((dp >> (8 * c)) & 0xFF), expected) << alpha << " " << a << " " << d << " " << c;
        }
      }
  }
}

}  // namespace
}  // namespace zelko::graphics
