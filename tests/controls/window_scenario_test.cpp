// The control base on real windows: a paint root inside a window of "the host", with an
// opaque, a transparent and a translucent control, a covered knob and a nested quick window.
// The mouse moves and clicks through the window system; every root paint is one copy, the
// nested window never paints on its own, and the screen is held against the golden image
// (the same file in both builds). The Win32 build needs a display.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/os/timer_queue.h"
#include "base/text.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/host_window.h"
#include "test_controls.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelko::controls {
namespace {

namespace p = zelko::platform;
using graphics::TDIB;
using testing::HoverScene;
using testing::Make;
using testing::TestBox;
using testing::TestPanel;

using test_host::ArtifactPath;
using test_host::GoldenPath;
using test_host::HostWindow;
using test_host::ReadBack;
using test_host::Settle;

class WindowScenario : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    p::headless::ResetDesktop();
#endif
    Window = std::make_unique<HostWindow>(u"ControlBaseHost", 100, 100, 540, 145, test_host::FillingProc);
    Host = Window->Handle();
  }
  void TearDown() override { Window.reset(); }
  void MoveTo(int x, int y) { Window->MoveTo(x, y); }
  void Click() {
    p::SendMouseButton(p::MouseButton::Left, true);
    p::SendMouseButton(p::MouseButton::Left, false);
  }
  std::unique_ptr<HostWindow> Window;
  WindowHandle Host = nullptr;
};

TEST_F(WindowScenario, paint_root_in_a_window_composes_its_tree_with_one_copy_per_paint) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  TestPanel root(nullptr);
  root.Pixel = 0xFF303030;
  root.SetBounds(20, 20, 500, 105);
  SetPaintRoot(&root, true);
  auto* covered = Make<TestBox>(&root, 15, 15, 40, 40);
  const HoverScene scene(root);
  auto *opaque = scene.Opaque, *transparent = scene.Transparent, *translucent = scene.Translucent, *inner = scene.Inner;
  TestPanel* nested = scene.Nested;

  const int64_t copiesBefore = QuickPaintStats().WindowCopies;
  root.SetParentWindow(Host);
  ASSERT_TRUE(root.HandleAllocated());
  ASSERT_TRUE(nested->HandleAllocated());
  ASSERT_TRUE(Settle([&] { return QuickPaintStats().WindowCopies > copiesBefore; }));

  // The mouse over the controls; a click on the transparent one and one in the inner box's
  // hot margin, left of its bounds.
  MoveTo(20 + 50, 20 + 50);
  ASSERT_TRUE(Settle([&] { return opaque->Over; }));
  MoveTo(20 + 150, 20 + 50);
  ASSERT_TRUE(Settle([&] { return transparent->Over; }));
  Click();
  ASSERT_TRUE(Settle([&] { return transparent->Down; }));
  MoveTo(20 + 260, 20 + 50);
  ASSERT_TRUE(Settle([&] { return translucent->Over; }));
  MoveTo(20 + 350 + 5, 20 + 5 + 40);
  ASSERT_TRUE(Settle([&] { return inner->Over; }));
  Click();
  ASSERT_TRUE(Settle([&] { return inner->Down; }));
  root.Update();

  // Everything is painted: no window waits for a paint, the nested one included.
  EXPECT_TRUE(p::WindowUpdateRegion(root.Handle()).Empty());
  EXPECT_TRUE(p::WindowUpdateRegion(nested->Handle()).Empty());
  EXPECT_EQ(covered->Paints, 0);

  // A covered knob invalidates nothing.
  covered->Invalidate();
  EXPECT_TRUE(p::WindowUpdateRegion(root.Handle()).Empty());

  // A paint request of the nested window is acknowledged and dropped.
  const int64_t copies = QuickPaintStats().WindowCopies;
  const int nestedPaints = nested->Paints;
  p::InvalidateWindowRect(nested->Handle(), nullptr, false);
  p::UpdateWindowNow(nested->Handle());
  EXPECT_TRUE(p::WindowUpdateRegion(nested->Handle()).Empty());
  EXPECT_EQ(QuickPaintStats().WindowCopies, copies);
  EXPECT_EQ(nested->Paints, nestedPaints);

  // The translucent control's invalidation is its visible part; its repaint is one copy
  // and needs no new scratch surface.
  const int64_t allocations = QuickPaintStats().ScratchAllocations;
  translucent->Invalidate();
  EXPECT_EQ(p::WindowUpdateRegion(root.Handle()).Bounds(), (p::Rect{230, 10, 310, 90}));
  root.Update();
  EXPECT_EQ(QuickPaintStats().WindowCopies, copies + 1);
  EXPECT_EQ(QuickPaintStats().ScratchAllocations, allocations);

  // The whole picture, against the golden image.
  p::InvalidateWindowRect(root.Handle(), nullptr, false);
  root.Update();
  TDIB shot;
  ReadBack(Host, shot);
  shot.SaveToFile(ArtifactPath(u"control_base_window_scenario.png"));
  TDIB golden;
  golden.LoadFromFile(GoldenPath(u"control_base_window_scenario.png"));
  golden.SetBitCount(32);
  ASSERT_EQ(golden.Width(), shot.Width());
  ASSERT_EQ(golden.Height(), shot.Height());
  int differing = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      differing += (shot.Pixel32(x, y) & 0xFFFFFF) != (golden.Pixel32(x, y) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);
  // A control leaving the nested window is repainted away by the root.
  delete inner;
  const p::Rect innerArea{20 + 350 + 10, 20 + 5 + 10, 20 + 350 + 70, 20 + 5 + 70};
  EXPECT_EQ(p::IntersectRects(p::WindowUpdateRegion(root.Handle()).Bounds(), {360, 15, 420, 75}),
            (p::Rect{360, 15, 420, 75}));
  root.Update();
  ReadBack(Host, shot);
  EXPECT_EQ(shot.Pixel32(innerArea.Left + 5, innerArea.Top + 5), nested->Pixel);

  // A root draws over its children's windows itself: the platform must not clip them out.
  EXPECT_EQ(p::WindowStyle(root.Handle()) & p::WS_CLIPCHILDREN, 0u);
  EXPECT_NE(p::WindowStyle(nested->Handle()) & p::WS_CLIPCHILDREN, 0u);
  SetPaintRoot(&root, false);
  EXPECT_NE(p::WindowStyle(root.Handle()) & p::WS_CLIPCHILDREN, 0u);
  SetPaintRoot(&root, true);
  EXPECT_EQ(p::WindowStyle(root.Handle()) & p::WS_CLIPCHILDREN, 0u);
  root.SetParentWindow(nullptr);
}

}  // namespace
}  // namespace zelko::controls
