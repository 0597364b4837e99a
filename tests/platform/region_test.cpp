// The region type of the window layer, on its own: the same code serves both backends.
#include <gtest/gtest.h>

#include "platform/region.h"

namespace zelko::platform {
namespace {

// The sum equals the covered area only while the rectangles are disjoint, so the table test runs
// ExpectCanonical before comparing areas. Braced int64_t widens the width first, so the product is
// computed in 64 bits.
int64_t Area(const Region& r) {
  int64_t a = 0;
  for (const Rect& x : r.Rects()) a += int64_t{x.Width()} * x.Height();
  return a;
}

// Every rectangle is disjoint from the others and the list runs top to bottom, left to right.
void ExpectCanonical(const Region& r) {
  const auto& v = r.Rects();
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_FALSE(v[i].Empty());
    // Compares each rectangle with all later ones rather than just its neighbour, because an
    // overlap can also lie between bands that are not adjacent in the list.
    for (size_t j = i + 1; j < v.size(); ++j) {
      EXPECT_TRUE(IntersectRects(v[i], v[j]).Empty());
      EXPECT_TRUE(v[i].Top < v[j].Top || (v[i].Top == v[j].Top && v[i].Left < v[j].Left));
    }
  }
}

TEST(Region, operations_give_the_expected_area_and_points) {
  struct Case {
    const char* name;
    Region result;
    int64_t area;
    std::vector<Point> inside, outside;
  };
  // Right and Bottom are exclusive: b contains (14,14) but not (15,15). The two squares share 5 by
  // 5 = 25, so the union is 100 + 100 - 25 = 175 and the difference 100 - 25 = 75.
  const Rect a{0, 0, 10, 10}, b{5, 5, 15, 15};
  const Case cases[] = {
      {"union", Region(a).Union(b), 175, {{0, 0}, {14, 14}, {9, 12}}, {{12, 2}, {2, 12}, {15, 15}}},
      {"intersect", Region(a).Intersect(b), 25, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
      {"subtract", Region(a).Subtract(b), 75, {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}, {10, 0}}},
      {"hole", Region(Rect{0, 0, 30, 30}).Subtract(Rect{10, 10, 20, 20}), 800, {{0, 0}, {25, 15}}, {{15, 15}}},
      {"touching edges", Region(Rect{0, 0, 5, 5}).Union(Rect{5, 0, 10, 5}), 50, {{4, 0}, {5, 4}}, {{10, 0}}},
      {"empty rect", Region(Rect{3, 3, 3, 9}), 0, {}, {{3, 3}}},
      {"disjoint intersect", Region(a).Intersect(Rect{20, 20, 30, 30}), 0, {}, {{0, 0}, {25, 25}}},
      {"negative offset", Region(a).Offset(-20, -5), 100, {{-20, -5}, {-11, 4}}, {{0, 0}, {-10, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCanonical(c.result);
    EXPECT_EQ(Area(c.result), c.area);
    for (Point p : c.inside) EXPECT_TRUE(c.result.Contains(p)) << p.X << "," << p.Y;
    for (Point p : c.outside) EXPECT_FALSE(c.result.Contains(p)) << p.X << "," << p.Y;
  }
}

TEST(Region, equal_areas_compare_equal_however_they_were_built) {
  // An L shape built three ways.
  const Region one = Region(Rect{0, 0, 10, 5}).Union(Rect{0, 5, 5, 10});
  // This cut is vertical, a 5 by 10 column plus a 5 by 5 block, where the first was cut
  // horizontally. Equality with it holds only if the stored rectangles do not depend on the order
  // of construction.
  const Region two = Region(Rect{0, 0, 5, 10}).Union(Rect{5, 0, 10, 5});
  const Region three = Region(Rect{0, 0, 10, 10}).Subtract(Rect{5, 5, 10, 10});
  EXPECT_EQ(one, two);
  EXPECT_EQ(one, three);
  EXPECT_EQ(one.Rects().size(), 2u);  // two bands, not three pieces
  // Stacked equal bands merge into one rectangle.
  EXPECT_EQ(Region::FromRects({{0, 0, 4, 2}, {0, 2, 4, 3}, {0, 3, 4, 9}}), Region(Rect{0, 0, 4, 9}));
  EXPECT_TRUE(Region::FromRects({{0, 0, 4, 2}, {0, 2, 4, 9}}).IsRect());
}

TEST(Region, bounds_and_intersects) {
  Region r = Region::FromRects({{2, 3, 4, 5}, {10, 20, 12, 22}});
  EXPECT_EQ(r.Bounds(), (Rect{2, 3, 12, 22}));
  EXPECT_TRUE(r.Intersects(Rect{11, 21, 50, 50}));
  // The probe's right and bottom edges reach exactly the corner (10,20) of the second part. As
  // those edges are exclusive, touching there must not count as intersecting.
  EXPECT_FALSE(r.Intersects(Rect{5, 5, 10, 20}));  // inside the bounds, between the parts
  EXPECT_EQ(Region().Bounds(), Rect{});
  // The subtracted rectangle sticks out on all four sides, so nothing may remain, not even a
  // rectangle of zero width.
  EXPECT_TRUE(Region(Rect{0, 0, 5, 5}).Subtract(Rect{-1, -1, 6, 6}).Empty());
}

TEST(Region, operands_may_be_the_region_itself) {
  Region r(Rect{0, 0, 4, 4});
  // Operand and target are the same object here, so an implementation that overwrites its own
  // rectangles while still reading the operand would fail.
  r.Union(r);
  EXPECT_EQ(r, Region(Rect{0, 0, 4, 4}));
  // The result is read from r afterwards, which shows that the operation changes the region in
  // place as well as allowing the chained calls used above.
  r.Subtract(r);
  EXPECT_TRUE(r.Empty());
}

}  // namespace
}  // namespace zelko::platform
