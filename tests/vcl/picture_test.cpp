/*
 * Checks that a picture keeps its own copy of an assigned graphic, reports changes through
 * OnChange and counts as empty without a visible area, using a graphic that is nothing but a size.
 */
#include <gtest/gtest.h>

#include <memory>

#include "vcl/picture.h"

namespace zelko::vcl {
namespace {

struct Tile : TGraphic {
  Tile(int w, int h) : W(w), H(h) {}
  int W, H;
  int Width() const override { return W; }
  int Height() const override { return H; }
  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<Tile>(W, H); }
};

TEST(Picture, assign_copies_the_graphic_and_every_change_is_told) {
  TPicture source, target;
  int changes = 0;
  target.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &target);
    ++changes;
  };
  source.SetGraphic(std::make_unique<Tile>(16, 8));
  // Tile's Clone builds a new object of the same size, hence the different pointers but equal 16
  // by 8 below.
  target.Assign(&source);
  EXPECT_EQ(changes, 1);
  ASSERT_NE(target.Graphic(), nullptr);
  EXPECT_NE(target.Graphic(), source.Graphic());
  EXPECT_EQ(target.Width(), 16);
  EXPECT_EQ(target.Height(), 8);
  target.Assign(&target);  // self: unchanged, not told
  EXPECT_EQ(changes, 1);
  target.Assign(nullptr);
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(target.Width(), 0);
}

TEST(Picture, graphic_of_zero_size_is_empty) {
  TPicture p;
  // One zero side is enough, although the height is 5.
  p.SetGraphic(std::make_unique<Tile>(0, 5));
  EXPECT_TRUE(p.Empty());
}

}  // namespace
}  // namespace zelko::vcl
