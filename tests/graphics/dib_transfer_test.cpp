/*
 * Moves pixels between tiny images by plain copy, by a blend with a signed strength, and by a
 * blend that picks its rule from the pixel depths. The tests write exact values, transfer a
 * rectangle and compare results to the bit, so the rounding is held fixed too. Several tests go on
 * using one target after a transfer, so the refills and resets between steps matter.
 */
#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace zelko::graphics {
namespace {

using namespace testing;

TEST(CopyTo, rgb_into_32_bits_comes_out_opaque_and_back_drops_alpha) {
  TDIB rgb(2, 1, 24, true);
  rgb.ScanLine(0)[0] = 1, rgb.ScanLine(0)[1] = 2, rgb.ScanLine(0)[2] = 3;
  TDIB argb(2, 1, 32, true);
  Fill32(argb, 0);
  rgb.CopyTo(argb, 0, 0, rgb.FullRect());
  EXPECT_EQ(At32(argb, 0, 0), 0xFF030201u);
  EXPECT_EQ(At32(argb, 1, 0), 0xFF000000u);
  Set32(argb, 1, 0, 0x80665544);
  argb.CopyTo(rgb, 0, 0, argb.FullRect());
  EXPECT_EQ(rgb.GetColor(1, 0), 0x665544u);
}

TEST(CopyTo, target_clip_moves_the_source_rectangle) {
  TDIB src(4, 4, 32, true);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Set32(src, x, y, uint32_t(y * 10 + x));
  TDIB dst(4, 4, 32, true);
  Fill32(dst, 0xEEEEEEEE);
  dst.SetClipRect({1, 1, 3, 3}, 0);
  src.CopyTo(dst, 0, 0, src.FullRect());
  EXPECT_EQ(At32(dst, 0, 0), 0xEEEEEEEEu);
  EXPECT_EQ(At32(dst, 1, 1), 11u);
  EXPECT_EQ(At32(dst, 2, 2), 22u);
  EXPECT_EQ(At32(dst, 3, 3), 0xEEEEEEEEu);
  // Source beyond its own image is clipped too, and the target point moves along.
  dst.ResetClip();
  Fill32(dst, 0xEEEEEEEE);
  // The 3 x 3 source loses its first row and column, so source (0, 0) lands on (1, 1) and source
  // (1, 1), holding 11, on (2, 2).
  src.CopyTo(dst, 0, 0, {-1, -1, 2, 2});
  EXPECT_EQ(At32(dst, 0, 0), 0xEEEEEEEEu);
  EXPECT_EQ(At32(dst, 1, 1), 0u);
  EXPECT_EQ(At32(dst, 2, 2), 11u);
  EXPECT_EQ(At32(dst, 3, 3), 0xEEEEEEEEu);
  // Origins on both sides.
  Fill32(dst, 0xEEEEEEEE);
  // The refill comes before the origins move because Fill32 counts from 0 and would then run past
  // the image edge.
  src.MoveOrigin(1, 1, 0);
  dst.MoveOrigin(2, 2, 0);
  src.CopyTo(dst, -1, -1, {0, 0, 1, 1});
  EXPECT_EQ(At32(dst, -1, -1), 11u);  // dst image pixel (1, 1)
}

TEST(CopyTo, overlapping_copy_within_one_image_moves_rows_intact) {
  TDIB d(1, 4, 32, true);
  for (int y = 0; y < 4; ++y) Set32(d, 0, y, uint32_t(y + 1));
  // Moving rows in ascending order would smear the first value into 1, 1, 1, 1, so the last row
  // has to go first. The copy back up needs the opposite order, or 3 would fill the column.
  d.CopyTo(d, 0, 1, {0, 0, 1, 3});
  const uint32_t down[4] = {1, 1, 2, 3};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(At32(d, 0, y), down[y]);
  d.CopyTo(d, 0, 0, {0, 1, 1, 4});
  const uint32_t up[4] = {1, 2, 3, 3};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(At32(d, 0, y), up[y]);
}

TEST(CopyTo, indexed_source_goes_through_its_colour_table) {
  TDIB pal(2, 1, 8, true);
  TRGBQuad colors[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  pal.SetColorTable(colors, 2);
  pal.ScanLine(0)[1] = 1;
  TDIB argb(2, 1, 32, true);
  pal.CopyTo(argb, 0, 0, pal.FullRect());
  EXPECT_EQ(At32(argb, 0, 0), 0xFF030201u);
  EXPECT_EQ(At32(argb, 1, 0), 0xFF060504u);
  TDIB bits(16, 1, 1, true), other(16, 1, 1, true);
  bits.ScanLine(0)[0] = 0xA5;
  // The byte lands across a byte edge: its high half A becomes the low half of byte 0, its 5 the
  // high half of byte 1.
  bits.CopyTo(other, 4, 0, {0, 0, 8, 1});
  EXPECT_EQ(other.ScanLine(0)[0], 0x0A);
  EXPECT_EQ(other.ScanLine(0)[1], 0x50);
}

TEST(BlendTo, fully_transparent_source_leaves_every_byte_value) {
  TDIB src(256, 1, 32, true), dst(256, 1, 32, true);
  Fill32(src, 0);
  for (int v = 0; v < 256; ++v) Set32(dst, v, 0, uint32_t(v) * 0x01010101u);
  src.BlendTo(dst, 0, 0, src.FullRect(), 256);
  for (int v = 0; v < 256; ++v) EXPECT_EQ(At32(dst, v, 0), uint32_t(v) * 0x01010101u);
}

TEST(BlendTo, alpha_cases) {
  struct {
    int Alpha;
    uint32_t Src, Dst, Want;
  } cases[] = {
      {256, 0xFF102030, 0x80808080, 0xFF102030},  // opaque source replaces
      {256, 0x80400000, 0xFF0000FF, 0xFF40007F},  // premultiplied over
      {300, 0x80400000, 0xFF0000FF, 0xFF40007F},
      {256, 0x80FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},  // saturates
      {128, 0xFF804020, 0x00000000, 0x7F402010},
      {128, 0xFF000000, 0xFF0000FF, 0xFF000080},  // scaled source: A 127, keep 128
      {-128, 0x00FF0000, 0xFF0000FF, 0x7F7F007F},  // cross-fade ignores source alpha
      {-256, 0x12345678, 0xFFFFFFFF, 0x12345678},
      {0, 0xFFFFFFFF, 0x00000000, 0x00000000},
  };
  // The wanted values fit a target weight of 256 - A, cut down to whole numbers. Source alpha 0x80
  // leaves 255 x 128 / 256 = 127 of the blue; at strength 128, alpha 255 scales to 127 and leaves
  // 255 x 129 / 256 = 128.
  for (auto c : cases) {
    SCOPED_TRACE(c.Alpha);
    TDIB src(1, 1, 32, true), dst(1, 1, 32, true);
    Set32(src, 0, 0, c.Src);
    Set32(dst, 0, 0, c.Dst);
    src.BlendTo(dst, 0, 0, src.FullRect(), c.Alpha);
    EXPECT_EQ(At32(dst, 0, 0), c.Want);
  }
}

TEST(AlphaBlendTo, same_depth_cross_fades_and_mixed_depths_use_source_alpha) {
  TDIB src(1, 1, 32, true), dst(1, 1, 32, true);
  Set32(src, 0, 0, 0x00FF0000);
  Set32(dst, 0, 0, 0xFF0000FF);
  src.AlphaBlendTo(dst, 0, 0, src.FullRect(), 51);  // a = 0.2, source alpha ignored
  EXPECT_EQ(At32(dst, 0, 0), 0xCC3300CCu);
  Set32(dst, 0, 0, 0xFF0000FF);
  src.AlphaBlendTo(dst, 0, 0, src.FullRect(), 0);
  EXPECT_EQ(At32(dst, 0, 0), 0xFF0000FFu);
  src.AlphaBlendTo(dst, 0, 0, src.FullRect(), 1000);  // at most 255: a copy
  EXPECT_EQ(At32(dst, 0, 0), 0x00FF0000u);
  TDIB rgb(1, 1, 24, true);
  rgb.ScanLine(0)[0] = 200;
  Set32(src, 0, 0, 0x00000000);  // transparent over RGB: unchanged
  src.AlphaBlendTo(rgb, 0, 0, src.FullRect(), 255);
  EXPECT_EQ(rgb.GetColor(0, 0), 200u);
  // Blue 0x40 is added as it stands, while the 200 kept by the step before drops to about 100.
  Set32(src, 0, 0, 0x80000040);  // half-covered premultiplied blue
  src.AlphaBlendTo(rgb, 0, 0, src.FullRect(), 255);
  EXPECT_EQ(rgb.GetColor(0, 0), 0x40u + 100u);
}

}  // namespace
}  // namespace zelko::graphics
