// A panel with an opaque, a transparent and a translucent control and a nested window: the
// mouse moves over them and clicks, and the root's paint is saved and compared with the
// golden image (the same file in both builds, so their pixels are identical).
#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/messages.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

using testing::HoverScene;
using testing::Make;
using testing::TestBox;
using testing::TestPanel;

void Move(TWinControl& w, TPoint p) { w.Perform(platform::WM_MOUSEMOVE, 0, vcl::LParamFromPoint(p)); }
void ClickAt(TWinControl& w, TPoint p) {
  w.Perform(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, vcl::LParamFromPoint(p));
  w.Perform(platform::WM_LBUTTONUP, 0, vcl::LParamFromPoint(p));
}

TEST(Scenario, panel_with_test_controls_under_the_mouse) {
  TestPanel root(nullptr);
  root.SetBounds(0, 0, 500, 105);
  root.Pixel = 0xFF303030;
  SetPaintRoot(&root, true);
  const HoverScene scene(root);
  auto *opaque = scene.Opaque, *transparent = scene.Transparent, *inner = scene.Inner;
  TestPanel* nested = scene.Nested;

  Move(root, {50, 50});   // over the opaque box
  Move(root, {150, 50});  // over the transparent one
  ClickAt(root, {150, 50});
  Move(root, {260, 50});   // over the translucent one
  Move(*nested, {5, 40});  // in the inner box's hot margin
  ClickAt(*nested, {5, 40});
  EXPECT_FALSE(opaque->Over);
  EXPECT_TRUE(transparent->Down);
  EXPECT_TRUE(inner->Over && inner->Down);

  graphics::TDIB screen(500, 105, 32, false);
  root.PaintContainer(screen.Handle(), nullptr, nullptr);
  screen.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/control_base_scenario.png"));

  EXPECT_EQ(screen.GetColor(50, 50), opaque->Normal);
  EXPECT_EQ(screen.GetColor(150, 50), transparent->Clicked);
  EXPECT_EQ(screen.GetColor(115, 15), root.Pixel);  // around the transparent square
  EXPECT_EQ(screen.GetColor(355, 8), nested->Pixel);
  EXPECT_EQ(screen.GetColor(380, 40), inner->Clicked);

  graphics::TDIB golden;
  golden.LoadFromFile(Utf8ToUtf16(ZELKO_TEST_GOLDEN "/control_base_scenario.png"));
  ASSERT_EQ(golden.Width(), 500);
  ASSERT_EQ(golden.Height(), 105);
  // Every pixel is opaque, so the image file keeps only the colours.
  int differing = 0, notOpaque = 0;
  for (int y = 0; y < 105; ++y)
    for (int x = 0; x < 500; ++x) {
      const uint32_t p = screen.GetColor(x, y);
      notOpaque += (p >> 24) != 0xFF;
      differing += (golden.GetColor(x, y) & 0xFFFFFF) != (p & 0xFFFFFF);
    }
  EXPECT_EQ(notOpaque, 0);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace zelko::controls
