/*
 * Draws shapes on small TDIB surfaces and compares the pixels with hand-worked values, with the
 * same picture composed from simpler calls, or with a reference formula in double precision.
 * Coverage runs from 0 to 256, and blending white over black leaves (255 x coverage) >> 8, which
 * is why 0x7F stands for half throughout. A shared list of named shapes feeds the tests of
 * clipping, of opacity and of the final hash, so a shape added there is checked by them together.
 * Surfaces are filled by direct byte writes before drawing, so the setup does not depend on the
 * routines under test.
 */
#include "graphics/primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/color_math.h"
#include "graphics/pixel_modes.h"

namespace zelko::graphics {
namespace {

// Reads through the surface's pixel entry table, so one helper serves both depths; a 24-bit pixel
// comes back with a zero top byte.
uint32_t At(const TDIB& dib, int x, int y) { return PixelEntries(dib).GetPixel(dib, x, y); }

// Writes straight into the buffer and so ignores clip, origin and pixel mode; tests count on this
// to reset a surface after setting them.
void Fill(TDIB& dib, uint32_t v) {
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      // Rows are stepped by WidthBytes, not by width x pixel size, because the two may differ at
      // 24 bits. The value's lowest byte goes first, and a 24-bit surface drops the top one.
      uint8_t* p = dib.Image().Bits + size_t(y) * dib.WidthBytes() + size_t(x) * dib.BytesPerPixel();
      for (int i = 0; i < dib.BytesPerPixel(); ++i) p[i] = uint8_t(v >> (8 * i));
    }
}

// Image pixels (not origin-relative) as a flat list.
std::vector<uint32_t> Snapshot(const TDIB& dib) {
  // Row by row, so pixel (x, y) is element y * Width() + x. Two surfaces of equal size can then be
  // compared in one go.
  std::vector<uint32_t> out;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) out.push_back(dib.GetColor(x, y));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Pixel modes

constexpr uint32_t kDest = 0x40C08020u;   // B 32, G 128, R 192, A 64
constexpr uint32_t kColor = 0x8040F010u;  // B 16, G 240, R 64, A 128

// What one mode makes of kColor over kDest: Put at full coverage, Blend128 at half.
struct ModeCase {
  int Mode;
  uint32_t Put, Blend128;
};
// Red is 192 below and 64 above. Copying at half gives (192 + 64) / 2 = 128; adding gives 256,
// capped at 255, or 192 + 32 = 224 at half; subtracting gives 128, or 160 at half. Green shows the
// lower limit, as 128 - 240 stops at 0. The channel mode alters green alone and keeps the other
// three bytes.
const ModeCase kModeCases[] = {
    {pmCopy, kColor, 0x6080B818u},
    {pmAdd, 0xC0FFFF30u, 0x80E0F828u},
    {pmSubtract, 0x00800010u, 0x00A00818u},
    {pmChannel, 0x40C0F020u, 0x40C0B820u},  // channel offset 1 (green)
};

TEST(PixelModes, fill_put_and_blend_follow_each_mode_on_32_and_24_bits) {
  for (int bits : {32, 24}) {
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    // Each column takes its own route: a full fill, a half fill and a single-pixel blend, where
    // the last two must agree.
    for (const ModeCase& c : kModeCases) {
      TDIB dib(3, 1, bits, true);
      SetPixelMode(dib, c.Mode, 1);
      Fill(dib, kDest);
      FillRectAlpha(dib, {0, 0, 1, 1}, kColor, 256);
      FillRectAlpha(dib, {1, 0, 2, 1}, kColor, 128);
      PixelEntries(dib).BlendPixel(dib, 2, 0, 128, kColor);
      EXPECT_EQ(At(dib, 0, 0), c.Put & mask) << "mode " << c.Mode << " bits " << bits;
      EXPECT_EQ(At(dib, 1, 0), c.Blend128 & mask) << "mode " << c.Mode << " bits " << bits;
      EXPECT_EQ(At(dib, 2, 0), c.Blend128 & mask) << "mode " << c.Mode << " bits " << bits;
      // Column 2 already holds a blended value, so the surface is reset before PutPixel is tried
      // on it.
      Fill(dib, kDest);
      PixelEntries(dib).PutPixel(dib, 2, 0, kColor);
      EXPECT_EQ(At(dib, 2, 0), c.Put & mask) << "mode " << c.Mode << " bits " << bits;
    }
  }
}

// The odd width of 37 leaves a remainder for any even step, so both the wide steps and the
// leftover pixels are covered.
TEST(PixelModes, wide_fills_give_the_same_bytes_as_single_pixels) {
  // The copy mode fills several pixels per step; every pixel must match the one-pixel blend.
  TDIB dib(37, 1, 32, true);
  // The multiplier makes the four bytes grow at different rates, so neighbouring pixels differ and
  // a lane mixed up in a wide step shows. Unsigned overflow simply wraps.
  for (int x = 0; x < 37; ++x) dib.Pixel32(x, 0) = 0x01030507u * uint32_t(x + 1);
  std::vector<uint32_t> before;
  for (int x = 0; x < 37; ++x) before.push_back(dib.Pixel32(x, 0));
  FillRectAlpha(dib, {0, 0, 37, 1}, 0x89ABCDEFu, 77);
  TDIB one(1, 1, 32, true);
  for (int x = 0; x < 37; ++x) {
    // The old value is taken from the copy, because the fill has already overwritten the surface.
    one.Pixel32(0, 0) = before[size_t(x)];
    PixelEntries(one).BlendPixel(one, 0, 0, 77, 0x89ABCDEFu);
    EXPECT_EQ(dib.Pixel32(x, 0), one.Pixel32(0, 0)) << x;
  }
}

TEST(FillRectAlpha, full_alpha_writes_the_colour_and_half_black_over_white_gives_127) {
  TDIB dib(2, 1, 32, true);
  Fill(dib, 0xFFFFFFFFu);
  FillRectAlpha(dib, {0, 0, 1, 1}, 0x12345678u, 256);
  // The colour's own alpha byte is 0, yet black is blended all the same: strength comes from the
  // last argument alone. (255 x 128) >> 8 = 127 in each byte, alpha included.
  FillRectAlpha(dib, {1, 0, 2, 1}, 0x00000000u, 128);
  EXPECT_EQ(dib.Pixel32(0, 0), 0x12345678u);
  EXPECT_EQ(dib.Pixel32(1, 0), 0x7F7F7F7Fu);
}

// ---------------------------------------------------------------------------------------------
// Every shape respects clip, origin and zero opacity

using TShape = std::function<void(TDIB&, float opacity)>;
// Name goes into the failure message; Draw paints the shape at a fixed place with an opacity from
// 0 to 1.
struct NamedShape {
  const char* Name;
  TShape Draw;
};
// Turns an opacity into the 0 to 256 scale, cutting the fraction off: 1 gives 256 and 0.8 gives
// 204.
int Alpha(float opacity) { return int(opacity * 256); }
const uint32_t kInk = 0xFF3060C0u;

// Places and sizes are chosen to cross the surface's top left edges or the tests' clip rectangles.
// The last test hashes these drawings one over the other, so adding, removing, reordering or
// changing an entry changes its expected value.
std::vector<NamedShape> Shapes() {
  // The three RingAA entries take different routes. A ring goes by spans when its inner radius is
  // 0 or when 1.25 times that radius exceeds the outer one: 12 x 1.25 = 15 is beyond 14, but 6 x
  // 1.25 = 7.5 is not.
  return {
      {"FillRectAlpha",
       [](TDIB& d, float o) {
         FillRectAlpha(d, {-5, -5, 40, 40}, kInk, Alpha(o));
       }},
      {"FrameRectAlpha",
       [](TDIB& d, float o) {
         FrameRectAlpha(d, {-2, -2, 20, 20}, kInk, 3, Alpha(o));
       }},
      {"BevelFrame",
       [](TDIB& d, float o) {
         BevelFrame(d, {-2, -2, 20, 20}, kInk, 3, Alpha(o), 0xFF000000u);
       }},
      {"FramedRect",
       [](TDIB& d, float o) {
         FramedRect(d, {-2, -2, 20, 20}, kInk, 2, Alpha(o), 0xFF00FF00u);
       }},
      {"FloatRectAA",
       [](TDIB& d, float o) {
         FloatRectAA(d, {-3.3f, -2.5f, 20.7f, 21.2f}, kInk, 2, Alpha(o));
       }},
      {"GradientRectV",
       [](TDIB& d, float o) {
         GradientRect(d, {-4, -4, 30, 30}, kInk, true, Alpha(o), 0xFF00FF00u);
       }},
      {"GradientRectH",
       [](TDIB& d, float o) {
         GradientRect(d, {-4, -4, 30, 30}, kInk, false, Alpha(o), 0xFF00FF00u);
       }},
      {"RoundRectFill",
       [](TDIB& d, float o) {
         RoundRectFill(d, {-6, -6, 24, 20}, 7, kInk, Alpha(o));
       }},
      {"RoundRectGradient",
       [](TDIB& d, float o) {
         RoundRectGradient(d, {-6, -6, 24, 20}, 7, {}, kInk, 0xFF00FF00u, Alpha(o));
       }},
      {"RoundRectFrame",
       [](TDIB& d, float o) {
         RoundRectFrame(d, {-6, -6, 24, 20}, 7, kInk, Alpha(o), {}, 3);
       }},
      {"LineAA", [](TDIB& d, float o) { LineAA(d, kInk, 0, -8, -3, 25, 17, 3.5f, o); }},
      {"RingAA disc", [](TDIB& d, float o) { RingAA(d, kInk, o, 14, 0, 5.5f, 6); }},
      {"RingAA ring", [](TDIB& d, float o) { RingAA(d, kInk, o, 14, 6, 5.5f, 6); }},
      {"RingAA thin ring", [](TDIB& d, float o) { RingAA(d, kInk, o, 14, 12, 5.5f, 6); }},
      {"ShadedRingAA",
       [](TDIB& d, float o) { ShadedRingAA(d, kInk, 3, 6, 5, 4, 14, o, SO_Ripple | SO_Bump, 0.3f, 0.1f, 0.2f, 9); }},
      {"GlowDisc", [](TDIB& d, float o) { GlowDisc(d, kInk, 4, o, 15, 5, 6, 6); }},
      {"SoftRing", [](TDIB& d, float o) { SoftRing(d, kInk, true, o, 15, 5, 6, 6); }},
  };
}

TEST(Shapes, nothing_is_written_outside_the_clip_rectangle_under_a_moved_origin) {
  for (int bits : {32, 24}) {
    for (const NamedShape& shape : Shapes()) {
      TDIB dib(40, 30, bits, true);
      Fill(dib, 0x11223344u);
      dib.MoveOrigin(7, 5, 0);
      // The clip is given relative to the origin: -3 + 7 = 4 and 9 + 7 = 16, with the right and
      // bottom edges excluded.
      dib.SetClipRect({-3, -2, 9, 8}, 0);  // image columns 4..15, rows 3..12
      shape.Draw(dib, 1.0f);
      // Without this, a shape that drew nothing at all would pass.
      bool changedInside = false;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          const bool inside = x >= 4 && x < 16 && y >= 3 && y < 13;
          // The alpha byte is masked off, so one comparison serves both depths.
          const uint32_t v = dib.GetColor(x, y) & 0xFFFFFFu;
          if (inside)
            changedInside |= v != 0x223344u;
          else
            ASSERT_EQ(v, 0x223344u) << shape.Name << " at " << x << "," << y << " bits " << bits;
        }
      EXPECT_TRUE(changedInside) << shape.Name << " bits " << bits;
    }
  }
}

TEST(Shapes, zero_opacity_or_an_empty_clip_draws_nothing) {
  for (const NamedShape& shape : Shapes()) {
    TDIB dib(30, 30, 32, true);
    Fill(dib, 0x11223344u);
    const auto before = Snapshot(dib);
    shape.Draw(dib, 0.0f);
    EXPECT_EQ(Snapshot(dib), before) << shape.Name;
    // Left equals right, so the clip holds no pixel. Drawing at full opacity makes sure that only
    // the clip can stop it.
    dib.SetClipRect({5, 5, 5, 20}, 0);
    shape.Draw(dib, 1.0f);
    EXPECT_EQ(Snapshot(dib), before) << shape.Name;
  }
}

// Covers zero and negative radii, an inner radius equal to or above the outer, empty rectangles, a
// line without width, and values that are NaN or far too large for an integer pixel position. The
// requirement is that such a call returns without touching a pixel.
TEST(Shapes, degenerate_sizes_and_numbers_out_of_range_draw_nothing) {
  const std::function<void(TDIB&)> cases[] = {
      [](TDIB& d) { RingAA(d, kInk, 1, 0, 0, 5, 5); },
      [](TDIB& d) { RingAA(d, kInk, 1, -3, 0, 5, 5); },
      [](TDIB& d) { GlowDisc(d, kInk, 2, 1, 5, 5, 5, 5); },
      [](TDIB& d) { GlowDisc(d, kInk, 2, 1, 4, 6, 5, 5); },
      [](TDIB& d) { SoftRing(d, kInk, false, 1, 5, 5, 5, 5); },
      [](TDIB& d) {
        // Only one pixel wide, so there is no room for a frame with rounded corners.
        RoundRectFrame(d, {2, 2, 3, 9}, 2, kInk, 256, {}, 1);
      },
      [](TDIB& d) {
        RoundRectFill(d, {5, 5, 5, 9}, 2, kInk, 256);
      },
      [](TDIB& d) { LineAA(d, kInk, 0, 2, 2, 8, 8, 0, 1); },
      [](TDIB& d) {
        FloatRectAA(d, {3, 3, 3, 8}, kInk, 0, 256);
      },
      [](TDIB& d) { RingAA(d, kInk, 1, 1e30f, 0, 5, 5); },
      [](TDIB& d) { RingAA(d, kInk, 1, 5, 0, std::nanf(""), 5); },
      [](TDIB& d) { LineAA(d, kInk, 0, 2, 2, 1e30f, 8, 2, 1); },
      [](TDIB& d) { GlowDisc(d, kInk, 2, 1, 8, 2, 5, std::nanf("")); },
      [](TDIB& d) { SoftRing(d, kInk, false, 1, 8, 2, -1e30f, 5); },
      [](TDIB& d) { ShadedRingAA(d, kInk, 2, 5, 5, 0, 5, 1, 0, std::nanf(""), 0, 0, 0); },
      [](TDIB& d) {
        // On paper this band crosses the whole surface. Coordinates this large are refused rather
        // than cut down to the clip, so nothing may appear.
        FloatRectAA(d, {-1e30f, 3, 1e30f, 8}, kInk, 0, 256);
      },
  };
  for (const auto& draw : cases) {
    TDIB dib(12, 12, 32, true);
    Fill(dib, 0x11223344u);
    const auto before = Snapshot(dib);
    draw(dib);
    EXPECT_EQ(Snapshot(dib), before);
  }
}

// ---------------------------------------------------------------------------------------------
// LineAA

TEST(LineAA, horizontal_line_puts_the_core_and_blends_the_rim_at_half) {
  // Coverage is (half-width - distance) x 256, held between 0 and 256. With a half-width of 1.5
  // the axis is full, a pixel at distance 1 gets 0.5 x 256 = 128, and one at distance 2 gets
  // nothing.
  TDIB dib(40, 20, 32, true);
  Fill(dib, 0);
  const uint32_t white = 0xFFFFFFFFu;
  LineAA(dib, white, 0, 10, 10, 30, 10, 1.5f, 1);
  // Coverage 128 over zero: (255 x 128) >> 8.
  const uint32_t half = 0x7F7F7F7Fu;
  for (int x = 10; x <= 30; ++x) {
    EXPECT_EQ(dib.Pixel32(x, 10), white) << x;
    EXPECT_EQ(dib.Pixel32(x, 9), half) << x;
    EXPECT_EQ(dib.Pixel32(x, 11), half) << x;
    EXPECT_EQ(dib.Pixel32(x, 8), 0u) << x;
    EXPECT_EQ(dib.Pixel32(x, 12), 0u) << x;
  }
  // The ends are round, so the pixel one step beyond an end point is also at distance 1 and gets
  // the same half.
  EXPECT_EQ(dib.Pixel32(9, 10), half);
  EXPECT_EQ(dib.Pixel32(31, 10), half);
  for (int y = 0; y < 20; ++y) {
    EXPECT_EQ(dib.Pixel32(8, y), 0u);
    EXPECT_EQ(dib.Pixel32(32, y), 0u);
  }
}

TEST(LineAA, lower_opacity_blends_every_pixel) {
  TDIB dib(40, 20, 32, true);
  Fill(dib, 0);
  // At half opacity the scale is 128 instead of 256, for the upper limit as well as the slope, so
  // even the core has to be blended rather than written.
  LineAA(dib, 0xFFFFFFFFu, 0, 10, 10, 30, 10, 1.5f, 0.5f);
  EXPECT_EQ(dib.Pixel32(20, 10), 0x7F7F7F7Fu);  // coverage min(128, 1.5 x 128) = 128
  EXPECT_EQ(dib.Pixel32(20, 9), 0x3F3F3F3Fu);   // coverage 64
}

TEST(LineAA, full_end_trim_stops_the_round_ends_at_the_end_points) {
  TDIB dib(40, 20, 32, true);
  Fill(dib, 0);
  // Without trimming, a half-width of 3 would make the end points full and let the caps reach past
  // them. Trimmed, the round end fits inside: the rim is at x = 10 and full coverage begins at 10
  // + 3 = 13.
  LineAA(dib, 0xFFFFFFFFu, 0xFF00FF00u, 10, 10, 30, 10, 3, 1);
  EXPECT_EQ(dib.Pixel32(10, 10), 0x00000000u);  // the end point is the rim of the round end
  EXPECT_EQ(dib.Pixel32(13, 10), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(30, 10), 0x00000000u);
  EXPECT_EQ(dib.Pixel32(9, 10), 0x00000000u);
}

TEST(LineAA, slanted_line_is_symmetric_about_its_axis) {
  TDIB dib(40, 40, 32, true);
  Fill(dib, 0);
  // The axis is the diagonal y = x, so swapping x and y mirrors the line onto itself and the
  // values must match exactly, not just closely.
  LineAA(dib, 0xFFFFFFFFu, 0, 5, 5, 30, 30, 2.5f, 1);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(dib.Pixel32(x, y), dib.Pixel32(y, x)) << x << "," << y;
  EXPECT_EQ(dib.Pixel32(17, 17), 0xFFFFFFFFu);
  // Distance 13 / sqrt(2), about 9.2, is well beyond the half-width of 2.5.
  EXPECT_EQ(dib.Pixel32(30, 17), 0u);
}

// ---------------------------------------------------------------------------------------------
// RingAA

TEST(RingAA, inner_radius_0_and_1_give_the_same_disc) {
  // An inner radius of 1 cuts no hole, so the discs are the same figure and differ only in the
  // method that draws them. A change to one method has to be matched in the other.
  for (float radius : {3.0f, 4.0f, 7.0f, 10.0f, 16.0f, 25.0f}) {
    TDIB a(60, 60, 32, true), b(60, 60, 32, true);
    Fill(a, 0), Fill(b, 0);
    RingAA(a, 0xFFFFFFFFu, 1, radius, 0, 30, 30);  // span method
    RingAA(b, 0xFFFFFFFFu, 1, radius, 1, 30, 30);  // per-pixel method
    EXPECT_EQ(Snapshot(a), Snapshot(b)) << radius;
  }
}

TEST(RingAA, edge_coverage_lies_inside_the_radius) {
  // Opacity 1, radius 10: 0 at distance 10, 0.4875 at 9.5, full at sqrt(80) and less.
  for (float inner : {0.0f, 1.0f}) {
    TDIB dib(40, 40, 32, true);
    Fill(dib, 0);
    // Coverage is (R x R - d x d) / (2R), limited to 0 to 1. The centre at 20.5 puts column 30 at
    // distance 9.5: (100 - 90.25) / 20 = 0.4875, and 0.4875 x 256 = 124.8 is cut to 124.
    RingAA(dib, 0xFFFFFFFFu, 1, 10, inner, 20.5f, 20);
    EXPECT_EQ(dib.Pixel32(10, 20) & 0xFF, 0u);                        // distance 10.5
    EXPECT_EQ(dib.Pixel32(30, 20) & 0xFF, uint32_t(255 * 124 >> 8));  // distance 9.5
    TDIB whole(40, 40, 32, true);
    Fill(whole, 0);
    RingAA(whole, 0xFFFFFFFFu, 1, 10, inner, 20, 20);
    EXPECT_EQ(whole.Pixel32(30, 20), 0u);           // distance 10
    // 8 x 8 + 4 x 4 = 80, and (100 - 80) / 20 is exactly 1: the farthest distance that is still
    // full.
    EXPECT_EQ(whole.Pixel32(28, 24), 0xFFFFFFFFu);  // distance sqrt(80)
    EXPECT_EQ(whole.Pixel32(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(whole.Pixel32(27, 24), 0xFFFFFFFFu);
  }
}

TEST(RingAA, ring_leaves_its_middle_untouched) {
  for (float inner : {5.0f, 9.0f}) {  // per-pixel and span method
    TDIB dib(40, 40, 32, true);
    Fill(dib, 0);
    RingAA(dib, 0xFFFFFFFFu, 1, 10, inner, 20, 20);
    EXPECT_EQ(dib.Pixel32(20, 20), 0u);
    // The inner ramp starts at inner radius - 1, so a pixel at inner radius - 2 is still in the
    // hole.
    EXPECT_EQ(dib.Pixel32(20 + int(inner) - 2, 20), 0u);
    if (inner < 6)
      EXPECT_EQ(dib.Pixel32(28, 20), 0xFFFFFFFFu);  // full between the two ramps
    else
      EXPECT_GT(dib.Pixel32(29, 20) & 0xFF, 0u);
    // Distance 10 equals the outer radius, where the ramp has reached 0.
    EXPECT_EQ(dib.Pixel32(30, 20), 0u);
  }
}

// ---------------------------------------------------------------------------------------------
// Rounded rectangles

TEST(RoundRectFill, radius_beyond_half_the_smaller_side_uses_half_of_it) {
  TDIB a(30, 20, 32, true), b(30, 20, 32, true);
  Fill(a, 0), Fill(b, 0);
  // The rectangle is 24 x 12, so the radius is limited to 12 / 2 = 6, the value passed for the
  // second surface.
  RoundRectFill(a, {2, 3, 26, 15}, 100, 0xFFFFFFFFu, 256);
  RoundRectFill(b, {2, 3, 26, 15}, 6, 0xFFFFFFFFu, 256);
  EXPECT_EQ(Snapshot(a), Snapshot(b));
}

TEST(RoundRectFill, rounds_flagged_corners_only_and_fills_the_middle) {
  TDIB dib(30, 20, 32, true);
  Fill(dib, 0);
  // The flags run top left, top right, bottom left, bottom right. The rectangle covers columns 2
  // to 25 and rows 3 to 14, so column 3 mirrors to 24 and row 4 to 13.
  RoundRectFill(dib, {2, 3, 26, 15}, 5, 0xFFFFFFFFu, 256, {true, false, true, true});
  EXPECT_EQ(dib.Pixel32(2, 3), 0u);            // rounded top-left corner
  EXPECT_EQ(dib.Pixel32(25, 3), 0xFFFFFFFFu);  // square top-right corner
  EXPECT_EQ(dib.Pixel32(14, 9), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(2, 9), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(1, 9), 0u);
  EXPECT_EQ(dib.Pixel32(14, 15), 0u);
  // Corners mirror each other.
  EXPECT_EQ(dib.Pixel32(3, 4), dib.Pixel32(24, 13));
  EXPECT_EQ(dib.Pixel32(3, 4), dib.Pixel32(3, 13));
}

TEST(RoundRectFill, translucent_fill_blends_each_pixel_once) {
  TDIB dib(30, 20, 32, true);
  Fill(dib, 0);
  RoundRectFill(dib, {2, 3, 26, 15}, 5, 0xFFFFFFFFu, 128);
  // A pixel blended twice would reach (127 x 128 + 255 x 128) >> 8 = 191, so a limit of 127
  // catches any overlap between the bands and corners.
  for (int y = 3; y < 15; ++y)
    for (int x = 2; x < 26; ++x) EXPECT_LE(dib.Pixel32(x, y) & 0xFF, 127u) << x << "," << y;
  EXPECT_EQ(dib.Pixel32(14, 9), 0x7F7F7F7Fu);
  EXPECT_EQ(dib.Pixel32(14, 3), 0x7F7F7F7Fu);
  // Column 2 + 5 = 7 is the first one of the top band, right beside the corner square.
  EXPECT_EQ(dib.Pixel32(7, 3), 0x7F7F7F7Fu);
}

// A rounded rectangle is its bands filled with FillRectAlpha and each corner a RingAA disc of
// radius + 1 drawn with the clip narrowed to the corner's square: the same pixels, for sizes,
// radii, opacities, corner flags and clips that cut through it.
TEST(RoundRectFill, equals_its_bands_and_corner_discs) {
  uint32_t seed = 7;
  // A small generator returning 0 to n - 1. The seed is fixed, so the 300 rounds are the same in
  // each run and a reported round number can be repeated. Adding or reordering calls changes the
  // cases that follow. The low bits of such a generator repeat quickly, hence the shift by 8.
  auto next = [&](int n) { return int(((seed = seed * 1664525u + 1013904223u) >> 8) % uint32_t(n)); };
  for (int round = 0; round < 300; ++round) {
    const int l = next(20) - 6, t = next(16) - 6;
    // The corner may lie up to 6 pixels outside the surface, and adding 1 keeps the rectangle at
    // least 1 x 1.
    const TRect rect{l, t, l + 1 + next(60), t + 1 + next(40)};
    const int radius = next(30), alpha = round % 3 == 0 ? 256 : 1 + next(256);
    const TCorners corners{next(4) != 0, next(4) != 0, next(4) != 0, next(4) != 0};
    const uint32_t color = 0xFF000000u | uint32_t(next(1 << 24));
    const TRect clip = round % 4 == 0 ? TRect{next(10), next(10), 40 + next(24), 30 + next(20)} : TRect{0, 0, 64, 48};
    SCOPED_TRACE(testing::Message() << "round " << round);
    TDIB got(64, 48, 32, true), want(64, 48, 32, true);
    Fill(got, 0x40302010u), Fill(want, 0x40302010u);
    got.SetClipRect(clip, 0), want.SetClipRect(clip, 0);
    RoundRectFill(got, rect, radius, color, alpha, corners);

    // The same limit as RoundRectFill applies, as the discs are placed by the radius really used.
    // With k = 0 the corner squares are empty and the middle band is the whole rectangle.
    const int k = std::clamp(radius, 0, std::min(rect.Width(), rect.Height()) / 2);
    const int r = rect.Right, b = rect.Bottom;
    // The middle band has full width, and the top and bottom ones leave out the corner squares.
    // Nothing overlaps, which matters because a translucent pixel must be blended once.
    FillRectAlpha(want, {l, t + k, r, b - k}, color, alpha);
    FillRectAlpha(want, {l + k, t, r - k, t + k}, color, alpha);
    FillRectAlpha(want, {l + k, b - k, r - k, b}, color, alpha);
    // Centres lie k pixels in from the outermost pixel of each side, hence the extra -1 on the
    // right and bottom. With l = 2, r = 26 and k = 5 they are at 7 and 20, each 5 columns from its
    // edge column, 2 or 25.
    const struct {
      bool Round;
      TRect Square;
      float CX, CY;
    } corner[4] = {{corners.TopLeft, {l, t, l + k, t + k}, float(l + k), float(t + k)},
                   {corners.TopRight, {r - k, t, r, t + k}, float(r - k - 1), float(t + k)},
                   {corners.BottomLeft, {l, b - k, l + k, b}, float(l + k), float(b - k - 1)},
                   {corners.BottomRight, {r - k, b - k, r, b}, float(r - k - 1), float(b - k - 1)}};
    for (const auto& c : corner) {
      if (!c.Round) {
        FillRectAlpha(want, c.Square, color, alpha);
        continue;
      }
      // The disc spreads beyond its corner, so it is confined to the square or it would blend the
      // bands a second time. Intersecting with the round's own clip keeps that one in force too.
      want.SetClipRect(Intersect(clip, c.Square), 0);
      // The radius is k + 1 because coverage falls to 0 at the radius itself. A pixel at distance
      // k keeps (2k + 1) / (2k + 2) of it, or 11/12 for k = 5.
      RingAA(want, color, alpha / 256.0f, float(k + 1), 0, c.CX, c.CY);
      // Restored before the next corner, which may be a plain fill elsewhere.
      want.SetClipRect(clip, 0);
    }
    ASSERT_EQ(Snapshot(got), Snapshot(want));
  }
}

TEST(RoundRectGradient, corners_take_the_colour_of_their_row) {
  TDIB dib(30, 20, 32, true);
  Fill(dib, 0);
  // Eleven rows make the last one 10 steps from the first, so row 5 is exactly halfway: 255 / 2 is
  // cut to 127.
  RoundRectGradient(dib, {0, 0, 20, 11}, 4, {}, 0xFF000000u, 0xFF0000FFu, 256);
  EXPECT_EQ(dib.Pixel32(10, 0), 0xFF000000u);
  EXPECT_EQ(dib.Pixel32(10, 10), 0xFF0000FFu);
  EXPECT_EQ(dib.Pixel32(10, 5) & 0xFF, 0x7Fu);
  EXPECT_EQ(dib.Pixel32(1, 5), dib.Pixel32(10, 5));
  // Pixel (2, 2) lies in the corner but close enough to its centre for full coverage, so it must
  // show row 2's colour unchanged.
  EXPECT_EQ(dib.Pixel32(2, 2) & 0xFF, dib.Pixel32(10, 2) & 0xFF);
}

TEST(RoundRectFrame, draws_the_outline_only) {
  TDIB dib(30, 20, 32, true);
  Fill(dib, 0);
  // A thickness of 2 fills rows 2 and 3 and columns 2 and 3, leaving the fourth untouched. The
  // rectangle ends at column 27 and row 17, so (3, 4) mirrors to (26, 15).
  RoundRectFrame(dib, {2, 2, 28, 18}, 5, 0xFFFFFFFFu, 256, {}, 2);
  EXPECT_EQ(dib.Pixel32(15, 2), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(15, 3), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(15, 4), 0u);
  EXPECT_EQ(dib.Pixel32(2, 10), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(4, 10), 0u);
  EXPECT_EQ(dib.Pixel32(15, 10), 0u);
  EXPECT_EQ(dib.Pixel32(2, 2), 0u);
  EXPECT_EQ(dib.Pixel32(7, 7), 0u);  // inside the corner's ring
  EXPECT_EQ(dib.Pixel32(3, 4), dib.Pixel32(26, 15));
}

// ---------------------------------------------------------------------------------------------
// Other rectangles

TEST(FrameRectAlpha, bands_stay_inside_and_leave_the_middle) {
  TDIB dib(10, 10, 32, true);
  Fill(dib, 0);
  // Bands that overlapped at a corner would blend it twice and leave 191 instead of 127. Columns 1
  // and 2 belong to the left band, and column 3 is the first free one.
  FrameRectAlpha(dib, {1, 1, 9, 9}, 0xFFFFFFFFu, 2, 128);
  EXPECT_EQ(dib.Pixel32(1, 1), 0x7F7F7F7Fu);  // corners blended once
  EXPECT_EQ(dib.Pixel32(8, 8), 0x7F7F7F7Fu);
  EXPECT_EQ(dib.Pixel32(2, 5), 0x7F7F7F7Fu);
  EXPECT_EQ(dib.Pixel32(3, 5), 0u);
  EXPECT_EQ(dib.Pixel32(0, 0), 0u);
  EXPECT_EQ(dib.Pixel32(9, 9), 0u);
}

TEST(BevelFrame, light_top_and_left_dark_bottom_and_right) {
  TDIB dib(10, 10, 32, true);
  Fill(dib, 0);
  const uint32_t light = 0xFFFFFFFFu, dark = 0xFF101010u;
  // With a thickness of 2 the dark bands own columns 8 and 9 and rows 8 and 9, including the
  // corners they share with the light ones. Light therefore ends at index 7 along the top and the
  // left side.
  BevelFrame(dib, {0, 0, 10, 10}, light, 2, 256, dark);
  EXPECT_EQ(dib.Pixel32(0, 0), light);
  EXPECT_EQ(dib.Pixel32(7, 1), light);
  EXPECT_EQ(dib.Pixel32(8, 0), dark);  // the right band reaches the top
  EXPECT_EQ(dib.Pixel32(0, 9), dark);  // the bottom band is full width
  EXPECT_EQ(dib.Pixel32(1, 7), light);
  EXPECT_EQ(dib.Pixel32(5, 5), 0u);
}

TEST(FramedRect, frames_and_fills_the_inside) {
  TDIB dib(10, 10, 32, true);
  Fill(dib, 0);
  FramedRect(dib, {0, 0, 10, 10}, 0xFF0000FFu, 1, 256, 0xFF00FF00u);
  EXPECT_EQ(dib.Pixel32(0, 5), 0xFF0000FFu);
  EXPECT_EQ(dib.Pixel32(1, 5), 0xFF00FF00u);
}

TEST(ScaleRect, multiplies_every_byte) {
  TDIB dib(2, 1, 32, true);
  Fill(dib, 0xFF804020u);
  // Alpha is scaled like the colours: 255 x 0.5 = 127.5 is cut to 0x7F. The second pixel is
  // outside the rectangle and must not change.
  ScaleRect(dib, {0, 0, 1, 1}, 0.5f);
  EXPECT_EQ(dib.Pixel32(0, 0), 0x7F402010u);
  EXPECT_EQ(dib.Pixel32(1, 0), 0xFF804020u);
  TDIB rgb(1, 1, 24, true);
  Fill(rgb, 0x804020u);
  // A factor above 1 brightens: 128 x 1.5 = 192, which is 0xC0.
  ScaleRect(rgb, {0, 0, 1, 1}, 1.5f);
  EXPECT_EQ(rgb.GetColor(0, 0), 0xC06030u);
}

TEST(FloatRectAA, whole_edges_fill_like_a_rectangle_and_half_edges_blend_through_the_table) {
  TDIB a(10, 10, 32, true), b(10, 10, 32, true);
  Fill(a, 0), Fill(b, 0);
  FloatRectAA(a, {2, 2, 7, 6}, 0xFFFFFFFFu, 0, 256);
  FillRectAlpha(b, {2, 2, 7, 6}, 0xFFFFFFFFu, 256);
  EXPECT_EQ(Snapshot(a), Snapshot(b));
  Fill(a, 0);
  // The left edge at 1.5 covers half of column 1, or 128 of 256, and the bottom edge at 6.25
  // covers a quarter of row 6, or 64. Their product, 0.5 x 0.25 x 256 = 32, falls to the corner
  // pixel. These coverages then pass through the gamma table.
  FloatRectAA(a, {1.5f, 2, 7, 6.25f}, 0xFFFFFFFFu, 3, 256);
  EXPECT_EQ(a.Pixel32(1, 3) & 0xFF, uint32_t(255 * GammaTable(3)[128] >> 8));  // left half
  EXPECT_EQ(a.Pixel32(3, 6) & 0xFF, uint32_t(255 * GammaTable(3)[64] >> 8));   // bottom quarter
  EXPECT_EQ(a.Pixel32(1, 6) & 0xFF, uint32_t(255 * GammaTable(3)[32] >> 8));   // the corner
  EXPECT_EQ(a.Pixel32(3, 3), 0xFFFFFFFFu);
  Fill(a, 0);
  // Both edges fall in column 3, so the coverage has to be the width between them, 0.5 x 256 =
  // 128, not the product of two separate edge coverages.
  FloatRectAA(a, {3.25f, 2, 3.75f, 3}, 0xFFFFFFFFu, 0, 256);  // narrower than a pixel
  EXPECT_EQ(a.Pixel32(3, 2) & 0xFF, uint32_t(255 * 128 >> 8));
}

TEST(GradientRect, runs_from_the_first_to_the_second_colour) {
  TDIB dib(5, 5, 32, true);
  Fill(dib, 0);
  // Five rows make four steps, so row 2 is halfway: 255 x 2 / 4 is cut to 127.
  GradientRect(dib, {0, 0, 5, 5}, 0xFF000000u, true, 256, 0xFF0000FFu);
  EXPECT_EQ(dib.Pixel32(2, 0), 0xFF000000u);
  EXPECT_EQ(dib.Pixel32(2, 4), 0xFF0000FFu);
  EXPECT_EQ(dib.Pixel32(2, 2), 0xFF00007Fu);
  // No refill is needed, as full alpha overwrites the vertical gradient.
  GradientRect(dib, {0, 0, 5, 5}, 0xFF000000u, false, 256, 0xFF0000FFu);
  EXPECT_EQ(dib.Pixel32(0, 3), 0xFF000000u);
  EXPECT_EQ(dib.Pixel32(4, 3), 0xFF0000FFu);
}

TEST(PatternRect, phase_follows_the_pattern_origin) {
  // Walks the kinds as plain integers, so PK_Checker and PK_Dots must stay the first and last of
  // consecutive values for a new kind to be covered.
  for (int kind = PK_Checker; kind <= PK_Dots; ++kind) {
    TDIB a(12, 12, 32, true), b(12, 12, 32, true);
    a.PatternX = 1;
    a.PatternY = 2;
    PatternRect(a, {0, 0, 12, 12}, 0xFF000001u, kind, 0xFF000002u, 0xFF000003u);
    PatternRect(b, {0, 0, 12, 12}, 0xFF000001u, kind, 0xFF000002u, 0xFF000003u);
    // An origin of (1, 2) makes pixel (x, y) look like (x + 1, y + 2) of the unshifted pattern.
    // The limits 10 and 11 keep those shifted coordinates inside the 12 x 12 surface.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 11; ++x) ASSERT_EQ(a.Pixel32(x, y), b.Pixel32(x + 1, y + 2)) << kind;
  }
}

// ---------------------------------------------------------------------------------------------
// Glows and shaded rings

TEST(GlowDisc, full_at_the_inner_radius_and_nothing_at_the_outer) {
  TDIB dib(40, 40, 32, true);
  Fill(dib, 0);
  // The outer radius 15 comes before the inner 5. From the centre at 20, column 25 is at distance
  // 5 and full, column 35 is at 15 and empty, and the glow fades in between.
  GlowDisc(dib, 0xFFFFFFFFu, 3, 1, 15, 5, 20, 20);
  EXPECT_EQ(dib.Pixel32(25, 20), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(20, 20), 0u);  // inside inner radius - 1
  EXPECT_EQ(dib.Pixel32(35, 20), 0u);
  EXPECT_GT(dib.Pixel32(28, 20) & 0xFF, dib.Pixel32(31, 20) & 0xFF);
}

TEST(SoftRing, rises_from_the_inner_radius_to_the_rim) {
  TDIB dib(40, 40, 32, true);
  Fill(dib, 0);
  // The ramp runs opposite to GlowDisc's: 0 at the inner radius and rising outwards. At distance
  // 10 it is (10 - 5) / (15 - 5) = 1/2, giving a coverage of 128. Distance 15 itself is already
  // outside.
  SoftRing(dib, 0xFFFFFFFFu, false, 1, 15, 5, 20, 20);
  EXPECT_EQ(dib.Pixel32(25, 20), 0u);
  EXPECT_EQ(dib.Pixel32(20, 20), 0u);
  EXPECT_EQ(dib.Pixel32(30, 20) & 0xFF, uint32_t(255 * 128 >> 8));  // q = 1/2
  EXPECT_EQ(dib.Pixel32(35, 20), 0u);
}

TEST(ShadedRingAA, shading_repeats_around_the_centre) {
  TDIB dib(60, 60, 32, true);
  Fill(dib, 0);
  ShadedRingAA(dib, 0xFFFFFFFFu, 2, 30, 30, 0, 20, 1, SO_Linear, 0.3f, 0, 0, 0);
  // Two repeats: opposite points get the same shade (within the last bit of the angle).
  for (int d : {5, 10, 15}) {
    // A shade that repeats twice per turn is the same half a turn away. One step of tolerance
    // absorbs rounding in the angle.
    EXPECT_NEAR(int(dib.Pixel32(30 + d, 30) & 0xFF), int(dib.Pixel32(30 - d, 30) & 0xFF), 1) << d;
    EXPECT_NEAR(int(dib.Pixel32(30, 30 + d) & 0xFF), int(dib.Pixel32(30, 30 - d) & 0xFF), 1) << d;
  }
  EXPECT_EQ(dib.Pixel32(51, 30), 0u);
  bool varies = false;
  // (x, 34) and its partner lie at the same radius a quarter turn apart, which is half of one
  // repeat, so their shades should differ somewhere. This stops an evenly filled ring from passing
  // the symmetry checks.
  for (int x = 31; x < 48; ++x) varies |= dib.Pixel32(x, 34) != dib.Pixel32(34, 30 - (x - 30));
  EXPECT_TRUE(varies);
}

}  // namespace
}  // namespace zelko::graphics

namespace zelko::graphics {
namespace {

// White on black: the byte a coverage leaves.
int ByteOf(double coverage) {
  // The fraction is cut off first. From 256 on the colour is written as it is and gives 255, while
  // 255 is still blended and gives 254; zero and negative coverage leave black.
  const int c = int(coverage);
  return c >= 256 ? 255 : (c > 0 ? (255 * c) >> 8 : 0);
}

// Recomputes each pixel in double precision and allows a difference of one, as the drawing itself
// uses floats. Radii, fractional centres and opacities vary so that the span and the per-pixel
// method both appear.
TEST(RingAA, solid_runs_and_skipped_columns_give_the_formula_at_every_pixel) {
  const struct {
    double R, Inner, CX, CY, Opacity;
  } cases[] = {{10, 0, 20, 20, 1},      {12.3, 0, 20.4, 19.7, 0.7}, {15, 1, 20.5, 20.5, 1},  {15, 7, 20, 20.3, 1},
               {15, 13, 20.2, 20, 0.9}, {3.5, 0, 20.5, 20.5, 1},    {18, 4, 19.6, 20.1, 0.5}};
  for (const auto& c : cases) {
    TDIB dib(40, 40, 32, true);
    Fill(dib, 0);
    RingAA(dib, 0xFFFFFFFFu, float(c.Opacity), float(c.R), float(c.Inner), float(c.CX), float(c.CY));
    // Has to follow the rule by which RingAA picks its method, since the two differ slightly near
    // the rim of the solid part.
    const bool spans = c.Inner == 0 || c.Inner * 1.25 > c.R;
    // The lower bound keeps the division by 2r defined for small inner radii.
    const double r = std::max(c.Inner - 1, 1.0 / 1024);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const double dx = x - c.CX, dy = y - c.CY, d2 = dx * dx + dy * dy;
        double v = std::clamp((c.R * c.R - d2) / (2 * c.R), 0.0, 1.0);
        // The inner ramp rises from 0 at r = inner - 1. For a ring of 15 with inner radius 7, r is
        // 6, and distance 7 already gives (49 - 36) / 12, which is limited to 1.
        if (c.Inner > 1) v *= std::clamp((d2 - r * r) / (2 * r), 0.0, 1.0);
        double coverage = c.Opacity * 256 * v;
        // The squared half-length of the run written solid in this row, taken from a circle of
        // radius R - 1. At its edge the ramp gives (2R - 1) / (2R), or 0.95 for R = 10, while the
        // run uses full opacity, so columns more than half a pixel inside it need their own
        // expectation.
        const double solid = (c.R - 1) * (c.R - 1) - dy * dy;
        if (spans && c.Inner <= 1 && solid > 0 && std::fabs(dx) < std::sqrt(solid) - 0.5)
          coverage = std::nearbyint(c.Opacity * 256);
        const int expected = ByteOf(coverage), got = int(dib.Pixel32(x, y) & 0xFF);
        ASSERT_NEAR(got, expected, 1) << c.R << " " << c.Inner << " at " << x << "," << y;
      }
  }
}

// The reference is the distance to the segment in double precision. The cases include shallow and
// steep slopes, exactly horizontal and vertical lines, and one drawn from right to left.
TEST(LineAA, solid_runs_give_the_formula_at_every_pixel) {
  const struct {
    double X1, Y1, X2, Y2, HalfWidth, Opacity;
  } cases[] = {{5, 5, 35, 12, 3, 1},    {20, 3, 21, 37, 4.5, 0.8}, {3, 30, 36, 30.4, 2, 1},
               {20, 5, 20, 35, 3.2, 1}, {30, 4, 6, 33, 6, 1},      {8, 20, 32, 20, 1.5, 1}};
  for (const auto& c : cases) {
    TDIB dib(40, 40, 32, true);
    Fill(dib, 0);
    LineAA(dib, 0xFFFFFFFFu, 0, float(c.X1), float(c.Y1), float(c.X2), float(c.Y2), float(c.HalfWidth),
           float(c.Opacity));
    const double ex = c.X2 - c.X1, ey = c.Y2 - c.Y1, len2 = ex * ex + ey * ey, s = c.Opacity * 256;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        const double px = x - c.X1, py = y - c.Y1, t = px * ex + py * ey;
        double d2;
        // `t` is the projection onto the line multiplied by its squared length, so 0 and len2 mark
        // the two ends without a division. Beyond them the nearer end point sets the distance,
        // which is what makes the ends round.
        if (t <= 0 || t > len2) {
          d2 = std::min(px * px + py * py, (x - c.X2) * (x - c.X2) + (y - c.Y2) * (y - c.Y2));
        } else {
          // The foot of the perpendicular lies at fraction u of the line; what remains of the
          // vector is the distance to the axis.
          const double u = t / len2, rx = px - ex * u, ry = py - ey * u;
          d2 = rx * rx + ry * ry;
        }
        // Opacity scales both the ramp and its upper limit: 0.8 gives s = 204.8, so the core is
        // rounded to 205. Outside the line the value is negative, which ByteOf turns into 0.
        const double coverage = std::nearbyint(std::min(s, (c.HalfWidth - std::sqrt(d2)) * s));
        ASSERT_NEAR(int(dib.Pixel32(x, y) & 0xFF), ByteOf(coverage), 1) << c.X1 << " at " << x << "," << y;
      }
  }
}

}  // namespace
}  // namespace zelko::graphics

namespace zelko::graphics {
namespace {

// Every shape on one surface, hashed: the value is the same in both builds, so a change in
// float evaluation between them shows here.
TEST(Shapes, draw_the_same_pixels_in_every_build) {
  // The surface is not cleared between shapes, so each one blends over the earlier ones and the
  // order counts.
  TDIB dib(64, 64, 32, true);
  Fill(dib, 0xFF102030u);
  for (const NamedShape& shape : Shapes()) {
    dib.MoveOrigin(1, 1, 0);
    // Each shape is drawn without a clip left over from before.
    dib.ResetClip();
    shape.Draw(dib, 0.8f);
  }
  // Adds a glow with a fractional third argument, where the shape list passes a whole number.
  GlowDisc(dib, 0xFFFFFFFFu, 0.5f, 1, 20, 3, 30, 30);
  uint64_t hash = 1469598103934665603ull;
  // Takes in a whole 32-bit pixel per step instead of single bytes, so the result cannot be
  // compared with a bytewise FNV-1a hash of the same surface.
  for (uint32_t v : Snapshot(dib)) hash = (hash ^ v) * 1099511628211ull;
  // A mismatch says only that some pixel changed; the formula tests above help to find which shape
  // is responsible.
  EXPECT_EQ(hash, 5052002756233122522ull);
}

}  // namespace
}  // namespace zelko::graphics
