#include "graphics/switch_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "filter/editor/editor_looks.h"
#include "graphics/color_math.h"
#include "painter_fixture.h"

namespace zelko::graphics {
namespace {

using test::FillPixels;

constexpr uint32_t kBack = 0xFF808080u;

// The editor's 41 x 26 switch without captions; the knob on `value`.
std::unique_ptr<TDIB> DrawSwitch(int value, const TSwitchLook& look = EditorSwitchLook(), int w = 41, int h = 26) {
  auto owned = std::make_unique<TDIB>(w, h, 32, true);
  TDIB& dib = *owned;
  FillPixels(dib, kBack);
  TSwitchPaintContext c;
  c.Surface = &dib;
  c.Width = w, c.Height = h;
  c.MouseBottom = h;
  c.Value = value;
  c.Highlight.assign(2, 0.0f);
  c.Highlight[size_t(value)] = 1;
  PaintSwitch(look, c);
  return owned;
}

// Largest channel difference of two pixels.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return d;
}

const uint32_t kTrack = ColorToOpaquePixel(3880753), kRim = ColorToOpaquePixel(1447446),
               kInk = ColorToOpaquePixel(12828601);

TEST(SwitchPainter, vertical_pill_has_a_rim_around_the_track) {
  const auto dib = DrawSwitch(0);
  // Cell height 13: body from x 1 to 13 between the end centres 6.5 and 17.5 (24 - 6.5); the
  // rim is 5 % of that, so at 96 pixels per inch it darkens the edge columns.
  EXPECT_EQ(dib->Pixel32(7, 12), kTrack);
  for (int x : {1, 12}) {
    EXPECT_LT(Distance(dib->Pixel32(x, 12), kRim), Distance(kTrack, kRim)) << x;
    EXPECT_NE(dib->Pixel32(x, 12), kTrack) << x;
  }
  EXPECT_EQ(dib->Pixel32(0, 12), kBack);
  EXPECT_EQ(dib->Pixel32(13, 12), kBack);
  EXPECT_EQ(dib->Pixel32(7, 25), kBack);  // the pill ends above the rounded-down mouse area
}

TEST(SwitchPainter, knob_sits_on_the_current_cell_but_not_below_the_lower_end) {
  // Knob centres: the cell's middle (6.5), or the lower end (17.5) instead of 19.5.
  struct {
    int Value, Y;
  } cases[] = {{0, 6}, {1, 17}};
  for (const auto& c : cases) {
    const auto on = DrawSwitch(c.Value), off = DrawSwitch(1 - c.Value);
    EXPECT_LT(Distance(on->Pixel32(6, c.Y), kInk), 0.25 * Distance(kTrack, kInk)) << c.Value;
    EXPECT_EQ(off->Pixel32(6, c.Y), kTrack) << c.Value;
  }
  // 3.5 above the lower end is still inside the knob; from the cell's middle it would be 5.5.
  EXPECT_LT(Distance(DrawSwitch(1)->Pixel32(6, 14), kInk), 0.25 * Distance(kTrack, kInk));
}

TEST(SwitchPainter, horizontal_pill_lies_along_the_row) {
  TSwitchLook look = EditorSwitchLook();
  look.NumCols = 2, look.NumRows = 1;
  const auto left = DrawSwitch(0, look, 60, 14), right = DrawSwitch(1, look, 60, 14);
  // Two thicknesses long: end centres at 7 and 21.
  EXPECT_LT(Distance(left->Pixel32(7, 7), kInk), 0.25 * Distance(kTrack, kInk));
  EXPECT_EQ(left->Pixel32(21, 7), kTrack);
  EXPECT_LT(Distance(right->Pixel32(21, 7), kInk), 0.25 * Distance(kTrack, kInk));
  EXPECT_EQ(right->Pixel32(7, 7), kTrack);
  EXPECT_EQ(left->Pixel32(40, 7), kBack);
}

}  // namespace
}  // namespace zelko::graphics
