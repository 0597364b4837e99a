// The paint path: one composed surface and one copy per root paint, scratch surfaces from
// the pool, PaintAlpha cross-fades, nested windows painted only by their root.
#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/window.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestBox;
using testing::TestPanel;

// The window's pixels: a device-backed surface whose device context a paint copies into.
struct Screen {
  Screen(int w, int h) : Dib(w, h, 32, false) {}
  void* DC() { return Dib.Handle(); }
  uint32_t At(int x, int y) const { return Dib.GetColor(x, y); }
  graphics::TDIB Dib;
};

struct PaintTest : ::testing::Test {
  PaintTest() {
    root.SetBounds(0, 0, 500, 105);
    SetPaintRoot(&root, true);
  }
  void PaintRoot(const TRect* area = nullptr) { root.PaintContainer(screen.DC(), nullptr, area); }
  TestPanel root{nullptr};
  Screen screen{500, 105};
};

TEST_F(PaintTest, one_root_paint_is_one_copy_and_needs_no_new_scratch_after_the_first_frame) {
  for (int i = 0; i < 6; ++i) Make<TestBox>(&root, 10 + 60 * i, 10, 50, 50);
  auto* nested = Make<TestPanel>(&root, 380, 0, 100, 100);
  auto* faded = Make<TestBox>(nested, 10, 10, 30, 30);
  SetPaintAlpha(faded, 128);
  PaintRoot();
  const TQuickPaintStats first = QuickPaintStats();
  for (int frame = 0; frame < 3; ++frame) PaintRoot();
  const TQuickPaintStats& now = QuickPaintStats();
  EXPECT_EQ(now.WindowCopies - first.WindowCopies, 3);
  EXPECT_EQ(now.ScratchAllocations, first.ScratchAllocations);
  // The root's surface and the cross-fade layer, each frame, all from the pool.
  EXPECT_EQ(now.ScratchAcquired - first.ScratchAcquired, 3 * 2);
  EXPECT_EQ(screen.At(20, 20), 0xFFFF0000u);
  EXPECT_EQ(screen.At(5, 5), 0xFF202020u);
}

TEST_F(PaintTest, a_nested_window_inside_a_root_never_paints_on_its_own) {
  auto* nested = Make<TestPanel>(&root, 100, 0, 100, 100);
  auto* inner = Make<TestBox>(nested, 0, 0, 10, 10);
  const int64_t copies = QuickPaintStats().WindowCopies;
  nested->Perform(platform::WM_PAINT, 0, 0);  // a real window paint request
  EXPECT_EQ(nested->Paints, 0);
  EXPECT_EQ(inner->Paints, 0);
  EXPECT_EQ(QuickPaintStats().WindowCopies, copies);
  PaintRoot();
  EXPECT_EQ(nested->Paints, 1);
  EXPECT_EQ(inner->Paints, 1);
  EXPECT_EQ(screen.At(105, 5), 0xFFFF0000u);
}

TEST_F(PaintTest, a_freed_control_is_never_painted_from_an_old_list) {
  auto* nested = Make<TestPanel>(&root, 100, 0, 100, 100);
  auto* inner = Make<TestBox>(nested, 0, 0, 10, 10);
  PaintRoot();
  delete inner;
  // Taken out of the root, the nested window paints on its own without its old list.
  nested->SetParent(nullptr);
  nested->SetBounds(0, 0, 100, 100);
  nested->SetQuickFlags(nested->QuickFlags() | qfNoFlicker);
  Screen own(100, 100);
  nested->Perform(platform::WM_PAINT, reinterpret_cast<uintptr_t>(own.DC()));
  EXPECT_EQ(own.At(5, 5), 0xFF202020u);
  nested->SetParent(&root);
  PaintRoot();
  EXPECT_EQ(screen.At(5, 5), 0xFF202020u);
}

TEST_F(PaintTest, covered_control_is_not_painted_and_every_paint_gets_a_clip) {
  auto* knob = Make<TestBox>(&root, 20, 20, 40, 40);
  auto* cover = Make<TestBox>(&root, 0, 0, 100, 100);
  cover->Pixel = 0xFF00FF00;
  PaintRoot();
  EXPECT_EQ(knob->Paints, 0);
  EXPECT_EQ(cover->Paints, 1);
  EXPECT_EQ(screen.At(30, 30), 0xFF00FF00u);
  // An area beside the cover paints only the background.
  const TRect area{200, 0, 220, 20};
  PaintRoot(&area);
  EXPECT_EQ(cover->Paints, 1);
  EXPECT_EQ(root.Paints, 2);
}

TEST_F(PaintTest, paint_alpha_fades_over_what_lies_beneath_without_changing_the_layout) {
  auto* under = Make<TestBox>(&root, 0, 0, 100, 100);
  under->Pixel = 0xFF0000FF;
  auto* knob = Make<TestBox>(&root, 10, 10, 40, 40);
  knob->Pixel = 0xFFFF0000;
  struct Case {
    int alpha;
    uint32_t expected;
  } cases[] = {
      {256, 0xFFFF0000},
      {0, 0xFF0000FF},
      // 100/256 of the way from blue to red, about 39 %: red 99, blue 255 - 100.
      {100, 0xFF63009B},
      {-5, 0xFF0000FF},
  };
  for (const Case& c : cases) {
    SetPaintAlpha(knob, c.alpha);
    PaintRoot();
    EXPECT_EQ(screen.At(20, 20), c.expected) << c.alpha;
    EXPECT_EQ(screen.At(5, 5), 0xFF0000FFu);
    EXPECT_EQ(knob->BoundsRect(), (TRect{10, 10, 50, 50}));
  }
}

TEST_F(PaintTest, a_translucent_nested_window_fades_its_whole_subtree_over_what_lies_beneath) {
  auto* under = Make<TestBox>(&root, 0, 0, 100, 100);
  under->Pixel = 0xFF0000FF;
  auto* nested = Make<TestPanel>(&root, 10, 10, 60, 60);
  nested->Pixel = 0xFFFF0000;
  auto* inner = Make<TestBox>(nested, 20, 20, 10, 10);
  inner->Pixel = 0xFF00FF00;
  SetPaintAlpha(nested, 100);
  PaintRoot();
  EXPECT_EQ(under->Paints, 1);                // not culled by the translucent window
  EXPECT_EQ(screen.At(15, 15), 0xFF63009Bu);  // red over blue at 100/256
  EXPECT_EQ(screen.At(35, 35), 0xFF00639Bu);  // green over blue
  EXPECT_EQ(screen.At(80, 80), 0xFF0000FFu);
}

TEST_F(PaintTest, clip_by_rects_paints_once_per_visible_rectangle) {
  auto* knob = Make<TestBox>(&root, 0, 0, 60, 60);
  knob->SetQuickFlags(knob->QuickFlags() | qfClipByRects);
  Make<TestBox>(&root, 20, 20, 20, 20);  // a hole in the middle of the knob
  PaintRoot();
  EXPECT_EQ(knob->Paints, 4);
  long long area = 0;
  for (const graphics::TRect& r : knob->Clips) area += static_cast<long long>(r.Width()) * r.Height();
  EXPECT_EQ(area, 60 * 60 - 20 * 20);
}

TEST_F(PaintTest, over_children_pass_paints_above_the_children) {
  Make<TestBox>(&root, 0, 0, 50, 50);
  root.SetQuickFlags(root.QuickFlags() | qfPaintOverChildren);
  PaintRoot();
  EXPECT_EQ(root.OverPaints, 1);
  EXPECT_EQ(screen.At(10, 1), 0xFFFFFFFFu);
  EXPECT_EQ(screen.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(root.QuickCanvas()->OverPass, 0);
}

TEST(WindowlessPaint, no_flicker_transparent_control_draws_over_its_parents_background_in_one_copy) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 100, 50);
  panel.Pixel = 0xFF0000FF;
  auto* box = Make<TestBox>(&panel, 10, 10, 30, 20);
  box->SetQuickFlags(box->QuickFlags() | qfNoFlicker | qfTransparent);
  box->Inset = 5;
  Screen screen(100, 50);
  const int64_t copies = QuickPaintStats().WindowCopies;
  box->Perform(platform::WM_PAINT, reinterpret_cast<uintptr_t>(screen.DC()));
  EXPECT_EQ(QuickPaintStats().WindowCopies, copies + 1);
  EXPECT_EQ(screen.At(12, 12), 0xFF0000FFu);  // the parent's background around the square
  EXPECT_EQ(screen.At(20, 20), 0xFFFF0000u);
  EXPECT_EQ(screen.At(5, 5), 0u);  // outside the control nothing was copied
  // Without a device context nothing happens.
  box->Perform(platform::WM_PAINT, 0);
  EXPECT_EQ(box->Paints, 1);
}

TEST_F(PaintTest, invalidated_repaint_touches_only_the_controls_visible_pixels) {
  auto* knob = Make<TestBox>(&root, 100, 20, 40, 40);
  Make<TestBox>(&root, 120, 0, 60, 30);  // hides the knob's top right corner
  PaintRoot();
  const int rootPaints = root.Paints;
  knob->Clips.clear();
  for (const TRect& r : VisibleRectsInRoot(&root, knob, knob->BoundsRect())) PaintRoot(&r);
  EXPECT_EQ(root.Paints, rootPaints);  // the background lies under the opaque knob
  long long area = 0;
  for (const graphics::TRect& r : knob->Clips) area += static_cast<long long>(r.Width()) * r.Height();
  EXPECT_EQ(area, 40 * 40 - 20 * 10);
}

TEST_F(PaintTest, base_clip_limits_what_reaches_the_window) {
  root.HasBaseClip = true;
  root.BaseClip = {{0, 0, 250, 105}};
  InvalidatePaintList(&root);
  PaintRoot();
  EXPECT_EQ(screen.At(10, 10), 0xFF202020u);
  EXPECT_EQ(screen.At(300, 10), 0u);
  // The device context's own clip is back afterwards.
  EXPECT_EQ(platform::DCClipBox(screen.DC()), (platform::Rect{0, 0, 500, 105}));
}

TEST(WindowlessPaint, clip_by_rects_follows_the_device_contexts_clip_region) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 100, 50);
  auto* box = Make<TestBox>(&panel, 10, 10, 40, 20);
  box->SetQuickFlags(box->QuickFlags() | qfNoFlicker | qfClipByRects);
  Screen screen(100, 50);
  const platform::Region clip = platform::Region::FromRects({{0, 0, 20, 50}, {40, 0, 100, 15}});
  platform::SetDCClip(screen.DC(), &clip);
  box->Perform(platform::WM_PAINT, reinterpret_cast<uintptr_t>(screen.DC()));
  platform::SetDCClip(screen.DC(), nullptr);
  // The clip region's bands, in the control's coordinates: each Paint covers one of them.
  long long area = 0;
  for (const graphics::TRect& r : box->Clips) area += static_cast<long long>(r.Width()) * r.Height();
  EXPECT_EQ(box->Paints, 3);
  EXPECT_EQ(area, 10 * 20 + 10 * 5);
  EXPECT_EQ(screen.At(15, 15), 0xFFFF0000u);
  EXPECT_EQ(screen.At(25, 15), 0u);  // outside the device context's clip
}

TEST(PaintControlTo, draws_at_the_point_clipped_to_the_outside_rect_as_a_copy) {
  TestPanel panel(nullptr);
  auto* box = Make<TestBox>(&panel, 30, 30, 10, 10);
  graphics::TDIB target(40, 40, 32, true);
  PaintControlTo(box, target, 5, 6);
  EXPECT_TRUE(box->SawPaintCopy);
  EXPECT_FALSE(box->ControlStyle.Has(vcl::csPaintCopy));
  EXPECT_EQ(target.GetColor(5, 6), 0xFFFF0000u);
  EXPECT_EQ(target.GetColor(14, 15), 0xFFFF0000u);
  EXPECT_EQ(target.GetColor(15, 15), 0u);
  EXPECT_EQ(target.OriginX(), 0);
  EXPECT_EQ(target.GetClipRect(), (graphics::TRect{0, 0, 40, 40}));
}

}  // namespace
}  // namespace zelko::controls
