// The quick controls' data model: flags and their styles, canvas, mouse area, paint roots,
// capture, the dimming fade, scaling, fonts and the context-menu rule.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "anim_ticker.h"
#include "base/os/timer_queue.h"
#include "base/text.h"
#include "controls/quick_cursors.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/timing/anim_steps.h"
#include "test_controls.h"
#include "vcl/screen.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestBox;
using testing::TestPanel;

// Both flag routes are used: the free SetQuickFlags works through a plain TControl pointer, the
// method on the concrete class. Or-ing in or masking out qfTransparent alone keeps the default
// bits, so the loop sees the effect of that one flag.
TEST(QuickFlags, defaults_and_the_styles_they_set) {
  TestBox box(nullptr);
  TestPanel panel(nullptr);
  TQuickWinControl win(nullptr);
  EXPECT_EQ(box.QuickFlags(), 0x600u);
  EXPECT_EQ(win.QuickFlags(), 0x200u);
  EXPECT_EQ(panel.QuickFlags(), 0x200u);
  for (TControl* c : std::initializer_list<TControl*>{&box, &panel, &win}) {
    EXPECT_TRUE(c->ControlStyle.Has(vcl::csOpaque));
    SetQuickFlags(c, QuickFlagsOf(c) | qfTransparent);
    EXPECT_FALSE(c->ControlStyle.Has(vcl::csOpaque));
    EXPECT_TRUE(c->ControlStyle.Has(vcl::csQuickTransparent));
    // A transparent control covers nothing for certain, so its opaque area is the empty rectangle.
    EXPECT_EQ(c->GetRect_Opacity(), TRect{});
    SetQuickFlags(c, QuickFlagsOf(c) & ~qfTransparent);
    EXPECT_TRUE(c->ControlStyle.Has(vcl::csOpaque));
    EXPECT_FALSE(c->ControlStyle.Has(vcl::csQuickTransparent));
  }
  // Paint code sees the word through the canvas.
  box.SetQuickFlags(0x1234);
  EXPECT_EQ(box.QuickCanvas()->Flags, 0x1234u);
  panel.SetQuickFlags(0x31);
  EXPECT_EQ(panel.QuickCanvas()->Flags, 0x31u);
}

TEST(QuickCanvas, starts_unscaled_without_surface_or_list) {
  TestBox box(nullptr);
  TQuickControlCanvasEx* c = box.QuickCanvas();
  EXPECT_EQ(c->Surface, nullptr);
  EXPECT_EQ(c->Metrics, UnscaledMetrics);
  EXPECT_EQ(c->OverPass, 0);
  // The order counts: PaintListIfAny only looks, while PaintList makes the list on first use.
  // Asked the other way round, this check would find a list.
  EXPECT_EQ(c->PaintListIfAny(), nullptr);
  EXPECT_EQ(c->PaintList().State, 0);
  EXPECT_NE(c->PaintListIfAny(), nullptr);
  // Full opacity is 256, not 255.
  EXPECT_EQ(box.PaintAlpha, 256);
  EXPECT_FALSE(box.HasQuickFont());
}

TEST(HotRect, follows_the_size_and_with_hot_margins_the_margins) {
  TestBox box(nullptr);
  box.SetBounds(0, 0, 40, 30);
  EXPECT_EQ(box.GetClientRect(), (TRect{0, 0, 40, 30}));
  box.Margins = {3, 4, 5, 6};
  box.SetQuickFlags(box.QuickFlags() | qfHotMargins);
  // The margins grow the rectangle outwards in the control's own coordinates: left 0 - 3, top 0 -
  // 4, right 40 + 5, bottom 30 + 6.
  EXPECT_EQ(box.GetClientRect(), (TRect{-3, -4, 45, 36}));
  // A new width moves only the right edge, to 50 + 5 = 55; the margins are applied again without
  // touching the flags.
  box.SetWidth(50);
  EXPECT_EQ(box.GetClientRect(), (TRect{-3, -4, 55, 36}));
}

TEST(HotRect, a_click_in_the_hot_margin_reaches_the_control) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 200, 100);
  auto* box = Make<TestBox>(&panel, 50, 50, 20, 20);
  box->Margins = {8, 8, 8, 8};
  box->SetQuickFlags(box->QuickFlags() | qfHotMargins);
  // The bounds start at X 50 and the margin of 8 takes the hot area out to 42, so 45 hits and 41,
  // tried at the end, misses by one pixel.
  const TPoint margin{45, 52};  // left of the bounds, inside the margin
  EXPECT_EQ(panel.ControlAtPos(margin, false), box);
  const intptr_t at = vcl::LParamFromPoint(margin);
  // The messages go to the panel in the panel's coordinates; it has to find the child itself, by
  // the same hit test as ControlAtPos.
  panel.Perform(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
  panel.Perform(platform::WM_LBUTTONUP, 0, at);
  EXPECT_EQ(box->Log, (std::vector<std::string>{"enter", "click"}));
  EXPECT_EQ(panel.ControlAtPos({41, 52}, false), nullptr);
}

TEST(PaintRoot, find_walks_up_to_the_root_adding_positions) {
  TestPanel root(nullptr);
  // The position (7, 7) is there to show that the root's own place stays out of the offset: 10 + 3
  // = 13 and 20 + 4 = 24.
  root.SetBounds(7, 7, 300, 200);
  SetPaintRoot(&root, true);
  EXPECT_EQ(root.QuickFlags() & (qfNoFlicker | qfPaintRoot), qfNoFlicker | qfPaintRoot);
  auto* mid = Make<TestPanel>(&root, 10, 20, 100, 100);
  auto* box = Make<TestBox>(mid, 3, 4, 10, 10);
  TPoint offset;
  EXPECT_EQ(FindPaintRoot(box, offset), &root);
  EXPECT_EQ(offset, (TPoint{13, 24}));
  offset = {};
  EXPECT_EQ(FindPaintRoot(&root, offset), &root);
  EXPECT_EQ(offset, TPoint{});
  SetPaintRoot(&root, false);
  // Unmaking a paint root clears qfPaintRoot only; the qfNoFlicker that came with it stays set.
  EXPECT_EQ(root.QuickFlags() & (qfNoFlicker | qfPaintRoot), qfNoFlicker);
  offset = {1, 1};
  EXPECT_EQ(FindPaintRoot(box, offset), box);  // none: the control itself, offset kept
  EXPECT_EQ(offset, (TPoint{1, 1}));
}

TEST(Capture, one_captured_control_released_only_by_itself) {
  TestBox a(nullptr), b(nullptr);
  BeginCapture(&a);
  EXPECT_EQ(CapturedControl(), &a);
  // A release by a control that does not hold the capture does nothing.
  EndCapture(&b);
  EXPECT_EQ(CapturedControl(), &a);
  // Taking the capture needs no release by the former holder; the new control simply replaces it.
  BeginCapture(&b);
  EXPECT_EQ(CapturedControl(), &b);
  EndCapture(&b);
  EXPECT_EQ(CapturedControl(), nullptr);
  {
    // The inner scope destroys the control while it still holds the capture, which would otherwise
    // leave a pointer to a dead object.
    TestBox c(nullptr);
    BeginCapture(&c);
  }
  EXPECT_EQ(CapturedControl(), nullptr);  // a freed control does not stay captured
}

TEST(ParentBackColor, is_the_parents_colour_or_black_with_the_top_byte) {
  TestPanel panel(nullptr);
  panel.SetColor(0x123456);
  auto* box = Make<TestBox>(&panel, 0, 0, 1, 1);
  EXPECT_EQ(ParentBackColor(box), 0x123456);
  EXPECT_EQ(ParentBackColor(&panel), static_cast<vcl::TColor>(0xff000000));
}

// The interval is fixed at 16 ms because the expected step count below is worked out from it.
// Tear-down drops the ticker, so each test of the fixture starts its fade on a fresh one.
struct DimTest : ::testing::Test {
  void SetUp() override { SetAnimInterval(16); }
  void TearDown() override {
    ForgetAnimTicker();
    anim::ReleaseSharedAnimTicker();
  }
};

// Calls DimStep by hand, without the message loop, so that the steps can be counted. PaintAlpha
// runs from 256 at level 0 down to 100 at level 1.
TEST_F(DimTest, dimming_reaches_100_of_256_and_returns_to_full_opacity) {
  TestBox box(nullptr);
  box.StartDimming(true);
  // The count also bounds the loops: a fade that never arrives fails the checks instead of hanging
  // the test. It is not reset between the two, hence the higher limit of the second.
  int steps = 0;
  while (box.DimLevel < 1 && steps < 1000) box.DimStep(), ++steps;
  EXPECT_EQ(box.DimLevel, 1.0f);
  EXPECT_EQ(box.PaintAlpha, 100);
  // 1 - 1/156 is reached after ln(156)/ln(1/factor(600)) ticks of 16 ms.
  EXPECT_NEAR(steps, std::log(1.0 / 156) / std::log(DecayFactor(600)), 1.0);
  box.StartDimming(false);
  // The sign of the level tells the direction: dimming runs from 0 to 1, the way back from -1 to
  // 0. Turning round at full dimming therefore flips 1 to -1 with the alpha still at 100.
  EXPECT_EQ(box.DimLevel, -1.0f);
  while (box.DimLevel < 0 && steps < 2000) box.DimStep(), ++steps;
  EXPECT_EQ(box.DimLevel, 0.0f);
  EXPECT_EQ(box.PaintAlpha, 256);
}

TEST_F(DimTest, the_shared_ticker_runs_the_fade_until_it_removes_itself) {
  TestBox box(nullptr);
  box.StartDimming(true);
  // Nothing calls DimStep here; running the message loop is what drives the ticker and with it the
  // fade.
  ASSERT_TRUE(platform::RunMessagesUntil([&] { return box.DimLevel == 1.0f; }, 5000));
  EXPECT_EQ(box.PaintAlpha, 100);
  EXPECT_FALSE(RemoveAnimStepsOf(&box));  // the last step took itself off
  box.StartDimming(false);
  ASSERT_TRUE(platform::RunMessagesUntil([&] { return box.DimLevel == 0.0f; }, 5000));
  EXPECT_EQ(box.PaintAlpha, 256);
  EXPECT_FALSE(RemoveAnimStepsOf(&box));
}

TEST_F(DimTest, a_freed_control_leaves_the_ticker) {
  auto* box = new TestBox(nullptr);
  box->StartDimming(true);
  // True means that a step was registered and has now been removed, so the fade has to be started
  // again before the control is deleted.
  EXPECT_TRUE(RemoveAnimStepsOf(box));
  box->StartDimming(true);
  delete box;
  EXPECT_FALSE(RemoveAnimStepsOf(box));
}

TEST(Scaling, hot_rect_keeps_its_overhang_scaled_and_the_font_height_follows) {
  TestBox box(nullptr);
  box.SetBounds(10, 10, 40, 20);
  // The client area is 40 by 20, so the overhang is 4, 2, 6 and 2 on the four sides.
  box.HotRect = {-4, -2, 46, 22};  // 6 and 2 past the right and bottom edges
  box.SetParentFont(false);
  box.QuickFont().SetHeight(12);
  box.ChangeScale(3, 2);
  EXPECT_EQ(box.BoundsRect(), (TRect{15, 15, 75, 45}));
  // The new size is 60 by 30 and each overhang grows by 3/2 on its own: 4 to 6, 2 to 3, 6 to 9 and
  // 2 to 3.
  EXPECT_EQ(box.HotRect, (TRect{-6, -3, 60 + 9, 30 + 3}));
  EXPECT_FLOAT_EQ(box.QuickFont().Height(), 18);
}

TEST(Metrics, follow_the_quick_window_a_control_is_placed_in) {
  // The canvases hold pointers to these objects, so they are declared before the panel and outlive
  // it.
  TDispMetrics m120, m144;
  m120.SetPPI(120, 120);
  m144.SetPPI(144, 144);
  TestPanel root(nullptr);
  // Set while the panel is still empty: the controls made next take the metrics when they are
  // placed, even two levels down. The second call shows the other way, a change reaching controls
  // already there.
  SetMetricsOfTree(&root, &m120);
  auto* nested = Make<TestPanel>(&root, 0, 0, 50, 50);
  auto* box = Make<TestBox>(nested, 0, 0, 10, 10);
  EXPECT_EQ(nested->QuickCanvas()->Metrics, &m120);
  EXPECT_EQ(box->QuickCanvas()->Metrics, &m120);
  SetMetricsOfTree(&root, &m144);
  EXPECT_EQ(box->QuickCanvas()->Metrics, &m144);
  auto* later = Make<TestBox>(&root, 0, 0, 10, 10);
  EXPECT_EQ(later->QuickCanvas()->Metrics, &m144);
}

TEST(Metrics, an_editor_form_away_from_96_ppi_scales_with_its_paint_lists_locked) {
  // Records the root list's lock count at the moment the child is scaled, which cannot be seen
  // from outside once ApplyEditorMetrics has returned. The -1 would mean that the child was never
  // scaled.
  struct Probe : TestBox {
    using TestBox::TestBox;
    TQuickPaintList* RootList = nullptr;
    int LockDuringScale = -1;
    void ChangeScale(int m, int d) override {
      LockDuringScale = RootList->LockCount;
      TestBox::ChangeScale(m, d);
    }
  };
  TDispMetrics m144;
  m144.SetPPI(144, 144);
  TestPanel form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  SetPaintRoot(&form, true);
  auto* probe = Make<Probe>(&form, 10, 20, 40, 40);
  probe->RootList = &form.QuickCanvas()->PaintList();
  EnsurePaintList(&form);
  ApplyEditorMetrics(&form, &m144);
  EXPECT_EQ(probe->LockDuringScale, 1);
  EXPECT_EQ(form.QuickCanvas()->PaintList().LockCount, 0);
  EXPECT_TRUE(form.QuickCanvas()->PaintList().Stale());
  // 144 / 96 is 3/2: the form's 200 by 100 becomes 300 by 150, and the probe's edges 10, 20, 50,
  // 60 become 15, 30, 75, 90.
  EXPECT_EQ(form.BoundsRect(), (TRect{0, 0, 300, 150}));
  EXPECT_EQ(probe->BoundsRect(), (TRect{15, 30, 75, 90}));
  EXPECT_EQ(probe->GetClientRect(), (TRect{0, 0, 60, 60}));
  EXPECT_EQ(probe->QuickCanvas()->Metrics, &m144);
}

TEST(QuickCursors, size_follows_the_density_and_the_glyph_half_the_smaller_side) {
  // A density of 0 takes the system size as it is; otherwise it is scaled by ppi / 96, as in 32 *
  // 144 / 96 = 48. The glyph is kept within 16 to 64: a side of 20 would give 10 and gets 16, one
  // of 300 would give 150 and gets 64. A system size of 0 falls back to 32.
  struct Case {
    int systemW, systemH, ppi;
    int w, h, glyph;
  } cases[] = {
      {32, 32, 96, 32, 32, 16}, {32, 32, 144, 48, 48, 24},   {32, 32, 384, 128, 128, 64}, {48, 40, 0, 48, 40, 20},
      {20, 20, 0, 20, 20, 16},  {300, 300, 0, 300, 300, 64}, {0, 0, 0, 32, 32, 16},
  };
  for (const Case& c : cases) {
    const TQuickCursorSize s = QuickCursorSize(c.systemW, c.systemH, c.ppi);
    EXPECT_EQ(s.Width, c.w) << c.ppi;
    EXPECT_EQ(s.Height, c.h) << c.ppi;
    EXPECT_EQ(s.GlyphHeight, c.glyph) << c.ppi;
  }
}

TEST(QuickCursors, each_increment_cursor_is_a_light_arrow_on_a_dark_outline_pointing_its_way) {
  struct Case {
    vcl::TCursor Cursor;
    int DX, DY;  // where the arrow points
  } cases[] = {
      {crIncHorzDecrease, -1, 0}, {crIncHorzIncrease, 1, 0}, {crIncVertIncrease, 0, -1}, {crIncVertDecrease, 0, 1}};
  // The four at 144 PPI over a light and a dark ground, four times enlarged, to look at.
  constexpr int kZoom = 4;
  graphics::TDIB strip(4 * 48 * kZoom, 2 * 48 * kZoom, 32, true);
  for (const int ppi : {96, 144, 192}) {
    const TQuickCursorSize size = QuickCursorSize(32, 32, ppi);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(::testing::Message() << c.Cursor << " at " << ppi);
      graphics::TDIB image;
      ASSERT_TRUE(DrawQuickCursor(image, c.Cursor, size));
      ASSERT_EQ(image.Width(), size.Width);
      ASSERT_EQ(image.Height(), size.Height);
      const int w = size.Width, h = size.Height;
      EXPECT_EQ(image.Pixel32(0, 0) >> 24, 0u);  // the corners are clear
      EXPECT_EQ(image.Pixel32(w - 1, h - 1) >> 24, 0u);
      EXPECT_EQ(image.Pixel32(w / 2, h / 2), 0xFFFFFFFFu);  // the stem at the hotspot
      // Across the glyph a fifth of its height ahead of the middle lie the head's two arms
      // besides the stem; as far behind, the stem alone.
      auto lightRuns = [&](int along) {
        // Counts the separate light stretches along a line across the arrow. (DX, DY) steps along
        // the arrow and (DY, DX) across it, so one loop serves all four directions.
        int runs = 0;
        bool inside = false;
        for (int across = 1 - w / 2; across < w / 2; ++across) {
          const int x = w / 2 + along * c.DX + across * c.DY, y = h / 2 + along * c.DY + across * c.DX;
          const bool light = (image.Pixel32(x, y) & 0xFF) > 128 && (image.Pixel32(x, y) >> 24) > 128;
          runs += light && !inside;
          inside = light;
        }
        return runs;
      };
      // Three runs are arm, stem, arm. At 144 PPI the glyph is 24 high and the line lies 24 * 2 /
      // 11 = 4 pixels ahead; the division truncates towards zero, so the line behind is at exactly
      // -4.
      EXPECT_EQ(lightRuns(size.GlyphHeight * 2 / 11), 3);
      EXPECT_EQ(lightRuns(-size.GlyphHeight * 2 / 11), 1);
      long dark = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dark += (image.Pixel32(x, y) >> 24) == 255 && (image.Pixel32(x, y) & 0xFF) < 64;
      EXPECT_GT(dark, 0);  // the outline
      // The strip has cells of 48 pixels, the size at 144 PPI only.
      if (ppi != 144) continue;
      for (int ground = 0; ground < 2; ++ground)
        for (int y = 0; y < h * kZoom; ++y)
          for (int x = 0; x < w * kZoom; ++x) {
            const uint32_t px = image.Pixel32(x / kZoom, y / kZoom), a = px >> 24;
            const uint32_t g = ground == 0 ? 0xD8 : 0x30;
            // The colour is added without being multiplied by its alpha, because the image's
            // pixels are premultiplied. A clear pixel gives the plain ground, an opaque one hides
            // it.
            auto over = [&](int shift) { return (((px >> shift) & 0xFF) + g * (255 - a) / 255) << shift; };
            strip.Pixel32(static_cast<int>(i) * w * kZoom + x, ground * h * kZoom + y) =
                0xFF000000u | over(16) | over(8) | over(0);
          }
    }
  }
  strip.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/increment_cursors_144.png"));
  graphics::TDIB none;
  EXPECT_FALSE(DrawQuickCursor(none, vcl::crHandPoint, QuickCursorSize(32, 32, 96)));
}

TEST(QuickCursors, loading_registers_them_by_number_and_loading_again_replaces_them) {
  LoadQuickCursors(144);
  ASSERT_TRUE(QuickCursorsLoaded());
  std::vector<void*> first;
  for (vcl::TCursor n : kQuickCursors) {
    SCOPED_TRACE(n);
    void* handle = vcl::Screen().Cursors(n);
    // An unregistered number yields the system arrow, so differing from it proves that the cursor
    // was registered.
    EXPECT_NE(handle, vcl::window_calls::SystemCursorHandle(vcl::crArrow));
    platform::CursorImage image;
    ASSERT_TRUE(platform::ReadCursorImage(handle, image));
    EXPECT_EQ(image.Width, 48);
    EXPECT_EQ(image.Height, 48);
    EXPECT_EQ(image.HotX, 24);
    EXPECT_EQ(image.HotY, 24);
    first.push_back(handle);
  }
  // A number on show moves to its new image.
  vcl::window_calls::SetCursorShape(crIncVertDecrease);
  // Loads over the first set without freeing it. The cursor on show must follow to its new handle,
  // as the old image is replaced.
  LoadQuickCursors(192);
  EXPECT_EQ(platform::CursorShape(), vcl::Screen().Cursors(crIncVertDecrease));
  for (size_t i = 0; i < std::size(kQuickCursors); ++i) {
    void* handle = vcl::Screen().Cursors(kQuickCursors[i]);
    EXPECT_NE(handle, first[i]);
    platform::CursorImage image;
    ASSERT_TRUE(platform::ReadCursorImage(handle, image));
    EXPECT_EQ(image.Width, 64);
  }
  FreeQuickCursors();
  EXPECT_FALSE(QuickCursorsLoaded());
  // Freeing also takes the library's cursor off the screen, and its numbers fall back to the
  // arrow.
  EXPECT_EQ(platform::CursorShape(), vcl::window_calls::SystemCursorHandle(vcl::crArrow));
  for (vcl::TCursor n : kQuickCursors)
    EXPECT_EQ(vcl::Screen().Cursors(n), vcl::window_calls::SystemCursorHandle(vcl::crArrow));
}

TEST(ContextMenu, only_the_control_the_right_button_went_down_on_opens_a_menu) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 100, 100);
  auto* a = Make<TestBox>(&panel, 0, 0, 10, 10);
  auto* b = Make<TestBox>(&panel, 20, 0, 10, 10);
  int opened = 0;
  auto popup = [&opened](vcl::TObject*, TPoint, bool& handled) {
    ++opened;
    handled = true;
  };
  a->OnContextPopup = popup;
  b->OnContextPopup = popup;
  a->Perform(platform::WM_RBUTTONDOWN, platform::MK_RBUTTON, 0);
  // The refusal also returns 1, so only the counter tells it from an opened menu. It leaves the
  // press on the first box standing, whose own menu still opens afterwards.
  EXPECT_EQ(b->Perform(platform::WM_CONTEXTMENU, 0, vcl::LParamFromPoint({25, 5})), 1);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(a->Perform(platform::WM_CONTEXTMENU, 0, vcl::LParamFromPoint({5, 5})), 1);
  EXPECT_EQ(opened, 1);
}

TEST(Fonts, a_parent_font_change_reaches_children_that_follow_it) {
  TestPanel panel(nullptr);
  auto* follower = Make<TestBox>(&panel, 0, 0, 1, 1);
  auto* own = Make<TestBox>(&panel, 0, 0, 1, 1);
  graphics::TQuickFont mine;
  mine.SetHeight(30);
  // Giving a control a font of its own turns ParentFont off, which keeps the 30 through the change
  // below.
  own->SetQuickFont(mine);
  EXPECT_FALSE(own->ParentFont());
  auto* nested = Make<TestPanel>(&panel, 0, 0, 10, 10);
  auto* deep = Make<TestBox>(nested, 0, 0, 1, 1);
  panel.QuickFont().SetHeight(17);
  // The message carries the font down through the nested panel to its child.
  panel.Perform(platform::CM_FONTCHANGED);
  EXPECT_FLOAT_EQ(follower->QuickFont().Height(), 17);
  EXPECT_FLOAT_EQ(own->QuickFont().Height(), 30);
  EXPECT_FLOAT_EQ(nested->QuickFont().Height(), 17);
  EXPECT_FLOAT_EQ(deep->QuickFont().Height(), 17);
  // A window's own font stops following, and its children follow it instead.
  graphics::TQuickFont big;
  big.SetHeight(40);
  nested->SetQuickFont(big);
  EXPECT_FALSE(nested->ParentFont());
  // No message is sent here: SetQuickFont on the panel has already passed the font on.
  EXPECT_FLOAT_EQ(deep->QuickFont().Height(), 40);
  panel.Perform(platform::CM_FONTCHANGED);
  EXPECT_FLOAT_EQ(nested->QuickFont().Height(), 40);
}

}  // namespace
}  // namespace zelko::controls
