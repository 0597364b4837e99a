// A panel with an opaque, a transparent and a translucent control and a nested window: the
// mouse moves over them and clicks, and the root's paint is saved and compared with the
// golden image (the same file in both builds, so their pixels are identical).
#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/messages.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestBox;
using testing::TestPanel;

// Lights up while the mouse is over it; a click swaps its colour.
struct HoverBox : TestBox {
  using TestBox::TestBox;
  uint32_t Normal = 0xFF3060C0, Hot = 0xFF60A0FF, Clicked = 0xFFFFC030;
  bool Over = false, Down = false;
  void Refresh() {
    Pixel = Down ? Clicked : Over ? Hot : Normal;
    Invalidate();
  }
  void MouseEnter() override { Over = true, Refresh(); }
  void MouseLeave() override { Over = false, Refresh(); }
  void Click() override { Down = !Down, Refresh(); }
};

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
  auto* opaque = Make<HoverBox>(&root, 10, 10, 80, 80);
  auto* transparent = Make<HoverBox>(&root, 110, 10, 80, 80);
  transparent->SetQuickFlags(transparent->QuickFlags() | qfTransparent);
  transparent->Inset = 20;
  auto* under = Make<TestBox>(&root, 210, 30, 120, 40);
  under->Pixel = 0xFF20C020;
  auto* translucent = Make<HoverBox>(&root, 230, 10, 80, 80);
  SetPaintAlpha(translucent, 100);
  auto* nested = Make<TestPanel>(&root, 350, 5, 140, 95);
  nested->Pixel = 0xFF505070;
  auto* inner = Make<HoverBox>(nested, 10, 10, 60, 60);
  inner->Margins = {6, 6, 6, 6};
  inner->SetQuickFlags(inner->QuickFlags() | qfHotMargins);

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
