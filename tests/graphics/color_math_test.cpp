/*
 * Pins the integer and floating-point colour helpers to worked values. Packed colours are treated
 * as four bytes in one word, so many cases check that a channel neither carries into its neighbour
 * nor disturbs the top byte. The later tests compare tables and approximations with the standard
 * library within stated tolerances.
 */
#include "graphics/color_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelko::graphics {
namespace {

TEST(ColorToPixel, swaps_red_and_blue_and_keeps_or_sets_the_top_byte) {
  EXPECT_EQ(ColorToPixel(0x12345678u), 0x12785634u);
  EXPECT_EQ(ColorToOpaquePixel(0x00345678u), 0xFF785634u);
}

// In the second case 0x10 and 0x20 fall below zero when 0x25 is taken off and stop at 0, while
// 0x30 leaves 0x0B; no borrow reaches 0xAB.
TEST(ShiftColor, each_channel_saturates_separately_and_the_top_byte_stays) {
  struct Case {
    uint32_t Color;
    int Delta;
    uint32_t Expected;
  } cases[] = {
      {0x00FF8000u, 200, 0x00FFFFC8u},  // B 0, G 128, R 255 -> B 200, G 255, R 255
      {0xAB102030u, -0x25, 0xAB00000Bu},
      {0x7F010203u, 0, 0x7F010203u},
  };
  for (const Case& c : cases) EXPECT_EQ(ShiftColor(c.Color, c.Delta), c.Expected) << c.Delta;
}

TEST(MixColors, full_weight_gives_the_first_and_none_the_second) {
  const uint32_t a = 0xFF102030u, b = 0x00F0E0D0u;
  // Weights run from 0 to 256, not 255, so the shift by 8 returns either end exactly.
  EXPECT_EQ(MixColors(a, b, 256), a);
  EXPECT_EQ(MixColors(a, b, 0), b);
  // b + ((a - b) x 128) >> 8 with an arithmetic shift.
  EXPECT_EQ(MixColors(a, b, 128), 0x7F808080u);
}

TEST(ScaleColor, multiplies_all_four_bytes) {
  // Each byte is multiplied and shifted right by 8, which rounds down: 255 x 128 / 256 = 127.5
  // becomes 0x7F.
  EXPECT_EQ(ScaleColor(0xFF804020u, 128), 0x7F402010u);
  EXPECT_EQ(ScaleColor(0xFF804020u, 256), 0xFF804020u);
  EXPECT_EQ(ScaleColor(0xFF804020u, 0), 0u);
}

TEST(ContrastPair, shifts_by_the_weighted_luma_of_the_vcl_colour) {
  // Red 100 (the low byte): luma = 40 x 100 x 19595 / 2^24 = 4.67, rounded 5.
  const TContrastPair pair = ContrastPair(0x00000064u, 40.0f);
  EXPECT_NEAR(pair.Luma, 4.672f, 0.001f);
  // Taking 5 from the empty green and blue stops at 0, whereas the lighter colour gains 5 in all
  // three channels.
  EXPECT_EQ(pair.Darker, 0x0000005Fu);
  EXPECT_EQ(pair.Lighter, 0x00050569u);
  // The third argument weights the lighter side alone: 80 gives a luma of 9.34, rounded 9, so 0x64
  // becomes 0x6D.
  const TContrastPair two = ContrastPair(0x00000064u, 40.0f, 80.0f);
  EXPECT_EQ(two.Darker, 0x0000005Fu);
  EXPECT_EQ(two.Lighter, 0x0009096Du);
}

TEST(DarkenBelow, brings_the_luma_down_to_the_lower_target_and_is_opaque) {
  // Zeros in the last two arguments leave both lumas unreduced, so 200 comes down to the
  // reference's 100.
  EXPECT_EQ(DarkenBelow(0x00C8C8C8u, 0x00646464u, 0, 0), 0xFF646464u);
  // Its own reduced luma is lower: 200 x 128 / 256 = 100 against the reference's 150.
  EXPECT_EQ(DarkenBelow(0x00C8C8C8u, 0x00969696u, 128, 0), 0xFF646464u);
  // Already darker than both targets: unchanged apart from the top byte.
  EXPECT_EQ(DarkenBelow(0x00202020u, 0x00FFFFFFu, 0, 0), 0xFF202020u);
}

TEST(HSL, conversions_match_known_colours_and_round_trip) {
  const THSL red = RGBToHSL(1, 0, 0);
  EXPECT_FLOAT_EQ(red.H, 0);
  EXPECT_FLOAT_EQ(red.S, 1);
  EXPECT_FLOAT_EQ(red.L, 0.5f);
  const THSL blue = RGBToHSL(0, 0, 1);
  // Hue is a fraction of the full circle, so blue at 240 degrees is 2/3.
  EXPECT_NEAR(blue.H, 2.0f / 3, 1e-6f);
  // The grey has no saturation, so its hue carries no information; it must still come back
  // unchanged.
  const float colours[][3] = {{0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.5f}, {0.3f, 0.3f, 0.3f}, {1, 1, 0}};
  for (const auto& c : colours) {
    const THSL hsl = RGBToHSL(c[0], c[1], c[2]);
    const TRGBF back = HSLToRGB(hsl.H, hsl.S, hsl.L);
    EXPECT_NEAR(back.R, c[0], 1e-5f);
    EXPECT_NEAR(back.G, c[1], 1e-5f);
    EXPECT_NEAR(back.B, c[2], 1e-5f);
  }
}

TEST(IntegerHelpers, range_muldiv_divmod_and_rectangles) {
  EXPECT_EQ(EnsureRange(5, 0, 3), 3);
  EXPECT_EQ(EnsureRange(-5, 0, 3), 0);
  // 7.5 rounds away from zero, on the negative side too.
  EXPECT_EQ(MulDiv(10, 3, 4), 8);
  EXPECT_EQ(MulDiv(-10, 3, 4), -8);
  EXPECT_EQ(MulDiv(1 << 30, 8, 16), 1 << 29);  // the product needs 64 bits
  EXPECT_EQ(MulDiv(1, 2, 0), -1);
  int q = 0, r = 0;
  DivMod(-7, 2, q, r);
  // Division truncates toward zero and the remainder takes the sign of the dividend: -7 = -3 x 2 -
  // 1.
  EXPECT_EQ(q, -3);
  EXPECT_EQ(r, -1);
  EXPECT_EQ(MinF(2, 1), 1);
  EXPECT_EQ(Min3F(3, 1, 2), 1);
  EXPECT_EQ(Max3F(1, 3, 2), 3);
  TRect rect{1, 2, 5, 6};
  OffsetRect(rect, 1, -1);
  EXPECT_EQ(rect, (TRect{2, 1, 6, 5}));
  // Grows by 1 on the left and right and by 2 at the top and bottom.
  InflateRect(rect, 1, 2);
  EXPECT_EQ(rect, (TRect{1, -1, 7, 7}));
  TRect out;
  EXPECT_TRUE(RectsIntersect(rect, {5, 5, 9, 9}, out));
  EXPECT_EQ(out, (TRect{5, 5, 7, 7}));
  // The left edge 8 lies beyond the right edge 7.
  EXPECT_FALSE(RectsIntersect(rect, {8, 0, 9, 9}, out));
}

TEST(GammaTables, follow_their_powers) {
  // The tables have 257 entries so that index 256 can stand for exactly 1.
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(GammaTable(t)[0], 0);
    EXPECT_EQ(GammaTable(t)[256], 256);
  }
  for (int j = 0; j <= 256; ++j) EXPECT_EQ(GammaTable(0)[j], j);
  EXPECT_EQ(GammaTable(3)[64], 128);   // 256 x (1/4)^(1/2)
  EXPECT_EQ(GammaTable(2)[32], 64);    // 256 x (1/8)^(2/3)
  EXPECT_EQ(GammaTable(1)[128], 144);  // 256 x (1/2)^(5/6) = 143.7
  EXPECT_FLOAT_EQ(Gamma14Table()[255], 255.0f);
  EXPECT_NEAR(Gamma14Table()[128], 255 * std::pow(128 / 255.0, 1.4), 1e-3);
}

TEST(DeterministicMath, stays_close_to_the_library_functions) {
  // Exponentials are compared by ratio, because an absolute tolerance would mean little across a
  // range from 2^-20 to 2^20.
  for (double x = -20; x <= 20; x += 0.37) EXPECT_NEAR(DetExp2(x) / std::exp2(x), 1, 1e-14);
  for (double x = 1e-6; x < 1e6; x *= 3.7) EXPECT_NEAR(DetLog2(x), std::log2(x), 1e-12);
  for (float x = -10; x <= 10; x += 0.11f) EXPECT_NEAR(FastExp2(x) / std::exp2(x), 1, 2e-5);
  for (float x = -50; x <= 50; x += 0.013f) EXPECT_NEAR(AtanF(x), std::atan(x), 2e-5);
}

}  // namespace
}  // namespace zelko::graphics
