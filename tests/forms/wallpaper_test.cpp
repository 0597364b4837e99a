// Wallpaper tiling and the plain fill of a TWPControl, and its client-area answer.
#include <gtest/gtest.h>

#include "base/text.h"
#include "forms/wallpaper_panel.h"
#include "platform/messages.h"

namespace zelko::editor {
namespace {

std::vector<TWallpaperTile> Tiles(int pw, int ph, vcl::TRect border, int ox, int oy, int w, int h, int cr, int cb) {
  std::vector<TWallpaperTile> tiles;
  LayWallpaperTiles(pw, ph, border, ox, oy, w, h, cr, cb, [&](const TWallpaperTile& t) { tiles.push_back(t); });
  return tiles;
}

TEST(Wallpaper, a_30_picture_with_10_pixel_margins_on_55_by_12_lays_the_margins_once_and_the_middle_repeated) {
  const std::vector<TWallpaperTile> expected = {
      {0, 0, 20, 2, 0, 0},    {10, 0, 10, 2, 20, 0},  {10, 0, 10, 2, 30, 0},   {10, 0, 5, 2, 40, 0},
      {20, 0, 10, 2, 45, 0},  {0, 20, 20, 10, 0, 2},  {10, 20, 10, 10, 20, 2}, {10, 20, 10, 10, 30, 2},
      {10, 20, 5, 10, 40, 2}, {20, 20, 10, 10, 45, 2}};
  EXPECT_EQ(Tiles(30, 30, {10, 10, 10, 10}, 0, 0, 55, 12, 55, 12), expected);
}

TEST(Wallpaper, tiling_stops_at_the_clip_and_ends_on_pictures_without_a_middle_band) {
  struct Case {
    int Pw, Ph;
    vcl::TRect Border;
    int Cr, Cb;
    size_t Count;
  };
  const Case cases[] = {
      {30, 30, {10, 10, 10, 10}, 25, 1, 2},  // two columns reach past x 25, one row past y 1
      {30, 30, {0, 0, 0, 0}, 55, 12, 2},     // no margins: the whole picture, repeated
      // Margins that leave no middle band end the row instead of laying empty tiles forever.
      {20, 20, {10, 10, 10, 10}, 55, 12, 2},
      {30, 30, {15, 0, 15, 0}, 55, 12, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Tiles(c.Pw, c.Ph, c.Border, 0, 0, 55, 12, c.Cr, c.Cb).size(), c.Count) << c.Pw << " " << c.Cr;
}

TEST(Wallpaper, the_offset_starts_the_picture_inside_so_the_frame_shows_its_corner) {
  // A control with a 5-pixel left and 3-pixel top frame: its client origin is (5, 3) in the picture.
  const auto tiles = Tiles(30, 30, {10, 10, 10, 10}, -5, -3, 40, 20, 40, 20);
  ASSERT_FALSE(tiles.empty());
  EXPECT_EQ(tiles[0], (TWallpaperTile{5, 3, 15, 10, 0, 0}));
}

TEST(Wallpaper, a_control_copies_its_tiles_and_without_a_picture_fills_with_its_colour) {
  TWPControl control(nullptr);
  control.SetBounds(0, 0, 55, 12);
  graphics::TDIB picture(30, 30, 32, true);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) picture.Pixel32(x, y) = 0xFF000000u | uint32_t(x) << 8 | uint32_t(y);
  control.SetWallPaper(picture);
  control.SetBorder({10, 10, 10, 10});
  graphics::TDIB surface(55, 12, 32, true);
  control.QuickCanvas()->Surface = &surface;
  control.Paint();
  surface.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/wallpaper_55x12.png"));
  auto source = [&](int x, int y) { return surface.Pixel32(x, y) & 0xFFFFu; };
  EXPECT_EQ(source(0, 0), 0x0000u);
  EXPECT_EQ(source(44, 1), (14u << 8) | 1u);   // the last middle tile, 5 wide, from x 10
  EXPECT_EQ(source(45, 2), (20u << 8) | 20u);  // the right and bottom margins end flush
  EXPECT_EQ(source(54, 11), (29u << 8) | 29u);

  // No picture: the colour at FillAlpha; FillAlpha 0 leaves what was there.
  control.SetWallPaper(graphics::TDIB());
  control.SetColor(0x00102030);
  control.FillAlpha = 0;
  control.Paint();
  EXPECT_EQ(surface.Pixel32(54, 11) & 0xFFFFu, (29u << 8) | 29u);
  control.FillAlpha = 256;
  control.Paint();
  EXPECT_EQ(surface.Pixel32(54, 11), 0xFF302010u);
  control.QuickCanvas()->Surface = nullptr;
}

TEST(Wallpaper, the_client_area_is_the_window_less_the_frame_and_erasing_is_already_done) {
  TWPControl control(nullptr);
  struct Case {
    vcl::TRect Border;
    platform::Rect Client;
  };
  const Case cases[] = {{{0, 0, 0, 0}, {0, 0, 100, 50}}, {{4, 3, 2, 1}, {4, 3, 98, 49}}};
  for (const Case& c : cases) {
    control.SetWindowBorder(c.Border);
    platform::Rect r{0, 0, 100, 50};
    EXPECT_EQ(control.Perform(platform::WM_NCCALCSIZE, 0, reinterpret_cast<intptr_t>(&r)), 0);
    EXPECT_EQ(r, c.Client);
    EXPECT_EQ(control.WallpaperPainter().OffsetX, -c.Border.Left);
    EXPECT_EQ(control.WallpaperPainter().OffsetY, -c.Border.Top);
  }
  EXPECT_EQ(control.Perform(platform::WM_ERASEBKGND, 0, 0), 1);
}

}  // namespace
}  // namespace zelko::editor
