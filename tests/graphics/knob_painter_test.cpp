/*
 * Checks the knob painter in two layers: the geometry and colours derived from a look and a
 * context, then the pixels drawn from them. The geometry and colour cases draw nothing, while the
 * PainterTest cases need the staged renderer and are skipped without it. Context builds the input
 * for both, and TDrawnKnob keeps the geometry and colours of the very context it painted, so a
 * pixel can be found by radius and angle. Angles are in radians and fall as the value rises.
 */
#include "graphics/knob_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "filter/editor/editor_looks.h"
#include "graphics/color_math.h"
#include "graphics/painter_support.h"
#include "painter_fixture.h"

namespace zelko::graphics {
namespace {

using test::FillPixels;
using test::PainterTest;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kBack = 0xFF102030u;

// Largest channel difference of two pixels.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
  return d;
}

TKnobPaintContext Context(TDIB* dib, int w, int h, float t, float fx = 0) {
  TKnobPaintContext c;
  c.Surface = dib;
  c.Width = w, c.Height = h;
  c.Position = t;
  c.FXLevel = fx;
  return c;
}

// The editor's knob (46 x 40 at 96 pixels per inch) drawn on an opaque background.
struct TDrawnKnob {
  TDIB Dib{46, 40, 32, true};
  TKnobGeometry G;
  TKnobColors Colors;
  // The background goes in before PaintKnob because the knob's soft edges blend with it. G and
  // Colors come from the same context, flags included, so they describe what was painted.
  explicit TDrawnKnob(float t, float fx = 0, const TKnobLook& look = EditorKnobLook(), TWheelPaintFlags flags = {}) {
    FillPixels(Dib, kBack);
    TKnobPaintContext c = Context(&Dib, 46, 40, t, fx);
    c.Flags = flags;
    G = KnobGeometry(look, c);
    Colors = KnobColors(look, c);
    PaintKnob(look, c);
  }
  // Reads the one pixel that contains the polar point, so X 23.7 means column 23. Nothing is
  // interpolated, and a sample close to an edge may hit a mixed colour.
  uint32_t At(double r, double a) const {
    const auto p = painter::Polar(G.CX, G.CY, r, a);
    return Dib.Pixel32(int(std::floor(p.X)), int(std::floor(p.Y)));
  }
};

TEST(KnobGeometry, a_46_by_40_knob_has_radius_20_centred_at_23_20) {
  const TKnobPaintContext c = Context(nullptr, 46, 40, 0);
  const TKnobGeometry g = KnobGeometry(EditorKnobLook(), c);
  EXPECT_EQ(g.R, 20);
  EXPECT_EQ(g.CX, 23);
  EXPECT_EQ(g.CY, 20);
  // A taller control keeps the knob at the top, a wider one centres it.
  EXPECT_EQ(KnobGeometry(EditorKnobLook(), Context(nullptr, 40, 60, 0)).CY, 20);
  EXPECT_EQ(KnobGeometry(EditorKnobLook(), Context(nullptr, 60, 40, 0)).CX, 30);
}

TEST(KnobGeometry, pointer_turns_from_start_angle_to_end_angle_less_a_turn) {
  const TKnobLook look = EditorKnobLook();
  EXPECT_DOUBLE_EQ(KnobAngle(look, 0), look.StartAngle);
  EXPECT_NEAR(KnobAngle(look, 1), double(look.EndAngle) - 2 * kPi, 1e-12);
  // The sweep is a whole turn less the gap from StartAngle to EndAngle, here 51.43 degrees; equal
  // angles leave no gap.
  EXPECT_NEAR((KnobAngle(look, 0) - KnobAngle(look, 1)) * 180 / kPi, 308.57, 0.01);
}

// At value 0.25 the arc runs from start to pointer, middle to pointer or pointer to end, depending
// on the flags. The braces fill TWheelPaintFlags by position, so reordering its fields would
// change what is tested. The endless segment reaches about 13.5 degrees to each side; 3 x kPi / 40
// cannot replace the literal, as it lies 1.1e-8 away and the tolerance is 1e-9.
TEST(KnobGeometry, fill_arc_follows_the_wheel_options) {
  TKnobLook endless = EditorKnobLook();
  endless.StartAngle = endless.EndAngle = 1.0f;
  const TKnobLook look = EditorKnobLook();
  const double a = KnobAngle(look, 0.25), mid = KnobAngle(look, 0.5), end = double(look.EndAngle) - 2 * kPi;
  struct {
    const TKnobLook* Look;
    TWheelPaintFlags Flags;
    double F0, F1;
  } cases[] = {
      {&look, {}, look.StartAngle, a},
      {&look, {false, true, false, false}, mid, a},
      {&look, {false, false, true, false}, a, end},
      {&look, {true, false, false, false}, look.StartAngle, a},  // endless needs a full circle
      {&endless,
       {true, false, false, false},
       KnobAngle(endless, 0.25) - 0.23561946,
       KnobAngle(endless, 0.25) + 0.23561946},
  };
  for (const auto& c : cases) {
    TKnobPaintContext ctx = Context(nullptr, 46, 40, 0.25f);
    ctx.Flags = c.Flags;
    const TKnobGeometry g = KnobGeometry(*c.Look, ctx);
    EXPECT_NEAR(g.F0, c.F0, 1e-9);
    EXPECT_NEAR(g.F1, c.F1, 1e-9);
  }
}

TEST(KnobGeometry, cap_shrinks_by_dent_size_at_full_fx_level) {
  const TKnobLook look = EditorKnobLook();  // DentSize 0.1
  const TKnobGeometry rest = KnobGeometry(look, Context(nullptr, 46, 40, 0, 0));
  const TKnobGeometry pressed = KnobGeometry(look, Context(nullptr, 46, 40, 0, 1));
  EXPECT_EQ(rest.CapR, rest.CapR0);
  EXPECT_EQ(rest.CapR0, 15);  // round(round(19 x 0.8) x 1.0)
  // 15 x 0.1 = 1.5 goes to the even neighbour 2 in the default rounding mode, which makes the
  // pressed radius 13.
  EXPECT_EQ(pressed.CapR, rest.CapR0 - std::nearbyint(rest.CapR0 * 0.1));
}

// Look colours hold red in the low byte: 5328454 is 0x514E46, so red 70, green 78 and blue 81, as
// in the luma sum below.
TEST(KnobColors, derive_from_the_knob_colours_and_the_fx_level) {
  TKnobLook look = EditorKnobLook();
  look.FillPressedColor = 0x0000FF;  // red
  const TKnobColors rest = KnobColors(look, Context(nullptr, 46, 40, 0, 0));
  EXPECT_EQ(rest.Value, ColorToOpaquePixel(11789751));
  EXPECT_EQ(rest.Cap, ColorToOpaquePixel(5064767));
  // Rail outline: the rail colour less 80 x its luma (trunc((70 x 19595 + 78 x 38470 + 81 x 7471) x -80 / 2^24)).
  EXPECT_EQ(rest.RailOutline, ShiftColor(ColorToOpaquePixel(5328454), -23));
  // For white the weights add up to 65536, leaving 255 x 80 / 256 = 79.69; it is cut towards zero,
  // where rounding would give -80.
  EXPECT_EQ(painter::LumaShift(0xFFFFFF, 80), -79);
  EXPECT_EQ(rest.GearOut, rest.RailOutline);
  // Half-way FX mixes the pressed colour in, except on a pause value; no pressed cap colour
  // keeps the cap.
  TKnobPaintContext half = Context(nullptr, 46, 40, 0, 0.5f);
  EXPECT_EQ(KnobColors(look, half).Value, MixColors(ColorToOpaquePixel(0x0000FF), rest.Value, 128));
  EXPECT_EQ(KnobColors(look, half).Cap, rest.Cap);
  half.OnPause = true;
  EXPECT_EQ(KnobColors(look, half).Value, rest.Value);
  look.CapPressedColor = 0xFFFFFF;
  EXPECT_EQ(KnobColors(look, Context(nullptr, 46, 40, 0, 1)).Cap, 0xFFFFFFFFu);
}

TEST_F(PainterTest, knob_pointer_lies_at_start_angle_at_0_and_end_angle_at_1) {
  const TKnobLook look = EditorKnobLook();
  for (float t : {0.0f, 0.5f, 1.0f}) {
    const TDrawnKnob k(t);
    // Samples halfway between Vin and 0.31 x (CapR - 1). The limits 24 and 96 below lie far apart,
    // so a mixed edge pixel does not pass for a missing pointer.
    const double a = KnobAngle(look, t), mid = (k.G.Vin + 0.31 * (k.G.CapR - 1)) / 2;
    // A line along a pixel boundary (t 0.5 points straight up) covers two columns at 89 %.
    EXPECT_LT(Distance(k.At(mid, a), k.Colors.Value), 24) << "t " << t;
    // A quarter turn away there is no pointer.
    EXPECT_GT(Distance(k.At(mid, a + kPi / 2), k.Colors.Value), 96) << "t " << t;
  }
}

TEST_F(PainterTest, knob_value_arc_is_empty_at_0_and_covers_the_sweep_at_1) {
  const TKnobLook look = EditorKnobLook();
  const TDrawnKnob empty(0), full(1);
  const double r = 17.5;  // between the gap ring and the rail's edge
  const double start = look.StartAngle, sweep = start - KnobAngle(look, 1);
  int inside = 0;
  // Walks the ring in one-degree steps in the direction the value grows. The full arc is not
  // checked within 0.05 radians (2.9 degrees) of its ends, where pixels can be mixed.
  for (int i = 0; i < 360; ++i) {
    const double a = start - 2 * kPi * i / 360;
    EXPECT_NE(empty.At(r, a), empty.Colors.Value) << i;
    const double along = 2 * kPi * i / 360;
    if (along > 0.05 && along < sweep - 0.05) {
      EXPECT_EQ(full.At(r, a), full.Colors.Value) << i;
      ++inside;
    } else if (along > sweep + 0.05 && along < 2 * kPi - 0.05) {
      EXPECT_NE(full.At(r, a), full.Colors.Value) << i;
    }
  }
  // Steps 3 to 305 qualify in a sweep of 308.57 degrees, 303 in all; a much shorter sweep would
  // fail here.
  EXPECT_GT(inside, 290);
}

TEST_F(PainterTest, knob_gap_ring_moves_in_as_the_cap_dents) {
  // Between the rail's inner part and the cap's middle, the darkest row is the gap ring.
  auto ringRow = [](const TDrawnKnob& k) {
    // Column 22 borders the vertical axis through the centre, and at value 0 the pointer is turned
    // away from it. The strict comparison below keeps the topmost of equally dark rows.
    int best = -1, darkest = 1 << 30;
    for (int y = 3; y < 12; ++y) {
      const uint32_t p = k.Dib.Pixel32(22, y);
      const int sum = int(p & 255) + int((p >> 8) & 255) + int((p >> 16) & 255);
      if (sum < darkest) darkest = sum, best = y;
    }
    return best;
  };
  const TDrawnKnob rest(0, 0), pressed(0, 1);
  EXPECT_EQ(pressed.G.CapR, 13);
  // The knob's top is at row 0, so a smaller ring shows up lower: 15 - 13 = 2 rows.
  EXPECT_EQ(ringRow(pressed) - ringRow(rest), rest.G.CapR0 - pressed.G.CapR);
}

TEST_F(PainterTest, knob_full_circle_rail_and_endless_segment) {
  TKnobLook look = EditorKnobLook();
  look.StartAngle = look.EndAngle = float(kPi / 2);
  TWheelPaintFlags endless;
  endless.Endless = true;
  const TDrawnKnob k(0.25f, 0, look, endless);
  const double a = KnobAngle(look, 0.25);
  EXPECT_EQ(k.At(17.5, a), k.Colors.Value);
  EXPECT_EQ(k.At(17.5, a + 0.18), k.Colors.Value);
  // Beyond the 27-degree segment the rail shows, all the way round.
  for (int i = 0; i < 36; ++i) {
    // Offsets from 0.4 to 2 pi - 0.4 stay nearly 3 pixels clear of the segment, whose half width
    // is 0.2356, at radius 17.5. Comparing with kBack as well rules out a gap in the rail.
    const double off = 0.4 + (2 * kPi - 0.8) * i / 35;
    EXPECT_NE(k.At(17.5, a + off), k.Colors.Value) << i;
    EXPECT_NE(k.At(17.5, a + off), kBack) << i;
  }
}

TEST_F(PainterTest, knob_ghost_range_shows_faintly_over_the_rail) {
  const TKnobLook look = EditorKnobLook();
  TDIB plain(46, 40, 32, true), ghost(46, 40, 32, true);
  FillPixels(plain, kBack);
  FillPixels(ghost, kBack);
  TKnobPaintContext c = Context(&plain, 46, 40, 0.2f);
  PaintKnob(look, c);
  c.Surface = &ghost;
  c.Ghost = true;
  // F0 is the larger angle, since angles fall with the value. The samples at 0.1, 0.4 and 0.7 then
  // lie in the value arc, between the arcs and in the middle of the ghost.
  c.GhostF0 = KnobAngle(look, 0.6), c.GhostF1 = KnobAngle(look, 0.8);
  PaintKnob(look, c);
  const TKnobGeometry g = KnobGeometry(look, c);
  auto at = [&](TDIB& dib, double t) {
    const auto p = painter::Polar(g.CX, g.CY, 17.5, KnobAngle(look, t));
    return dib.Pixel32(int(p.X), int(p.Y));
  };
  const uint32_t value = KnobColors(look, c).Value;
  EXPECT_EQ(at(ghost, 0.1), at(plain, 0.1));  // the value arc itself
  EXPECT_EQ(at(ghost, 0.4), at(plain, 0.4));  // the rail between
  // 0x20 of the value colour over the rail in the ghost range.
  const uint32_t rail = at(plain, 0.7), got = at(ghost, 0.7);
  for (int s = 0; s < 24; s += 8) {
    // The share is about 12.5 %: a value channel of 183 over a rail channel of 70 would give 84.2.
    const int v = (value >> s) & 255, r = (rail >> s) & 255;
    EXPECT_NEAR((got >> s) & 255, r + (v - r) * 0x20 / 255.0, 1.5) << s;
  }
}

TEST_F(PainterTest, knob_shown_disabled_fades_arc_and_pointer) {
  TWheelPaintFlags disabled;
  disabled.ShowDisabled = true;
  const TDrawnKnob normal(1), faded(1, 0, EditorKnobLook(), disabled);
  const double a = KnobAngle(EditorKnobLook(), 0.5);
  // The angle of value 0.5 lies inside the full arc, and a knob at 0 shows the bare rail there,
  // which is the base the faded colour is blended onto.
  const uint32_t arc = faded.At(17.5, a), rail = TDrawnKnob(0).At(17.5, a);
  EXPECT_EQ(normal.At(17.5, a), normal.Colors.Value);
  // 0x60 of the value colour over the rail, channel by channel.
  for (int s = 0; s < 24; s += 8) {
    const int v = (normal.Colors.Value >> s) & 255, r = (rail >> s) & 255, got = (arc >> s) & 255;
    EXPECT_NEAR(got, r + (v - r) * 0x60 / 255.0, 2) << s;
  }
  const double p = KnobAngle(EditorKnobLook(), 1), mid = (normal.G.Vin + 0.31 * (normal.G.CapR - 1)) / 2;
  EXPECT_NE(faded.At(mid, p), normal.Colors.Value);
}

TEST_F(PainterTest, knob_measuring_draws_nothing_and_bounds_every_drawn_pixel) {
  for (float t : {0.0f, 0.6f, 1.0f})
    for (float fx : {0.0f, 1.0f}) {
      TDIB dib(46, 40, 32, true);
      // On a surface of zeros a nonzero pixel counts as drawn. The measuring pass has to come
      // first, while the surface is still blank.
      FillPixels(dib, 0);
      TRect measured, drawn;
      TKnobPaintContext c = Context(&dib, 46, 40, t, fx);
      c.Measuring = true;
      c.OutsideRect = &measured;
      PaintKnob(EditorKnobLook(), c);
      int touched = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 46; ++x) touched += dib.Pixel32(x, y) != 0;
      EXPECT_EQ(touched, 0) << "measuring drew";
      c.Measuring = false;
      c.OutsideRect = &drawn;
      PaintKnob(EditorKnobLook(), c);
      EXPECT_EQ(measured, drawn);
      // Centre 23 minus and plus radius 20 gives 3 and 43. The rectangle is the same for each
      // value and level tested.
      EXPECT_EQ(measured, (TRect{3, 0, 43, 40}));
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 46; ++x)
          if (dib.Pixel32(x, y) != 0) {
            EXPECT_TRUE(x >= measured.Left && x < measured.Right && y >= measured.Top && y < measured.Bottom)
                << x << "," << y;
          }
    }
}

TEST(KnobPainter, draws_nothing_without_a_surface_or_size) {
  TRect out{1, 2, 3, 4};
  TKnobPaintContext c = Context(nullptr, 46, 40, 0.5f);
  // The odd starting rectangle shows that OutsideRect gets filled although the test never sets
  // Measuring; the null surface is enough.
  c.OutsideRect = &out;
  PaintKnob(EditorKnobLook(), c);  // measures only
  EXPECT_EQ(out, (TRect{3, 0, 43, 40}));
  TDIB dib(8, 8, 32, true);
  FillPixels(dib, 0);
  PaintKnob(EditorKnobLook(), Context(&dib, 0, 0, 0.5f));
  EXPECT_EQ(dib.Pixel32(4, 4), 0u);
}

}  // namespace
}  // namespace zelko::graphics
