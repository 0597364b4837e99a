/*
 * Checks the arithmetic of a single TDispMetrics. SetPPI clamps a density, puts the scale on a
 * coarse grid and derives the line widths from it, while the true density is kept as given for its
 * own set of scaling methods. Two globals take part: SetPPI reads SharedSettings.PPIFlags and
 * writes DragThreshold, so the flags must be set first. The fixture restores both between tests.
 * RoundToInt is checked at the end on its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "services_fixture.h"

namespace zelko::test {
namespace {

using DispMetricsTest = ServicesTest;

// In and Flags are the input, the rest is what SetPPI must leave. Pixel and Whole are whole parts:
// Pixel of the line scale, Whole of the scale itself. They differ when bit 0 of the flags is
// clear, as with 288: line scale 1.5 gives 1, scale 3 gives 3.
struct PPICase {
  int In;
  int Flags;
  float Scale;
  int PPI;
  float Line;
  int Pixel, Outline, Whole;
  float HalfLine;
};

TEST_F(DispMetricsTest, set_ppi_puts_scale_on_its_grid_and_derives_line_widths) {
  const PPICase cases[] = {
      {120, 1, 1.25f, 120, 1.25f, 1, 1, 1, 1.0f},
      {110, 1, 1.25f, 120, 1.25f, 1, 1, 1, 1.0f},  // 4.58 rounds up
      {108, 1, 1.0f, 96, 1.0f, 1, 1, 1, 1.0f},     // 4.5 is a tie, goes to even 4
      {132, 1, 1.5f, 144, 1.5f, 1, 1, 1, 1.0f},    // 5.5 is a tie, goes to even 6
      {188, 1, 2.0f, 192, 2.0f, 2, 1, 2, 1.0f},    // below 2 but rounds onto 2
      {200, 1, 2.0f, 192, 2.0f, 2, 1, 2, 1.0f},
      {216, 1, 2.0f, 192, 2.0f, 2, 1, 2, 1.0f},    // 2.25 x 2 = 4.5, tie to even
      {240, 1, 2.5f, 240, 2.5f, 2, 1, 2, 1.25f},
      {264, 1, 3.0f, 288, 3.0f, 3, 1, 3, 1.5f},    // 2.75 x 2 = 5.5, tie to even 6
      {384, 1, 4.0f, 384, 4.0f, 4, 2, 4, 2.0f},
      {500, 1, 4.0f, 384, 4.0f, 4, 2, 4, 2.0f},    // clamped
      {96, 1, 1.0f, 96, 1.0f, 1, 1, 1, 1.0f},
      {97, 1, 1.0f, 96, 1.0f, 1, 1, 1, 1.0f},
      {0, 1, 1.0f, 96, 1.0f, 1, 1, 1, 1.0f},
      {-40, 1, 1.0f, 96, 1.0f, 1, 1, 1, 1.0f},
      // Without bit 0 of the flags lines grow with half the scale, at least 1.
      {144, 0, 1.5f, 144, 1.0f, 1, 1, 1, 1.0f},
      {288, 0, 3.0f, 288, 1.5f, 1, 1, 3, 1.0f},
      {384, 0, 4.0f, 384, 2.0f, 2, 1, 4, 1.0f},
      {96, 0, 1.0f, 96, 1.0f, 1, 1, 1, 1.0f},
      {144, 2, 1.5f, 144, 1.0f, 1, 1, 1, 1.0f},  // only bit 0 counts
  };
  for (const PPICase& c : cases) {
    SCOPED_TRACE(testing::Message() << "PPI " << c.In << " flags " << c.Flags);
    // SetPPI reads the flags while it runs, so a later change would not reach the line widths of
    // this object.
    SharedSettings.PPIFlags = c.Flags;
    TDispMetrics m;
    m.SetPPI(c.In, c.In);
    EXPECT_EQ(m.Scale, c.Scale);
    EXPECT_EQ(m.PPI, c.PPI);
    EXPECT_EQ(m.InvScale, 1.0f / c.Scale);
    EXPECT_EQ(m.LineScale, c.Line);
    EXPECT_EQ(m.PixelScale, c.Pixel);
    EXPECT_EQ(m.PixelScaleF, static_cast<float>(c.Pixel));
    EXPECT_EQ(m.OutlineWidth, c.Outline);
    EXPECT_EQ(m.OutlineWidthF, static_cast<float>(c.Outline));
    EXPECT_EQ(m.WholeScale, c.Whole);
    EXPECT_EQ(m.HalfLineScale, c.HalfLine);
  }
}

TEST_F(DispMetricsTest, ppi_is_always_96_to_384_and_96_times_scale) {
  for (int flags = 0; flags < 2; ++flags) {
    SharedSettings.PPIFlags = flags;
    for (int in = -100; in <= 1000; ++in) {
      TDispMetrics m;
      m.SetPPI(in, 96);
      ASSERT_GE(m.PPI, 96) << in;
      ASSERT_LE(m.PPI, 384) << in;
      // Quarters and halves are exact in a float, so the product can be compared without a
      // tolerance.
      ASSERT_EQ(static_cast<float>(m.PPI), m.Scale * 96.0f) << in;
      // The grid has steps of a quarter below 2 and of a half from 2 on. A scale that rounds up to
      // 2 fits both.
      const float grid = m.Scale < 2.0f ? 4.0f : 2.0f;
      ASSERT_EQ(m.Scale * grid, std::floor(m.Scale * grid)) << in;
      ASSERT_GE(m.OutlineWidth, 1) << in;
      ASSERT_GE(m.HalfLineScale, 1.0f) << in;
    }
  }
}

TEST_F(DispMetricsTest, new_metrics_are_at_96) {
  TDispMetrics m;
  EXPECT_EQ(m.PPI, 96);
  EXPECT_EQ(m.Scale, 1.0f);
  EXPECT_EQ(m.TruePPI, 96);
  EXPECT_EQ(m.TrueScale, 1.0f);
  EXPECT_EQ(m.LineScale, 1.0f);
  EXPECT_EQ(m.WholeScale, 1);
}

TEST_F(DispMetricsTest, true_ppi_is_kept_unclamped_and_sets_the_drag_threshold) {
  // The drag threshold is twice the true scale, rounded down: 120 gives 2.5 and so 2, 1000 gives
  // 20.83 and so 20. With no lower bound, a true density of 0 gives 0.
  struct Case {
    int True;
    float TrueScale;
    int Drag;
  } cases[] = {{96, 1.0f, 2}, {144, 1.5f, 3}, {120, 1.25f, 2}, {1000, 1000.0f / 96.0f, 20}, {48, 0.5f, 1}, {0, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.True);
    TDispMetrics m;
    m.SetPPI(120, c.True);
    EXPECT_EQ(m.TruePPI, c.True);
    EXPECT_EQ(m.TrueScale, c.TrueScale);
    EXPECT_EQ(DragThreshold, c.Drag);
    EXPECT_EQ(m.PPI, 120);  // the true density does not move the scale
  }
}

TEST_F(DispMetricsTest, scale_int_rounds_down_but_keeps_whole_results) {
  // Rounding goes towards minus infinity, not towards zero: at 120, 3 x 1.25 = 3.75 gives 3 and
  // -3.75 gives -4. A product beyond 32 bits, such as 4 x 1e10, stops at the largest int.
  struct Case {
    int PPI;
    float X;
    int Expected;
  } cases[] = {
      {120, 8192.0f, 10240}, {120, 3.0f, 3},  {120, 4.0f, 5},   {120, 2.0f, 2},  {144, 3.0f, 4},
      {144, 5.0f, 7},        {144, 1.0f, 1},  {120, -3.0f, -4}, {96, 0.999f, 0}, {96, 7.0f, 7},
      {192, 2.5f, 5},        {120, 0.0f, 0},  {384, 1e10f, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.PPI << " " << c.X);
    TDispMetrics m;
    m.SetPPI(c.PPI, c.PPI);
    EXPECT_EQ(m.ScaleInt(c.X), c.Expected);
    EXPECT_EQ(m.TrueScaleInt(c.X), c.Expected);  // same density for both here
  }
}

TEST_F(DispMetricsTest, float_scaling_uses_scale_true_scale_and_its_inverse) {
  TDispMetrics m;
  // 132 / 96 = 1.375 lies halfway between two quarters and goes to 1.5. The true density of 200
  // stays off the grid, at 2.083.
  m.SetPPI(132, 200);
  EXPECT_EQ(m.ScaleFloat(10.0f), 15.0f);
  // 1 / 1.5 has no exact float, so going back is compared with a tolerance.
  EXPECT_FLOAT_EQ(m.UnscaleFloat(15.0f), 10.0f);
  EXPECT_EQ(m.UnscaleFloat(3.0f), 3.0f * m.InvScale);
  EXPECT_EQ(m.TrueScaleFloat(9.6f), 9.6f * (200.0f / 96.0f));
}

TEST_F(DispMetricsTest, set_line_scale_derives_widths_from_any_factor) {
  struct Case {
    // The factor is taken without limits. At 0.5 PixelScale drops to 0, while the outline width
    // and the half line scale stay at 1 or more.
    float F;
    int Pixel, Outline;
    float Half;
  } cases[] = {{0.5f, 0, 1, 1.0f}, {1.0f, 1, 1, 1.0f}, {2.0f, 2, 1, 1.0f}, {2.5f, 2, 1, 1.25f}, {3.7f, 3, 2, 1.85f}, {4.0f, 4, 2, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.F);
    TDispMetrics m;
    m.SetLineScale(c.F);
    EXPECT_EQ(m.LineScale, c.F);
    EXPECT_EQ(m.PixelScale, c.Pixel);
    EXPECT_EQ(m.PixelScaleF, static_cast<float>(c.Pixel));
    EXPECT_EQ(m.OutlineWidth, c.Outline);
    EXPECT_EQ(m.OutlineWidthF, static_cast<float>(c.Outline));
    EXPECT_EQ(m.HalfLineScale, c.Half);
  }
}

TEST(RoundToIntTest, rounds_ties_to_even_and_saturates) {
  EXPECT_EQ(RoundToInt(0.5), 0);
  EXPECT_EQ(RoundToInt(1.5), 2);
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(-2.5), -2);
  EXPECT_EQ(RoundToInt(2.5000001), 3);
  EXPECT_EQ(RoundToInt(1e20), 2147483647);
  // The smallest int is written as a difference because 2147483648 does not fit an int literal.
  EXPECT_EQ(RoundToInt(-1e20), -2147483647 - 1);
  EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

}  // namespace
}  // namespace zelko::test
