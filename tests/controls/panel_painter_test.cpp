// The bevel styles, the label backgrounds, the elliptical glow and the bordered control's
// frames, drawn on small surfaces and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "graphics/color_math.h"
#include "graphics/panel_painter.h"
#include "graphics/primitives.h"
#include "labels_fixture.h"

namespace zelko::graphics {
namespace {

using labels_test::Fill;

constexpr uint32_t kBack = 0xFF102030u;
constexpr uint32_t kColor = 4604732;  // the editor's panels
const uint32_t kPixel = ColorToOpaquePixel(kColor);

// The first column of a row whose pixel is exactly the painted colour; -1 when none.
int FirstFull(const TDIB& dib, int y, uint32_t pixel) {
  for (int x = 0; x < dib.Width(); ++x)
    if (dib.Pixel32(x, y) == pixel) return x;
  return -1;
}

bool Untouched(const TDIB& dib, uint32_t back) {
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x)
      if (dib.Pixel32(x, y) != back) return false;
  return true;
}

// The corner radius a shape shows: in the top row the first full pixel sits Radius pixels in,
// and the row Radius down is full from its first pixel (a disc of Radius + 1 around the corner
// centre). Also checks that the corner pixel itself is not full.
void ExpectCornerRadius(const TDIB& dib, uint32_t pixel, int radius, const std::string& what) {
  EXPECT_EQ(FirstFull(dib, 0, pixel), radius) << what;
  EXPECT_EQ(FirstFull(dib, radius, pixel), 0) << what;
  EXPECT_NE(dib.Pixel32(0, 0), pixel) << what;
  // The right and bottom corners mirror the top-left one.
  const int w = dib.Width(), h = dib.Height();
  EXPECT_EQ(dib.Pixel32(w - 1, 0), dib.Pixel32(0, 0)) << what;
  EXPECT_EQ(dib.Pixel32(0, h - 1), dib.Pixel32(0, 0)) << what;
  EXPECT_EQ(dib.Pixel32(w - 1, h - 1), dib.Pixel32(0, 0)) << what;
}

TEST(Panels, panels_have_4_pixel_corners_and_titles_2_pixel_corners_scaled_with_the_line_width) {
  struct TCase {
    int LineWidth, Width, Height;
    bool Title;
    int Radius;
  };
  const TCase cases[] = {{1, 160, 45, false, 4}, {1, 106, 16, true, 2}, {2, 320, 90, false, 8}, {2, 212, 32, true, 4}};
  for (const TCase& c : cases) {
    TDIB dib(c.Width, c.Height, 32, true);
    Fill(dib, kBack);
    if (c.Title)
      PaintLabelBackground(dib, c.Width, c.Height, QL_RoundedSubtle, kColor, c.LineWidth);
    else
      PaintBevel(dib, c.Width, c.Height, VB_PlainRounded, kColor, c.LineWidth);
    ExpectCornerRadius(dib, kPixel, c.Radius, (c.Title ? "title lw " : "panel lw ") + std::to_string(c.LineWidth));
  }
}

TEST(Panels, each_bevel_style_covers_what_it_should) {
  // Probe points: the centre, the middle of the left edge, one pixel inside it and the top-left
  // corner; what each style leaves there.
  struct TCase {
    TVectorBevelStyle Style;
    bool Centre, Edge, Inside2, Corner;
  };
  const TCase cases[] = {
      {VB_Single, false, false, false, false},
      {VB_OpaqueSingle, false, true, false, true},
      {VB_Plain, true, true, true, true},
      {VB_PlainRounded, true, true, true, false},
      {VB_OpaqueDouble, false, true, true, true},
      {VB_OpaqueDoubleRounded, false, true, true, false},
      {VB_OpaqueSingleRounded, false, true, false, false},
      {VB_PlainRoundedTop, true, true, true, false},
      {VB_PlainRoundedBottom, true, true, true, true},
  };
  for (const TCase& c : cases) {
    TDIB dib(40, 30, 32, true);
    Fill(dib, kBack);
    PaintBevel(dib, 40, 30, c.Style, kColor, 1);
    const std::string what = "style " + std::to_string(int(c.Style));
    EXPECT_EQ(dib.Pixel32(20, 15) == kPixel, c.Centre) << what;
    EXPECT_EQ(dib.Pixel32(0, 15) == kPixel, c.Edge) << what;
    EXPECT_EQ(dib.Pixel32(1, 15) == kPixel, c.Inside2) << what;
    EXPECT_EQ(dib.Pixel32(0, 0) == kPixel, c.Corner) << what;
    if (c.Style == VB_Single) {
      EXPECT_TRUE(Untouched(dib, kBack));
    }
  }
  // Top-only corners leave the bottom square, and the other way round.
  TDIB top(40, 30, 32, true), bottom(40, 30, 32, true);
  Fill(top, kBack), Fill(bottom, kBack);
  PaintBevel(top, 40, 30, VB_PlainRoundedTop, kColor, 1);
  PaintBevel(bottom, 40, 30, VB_PlainRoundedBottom, kColor, 1);
  EXPECT_EQ(top.Pixel32(0, 29), kPixel);
  EXPECT_NE(bottom.Pixel32(0, 29), kPixel);
  EXPECT_EQ(bottom.Pixel32(0, 0), kPixel);
}

TEST(Panels, the_gradient_panel_runs_from_the_colour_down_to_16_darker) {
  TDIB dib(40, 30, 32, true);
  Fill(dib, kBack);
  PaintBevel(dib, 40, 30, VB_PlainRoundedGradient, kColor, 1);
  EXPECT_EQ(dib.Pixel32(20, 0), kPixel);
  EXPECT_EQ(dib.Pixel32(20, 29), ColorToOpaquePixel(ShiftColor(kColor, -16)));
  for (int y = 1; y < 30; ++y) EXPECT_LE(dib.Pixel32(20, y) & 0xFF, dib.Pixel32(20, y - 1) & 0xFF);
}

TEST(Panels, shadow_split_down_is_shadow_split_up_upside_down) {
  for (int w : {1, 40, 77}) {
    TDIB up(w, 20, 32, true), down(w, 20, 32, true);
    Fill(up, kBack), Fill(down, kBack);
    PaintBevel(up, w, 20, VB_ShadowSplit_Up, 0, 1);
    PaintBevel(down, w, 20, VB_ShadowSplit_Down, 0, 1);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(up.Pixel32(x, y), down.Pixel32(x, 19 - y)) << w << " " << x << "," << y;
  }
}

TEST(Panels, shadow_split_is_darkest_on_its_split_row_and_fades_away_from_it) {
  TDIB dib(60, 20, 32, true);
  Fill(dib, 0xFFFFFFFFu);
  PaintBevel(dib, 60, 20, VB_ShadowSplit_Up, 0, 1);
  labels_test::SaveArtifact(dib, "shadow_split_up");
  auto level = [&](int x, int y) { return int(dib.Pixel32(x, y) & 0xFF); };
  // The split row is darker than the row above it, and the shadow thins upwards and outwards.
  EXPECT_LT(level(30, 19), level(30, 18));
  for (int y = 1; y < 19; ++y) EXPECT_LE(level(30, y), level(30, y - 1)) << y;
  for (int x = 31; x < 60; ++x) EXPECT_GE(level(x, 19), level(x - 1, 19)) << x;
  EXPECT_GE(level(30, 0), 250);
  EXPECT_LT(level(30, 19), 128);
}

TEST(EllipticGlow, draws_nothing_for_degenerate_input_and_stays_inside_its_ellipse) {
  TDIB dib(30, 20, 32, true);
  Fill(dib, kBack);
  for (float rx : {0.0f, -3.0f}) EllipticGlow(dib, 0xFFFFFFFF, 15, 10, rx, 1, 1, 1, 1);
  EllipticGlow(dib, 0xFFFFFFFF, 15, 10, 10, 0, 1, 1, 1);
  EllipticGlow(dib, 0xFFFFFFFF, 15, 10, 10, 0.5f, 1, 1, 0);
  EllipticGlow(dib, 0xFFFFFFFF, 15, 10, 10, 0.5f, 0, 1, 1);
  EllipticGlow(dib, 0xFFFFFFFF, 1e30f, 10, 10, 0.5f, 1, 1, 1);
  EXPECT_TRUE(Untouched(dib, kBack));
  // Radii 10 and 5 around (15, 10): full at the centre, nothing on and beyond the ellipse.
  EllipticGlow(dib, 0xFFFFFFFF, 15, 10, 10, 0.5f, 1, 1, 1);
  EXPECT_EQ(dib.Pixel32(15, 10), 0xFFFFFFFFu);
  EXPECT_EQ(dib.Pixel32(25, 10), kBack);
  EXPECT_EQ(dib.Pixel32(15, 15), kBack);
  EXPECT_EQ(dib.Pixel32(15, 4), kBack);
  EXPECT_NE(dib.Pixel32(15, 6), kBack);
}

TEST(BorderFrames, frames_have_the_width_of_their_style) {
  const int widths[] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
  for (int s = 0; s < 20; ++s) {
    const auto style = static_cast<TQuickBorderStyle>(s);
    EXPECT_EQ(BorderWidth(style), widths[s]) << s;
    TDIB dib(20, 16, 32, true);
    Fill(dib, kBack);
    PaintBorderFrame(dib, 20, 16, style, 0x202020, 0xC0C0C0, 0x0000FF);
    // The frame covers its whole band on every side and nothing inside it.
    const int w = widths[s];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 20; ++x) {
        const bool band = x < w || y < w || x >= 20 - w || y >= 16 - w;
        // The rounded frame's corners are anti-aliased a little way inwards.
        const bool corner = s == bsRounded && (x < 3 || x >= 17) && (y < 3 || y >= 13);
        if (corner) continue;
        if (!band) {
          ASSERT_EQ(dib.Pixel32(x, y), kBack) << s << " at " << x << "," << y;
        }
      }
    if (w > 0) {
      EXPECT_NE(dib.Pixel32(10, w - 1), kBack) << s;
      EXPECT_NE(dib.Pixel32(w - 1, 8), kBack) << s;
      EXPECT_NE(dib.Pixel32(20 - w, 8), kBack) << s;
    } else {
      EXPECT_TRUE(Untouched(dib, kBack)) << s;
    }
  }
  EXPECT_EQ(BorderWidth(static_cast<TQuickBorderStyle>(200)), 0);
}

TEST(BorderFrames, sunken_frames_are_dark_above_and_light_below) {
  TDIB dib(20, 16, 32, true);
  Fill(dib, kBack);
  PaintBorderFrame(dib, 20, 16, bsSingle, 0x202020, 0xC0C0C0, 0);
  EXPECT_EQ(dib.Pixel32(10, 0), 0xFF202020u);
  EXPECT_EQ(dib.Pixel32(0, 8), 0xFF202020u);
  EXPECT_EQ(dib.Pixel32(10, 15), 0xFFC0C0C0u);
  EXPECT_EQ(dib.Pixel32(19, 8), 0xFFC0C0C0u);
}

}  // namespace
}  // namespace zelko::graphics
