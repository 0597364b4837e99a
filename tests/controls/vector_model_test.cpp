// The vector knob and slider model: the editor's gauge and knob geometry, ruler steps and
// ruler pauses, click-to-position, increment zones, colours, scaling, random styles and the
// image cache; the editor's knob and gauge painted through the painters.
#include <gtest/gtest.h>

#include <cmath>

#include "../graphics/painter_fixture.h"
#include "base/text.h"
#include "controls/relative_drag.h"
#include "controls/vector_knob.h"
#include "controls/vector_slider.h"
#include "graphics/color_math.h"
#include "platform/messages.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

using namespace graphics;
using testing::Make;
using testing::TestPanel;
namespace p = platform;

// The editor's knob and gauge settings.
void EditorKnob(TVectorWheel* k) {
  k->SetOptions({wwSmoothing});
  k->MoveSpeed = 16;
  k->SetSlowMotionDiv(4);
  k->SetMax(1024);
  k->SetHotSideX(4);
  k->SetVectorOptions(vwReflection | vwSnapRuler | vwSnapHandle | vwFillRail);
  k->SetRulerSteps(2, 9, 0);
  k->SetRailColor(5328454);
  k->SetRailRingColor(vcl::clNone);
  k->SetStartAngle(4.263589859008789f);
  k->SetEndAngle(5.161188125610352f);
  k->SetPauseStepStyle(VWPS_None);
  k->SetCapStyle(VWC_Bevelled);
  k->SetPointerStyle(VWP_LongLine);
  k->SetFillColor(11789751);
  k->SetFillPressedColor(11789751);
  k->SetGearColor(uint32_t(-11712449));
  k->SetCapColor(5064767);
  k->SetGearSize(0.8f);
  k->FXWhen = FX_OnOver;
}

void EditorGauge(TVectorSlider* s) {
  s->SetOptions({wwAutoSize, wwSmoothing, wwSliderIncMode});
  s->MoveSpeed = 16;
  s->SetMax(1024);
  s->SetDefaultValue(768);
  s->SetValue(768);
  s->SetVectorOptions(vwFillRail);
  s->SetOrientation(trHorizontal);
  s->SetRulerSteps(0, 1, 0);
  s->SetRailColor(4143925);
  s->SetRailRingColor(vcl::clBlack);
  s->SetFillColor(11789751);
  s->SetFillPressedColor(11789751);
  s->SetHandleColor(3815216);
  s->SetHandlePressedColor(4867904);
  s->SetRailSize(4);
  s->SetRailPressedSize(4);
  s->SetHandleSize(15);
  s->SetHandleSizeAspect(2.0f);
  s->SetHandlePinch(0.3f);
  s->SetHandleCornerSize(0.1f);
  s->SetPauseStepStyle(VSPS_Ruler);
  s->SetRulerStyle(VSRU_None);
  s->SetRailStyle(VSR_AltGauge);
  s->SetHandleStyle(VSH_None);
  s->SetPointerStyle(VSP_None);
  s->FXWhen = FX_OnOver;
}

struct VectorModel : ::testing::Test {
  TestPanel Root{nullptr};
  void SetUp() override {
    Root.SetBounds(0, 0, 500, 105);
    Root.SetColor(3880753);
  }
  void TearDown() override { EndRelativeDrag(); }
};

TEST_F(VectorModel, the_editors_gauge_puts_0_at_x_7_and_the_maximum_at_x_100) {
  auto* g = Make<TVectorSlider>(&Root, 221, 34, 108, 14);
  EditorGauge(g);
  EXPECT_EQ(g->Width(), 108);  // one ruler interval of 93 pixels: no growth
  EXPECT_EQ(g->Height(), 14);
  EXPECT_EQ(g->RailTop(), 7);
  EXPECT_EQ(g->RailBottom(), 101);
  EXPECT_EQ(g->TrackStart(), 100);
  EXPECT_EQ(g->TrackLength(), -93);
  EXPECT_DOUBLE_EQ(g->Layout().RailLeft, 5);
  EXPECT_DOUBLE_EQ(g->Layout().RailRight, 9);
  struct Case {
    int x, value;
  } cases[] = {{7, 0}, {0, 0}, {100, 1024}, {107, 1024}, {53, 506}, {54, 518}};
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(g->ValueAtPoint(c.x, 7, v), kJumpToValue | kKeepDragging);
    EXPECT_EQ(v, c.value) << c.x;
  }
  // Where the handle of the lowest and the highest value sits.
  EXPECT_EQ(g->Width() - 1 - int(g->HandleU(0)), 7);
  EXPECT_EQ(g->Width() - 1 - int(g->HandleU(1)), 100);
}

TEST_F(VectorModel, a_46_by_40_knob_answers_clicks_around_its_interaction_centre) {
  auto* k = Make<TVectorWheel>(&Root, 7, 8, 46, 40);
  EXPECT_DOUBLE_EQ(k->CenterX(), 22.5);
  EXPECT_DOUBLE_EQ(k->CenterY(), 22.5);
  EXPECT_DOUBLE_EQ(k->Radius(), 19.5);
  k->SetPreciseHitTest(true);
  struct Case {
    int hotSideX;
    TPoint at;
    bool hit;
  } cases[] = {
      {0, {22, 3}, true},   {0, {22, 2}, false},  // 20.5 is radius + 1
      {0, {3, 22}, true},   {0, {2, 22}, false}, {0, {36, 36}, true},
      {0, {37, 37}, false}, {4, {-1, 22}, true}, {4, {-2, 22}, false},  // the hot side widens the disc sideways
      {0, {22, 42}, true},  // below the knob's bounds but inside the disc: the disc decides
  };
  for (const Case& c : cases) {
    k->SetHotSideX(c.hotSideX);
    EXPECT_EQ(k->HitsPoint(c.at), c.hit) << c.hotSideX << " " << c.at.X << "," << c.at.Y;
  }
  k->SetHotSideX(0);
  EXPECT_EQ(Root.ControlAtPos({7 + 22, 8 + 1}, false), nullptr);
  EXPECT_EQ(Root.ControlAtPos({7 + 22, 8 + 3}, false), k);
  k->SetPreciseHitTest(false);
  EXPECT_EQ(Root.ControlAtPos({7 + 22, 8 + 1}, false), k);  // the plain mouse area
}

TEST_F(VectorModel, the_knob_turns_a_point_into_the_value_at_its_angle) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 45, 45);  // centre (22, 22)
  k->SetMax(1024);
  struct Case {
    TPoint at;
    int value;
  } cases[] = {
      {{22, 0}, 512},   {{0, 22}, 213}, {{44, 22}, 811},
      {{13, 40}, 3},    {{17, 44}, 0},  // in the gap, nearer the lowest end
      {{27, 44}, 1024},                 // in the gap, nearer the highest end
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(k->ValueAtPoint(c.at.X, c.at.Y, v), kJumpToValue);
    EXPECT_EQ(v, c.value) << c.at.X << "," << c.at.Y;
  }
  k->SetOptions(k->Options() + TWheelOptions{wwNoRightClick});
  int32_t v = -1;
  EXPECT_EQ(k->ValueAtPoint(22, 0, v), 0);
}

TEST_F(VectorModel, a_right_click_jumps_a_knob_without_dragging_and_a_slider_with) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 46, 40);
  k->SetMax(1024);
  auto* s = Make<TVectorSlider>(&Root, 100, 0, 108, 14);
  EditorGauge(s);
  int releases = 0;
  k->OnRelease = s->OnRelease = [&](vcl::TObject*) { ++releases; };
  Root.Perform(p::WM_RBUTTONDOWN, p::MK_RBUTTON, vcl::LParamFromPoint({45, 22}));
  EXPECT_EQ(k->Value(), 806);
  EXPECT_EQ(k->DragState, dsIdle);
  EXPECT_FALSE(RelativeDragActive());
  Root.Perform(p::WM_RBUTTONUP, 0, vcl::LParamFromPoint({45, 22}));
  Root.Perform(p::WM_RBUTTONDOWN, p::MK_RBUTTON, vcl::LParamFromPoint({100 + 7, 7}));
  EXPECT_EQ(s->Value(), 0);
  EXPECT_EQ(s->DragState, dsDrag);
  EXPECT_TRUE(RelativeDragActive());
  EXPECT_TRUE(s->FineMask.Empty());  // no fine mode for the rest of this drag
  Root.Perform(p::WM_RBUTTONUP, 0, vcl::LParamFromPoint({100 + 7, 7}));
  EXPECT_EQ(s->DragState, dsIdle);
  EXPECT_EQ(releases, 2);
}

TEST_F(VectorModel, a_slider_freed_during_its_drag_ends_the_drag) {
  auto* s = Make<TVectorSlider>(&Root, 100, 0, 108, 14);
  EditorGauge(s);
  int releases = 0;
  s->OnRelease = [&](vcl::TObject*) { ++releases; };
  Root.Perform(p::WM_RBUTTONDOWN, p::MK_RBUTTON, vcl::LParamFromPoint({100 + 50, 7}));
  ASSERT_EQ(s->DragState, dsDrag);
  delete s;
  EXPECT_FALSE(RelativeDragActive());
  EXPECT_EQ(releases, 1);  // the jump; the drag itself changed nothing
  EXPECT_EQ(CapturedControl(), nullptr);
}

TEST_F(VectorModel, ruler_steps_of_the_editors_knobs_and_gauges) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 46, 40);
  k->SetRulerSteps(2, 9, 0);
  ASSERT_EQ(k->RulerSteps.size(), 19u);
  for (size_t i = 0; i < 19; ++i) {
    const bool big = i == 0 || i == 9 || i == 18;
    EXPECT_EQ(k->RulerSteps[i].Size < 0, big) << i;
    EXPECT_FLOAT_EQ(k->RulerSteps[i].Pos, float(i / 18.0));
  }
  k->SetRulerSteps(0, 1, 0);
  ASSERT_EQ(k->RulerSteps.size(), 2u);
  EXPECT_EQ(k->RulerSteps[0].Size, 1);
  EXPECT_EQ(k->RulerSteps[1].Pos, 1);
  k->SetRulerSteps(0, 0, 0);
  EXPECT_TRUE(k->RulerSteps.empty());
  k->SetRulerSteps(1, 4, rsGrowWithPos);
  EXPECT_FLOAT_EQ(k->RulerSteps[0].Size, -0.1f);
  EXPECT_FLOAT_EQ(k->RulerSteps[2].Size, 0.55f);
}

TEST_F(VectorModel, ruler_pauses_follow_the_ruler_steps) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 46, 40);
  k->SetMax(1024);
  k->SetOptions(k->Options() + TWheelOptions{wwRulerPauses});
  k->SetRulerSteps(2, 4, 0);
  EXPECT_EQ(k->PauseSteps(), (std::vector<int32_t>{512}));  // the ends are no pauses
  k->SetOptions(k->Options() + TWheelOptions{wwRulerPauses_Small});
  k->SetRulerSmallSteps(2);
  EXPECT_EQ(k->PauseSteps(), (std::vector<int32_t>{256, 512, 768}));
  k->SetRulerSmallSteps(3);  // a new ruler replaces the list; the step positions snap to values
  EXPECT_EQ(k->PauseSteps(), (std::vector<int32_t>{171, 341, 512, 683, 853}));
  EXPECT_FLOAT_EQ(k->RulerSteps[1].Pos, float(171.0 / 1024));
}

TEST_F(VectorModel, beside_the_gauge_handle_the_increment_steps_towards_the_mouse) {
  auto* g = Make<TVectorSlider>(&Root, 0, 0, 108, 14);
  EditorGauge(g);
  // Value 768: the handle point at U = 100 - 0.75 x 93 = 30 (X = 77), 15 pixels long, grown
  // by 3 on each side: U 20.25..41.25. Before it (towards the maximum) the value rises, beyond it
  // it falls, growing only past the rail's ends (U 7 and 101).
  struct Case {
    int x, expected;
  } cases[] = {{107, 8}, {100, 1}, {88, 1}, {86, 0}, {80, 0}, {66, 0}, {65, -1}, {5, -2}, {0, -7}};
  for (const Case& c : cases) EXPECT_EQ(g->IncZone(c.x), c.expected) << c.x;
}

TEST_F(VectorModel, knob_colours_follow_the_rail_and_the_parent) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 46, 40);
  k->SetRailColor(0x808080);
  // 80 x luma / 256 darker: luma 128 gives 40.
  EXPECT_EQ(k->GearOutColor(), 0x585858u);
  EXPECT_NE(k->GearGlowColor(), 0u);
  k->SetVectorOptions(vwAutoRailColor);
  Root.SetColor(0x404040);  // luma 64: 2 darker
  EXPECT_EQ(k->RailColor(), 0x3E3E3E);
  k->SetGearColor(0xFF102030);
  EXPECT_EQ(k->GearColor(), 0x102030u);
  k->SetKnobColor(0x223344);
  EXPECT_EQ(k->CapColor(), 0x223344u);
  EXPECT_EQ(k->RailColor(), 0x223344);
}

TEST_F(VectorModel, scaling_keeps_the_knobs_width_parity_and_the_sliders_rail_bits) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 46, 40);
  k->ChangeScale(3, 2);
  EXPECT_EQ(k->Width() % 2, 0);
  auto* s = Make<TVectorSlider>(&Root, 0, 50, 108, 15);
  s->SetOrientation(trHorizontal);
  s->SetRailSize(3);
  s->SetRailPressedSize(4);
  s->SetHandleSize(15);
  s->ChangeScale(3, 2);
  EXPECT_EQ(s->RailSize(), 5);  // 4.5 down to 4, its lowest bit kept
  EXPECT_EQ(s->RailPressedSize(), 6);
  EXPECT_EQ(s->HandleSize(), 23);  // 22.5 down to 22, then odd for the 1-pixel outline
  EXPECT_EQ(s->Height() % 2, 1);
}

TEST_F(VectorModel, the_handle_sizes_lowest_bit_follows_the_outline_width) {
  TDispMetrics thick;
  thick.OutlineWidth = 2;
  struct Case {
    int outline, set, expected, scaled;  // scaled: after ChangeScale(3, 2)
  } cases[] = {{1, 15, 15, 23}, {1, 30, 31, 47}, {2, 15, 14, 20}, {2, 30, 30, 44}, {1, 0, 1, 1}};
  for (const Case& c : cases) {
    TestPanel root(nullptr);
    root.SetBounds(0, 0, 300, 300);
    if (c.outline == 2) SetMetricsOfTree(&root, &thick);
    auto* s = Make<TVectorSlider>(&root, 0, 0, 40, 200);
    s->SetHandleSize(c.set);
    EXPECT_EQ(s->HandleSize(), c.expected) << c.outline << " " << c.set;
    s->ChangeScale(3, 2);
    EXPECT_EQ(s->HandleSize(), c.scaled) << c.outline << " " << c.set;
  }
}

TEST_F(VectorModel, random_styles_stay_in_their_ranges) {
  auto* k = Make<TVectorWheel>(&Root, 0, 0, 46, 40);
  auto* s = Make<TVectorSlider>(&Root, 0, 50, 30, 100);
  for (int i = 0; i < 200; ++i) {
    k->Randomize();
    const TKnobLook& l = k->Look();
    EXPECT_LE(l.PauseStepStyle, VWPS_Ruler);
    EXPECT_GE(l.RailStyle, VWR_RulerIn);
    EXPECT_TRUE(l.RailStyle != VWR_RulerInDiriz || l.CapStyle == VWC_BevelledDiriz);
    EXPECT_GE(l.CapStyle, VWC_SoftBump);
    EXPECT_LE(l.PointerStyle, VWP_LongLineDiriz);
    EXPECT_GE(l.DentCount, 3);
    EXPECT_LE(l.DentCount, 12);
    EXPECT_GE(l.CapSize, 0.8f);
    EXPECT_LE(l.CapSize, 1.0f);
    s->Randomize();
    EXPECT_GE(s->RailStyle(), VSR_Line);
    EXPECT_GE(s->HandleStyle(), VSH_Classic);
  }
}

// With the staged library's renderer, which the painters draw through.
struct VectorPaint : graphics::test::PainterTest {
  TestPanel Root{nullptr};
};

TEST_F(VectorPaint, the_editors_knob_and_gauge_paint_through_the_painters_and_cache_their_image) {
  Root.SetBounds(0, 0, 500, 105);
  Root.SetColor(3880753);
  auto* k = Make<TVectorWheel>(&Root, 7, 8, 46, 40);
  EditorKnob(k);
  k->SetValue(700);
  auto* g = Make<TVectorSlider>(&Root, 56, 34, 108, 14);
  EditorGauge(g);
  g->SetValue(700);
  TDIB shot(200, 60, 32, true);
  FillRectAlpha(shot, {0, 0, 200, 60}, ColorToOpaquePixel(3880753), 256);
  PaintControlTo(k, shot, 7, 8);
  PaintControlTo(g, shot, 56, 34);
  shot.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/vector_knob_and_gauge.png"));
  // Something of the fill colour on the knob's rail and in the gauge's value part.
  int knobFill = 0, gaugeFill = 0;
  const uint32_t fill = ColorToOpaquePixel(11789751);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool near = (shot.GetColor(x, y) & 0xFFFFFF) == (fill & 0xFFFFFF);
      (x < 56 ? knobFill : gaugeFill) += near;
    }
  EXPECT_GT(knobFill, 10);
  EXPECT_GT(gaugeFill, 10);
  TDIBmp* image = k->CacheImage(false);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), k->GetRect_Outside().Width());
  EXPECT_EQ(k->CacheImage(false), image);  // kept
}

}  // namespace
}  // namespace zelko::controls

namespace zelko::controls {
namespace {

TEST_F(VectorPaint, the_editors_switch_shows_its_value_with_the_knob_on_the_current_half) {
  Root.SetBounds(0, 0, 100, 40);
  auto* s = Make<TSwitchSelector>(&Root, 10, 5, 41, 26);
  s->SetNumCols(1);
  s->SetNumRows(2);
  s->SetTransparent(true);
  s->SetBorderColor(1447446);
  s->QuickFont().SetColor(12828601);
  s->Captions = {u"Off", u"On"};
  TDIB shot(100, 40, 32, true);
  for (int v : {0, 1}) {
    s->SetValue(v);
    FillRectAlpha(shot, {0, 0, 100, 40}, ColorToOpaquePixel(4604732), 256);
    PaintControlTo(s, shot, 10, 5);
    shot.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/switch_value_") + char16_t(u'0' + v) + u".png");
    // The knob (a disc of the font colour at 0.8) sits on the current half; the other half
    // shows the track in the default window colour.
    const int on = 6 + 11 * v, off = 6 + 11 * (1 - v);
    EXPECT_EQ(shot.GetColor(10 + 6, 5 + off) & 0xFFFFFF, 0xFFFFFFu) << v;
    EXPECT_LT(shot.GetColor(10 + 6, 5 + on) & 0xFF, 0xD0u) << v;
  }
}

}  // namespace
}  // namespace zelko::controls

namespace zelko::controls {
namespace {

TEST_F(VectorPaint, a_switch_with_only_a_track_handler_still_draws_its_default_cells) {
  Root.SetBounds(0, 0, 100, 40);
  auto* s = Make<TSwitchSelector>(&Root, 10, 5, 41, 26);
  s->SetNumCols(1);
  s->SetNumRows(2);
  s->SetTransparent(true);
  s->SetColor(0x505050);
  s->SetBorderColor(1447446);
  s->QuickFont().SetColor(12828601);
  s->Captions = {u"Off", u"On"};
  s->SetValue(1);
  TDIB plain(41, 26, 32, true), handled(41, 26, 32, true), bare(41, 26, 32, true);
  auto shoot = [&](TDIB& shot) {
    FillRectAlpha(shot, {0, 0, 41, 26}, ColorToOpaquePixel(4604732), 256);
    PaintControlTo(s, shot, 0, 0);
  };
  shoot(plain);
  // A handler that draws the track as the painter would: the cells over it must match the
  // default drawing bit for bit.
  int calls = 0;
  s->OnPaint = [&](vcl::TObject*, TQuickControlCanvasEx* canvas) {
    ++calls;
    TSwitchLook look;
    look.NumRows = 2;
    look.Color = 0x505050;
    look.BorderColor = 1447446;
    TSwitchPaintContext track;
    track.Surface = canvas->Surface;
    track.Width = s->Width();
    track.Height = s->Height();
    track.MouseBottom = s->Height();
    track.Value = -1;
    PaintSwitch(look, track);
  };
  shoot(handled);
  handled.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/switch_track_handler.png"));
  EXPECT_EQ(calls, 1);
  int differing = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 41; ++x) differing += handled.GetColor(x, y) != plain.GetColor(x, y);
  EXPECT_EQ(differing, 0);
  // A handler that draws nothing leaves the knob and the captions on the background alone.
  s->OnPaint = [&](vcl::TObject*, TQuickControlCanvasEx*) {};
  shoot(bare);
  EXPECT_NE(bare.GetColor(6, 17), ColorToOpaquePixel(4604732));  // the knob on the current (lower) half
  EXPECT_EQ(bare.GetColor(6, 6), ColorToOpaquePixel(4604732));   // no track under the other half
}

}  // namespace
}  // namespace zelko::controls

namespace zelko::controls {
namespace {

bool SameBits(const TDIB& a, const TDIB& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetColor(x, y) != b.GetColor(x, y)) return false;
  return true;
}

TEST_F(VectorPaint, an_unchanged_repaint_copies_the_last_picture_and_any_change_paints_again) {
  Root.SetBounds(0, 0, 500, 105);
  Root.SetColor(3880753);
  auto* k = Make<TVectorWheel>(&Root, 7, 8, 46, 40);
  EditorKnob(k);
  auto* g = Make<TVectorSlider>(&Root, 56, 34, 108, 14);
  EditorGauge(g);
  struct Case {
    TBaseVectorWheel* control;
    const char* name;
  } cases[] = {{k, "knob"}, {g, "gauge"}};
  for (const Case& c : cases) {
    c.control->SetValue(700);
    TDIB first(120, 60, 32, true), again(120, 60, 32, true), moved(120, 60, 32, true);
    auto shoot = [&](TDIB& shot, uint32_t back) {
      FillRectAlpha(shot, {0, 0, 120, 60}, ColorToOpaquePixel(back), 256);
      PaintControlTo(c.control, shot, 2, 3);
    };
    const TPaintImageCache& cache = c.control->PaintImageCache();
    shoot(first, 3880753);
    const int misses = cache.Misses;
    shoot(again, 3880753);
    EXPECT_EQ(cache.Hits, 1) << c.name;
    EXPECT_EQ(cache.Misses, misses) << c.name;
    EXPECT_TRUE(SameBits(first, again)) << c.name;
    // Another value, then another background beneath: both paint afresh.
    c.control->SetValue(100);
    shoot(moved, 3880753);
    EXPECT_EQ(cache.Misses, misses + 1) << c.name;
    EXPECT_FALSE(SameBits(first, moved)) << c.name;
    shoot(again, 0x202020);
    EXPECT_EQ(cache.Misses, misses + 2) << c.name;
    // The copy is what a control without a cached picture draws in the same state.
    c.control->ReleaseImageCache();
    EXPECT_TRUE(cache.Empty()) << c.name;
    TDIB fresh(120, 60, 32, true);
    shoot(fresh, 0x202020);
    EXPECT_TRUE(SameBits(fresh, again)) << c.name;
    shoot(again, 0x202020);
    EXPECT_EQ(cache.Hits, 2) << c.name;
    EXPECT_TRUE(SameBits(fresh, again)) << c.name;
  }
}

}  // namespace
}  // namespace zelko::controls
