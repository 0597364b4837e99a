// The window layer's region as the paint list's culling area.
#include <gtest/gtest.h>

#include "platform/region.h"

namespace zelko::platform {
namespace {

// Cuts, joins and moves regions, then checks their area, bounds and pieces. Disjoint compares each
// pair of rectangles once, because an area alone would not show that pieces overlap.
bool Disjoint(const Region& r) {
  const auto& list = r.Rects();
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (!IntersectRects(list[i], list[j]).Empty()) return false;
  return true;
}

// Taking the region by value leaves the caller's one whole for the next check.
Region Intersected(Region r, const Rect& rect) { return r.Intersect(rect); }

TEST(QuickRegion, subtract_keeps_the_rest_disjoint) {
  struct Case {
    Rect cut;
    long long area;
    size_t rects;
  } cases[] = {
      {{20, 20, 40, 40}, 100 * 100 - 400, 4},          // a hole
      {{-10, -10, 50, 200}, 100 * 100 - 50 * 100, 1},  // the left half
      {{0, 0, 100, 100}, 0, 0},                        // everything
      {{200, 200, 300, 300}, 100 * 100, 1},            // beside it
      {{50, 50, 50, 90}, 100 * 100, 1},                // empty cut
  };
  // A cut removes only what lies inside the region: the second one reaches out to -10 and 200 but
  // takes just 50 * 100.
  for (const Case& c : cases) {
    Region r(Rect{0, 0, 100, 100});
    r.Subtract(c.cut);
    EXPECT_EQ(r.Area(), c.area);
    EXPECT_EQ(r.Rects().size(), c.rects);
    EXPECT_TRUE(Disjoint(r));
  }
}

TEST(QuickRegion, overlapping_rectangles_count_once_and_intersect_with_a_rect) {
  Region r = Region::FromRects({{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 10, 10}});
  EXPECT_EQ(r.Area(), 100 + 100 - 25);
  EXPECT_TRUE(Disjoint(r));
  EXPECT_EQ(r.Bounds(), (Rect{0, 0, 15, 15}));
  EXPECT_EQ(Intersected(r, {8, 8, 12, 12}).Area(), 16);
  EXPECT_TRUE(Intersected(r, {20, 20, 30, 30}).Empty());
  EXPECT_TRUE(r.Intersects({14, 14, 20, 20}));
  // Right and bottom edges are exclusive: this rectangle starts at x 10, where the first one ends,
  // and stops at y 5, where the second begins.
  EXPECT_FALSE(r.Intersects({10, 0, 20, 5}));
  Region other(Rect{0, 0, 4, 100});
  r.Intersect(other);
  // The strip is 100 high, but the region fills only its rows 0 to 10: 4 * 10.
  EXPECT_EQ(r.Area(), 40);
  r.Offset(3, 1);
  EXPECT_EQ(r, Region(Rect{3, 1, 7, 11}));
}

}  // namespace
}  // namespace zelko::platform
