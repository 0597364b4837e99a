// The vector renderer of the staged library, created through the loader's "A" and driven only
// through its table, drawing into a plain pixel buffer: areas against analytic values, exact
// colours, winding, clipping, strokes, arcs, curves, transforms, gradients and bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "dsp/ipp_loader.h"
#include "dsp_ippv2/renderer_abi.h"
#include "signal_library.h"

namespace zelko {
namespace {

using namespace vector_renderer;

constexpr double kPiD = 3.14159265358979323846;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr uint32_t kWhite = 0xFFFFFFFFu;

struct Renderer : testing::Test {
  static constexpr int W = 64, H = 64;
  TRendererObject* R = nullptr;
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(W * H, 0u);

  template <int Pos, class... Args>
  auto Call(Args... args) {
    return RendererCall<Pos>(R, args...);
  }

  static void SetUpTestSuite() { test::LoadStagedSignalLibrary(); }
  static void TearDownTestSuite() { dsp::UnloadSignalLibrary(); }

  void SetUp() override {
    ASSERT_NE(dsp::Ipp().A, nullptr);
    R = reinterpret_cast<TRendererFactory>(dsp::Ipp().A)();
    ASSERT_NE(R, nullptr);
    Call<RP_Attach>(Pixels.data(), W, H, W * 4);
    Call<RP_SetFillColor>(kWhite);
    Call<RP_SetLineColor>(kWhite);
  }
  void TearDown() override {
    if (R) Call<RP_Release>();
  }

  void Rect(double l, double t, double r, double b) {
    Call<RP_MoveTo>(l, t);
    Call<RP_LineTo>(r, t);
    Call<RP_LineTo>(r, b);
    Call<RP_LineTo>(l, b);
    Call<RP_ClosePath>();
  }
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * W + x]; }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
  // Summed coverage of white drawn on transparent black.
  double Area() const {
    double sum = 0;
    for (uint32_t p : Pixels) sum += (p >> 24) / 255.0;
    return sum;
  }
  bool Blank() const {
    for (uint32_t p : Pixels)
      if (p != 0) return false;
    return true;
  }
  void Clear() { std::fill(Pixels.begin(), Pixels.end(), 0u); }
};

TEST_F(Renderer, rectangle_with_fractional_edges_has_exact_area_and_edge_coverage) {
  Call<RP_SetFillColor>(0xFF336699u);
  Rect(10.25, 5.5, 30.75, 20.25);
  Call<RP_DrawPath>(0);
  EXPECT_EQ(At(20, 12), 0xFF336699u) << "a fully covered pixel gets the colour exactly";
  const struct {
    int X, Y, Alpha;
  } cases[] = {
      {10, 12, 191}, {30, 12, 191}, {20, 5, 128}, {20, 20, 64}, {10, 5, 96},
      {30, 20, 48},  {9, 12, 0},    {31, 12, 0},  {20, 4, 0},   {20, 21, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Alpha(c.X, c.Y), c.Alpha) << c.X << "," << c.Y;
  // White on black: every channel follows the coverage.
  Clear();
  Call<RP_SetFillColor>(kWhite);
  Call<RP_DrawPath>(0);
  EXPECT_NEAR(Area(), 20.5 * 14.75, 0.1);
}

TEST_F(Renderer, disc_has_the_area_of_its_circle) {
  Call<RP_AddEllipse>(32.0, 32.0, 20.0, 20.0, 0);
  Call<RP_DrawPath>(0);
  EXPECT_NEAR(Area(), kPiD * 400, kPiD * 400 * 0.005);
  EXPECT_EQ(At(32, 32), kWhite);
  EXPECT_EQ(At(32, 10), 0u);
}

TEST_F(Renderer, ellipses_of_opposite_direction_make_a_ring_and_of_one_direction_a_disc) {
  const struct {
    int Outer, Inner;
    bool HoleFilled;
  } cases[] = {{0, 1, false}, {1, 0, false}, {0, 0, true}, {1, 1, true}};
  for (const auto& c : cases) {
    Clear();
    Call<RP_ResetPath>();
    Call<RP_AddEllipse>(32.0, 32.0, 20.0, 20.0, c.Outer);
    Call<RP_AddEllipse>(32.0, 32.0, 10.0, 10.0, c.Inner);
    Call<RP_DrawPath>(0);
    const double expected = c.HoleFilled ? kPiD * 400 : kPiD * 300;
    EXPECT_NEAR(Area(), expected, expected * 0.005) << c.Outer << c.Inner;
    EXPECT_EQ(Alpha(32, 32), c.HoleFilled ? 255 : 0) << c.Outer << c.Inner;
    EXPECT_EQ(Alpha(32, 16), 255) << "inside the ring";
  }
}

TEST_F(Renderer, clip_box_keeps_every_pixel_outside_untouched) {
  Call<RP_SetClipBox>(10, 12, 30, 40);
  // Starts left of the clip: the winding of its left edge still reaches the clipped pixels.
  Rect(-5.5, 0.5, 50.5, 60.5);
  Call<RP_DrawPath>(0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 12 && y < 40;
      ASSERT_EQ(At(x, y), inside ? kWhite : 0u) << x << "," << y;
    }
  // The box is limited to the image.
  Clear();
  Call<RP_SetClipBox>(-100, -100, 1000, 1000);
  Call<RP_DrawPath>(0);
  EXPECT_EQ(At(0, 63), 0u);
  EXPECT_EQ(At(0, 1), kWhite);
  EXPECT_EQ(At(0, 0), 0x80808080u);
  EXPECT_EQ(At(50, 60), 0x40404040u);
}

TEST_F(Renderer, stroked_line_covers_length_times_width_plus_round_caps) {
  const struct {
    double X1, Y1, X2, Y2, Width;
  } cases[] = {{10, 20, 50, 20, 4}, {8, 8, 50, 40, 3}, {30.3, 5.7, 31.1, 55.2, 6}};
  for (const auto& c : cases) {
    Clear();
    Call<RP_ResetPath>();
    Call<RP_SetLineWidth>(c.Width);
    Call<RP_MoveTo>(c.X1, c.Y1);
    Call<RP_LineTo>(c.X2, c.Y2);
    Call<RP_DrawPath>(1);
    const double length = std::hypot(c.X2 - c.X1, c.Y2 - c.Y1);
    const double expected = length * c.Width + kPiD * c.Width * c.Width / 4;
    EXPECT_NEAR(Area(), expected, expected * 0.01) << c.X1 << "," << c.Y1;
  }
  // A pixel on the centre line of the wide stroke is fully covered.
  EXPECT_EQ(Alpha(30, 30), 255);
}

TEST_F(Renderer, stroked_circle_has_no_seam_at_its_joins) {
  Call<RP_SetLineWidth>(3.0);
  Call<RP_AddEllipse>(32.0, 32.0, 20.0, 20.0, 0);
  Call<RP_DrawPath>(1);
  int onPath = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double r = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
      if (std::fabs(r - 20) <= 0.5) {
        ++onPath;
        EXPECT_EQ(Alpha(x, y), 255) << x << "," << y;
      }
      if (std::fabs(r - 20) >= 2.3) {
        EXPECT_EQ(Alpha(x, y), 0) << x << "," << y;
      }
    }
  EXPECT_GT(onPath, 100);
  EXPECT_NEAR(Area(), 2 * kPiD * 20 * 3, 2 * kPiD * 20 * 3 * 0.01);
}

TEST_F(Renderer, polyline_joins_are_round_and_closed_subpaths_close_the_loop) {
  Call<RP_SetLineWidth>(6.0);
  Call<RP_MoveTo>(10.0, 50.0);
  Call<RP_LineTo>(32.0, 10.0);
  Call<RP_LineTo>(54.0, 50.0);
  Call<RP_DrawPath>(1);
  // Around the sharp vertex every pixel within 2 pixels is solid and the join is round: the
  // point 3.5 above the vertex lies beyond the disc of the join.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx * dx + dy * dy <= 4) {
        EXPECT_EQ(Alpha(32 + dx, 10 + dy), 255) << dx << "," << dy;
      }
  EXPECT_EQ(Alpha(32, 6), 0);
  EXPECT_EQ(Alpha(32, 50), 0) << "open: no closing segment";
  Clear();
  Call<RP_ClosePath>();
  Call<RP_DrawPath>(1);
  EXPECT_EQ(Alpha(32, 50), 255) << "closed: the loop returns to the start";
}

TEST_F(Renderer, arc_flags_choose_the_large_or_small_arc_and_its_side) {
  // Chord from (24, 32) to (40, 32) on a circle of radius 14: the small segment and the rest.
  const double alpha = std::asin(8.0 / 14.0);
  const double small = 196 * (2 * alpha - std::sin(2 * alpha)) / 2, large = kPiD * 196 - small;
  const struct {
    int Large, Sweep;
    double Area;
    bool Above;
  } cases[] = {{0, 1, small, true}, {1, 1, large, true}, {0, 0, small, false}, {1, 0, large, false}};
  for (const auto& c : cases) {
    Clear();
    Call<RP_ResetPath>();
    Call<RP_MoveTo>(24.0, 32.0);
    Call<RP_ArcTo>(14.0, 14.0, 0.0, c.Large, c.Sweep, 40.0, 32.0);
    Call<RP_ClosePath>();
    Call<RP_DrawPath>(0);
    EXPECT_NEAR(Area(), c.Area, c.Area * 0.01) << c.Large << c.Sweep;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (At(x, y) != 0) {
          ASSERT_EQ(y < 32, c.Above) << c.Large << c.Sweep << " at " << x << "," << y;
        }
  }
  // Radii too small for the chord grow until the arc is a half circle; the axis angle of a
  // circle changes nothing.
  Clear();
  Call<RP_ResetPath>();
  Call<RP_MoveTo>(24.0, 32.0);
  Call<RP_ArcTo>(5.0, 5.0, 0.7, 0, 1, 40.0, 32.0);
  Call<RP_ClosePath>();
  Call<RP_DrawPath>(0);
  EXPECT_NEAR(Area(), kPiD * 64 / 2, kPiD * 64 / 2 * 0.01);
  EXPECT_EQ(Alpha(32, 25), 255);
  EXPECT_EQ(Alpha(32, 33), 0);
}

TEST_F(Renderer, bezier_curves_enclose_their_analytic_areas) {
  // Parabola of apex height 20 over a base of 44: two thirds of the box.
  Call<RP_MoveTo>(10.0, 50.0);
  Call<RP_CurveTo3>(32.0, 10.0, 54.0, 50.0);
  Call<RP_ClosePath>();
  Call<RP_DrawPath>(0);
  EXPECT_NEAR(Area(), 2.0 / 3.0 * 44 * 20, 586.7 * 0.005);
  // y = 50 - 120 t (1 - t), x = 10 + 44 (3 t^2 - 2 t^3): area 120 * 44 * 6 / 30.
  Clear();
  Call<RP_ResetPath>();
  Call<RP_MoveTo>(10.0, 50.0);
  Call<RP_CurveTo4>(10.0, 10.0, 54.0, 10.0, 54.0, 50.0);
  Call<RP_ClosePath>();
  Call<RP_DrawPath>(0);
  EXPECT_NEAR(Area(), 1056.0, 1056.0 * 0.005);
}

TEST_F(Renderer, rounded_rectangle_loses_its_corners) {
  Call<RP_AddRoundRect>(10.0, 10.0, 50.0, 40.0, 8.0);
  Call<RP_DrawPath>(0);
  const double expected = 40 * 30 - (4 - kPiD) * 64;
  EXPECT_NEAR(Area(), expected, expected * 0.003);
  EXPECT_EQ(Alpha(10, 10), 0);
  EXPECT_EQ(Alpha(30, 10), 255);
  // A radius beyond half the smaller side makes the short sides round.
  Clear();
  Call<RP_ResetPath>();
  Call<RP_AddRoundRect>(10.0, 10.0, 50.0, 30.0, 100.0);
  Call<RP_DrawPath>(0);
  EXPECT_NEAR(Area(), 20 * 20 + kPiD * 100, 714.2 * 0.005);
}

TEST_F(Renderer, transforms_apply_in_order_as_points_are_added) {
  struct Case {
    const char* What;
    std::function<void(Renderer&)> Setup;
    double L, T, Rr, B;  // the square (2, 1)-(10, 5) lands here
  };
  const std::vector<Case> cases = {
      {"translate", [](Renderer& f) { f.Call<RP_Translate>(10.0, 5.0); }, 12, 6, 20, 10},
      {"scale", [](Renderer& f) { f.Call<RP_Scale>(2.0, 3.0); }, 4, 3, 20, 15},
      {"rotate a quarter then translate",
       [](Renderer& f) {
         f.Call<RP_Rotate>(kPiD / 2);
         f.Call<RP_Translate>(40.0, 0.0);
       },
       35, 2, 39, 10},
      {"translate then scale scales the offset too",
       [](Renderer& f) {
         f.Call<RP_Translate>(1.0, 1.0);
         f.Call<RP_Scale>(2.0, 2.0);
       },
       6, 4, 22, 12},
      {"reset", [](Renderer& f) { f.Call<RP_Translate>(7.0, 7.0), f.Call<RP_ResetTransform>(); }, 2, 1, 10, 5},
  };
  for (const auto& c : cases) {
    Clear();
    Call<RP_ResetPath>();
    Call<RP_ResetTransform>();
    c.Setup(*this);
    Rect(2, 1, 10, 5);
    Call<RP_DrawPath>(0);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool inside = x >= c.L && x < c.Rr && y >= c.T && y < c.B;
        ASSERT_EQ(At(x, y), inside ? kWhite : 0u) << c.What << " at " << x << "," << y;
      }
  }
}

TEST_F(Renderer, linear_gradient_runs_from_entry_0_to_entry_255_along_its_axis) {
  uint32_t* table = Call<RP_GradientTable>(0);
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | i;
  // 51 pixels from centre to centre: five entries per pixel.
  Call<RP_LinearGradient>(10.5, 0.0, 61.5, 0.0, 1);
  Rect(0, 0, 64, 64);
  Call<RP_DrawPath>(0);
  const struct { int X, Entry; } cases[] = {{10, 0}, {61, 255}, {30, 100}, {2, 0}, {63, 255}, {20, 50}};
  for (const auto& c : cases) EXPECT_EQ(At(c.X, 33), 0xFF000000u | c.Entry) << c.X;
  // The table is read when drawing: refilling it changes the next fill.
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | (i << 8);
  Call<RP_DrawPath>(0);
  EXPECT_EQ(At(61, 33), 0xFF00FF00u);
  // The axis passes through the transformation in force when the gradient is set.
  Call<RP_Translate>(-10.0, 7.0);
  Call<RP_LinearGradient>(20.5, 0.0, 71.5, 0.0, 1);
  Call<RP_ResetTransform>();
  Call<RP_DrawPath>(0);
  EXPECT_EQ(At(10, 33), 0xFF000000u);
  EXPECT_EQ(At(30, 33), 0xFF000000u | (100 << 8));
  // A solid colour replaces the gradient.
  Call<RP_SetFillColor>(0xFF123456u);
  Call<RP_DrawPath>(0);
  EXPECT_EQ(At(61, 33), 0xFF123456u);
}

TEST_F(Renderer, radial_gradient_starts_at_its_focus_and_bends_with_its_exponent) {
  uint32_t* table = Call<RP_GradientTable>(2);
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | i;
  const struct {
    double Exponent, FocusDX;
    int X, Entry;
  } cases[] = {{1, 0, 32, 0},  {1, 0, 52, 255}, {1, 0, 42, 128}, {1, 0, 60, 255},
               {2, 0, 42, 64}, {0, 0, 42, 128}, {1, 5, 37, 0},   {1, 5, 32, 64}};
  for (const auto& c : cases) {
    Call<RP_ResetPath>();
    Call<RP_RadialGradient>(32.5, 32.5, 20.0, c.FocusDX, 0.0, c.Exponent, 1);
    Rect(0, 0, 64, 64);
    Call<RP_DrawPath>(0);
    EXPECT_EQ(At(c.X, 32), 0xFF000000u | c.Entry) << c.Exponent << " " << c.FocusDX << " " << c.X;
  }
  // The line paint takes its own gradient; mode 3 fills with it.
  Call<RP_SetFillColor>(0xFFFF0000u);
  Call<RP_RadialGradient>(32.5, 32.5, 20.0, 0.0, 0.0, 1.0, 0);
  Call<RP_DrawPath>(3);
  EXPECT_EQ(At(52, 32), 0xFF0000FFu);
  EXPECT_EQ(At(32, 32), 0xFF000000u);
}

TEST_F(Renderer, translucent_colour_composites_source_over_on_premultiplied_pixels) {
  const struct {
    uint32_t Dest, Color;
    uint32_t Expected;
  } cases[] = {
      {0x80402010u, 0x80FF0000u, 0xC0A01008u},  // d' = s a + d (1 - a), rounded
      {0xFFFFFFFFu, 0x80000000u, 0xFF7F7F7Fu}, {0x00000000u, 0x40FFFFFFu, 0x40404040u},
      {0x12345678u, 0x00FFFFFFu, 0x12345678u},  // transparent draws nothing
      {0x12345678u, 0xFF0A0B0Cu, 0xFF0A0B0Cu},
  };
  for (const auto& c : cases) {
    std::fill(Pixels.begin(), Pixels.end(), c.Dest);
    Call<RP_ResetPath>();
    Call<RP_SetFillColor>(c.Color);
    Rect(4, 4, 8, 8);
    Call<RP_DrawPath>(0);
    EXPECT_EQ(At(5, 5), c.Expected) << std::hex << c.Dest << " " << c.Color;
    EXPECT_EQ(At(9, 5), c.Dest);
  }
}

TEST_F(Renderer, degenerate_input_draws_nothing) {
  const std::vector<std::pair<const char*, std::function<void(Renderer&)>>> cases = {
      {"empty path", [](Renderer& f) { f.Call<RP_DrawPath>(0), f.Call<RP_DrawPath>(1); }},
      {"single point",
       [](Renderer& f) {
         f.Call<RP_MoveTo>(5.0, 5.0);
         f.Call<RP_DrawPath>(0), f.Call<RP_DrawPath>(1);
       }},
      {"zero-size clip",
       [](Renderer& f) {
         f.Call<RP_SetClipBox>(10, 10, 10, 40);
         f.Rect(0, 0, 64, 64);
         f.Call<RP_DrawPath>(0), f.Call<RP_DrawPath>(1);
       }},
      {"inverted clip",
       [](Renderer& f) {
         f.Call<RP_SetClipBox>(40, 40, 10, 10);
         f.Rect(0, 0, 64, 64);
         f.Call<RP_DrawPath>(0);
       }},
      {"zero-width stroke",
       [](Renderer& f) {
         f.Call<RP_SetLineWidth>(0.0);
         f.Rect(10, 10, 50, 50);
         f.Call<RP_DrawPath>(1);
         f.Call<RP_SetStrokeWidths>(kNaN, 1.0);
         f.Call<RP_DrawPath>(1);
       }},
      {"NaN coordinates",
       [](Renderer& f) {
         f.Call<RP_MoveTo>(kNaN, 10.0);
         f.Call<RP_LineTo>(50.0, 10.0);
         f.Call<RP_LineTo>(50.0, kNaN);
         f.Call<RP_CurveTo4>(kNaN, kNaN, 1.0, 2.0, 30.0, 30.0);
         f.Call<RP_ArcTo>(kNaN, 5.0, 0.0, 1, 1, 20.0, 20.0);
         f.Call<RP_ClosePath>();
         f.Call<RP_AddEllipse>(kNaN, 20.0, 10.0, 10.0, 0);
         f.Call<RP_AddRoundRect>(0.0, 0.0, kNaN, 20.0, 3.0);
         f.Call<RP_DrawPath>(0), f.Call<RP_DrawPath>(1);
       }},
      {"NaN transform",
       [](Renderer& f) {
         f.Call<RP_Rotate>(kNaN);
         f.Rect(10, 10, 50, 50);
         f.Call<RP_DrawPath>(0);
       }},
      {"huge coordinates",
       [](Renderer& f) {
         f.Call<RP_MoveTo>(-1e300, 10.0);
         f.Call<RP_LineTo>(1e300, 10.0);
         f.Call<RP_LineTo>(1e300, 1e300);
         f.Call<RP_DrawPath>(0), f.Call<RP_DrawPath>(1);
       }},
      {"flat shapes",
       [](Renderer& f) {
         f.Call<RP_AddEllipse>(20.0, 20.0, 0.0, 10.0, 1);
         f.Rect(10, 10, 50, 10);
         f.Call<RP_AddRoundRect>(5.0, 5.0, 5.0, 40.0, 2.0);
         f.Call<RP_DrawPath>(0);
       }},
      {"unknown mode",
       [](Renderer& f) {
         f.Rect(10, 10, 50, 50);
         f.Call<RP_DrawPath>(2), f.Call<RP_DrawPath>(-1), f.Call<RP_DrawPath>(1000);
       }},
      {"detached",
       [](Renderer& f) {
         f.Call<RP_Attach>(static_cast<uint32_t*>(nullptr), 64, 64, 256);
         f.Rect(10, 10, 50, 50);
         f.Call<RP_DrawPath>(0);
         f.Call<RP_Attach>(f.Pixels.data(), 64, 64, 100);  // stride shorter than a row
         f.Call<RP_DrawPath>(0);
         f.Call<RP_Attach>(f.Pixels.data(), 0, 64, 256);
         f.Call<RP_DrawPath>(0);
       }},
  };
  for (const auto& [what, draw] : cases) {
    Clear();
    Call<RP_ResetPath>();
    Call<RP_ResetTransform>();
    Call<RP_Attach>(Pixels.data(), W, H, W * 4);
    Call<RP_SetLineWidth>(2.0);
    draw(*this);
    EXPECT_TRUE(Blank()) << what;
  }
}

TEST_F(Renderer, path_and_paint_persist_and_strides_leave_row_padding_alone) {
  // 10 pixels per row, 8 of them the image.
  std::vector<uint32_t> padded(10 * 8, 0u);
  Call<RP_Attach>(padded.data(), 8, 8, 40);
  Rect(-10, -10, 20, 20);
  Call<RP_DrawPath>(0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(padded[y * 10 + x], x < 8 ? kWhite : 0u) << x << "," << y;
  Call<RP_SetFillColor>(0xFF00FF00u);
  Call<RP_DrawPath>(0);
  EXPECT_EQ(padded[77], 0xFF00FF00u) << "the path is kept after drawing";
  // Bottom-up rows: the first row lies last in memory.
  std::fill(padded.begin(), padded.end(), 0u);
  Call<RP_Attach>(padded.data() + 70, 8, 8, -40);
  Call<RP_ResetPath>();
  Rect(0, 0, 8, 1);
  Call<RP_DrawPath>(0);
  for (int i = 0; i < 80; ++i) ASSERT_EQ(padded[i], i >= 70 && i < 78 ? 0xFF00FF00u : 0u) << i;
}

TEST_F(Renderer, stroke_widths_set_the_line_width_and_the_scale_hint_refines_curves) {
  Call<RP_SetLineWidth>(5.0);
  Call<RP_AddEllipse>(32.0, 32.0, 20.0, 14.0, 0);
  Call<RP_DrawPath>(1);
  const std::vector<uint32_t> byWidth = Pixels;
  Clear();
  Call<RP_SetLineWidth>(1.0);
  Call<RP_SetStrokeWidths>(5.0, 5.0 + std::sqrt(0.5));
  Call<RP_DrawPath>(1);
  EXPECT_EQ(Pixels, byWidth);

  // The polygon keeps the circle's area at any tolerance; a finer one stays closer to the
  // circle's edge. Coverage at distance d from the centre is close to clamp(r - d + 0.5).
  const double circle = kPiD * 25 * 25;
  auto drawDisc = [&](double hint) {
    Clear();
    Call<RP_ResetPath>();
    Call<RP_SetScaleHint>(hint);
    Call<RP_AddEllipse>(32.0, 32.0, 25.0, 25.0, 1);
    Call<RP_DrawPath>(0);
    int worst = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
        const int expected = static_cast<int>(std::lround(255 * std::clamp(25.5 - d, 0.0, 1.0)));
        worst = std::max(worst, std::abs(Alpha(x, y) - expected));
      }
    return worst;
  };
  EXPECT_GT(drawDisc(20), 100);
  EXPECT_NEAR(Area(), circle, circle * 0.001);
  EXPECT_LT(drawDisc(0.25), 20);
  EXPECT_NEAR(Area(), circle, circle * 0.001);
  EXPECT_LT(drawDisc(1), 45);
}

TEST_F(Renderer, gradient_tables_are_clamped_and_other_slots_are_harmless_stubs) {
  uint32_t* t0 = Call<RP_GradientTable>(0);
  std::set<uint32_t*> tables;
  for (int i = 0; i < kGradientTables; ++i) tables.insert(Call<RP_GradientTable>(i));
  EXPECT_EQ(tables.size(), 4u);
  EXPECT_EQ(Call<RP_GradientTable>(-7), t0);
  EXPECT_EQ(Call<RP_GradientTable>(99), Call<RP_GradientTable>(3));
  const std::set<int> named = {0,  1,  26, 29,  42,  52,  55,  56,  58,  64,  82,  83, 85,
                               91, 93, 97, 101, 102, 103, 120, 121, 123, 124, 127, 129};
  for (int pos = 0; pos < kRendererSlots; ++pos) {
    if (named.count(pos)) continue;
    ASSERT_NE(R->Ops[pos], nullptr) << pos;
    EXPECT_EQ(reinterpret_cast<TRendererNoArgs>(R->Ops[pos])(R), 0) << pos;
  }
  Rect(1, 1, 3, 3);
  Call<RP_DrawPath>(0);
  EXPECT_EQ(At(2, 2), kWhite) << "the renderer still works";
}

// One scene through every kind of geometry and paint; the hash is the same in every build
// (both draw with the same float operations in the same order). A deliberate change to the
// rasteriser changes it.
TEST_F(Renderer, a_mixed_scene_comes_out_bit_identical_in_every_build) {
  std::fill(Pixels.begin(), Pixels.end(), 0x80402010u);
  uint32_t* table = Call<RP_GradientTable>(3);
  for (uint32_t i = 0; i < 256; ++i) table[i] = ((255 - i / 2) << 24) | (i << 16) | ((255 - i) << 8) | (i / 3);
  Call<RP_Translate>(-32.0, -32.0);
  Call<RP_Rotate>(0.3);
  Call<RP_Scale>(1.1, 0.9);
  Call<RP_Translate>(32.0, 32.0);
  Call<RP_RadialGradient>(30.0, 28.0, 26.0, 3.0, -2.0, 1.5, 1);
  Call<RP_AddEllipse>(32.0, 32.0, 27.0, 22.0, 0);
  Call<RP_AddEllipse>(32.0, 32.0, 9.0, 7.0, 1);
  Call<RP_DrawPath>(0);
  Call<RP_ResetPath>();
  Call<RP_SetLineColor>(0xC0E0A030u);
  Call<RP_SetStrokeWidths>(2.5, 3.2);
  Call<RP_MoveTo>(8.0, 50.0);
  Call<RP_ArcTo>(20.0, 14.0, 0.4, 1, 1, 52.0, 44.0);
  Call<RP_CurveTo4>(40.0, 60.0, 20.0, 30.0, 12.0, 58.0);
  Call<RP_CurveTo3>(4.0, 40.0, 8.0, 50.0);
  Call<RP_DrawPath>(1);
  Call<RP_ResetPath>();
  Call<RP_ResetTransform>();
  Call<RP_LinearGradient>(5.0, 60.0, 58.0, 3.0, 1);
  Call<RP_AddRoundRect>(20.5, 18.25, 47.75, 40.5, 6.5);
  Call<RP_DrawPath>(0);
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t p : Pixels) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((p >> (8 * i)) & 255)) * 1099511628211ull;
  }
  EXPECT_EQ(hash, 13670232279408885535ull);
}

// Edges that end on the right side of their box, where rounding can carry x onto the side
// for whole rows, with widths that leave the side in a block of its own: every fill ends and
// leaves the pixels right of the box alone.
TEST_F(Renderer, polygons_ending_on_the_right_side_of_their_box_finish_and_stay_inside) {
  uint32_t seed = 12345;
  auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int round = 0; round < 3000; ++round) {
    Clear();
    Call<RP_ResetPath>();
    const double right = 4.0 * (1 + next() % 8);
    Call<RP_MoveTo>(right * (next() % 1000) / 1000.0, (next() % 4000) / 100.0);
    // The corner on the side lies just past a row boundary: one ulp, or a few.
    double cornerY = 1.0 + next() % 60;
    for (uint32_t k = next() % 4; k > 0; --k) cornerY = std::nextafter(cornerY, 100.0);
    Call<RP_LineTo>(right, cornerY);
    Call<RP_LineTo>(right * (next() % 1000) / 1000.0, (next() % 4000) / 100.0);
    Call<RP_ClosePath>();
    Call<RP_DrawPath>(0);
    for (int y = 0; y < H; ++y)
      for (int x = static_cast<int>(right); x < W; ++x) ASSERT_EQ(At(x, y), 0u) << round << " " << x << "," << y;
  }
}

// Axis-aligned sides repeat the same coverage on many rows; rows that start or end a side,
// slanted edges among vertical ones, sides of several subpaths, clipping and translucent
// paint all come out as when every row was computed on its own (the hash was taken so).
TEST_F(Renderer, rows_of_vertical_sides_come_out_as_when_drawn_row_by_row) {
  std::fill(Pixels.begin(), Pixels.end(), 0x80402010u);
  Call<RP_SetFillColor>(0xFF3366CCu);
  Call<RP_AddRoundRect>(3.25, 2.5, 60.75, 61.4, 7.0);
  Rect(10.3, 5.7, 20.6, 40.2);  // same direction: winding 2 still covers once
  Call<RP_MoveTo>(30.5, 8.25);  // vertical sides with one slanted side between them
  Call<RP_LineTo>(50.2, 8.25);
  Call<RP_LineTo>(50.2, 30.0);
  Call<RP_LineTo>(40.0, 33.0);
  Call<RP_LineTo>(30.5, 50.75);
  Call<RP_ClosePath>();
  Call<RP_DrawPath>(0);
  Call<RP_ResetPath>();
  Call<RP_SetFillColor>(0x905080F0u);
  Call<RP_SetClipBox>(0, 12, 48, 56);
  Rect(-10.0, 14.5, 44.4, 20.0);  // a side left of the clip
  Rect(42.5, 22.0, 52.5, 54.9);   // a side right of the clip
  Rect(12.0, 44.0, 28.0, 30.0);   // the other direction
  Call<RP_DrawPath>(0);
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t p : Pixels) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((p >> (8 * i)) & 255)) * 1099511628211ull;
  }
  EXPECT_EQ(hash, 18190390973941074171ull);
}

// Wide single lines, whose certain inside goes out as one run: every angle, width, paint,
// clip and far end point comes out pixel for pixel as when each pixel was evaluated (the hash
// was taken so).
TEST_F(Renderer, wide_lines_come_out_as_when_every_pixel_is_evaluated) {
  std::fill(Pixels.begin(), Pixels.end(), 0x80402010u);
  const struct {
    double X1, Y1, X2, Y2, Width;
    uint32_t Color;
  } lines[] = {{4, 6, 58, 57, 24, 0xFF3366CCu},
               {3.3, 40.2, 61.7, 38.9, 13.5, 0xC0E0A030u},
               {31.5, 2, 31.5, 62, 11.2, 0xFFFFFFFFu},
               {2, 31.25, 62, 31.25, 17, 0x905080F0u},
               {50.6, 3.1, 12.2, 60.4, 33.3, 0xFF10C020u},
               {20, 20, 20, 20, 30, 0x80FFFFFFu},
               {-300, 10, 70, 50, 12.5, 0xFF000000u},
               {5000, 5000, 10, 12, 20, 0xFFAA5500u},
               {12.7, 50.1, 13.9, 49.2, 40, 0xFF884422u}};
  for (const auto& l : lines) {
    Call<RP_ResetPath>();
    Call<RP_SetLineColor>(l.Color);
    Call<RP_SetLineWidth>(l.Width);
    Call<RP_MoveTo>(l.X1, l.Y1);
    Call<RP_LineTo>(l.X2, l.Y2);
    Call<RP_DrawPath>(1);
  }
  Call<RP_ResetPath>();
  Call<RP_SetClipBox>(7, 9, 41, 50);
  Call<RP_SetLineColor>(0xE0306090u);
  Call<RP_SetLineWidth>(21.0);
  Call<RP_MoveTo>(0.0, 64.0);
  Call<RP_LineTo>(64.0, 0.0);
  Call<RP_DrawPath>(1);
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t p : Pixels) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((p >> (8 * i)) & 255)) * 1099511628211ull;
  }
  EXPECT_EQ(hash, 3009820598574289028ull);
}

// A fill repeated on the same renderer (computed, kept, then handed out again) comes out as a
// renderer that never drew before draws it: after the very same path, a path one bit apart, another clip,
// another subpath split, a stroke and another paint in between.
TEST_F(Renderer, repeated_fills_come_out_as_on_a_renderer_that_never_drew) {
  const double tiny = std::nextafter(20.25, 30.0);
  const struct {
    const char* What;
    double Left, Radius, Top;
    bool Split, Stroke;
    int32_t ClipTop;
    uint32_t Color;
  } steps[] = {{"first", 20.25, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"the same again", 20.25, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"another paint", 20.25, 6.5, 5.5, false, false, 0, 0x80E0A030u},
               {"one bit apart", tiny, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"back", 20.25, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"back again", 20.25, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"another clip", 20.25, 6.5, 5.5, false, false, 9, 0xFF3366CCu},
               {"split in two subpaths", 20.25, 6.5, 5.5, true, false, 0, 0xFF3366CCu},
               {"one subpath", 20.25, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"one subpath again", 20.25, 6.5, 5.5, false, false, 0, 0xFF3366CCu},
               {"after a stroke", 20.25, 6.5, 5.5, false, true, 0, 0xFF3366CCu},
               {"another radius", 20.25, 2.0, 5.5, false, false, 0, 0xFF3366CCu}};
  auto draw = [&](TRendererObject* r, std::vector<uint32_t>& pixels, const auto& step) {
    std::fill(pixels.begin(), pixels.end(), 0x80402010u);
    RendererCall<RP_Attach>(r, pixels.data(), W, H, W * 4);
    RendererCall<RP_SetClipBox>(r, 0, step.ClipTop, W, H);
    if (step.Stroke) {
      RendererCall<RP_ResetPath>(r);
      RendererCall<RP_SetLineWidth>(r, 9.0);
      RendererCall<RP_MoveTo>(r, 3.0, 60.0);
      RendererCall<RP_LineTo>(r, 60.0, 4.0);
      RendererCall<RP_DrawPath>(r, 1);
    }
    RendererCall<RP_ResetPath>(r);
    RendererCall<RP_SetFillColor>(r, step.Color);
    RendererCall<RP_AddRoundRect>(r, step.Left, step.Top, 58.5, 40.0, step.Radius);
    if (step.Split) {
      RendererCall<RP_MoveTo>(r, 4.0, 44.0);
      RendererCall<RP_LineTo>(r, 30.0, 62.5);
      RendererCall<RP_LineTo>(r, 4.0, 62.5);
      RendererCall<RP_ClosePath>(r);
    }
    RendererCall<RP_DrawPath>(r, 0);
  };
  for (const auto& step : steps) {
    draw(R, Pixels, step);
    TRendererObject* fresh = reinterpret_cast<TRendererFactory>(dsp::Ipp().A)();
    ASSERT_NE(fresh, nullptr);
    RendererCall<RP_SetLineColor>(fresh, kWhite);
    std::vector<uint32_t> expected(Pixels.size());
    draw(fresh, expected, step);
    RendererCall<RP_Release>(fresh);
    EXPECT_EQ(Pixels, expected) << step.What;
  }
}

}  // namespace
}  // namespace zelko
