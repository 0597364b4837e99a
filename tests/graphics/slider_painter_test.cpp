/*
 * Checks the slider painter from the inside out: the rail and track layout, the span that a value
 * fills, the derived colours, and finally the painted pixels. Layout works in the slider's own
 * frame, across and along the rail, with the value starting at the far end. PaintSlider maps that
 * frame to either orientation, so one set of layout figures serves both. The drawing tests need
 * the staged renderer and are skipped without it.
 */
#include "graphics/slider_painter.h"

#include <gtest/gtest.h>

#include "filter/editor/editor_looks.h"
#include "graphics/color_math.h"
#include "painter_fixture.h"

namespace zelko::graphics {
namespace {

using test::FillPixels;
using test::PainterTest;
constexpr uint32_t kBack = 0xFF102030u;

TSliderPaintContext Context(TDIB* dib, int w, int h, float t) {
  TSliderPaintContext c;
  c.Surface = dib;
  c.Width = w, c.Height = h;
  c.Position = t;
  return c;
}

TEST(SliderLayout, editor_gauge_rail_and_track) {
  const TSliderLayout l = SliderLayout(EditorGaugeLook(), 108, 14, 1);
  EXPECT_EQ(l.Cross, 14);
  EXPECT_EQ(l.Length, 108);
  // The 4-pixel rail is centred across the 14: (14 - 4) / 2 = 5.
  EXPECT_EQ(l.RailLeft, 5);
  EXPECT_EQ(l.RailRight, 9);
  EXPECT_EQ(l.RailTop, 7);
  EXPECT_EQ(l.RailBottom, 101);
  EXPECT_EQ(l.TrackStart, 100);
  // The length is negative because the value grows towards the near end: 0 lies at 100 and 1 at
  // 100 - 93 = 7. The rail covers 94 pixels, one more than the track, which leaves room for the
  // pixel shown at value 0.
  EXPECT_EQ(l.TrackLength, -93);
}

TEST(SliderLayout, ruler_pan_moves_the_rail_unless_only_the_ruler_pans) {
  TSliderLook look = EditorGaugeLook();
  look.RulerPan = 0.5f;
  const TSliderLayout panned = SliderLayout(look, 108, 14, 1);
  EXPECT_EQ(panned.RulerShift, 2.5);  // half the free 5 pixels beside the rail
  EXPECT_EQ(panned.RailLeft, 7.5);
  EXPECT_EQ(panned.RailRight, 11.5);
  look.VectorOptions |= vwAltRulerPan;
  const TSliderLayout alone = SliderLayout(look, 108, 14, 1);
  // The shift is still reported with this option; only the rail stays where it was.
  EXPECT_EQ(alone.RulerShift, 2.5);
  EXPECT_EQ(alone.RailLeft, 5);
}

TEST(SliderLayout, value_span_follows_the_fill_direction) {
  const TSliderLook look = EditorGaugeLook();
  TSliderLook snapped = look;
  snapped.VectorOptions |= vwSnapRuler;
  const TSliderLayout l = SliderLayout(look, 108, 14, 1);
  TWheelPaintFlags centred, right;
  centred.Centered = true;
  right.Right = true;
  struct {
    const TSliderLook* Look;
    TWheelPaintFlags Flags;
    double T, V0, V1;
  } cases[] = {
      {&look, {}, 0, 100, 101},  // one pixel at the start
      {&look, {}, 1, 7, 101},
      {&look, {}, 0.75, 100 - 0.75 * 93, 101},
      {&look, centred, 0.5, 53.5, 54.5},  // empty plus one pixel in the middle
      {&look, centred, 0, 53.5, 101},
      {&look, right, 0.25, 7, 100 - 0.25 * 93 + 1},
      {&snapped, {}, 0.75, 30, 101},  // 30.25 rounded
      {&snapped, centred, 0.5, 54, 55},
  };
  for (const auto& c : cases) {
    const TSpan s = ValueSpan(*c.Look, l, c.Flags, c.T);
    EXPECT_DOUBLE_EQ(s.V0, c.V0) << c.T;
    EXPECT_DOUBLE_EQ(s.V1, c.V1) << c.T;
  }
}

TEST(SliderColors, rail_shades_and_disabled_value) {
  TSliderLook look = EditorGaugeLook();
  const TSliderPaintContext plain = Context(nullptr, 108, 14, 0);
  TSliderPaintContext disabled = plain;
  disabled.Flags.ShowDisabled = true;
  const uint32_t value = ColorToOpaquePixel(11789751), rail = ColorToOpaquePixel(4143925);
  EXPECT_EQ(SliderColors(look, plain).Value, value);
  EXPECT_EQ(SliderColors(look, disabled).Value, ShiftColor(value, -96));
  // The figure agrees with the knob's outline rule: the rail is red 53, green 59, blue 63 with
  // luma 57.66, and 57.66 x 80 / 256 = 18.02, cut to 18.
  EXPECT_EQ(SliderColors(look, plain).RailOutline, ShiftColor(rail, -18));
  EXPECT_EQ(SliderColors(look, plain).RailBody, ShiftColor(rail, -7));
  look.RailStyle = VSR_GaugeDarkCenter;
  EXPECT_EQ(SliderColors(look, plain).RailBody, ShiftColor(rail, -57));
  look.RailStyle = VSR_GaugeDarkCenterAlt;
  EXPECT_EQ(SliderColors(look, plain).RailBody, ShiftColor(rail, -38));
}

TEST_F(PainterTest, gauge_at_0_fills_one_pixel_column_at_the_rail_start) {
  TDIB dib(108, 14, 32, true);
  FillPixels(dib, kBack);
  const TSliderLook look = EditorGaugeLook();
  const TSliderPaintContext c = Context(&dib, 108, 14, 0);
  PaintSlider(look, c);
  const TSliderColors colors = SliderColors(look, c);
  int valueColumns = 0;
  for (int x = 0; x < 108; ++x) {
    bool any = false;
    // One exact match anywhere in the column is enough, so the count gives the width of the fill
    // and ignores its height.
    for (int y = 0; y < 14; ++y) any |= dib.Pixel32(x, y) == colors.Value;
    valueColumns += any;
  }
  EXPECT_EQ(valueColumns, 1);
  // The span 100 to 101 along the track lands in column 107 - 100 = 7 when the slider lies flat.
  EXPECT_EQ(dib.Pixel32(7, 7), colors.Value);
  EXPECT_EQ(dib.Pixel32(20, 7), colors.RailBody);
  EXPECT_EQ(dib.Pixel32(20, 4), colors.RailOutline);
  EXPECT_EQ(dib.Pixel32(20, 2), kBack);
}

TEST_F(PainterTest, rail_grows_to_its_pressed_size_with_the_fx_level) {
  TSliderLook look = EditorGaugeLook();
  look.Orientation = trVertical;
  look.RailPressedSize = 8;  // two pixels more on each side at full level
  // These levels move each edge by 0, 1 or 2 whole pixels, so no edge column is partly covered and
  // the exact colour count gives 4, 6 and 8.
  for (float fx : {0.0f, 0.5f, 1.0f}) {
    TDIB dib(14, 108, 32, true);
    FillPixels(dib, kBack);
    TSliderPaintContext c = Context(&dib, 14, 108, 0);
    c.FXLevel = fx;
    PaintSlider(look, c);
    const uint32_t body = SliderColors(look, c).RailBody;
    // Rail from 5 to 9 at rest; each side grows by fx x 2 pixels.
    int columns = 0;
    // Row 50 is well away from the single value pixel at row 100, so only rail colours cross it.
    for (int x = 0; x < 14; ++x) columns += dib.Pixel32(x, 50) == body;
    EXPECT_EQ(columns, 4 + int(4 * fx)) << fx;
  }
}

TEST_F(PainterTest, horizontal_slider_is_the_vertical_one_turned_a_quarter) {
  for (float t : {0.0f, 0.3f, 1.0f}) {
    TSliderLook look = EditorGaugeLook();
    look.Orientation = trVertical;
    TDIB vertical(14, 108, 32, true), horizontal(108, 14, 32, true);
    FillPixels(vertical, 0);
    FillPixels(horizontal, 0);
    PaintSlider(look, Context(&vertical, 14, 108, t));
    look.Orientation = trHorizontal;
    PaintSlider(look, Context(&horizontal, 108, 14, t));
    int differing = 0, maxDelta = 0;
    for (int y = 0; y < 108; ++y)
      for (int x = 0; x < 14; ++x) {
        // A quarter turn takes the vertical pixel (x, y) to (107 - y, x): the value start at row
        // 100 becomes column 7.
        const uint32_t a = vertical.Pixel32(x, y), b = horizontal.Pixel32(107 - y, x);
        if (a == b) continue;
        ++differing;
        for (int s = 0; s < 32; s += 8)
          maxDelta = std::max(maxDelta, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
      }
    // Even a difference of one in a single channel fails; the largest difference is gathered only
    // for the message.
    EXPECT_EQ(differing, 0) << "t " << t << ", largest channel difference " << maxDelta;
  }
}

TEST_F(PainterTest, slider_measuring_bounds_the_drawn_pixels) {
  TDIB dib(108, 14, 32, true);
  // Zeros mark untouched pixels, so the loop below can tell what was drawn without knowing any
  // colour.
  FillPixels(dib, 0);
  TRect measured, drawn;
  TSliderPaintContext c = Context(&dib, 108, 14, 0.5f);
  c.Measuring = true;
  c.OutsideRect = &measured;
  PaintSlider(EditorGaugeLook(), c);
  c.Measuring = false;
  c.OutsideRect = &drawn;
  PaintSlider(EditorGaugeLook(), c);
  EXPECT_EQ(measured, drawn);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 108; ++x)
      if (dib.Pixel32(x, y) != 0) {
        EXPECT_TRUE(x >= measured.Left && x < measured.Right && y >= measured.Top && y < measured.Bottom)
            << x << "," << y;
      }
}

}  // namespace
}  // namespace zelko::graphics
