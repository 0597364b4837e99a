/*
 * Feeds randomized looks to the painters to reach style combinations that no fixed look covers.
 * One test checks the ranges and the repeatability of the random knob looks, the other paints
 * random knobs and sliders and looks for pixels outside the reported rectangle. Fixed seeds make a
 * failure repeatable, and the messages give the round and styles.
 */
#include "graphics/look_random.h"

#include <gtest/gtest.h>

#include "filter/editor/editor_looks.h"
#include "graphics/color_math.h"
#include "graphics/knob_painter.h"
#include "graphics/slider_painter.h"
#include "painter_fixture.h"

namespace zelko::graphics {
namespace {

using test::FillPixels;
using test::PainterTest;

TEST(LookRandom, knob_styles_stay_in_their_ranges_and_repeat_by_seed) {
  TLookRandom a, b;
  // The generators must be used in lockstep: an extra call on one would shift its sequence and
  // break the comparisons. Both looks start afresh each round, so nothing carries over.
  a.State = b.State = 7;
  for (int i = 0; i < 500; ++i) {
    TKnobLook k = EditorKnobLook(), same = EditorKnobLook();
    RandomizeKnobLook(k, a);
    RandomizeKnobLook(same, b);
    EXPECT_EQ(k.RailStyle, same.RailStyle);
    EXPECT_EQ(k.FillColor, same.FillColor);
    // This and the other style bounds depend on the order of the enumerators; a style added
    // outside the named ends fails here.
    EXPECT_GE(k.RailStyle, VWR_RulerIn);
    EXPECT_LE(k.RailStyle, VWR_LineStartEnd);
    if (k.RailStyle == VWR_RulerInDiriz) {
      EXPECT_EQ(k.CapStyle, VWC_BevelledDiriz);
      EXPECT_EQ(k.RailColor, k.CapColor);
    }
    EXPECT_GE(k.CapStyle, VWC_SoftBump);
    EXPECT_LE(k.PointerStyle, VWP_LongLineDiriz);
    if (k.RailStyle == VWR_Line || k.RailStyle == VWR_LineStartEnd)
      EXPECT_EQ(k.GearSize, 1.0f);
    else
      EXPECT_TRUE(k.GearSize >= 0.7f && k.GearSize <= 0.9f) << k.GearSize;
    EXPECT_TRUE(k.DentCount >= 3 && k.DentCount <= 12) << k.DentCount;
    EXPECT_TRUE(k.DentSize >= 0 && k.DentSize <= 0.3f);
    // The mask drops the top byte, as look colours are stored as 24 bits.
    EXPECT_EQ(k.FillPressedColor, ShiftColor(k.FillColor, 64) & 0xFFFFFFu);
  }
}

// Every style of every kind paints inside what measuring reports, at rest and pressed.
TEST_F(PainterTest, random_knobs_and_sliders_draw_inside_their_outside_rect) {
  TLookRandom random;
  random.State = 99;
  const float pauses[] = {0.2f, 0.5f};
  for (int i = 0; i < 120; ++i) {
    TKnobLook look = EditorKnobLook();
    RandomizeKnobLook(look, random);
    TDIB dib(80, 80, 32, true);
    // The fill uses coordinates from 0 and so has to precede MoveOrigin. Afterwards the surface
    // spans -10 to 69 and the clip is given in those coordinates, which leaves a margin around the
    // 46 x 40 knob where stray pixels can land and be seen.
    FillPixels(dib, 0);
    dib.MoveOrigin(10, 10, 1);
    dib.SetClipRect({-10, -10, 70, 70}, 1);
    TRect measured, drawn;
    TKnobPaintContext c;
    c.Surface = &dib;
    c.Width = 46, c.Height = 40;
    // Five positions and three levels share no factor, so 15 rounds go through all their pairs.
    c.Position = float(i % 5) / 4;
    c.FXLevel = float(i % 3) / 2;
    c.Pauses = pauses;
    c.PauseCount = 2;
    c.Measuring = true;
    c.OutsideRect = &measured;
    PaintKnob(look, c);
    c.Measuring = false;
    c.OutsideRect = &drawn;
    PaintKnob(look, c);
    EXPECT_EQ(measured, drawn);
    for (int y = -10; y < 70; ++y)
      for (int x = -10; x < 70; ++x)
        if (dib.Pixel32(x, y) != 0) {
          ASSERT_TRUE(x >= measured.Left && x < measured.Right && y >= measured.Top && y < measured.Bottom)
              << "knob " << i << " rail " << int(look.RailStyle) << " cap " << int(look.CapStyle) << " at " << x << ","
              << y;
        }
  }
  // The sliders continue the knobs' random sequence, so changing the knob rounds changes the
  // slider looks too. Here the rectangle comes from the drawing pass itself.
  for (int i = 0; i < 60; ++i) {
    TSliderLook look = EditorGaugeLook();
    RandomizeSliderLook(look, random);
    look.Orientation = i % 2 ? trHorizontal : trVertical;
    const int w = look.Orientation == trVertical ? 30 : 110, h = look.Orientation == trVertical ? 110 : 30;
    TDIB dib(w + 20, h + 20, 32, true);
    FillPixels(dib, 0);
    dib.MoveOrigin(10, 10, 1);
    dib.SetClipRect({-10, -10, w + 10, h + 10}, 1);
    TRect measured;
    TSliderPaintContext c;
    c.Surface = &dib;
    c.Width = w, c.Height = h;
    c.Position = float(i % 5) / 4;
    c.FXLevel = float(i % 3) / 2;
    c.Pauses = pauses;
    c.PauseCount = 2;
    c.OutsideRect = &measured;
    PaintSlider(look, c);
    for (int y = -10; y < h + 10; ++y)
      for (int x = -10; x < w + 10; ++x)
        if (dib.Pixel32(x, y) != 0) {
          ASSERT_TRUE(x >= measured.Left && x < measured.Right && y >= measured.Top && y < measured.Bottom)
              << "slider " << i << " handle " << int(look.HandleStyle) << " at " << x << "," << y;
        }
  }
}

}  // namespace
}  // namespace zelko::graphics
