/*
 * Checks that resizing an image in place gives the expected size, depth and pixels. The tests fill
 * small surfaces, scale them by a horizontal and a vertical factor and compare with values worked
 * out by hand. Flag 1 copies the nearest pixels, while the filtering modes mix neighbours.
 */
#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace zelko::graphics {
namespace {

using namespace testing;

TEST(Rescale, nearest_neighbour_repeats_and_drops_pixels) {
  TDIB d(2, 2, 32, true);
  Set32(d, 0, 0, 1), Set32(d, 1, 0, 2), Set32(d, 0, 1, 3), Set32(d, 1, 1, 4);
  d.Rescale(1, 2, 2);
  ASSERT_EQ(d.Width(), 4);
  ASSERT_EQ(d.Height(), 4);
  const uint32_t want[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At32(d, x, y), want[y][x]);
  d.Rescale(1, 0.5, 0.25);
  ASSERT_EQ(d.Width(), 2);
  ASSERT_EQ(d.Height(), 1);
  // One-bit images come out with 8 bits even when no filter is used.
  TDIB bits(8, 1, 1, true);
  bits.Rescale(1, 1.5, 1);
  EXPECT_EQ(bits.BitCount(), 8);
  EXPECT_EQ(bits.Width(), 12);
}

TEST(Rescale, factors_follow_the_rounded_size_unless_bit_2_is_set) {
  struct {
    int Flags;
    uint32_t Want[5];
  } cases[] = {{1, {0, 0, 1, 2, 2}}, {1 | 4, {0, 1, 1, 2, 2}}};
  // 3 x 1.5 = 4.5 gives 5 pixels. Sampling at pixel centres, the rounded size steps by 3/5, so x =
  // 1 reads 1.5 x 0.6 = 0.9, pixel 0. With the bit set the step is 1/1.5 and x = 1 reads pixel 1;
  // x = 4 would read 3 and is held at 2.
  for (auto c : cases) {
    TDIB d(3, 1, 32, true);
    for (int x = 0; x < 3; ++x) Set32(d, x, 0, uint32_t(x));
    d.Rescale(c.Flags, 1.5, 1);
    ASSERT_EQ(d.Width(), 5);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At32(d, x, 0), c.Want[x]) << c.Flags << ":" << x;
  }
}

TEST(Rescale, shrinking_averages_areas) {
  TDIB d(4, 1, 24, true);
  const uint8_t v[4] = {0, 100, 200, 201};
  for (int x = 0; x < 4; ++x) d.ScanLine(0)[x * 3] = v[x];
  d.Rescale(0, 0.5, 1);
  ASSERT_EQ(d.Width(), 2);
  EXPECT_EQ(d.GetColor(0, 0), 50u);
  EXPECT_EQ(d.GetColor(1, 0), 201u);  // 200.5 rounds up
}

TEST(Rescale, lanczos_keeps_flat_images_flat_and_borders_change_the_edges) {
  for (int flags : {0, 0x20000}) {
    TDIB d(5, 5, 32, true);
    Fill32(d, 0xFF808080);
    d.Rescale(flags, 1.6, 1.6);
    ASSERT_EQ(d.Width(), 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(At32(d, x, y), 0xFF808080u) << flags << ":" << x << "," << y;
  }
  TDIB zero(12, 12, 32, true);
  Fill32(zero, 0xFF808080);
  zero.Rescale(0x10000, 1.6, 1.6);  // constant zero border darkens the edge only
  ASSERT_EQ(zero.Width(), 19);
  // Near the corner the filter takes in zeros from the border; (9, 9) is too far inside to be
  // reached.
  EXPECT_LT(At32(zero, 0, 0) & 0xFF, 0x80u);
  EXPECT_EQ(At32(zero, 9, 9), 0xFF808080u);
}

TEST(Rescale, low_depths_become_rgb_for_filtering) {
  TDIB d(4, 4, 8, true);
  d.Rescale(2, 2, 2);
  EXPECT_EQ(d.BitCount(), 24);
  EXPECT_EQ(d.Width(), 8);
}

TEST(Rescale, frames_are_scaled_separately) {
  TDIBmp strip;
  strip.SetSize(6, 1, 32);
  // A negative count gives the frame width, here three frames of 2 pixels, so it has to scale as
  // well: −2 x 1.5 = −3.
  strip.OBCount = -2;
  for (int x = 0; x < 6; ++x) Set32(strip, x, 0, uint32_t(x / 2 + 1));
  strip.Rescale(1, 1.5, 1);
  ASSERT_EQ(strip.Width(), 9);
  EXPECT_EQ(strip.OBCount, -3);
  for (int x = 0; x < 9; ++x) EXPECT_EQ(At32(strip, x, 0), uint32_t(x / 3 + 1)) << x;
  TDIBmp thirds;  // 3 frames of width 3 given by count, a flat colour each
  thirds.SetSize(9, 2, 24);
  thirds.OBCount = 3;
  for (int x = 0; x < 9; ++x) thirds.ScanLine(0)[x * 3] = thirds.ScanLine(1)[x * 3] = uint8_t(x / 3 * 100);
  thirds.Rescale(2, 2, 2);
  ASSERT_EQ(thirds.Width(), 18);
  // Exact colours right up to the frame edges show that the filter does not mix neighbouring
  // frames.
  for (int x = 0; x < 18; ++x) EXPECT_EQ(thirds.GetColor(x, 1), uint32_t(x / 6 * 100)) << x;
}

TEST(SetPPI, scales_by_the_density_ratio) {
  TDIB d(10, 4, 32, true);
  d.SetPPI(192, 1);
  EXPECT_EQ(d.PPI, 192);
  EXPECT_EQ(d.Width(), 20);
  EXPECT_EQ(d.Height(), 8);
  // Same density again, so the factor is 1 and the size stays.
  d.SetPPI(192, 1);
  EXPECT_EQ(d.Width(), 20);
  d.SetPPI(50, 1);  // raised to 96
  EXPECT_EQ(d.PPI, 96);
  EXPECT_EQ(d.Width(), 10);
  TDIB low(10, 10, 32, true);
  low.PPI = 72;  // old densities below 96 count as 96
  // 144/96 x 10 = 15; taking 72 as it stands would give 20.
  low.SetPPI(144, 1);
  EXPECT_EQ(low.Width(), 15);
}

}  // namespace
}  // namespace zelko::graphics
