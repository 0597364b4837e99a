// The vertical fit on its own: zone heights of a face in, pixel heights out.
#include "fontcache/grid_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fontcache {
namespace {

// Open Sans' zones: baseline 0 with "o" 23 units below, x-height 1096 ("o" 1118), caps 1462
// ("O" 1485), in 2048 units per em.
constexpr ZoneHeights kZones{0, -23, 1096, 1118, 1462, 1485};

bool Whole(float v) { return v == std::floor(v); }

TEST(VerticalFit, zone_edges_land_on_whole_pixels_at_every_size) {
  for (float pixels = 5; pixels <= 60; pixels += 0.5f) {
    const float scale = pixels / 2048;
    const VerticalFit fit = VerticalFit::ForZones(kZones, scale);
    ASSERT_TRUE(fit.Active());
    SCOPED_TRACE(pixels);
    for (int edge : {0, 1096, 1462}) {
      EXPECT_TRUE(Whole(fit.Map(float(edge))));
      EXPECT_LE(std::fabs(fit.Map(float(edge)) - edge * scale), 0.5f + 1e-4f);
    }
    // Overshoots below half a pixel are flattened; larger ones are a whole pixel.
    const float over = fit.Map(1118) - fit.Map(1096);
    EXPECT_TRUE(Whole(over));
    EXPECT_EQ(over == 0, 22 * scale < 0.5f);
    EXPECT_LE(fit.Map(-23), 0);
    // Heights keep their order, and far from the zones the plain scale goes on.
    float last = -1e9f;
    for (int u = -600; u <= 2400; u += 7) {
      EXPECT_GE(fit.Map(float(u)), last);
      last = fit.Map(float(u));
    }
    EXPECT_NEAR(fit.Map(2400) - fit.Map(2000), 400 * scale, 1e-3);
    EXPECT_NEAR(fit.Map(-500) - fit.Map(-600), 100 * scale, 1e-3);
  }
}

TEST(VerticalFit, missing_or_odd_zones) {
  const float scale = 11.0f / 2048;
  EXPECT_FALSE(VerticalFit::ForZones({}, scale).Active()) << "a symbol font without letters";
  EXPECT_FALSE(VerticalFit::ForZones(kZones, 0).Active());
  const VerticalFit capsOnly = VerticalFit::ForZones({0, 0, 0, 0, 1462, 1485}, scale);
  ASSERT_TRUE(capsOnly.Active());
  EXPECT_EQ(capsOnly.Map(1462), 8);
  // At a tiny size each zone still stands a pixel above the one below.
  const VerticalFit tiny = VerticalFit::ForZones(kZones, 1.0f / 2048);
  EXPECT_EQ(tiny.Map(0), 0);
  EXPECT_EQ(tiny.Map(1096), 1);
  EXPECT_EQ(tiny.Map(1462), 2);
}

}  // namespace
}  // namespace fontcache
