// TQuickLabel and TVectorBevel as controls: options, text flags, mouse transparency,
// automatic size, the outside and opacity rectangles, and what they paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "controls/quick_label.h"
#include "controls/vector_bevel.h"
#include "filter/editor/editor_panels.h"
#include "graphics/color_math.h"
#include "labels_fixture.h"
#include "platform/messages.h"
#include "test_controls.h"

namespace zelko::controls {
namespace {

using testing::Make;
using testing::TestBox;
using testing::TestPanel;

// The tests set options, style, alignment and captions on labels and bevels, then read back the
// derived state: text flags, quick flags, hit testing, bounds and rectangles. Those that need no
// text metrics run anywhere, while the LabelFonts tests measure or draw captions and are skipped
// without the staged font library. Order matters in them, since automatic sizing may replace
// bounds that were set earlier. The last two also paint a label on a surface and check its pixels
// against the rectangle or colours it should keep to.
TEST(LabelFlags, follow_the_alignment_and_the_options) {
  struct TCase {
    TQuickLabelOptions Options;
    TAlignment Alignment;
    uint32_t Flags;
  };
  // Each expected value is a sum of parts over the common 0x8000. The last row adds 0x800 for word
  // wrap, 0x40 for the end ellipsis, 0x18 for vertical centring, 0x2000000 for keeping inside and
  // 1 for right alignment, which gives 0x2008859.
  const TCase cases[] = {
      {0, taLeftJustify, 0x8000},
      {0, taRightJustify, 0x8001},
      {0, taCenter, 0x8002},
      {loWordWrap, taLeftJustify, 0x8800},
      {loEndEllipsis, taLeftJustify, 0x8040},
      {loPathEllipsis, taRightJustify, 0x8101},
      {loVCenter, taLeftJustify, 0x8018},
      {loVCenterUpper, taLeftJustify, 0x8020},
      {loVCenter | loVCenterUpper, taLeftJustify, 0x8020},  // the upper centre wins
      {loKeepInside, taLeftJustify, 0x2008000},
      {loKeepInside, taRightJustify, 0x2008001},
      {loKeepInside, taCenter, 0x8002},  // centred text is never kept inside
      {loWordWrap | loEndEllipsis | loVCenter | loKeepInside, taRightJustify, 0x2008859},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(LabelTextFlags(c.Options, c.Alignment), c.Flags) << c.Options << " " << int(c.Alignment);
}

TEST(LabelOptions, set_the_flags_and_hcenter_forces_centred_text) {
  TQuickLabel label(nullptr);
  EXPECT_EQ(label.Options(), loAutoSize);
  EXPECT_EQ(label.Width(), 64);
  EXPECT_EQ(label.Height(), 16);
  EXPECT_EQ(label.TextOpacity, 272);
  EXPECT_TRUE(label.ParentColor());
  EXPECT_TRUE(label.QuickFlags() & qfNoFlicker);
  EXPECT_TRUE(label.QuickFlags() & qfSolid);
  EXPECT_FALSE(label.QuickFlags() & qfTransparent);
  // SetOptions replaces the whole set and does not add to it, so automatic sizing is off from here
  // on. Transparent and solid are expected to swap, never to be set together.
  label.SetOptions(loTransparent | loNoClicks | loKeepInside);
  EXPECT_TRUE(label.QuickFlags() & qfTransparent);
  EXPECT_FALSE(label.QuickFlags() & qfSolid);
  EXPECT_EQ(label.TextFlags(), 0x2008000u);
  // The alignment was left until now. loHCenter changes the property itself, and centred text then
  // drops the 0x2000000 that loKeepInside would add.
  label.SetOptions(loHCenter | loKeepInside);
  EXPECT_EQ(label.Alignment(), taCenter);
  EXPECT_EQ(label.TextFlags(), 0x8002u);
  EXPECT_TRUE(label.QuickFlags() & qfSolid);
  EXPECT_FALSE(label.QuickFlags() & qfTransparent);
  // The layout is only kept.
  label.SetLayout(tlBottom);
  EXPECT_EQ(label.Layout(), tlBottom);
  EXPECT_EQ(label.TextFlags(), 0x8002u);
}

TEST(LabelMouse, a_label_with_no_clicks_and_every_bevel_let_the_mouse_through) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 200, 100);
  auto* beneath = Make<TestBox>(&panel, 0, 0, 100, 50);
  auto* label = Make<TQuickLabel>(&panel, 10, 10, 60, 16);
  // The default options include automatic sizing, so they are cleared before the bounds are set
  // again. The point (20, 15) then lies in both the label and the box beneath it.
  label->SetOptions(0);
  label->SetBounds(10, 10, 60, 16);
  EXPECT_EQ(panel.ControlAtPos({20, 15}, true), label);
  label->SetOptions(loNoClicks);
  EXPECT_EQ(panel.ControlAtPos({20, 15}, true), beneath);
  // Clicks reach the control beneath.
  const intptr_t at = vcl::LParamFromPoint({20, 15});
  panel.Perform(platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, at);
  panel.Perform(platform::WM_LBUTTONUP, 0, at);
  EXPECT_EQ(beneath->Log, (std::vector<std::string>{"enter", "click"}));
  // Resizing keeps it out of the way.
  label->SetBounds(5, 5, 80, 30);
  EXPECT_EQ(panel.ControlAtPos({20, 15}, true), beneath);
  auto* bevel = Make<TVectorBevel>(&panel, 0, 0, 100, 50);
  // The label now ends at (85, 35), so at (90, 40) only the bevel lies over the box.
  EXPECT_EQ(panel.ControlAtPos({90, 40}, true), beneath);
  bevel->SetStyle(VB_Plain);
  // VB_Plain is the opaque style, which shows that letting the mouse through does not depend on
  // transparency.
  EXPECT_EQ(panel.ControlAtPos({90, 40}, true), beneath);
}

TEST(Bevel, only_the_plain_style_is_opaque) {
  TVectorBevel bevel(nullptr);
  EXPECT_EQ(bevel.Style(), VB_OpaqueSingle);
  EXPECT_TRUE(bevel.QuickFlags() & qfTransparent);
  EXPECT_TRUE(bevel.QuickFlags() & qfNoFlicker);
  EXPECT_FALSE(bevel.QuickFlags() & qfSolid);
  // The loop relies on the style values being contiguous from VB_Single to
  // VB_PlainRoundedGradient. VB_OpaqueSingle counts as transparent despite its name, as the
  // constructor's default already shows.
  for (int s = VB_Single; s <= VB_PlainRoundedGradient; ++s) {
    bevel.SetStyle(static_cast<TVectorBevelStyle>(s));
    EXPECT_EQ((bevel.QuickFlags() & qfTransparent) == 0, s == VB_Plain) << s;
  }
}

TEST(LabelOpacity, rounded_backgrounds_cover_only_the_band_between_their_corners) {
  TQuickLabel label(nullptr);
  // Without this the default automatic sizing could change the 106 by 16 bounds that the table is
  // written for.
  label.SetOptions(0);
  label.SetBounds(0, 0, 106, 16);
  struct TCase {
    TQuickLabelStyle Style;
    vcl::TRect Opaque;
  };
  // Rows that contain a rounded corner are given up over their full width. With a height of 16,
  // corners of 4 rows leave 4 to 12, and the subtle corners of 2 rows leave 2 to 14. A side with
  // square corners keeps its rows.
  const TCase cases[] = {{QL_Square, {0, 0, 106, 16}},
                         {QL_Rounded, {0, 4, 106, 12}},
                         {QL_RoundedTop, {0, 4, 106, 16}},
                         {QL_RoundedBottom, {0, 0, 106, 12}},
                         {QL_RoundedSubtle, {0, 2, 106, 14}}};
  for (const TCase& c : cases) {
    label.SetStyle(c.Style);
    EXPECT_EQ(label.GetRect_Opacity(), c.Opaque) << int(c.Style);
  }
  label.SetOptions(loTransparent);
  // A transparent label covers nothing for certain, whatever its style, so what lies beneath it
  // must still be painted.
  EXPECT_TRUE(label.GetRect_Opacity().IsEmpty());
}

class LabelFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!labels_test::StagedFonts()) GTEST_SKIP() << "no staged font library";
  }
  // A label in a panel with the editor's title font, its options set first and its bounds last.
  static TQuickLabel* MakeLabel(TestPanel& panel, int left, int width, TQuickLabelOptions options,
                                TAlignment alignment = taLeftJustify) {
    auto* label = new TQuickLabel(&panel);
    label->SetOptions(options);
    label->SetAlignment(alignment);
    graphics::TQuickFont font;
    graphics::SetEditorTitleFont(font, 96);
    label->SetQuickFont(font);
    // Setting the bounds after the options and the font gives the tests a known place and size
    // from which to see what a caption changes.
    label->SetBounds(left, 10, width, 16);
    label->SetParent(&panel);
    return label;
  }
};

TEST_F(LabelFonts, a_centred_automatically_sized_label_keeps_its_centre_when_its_caption_grows) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 300, 100);
  TQuickLabel* label = MakeLabel(panel, 100, 60, loAutoWidth | loHCenter);
  // Twice the centre keeps the sum in whole numbers. A label at 100 with width 60 gives 260; at
  // width 15 it can only reach 259 or 261, so a difference of 1 is the half pixel that rounding
  // costs.
  const int centre2 = label->Left() * 2 + label->Width();
  label->SetCaption(u"X 2");
  EXPECT_LE(std::abs(label->Left() * 2 + label->Width() - centre2), 1);
  const int w1 = label->Width();
  EXPECT_GT(w1, 5);
  EXPECT_EQ(label->Height(), 16);  // only the width follows the caption
  label->SetCaption(u"CUTOFF FREQUENCY");
  EXPECT_GT(label->Width(), 3 * w1);
  // The comparison is still with the first centre, not the previous one, so rounding must not add
  // up over several captions.
  EXPECT_LE(std::abs(label->Left() * 2 + label->Width() - centre2), 1);
  label->SetCaption(u"");
  EXPECT_LE(std::abs(label->Left() * 2 + label->Width() - centre2), 1);
}

TEST_F(LabelFonts, automatic_size_keeps_the_edge_its_alignment_names) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 300, 100);
  TQuickLabel* left = MakeLabel(panel, 50, 60, loAutoSize);
  left->SetCaption(u"RESONANCE");
  EXPECT_EQ(left->Left(), 50);
  EXPECT_GT(left->Width(), 30);
  const int height = left->Height();
  left->SetOptions(loAutoSize | loShowDisabled);
  // Only loShowDisabled was added, so the one extra row of height comes from it.
  EXPECT_EQ(left->Height(), height + 1);
  TQuickLabel* right = MakeLabel(panel, 50, 60, loAutoSize, taRightJustify);
  right->SetCaption(u"RESONANCE");
  // The right edge started at 50 + 60 = 110 and stays there, while Left moves to make room for the
  // new width.
  EXPECT_EQ(right->Left() + right->Width(), 110);
}

TEST_F(LabelFonts, the_outside_rectangle_holds_the_caption_and_the_label) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 300, 100);
  TQuickLabel* label = MakeLabel(panel, 50, 60, loVCenter);
  // Without automatic sizing: the bounds widened by a pixel on each side.
  label->SetCaption(u"A RATHER LONG CAPTION");
  // The rectangle is in the label's own coordinates, so its Left of 50 does not appear. The long
  // caption has no influence here, and only the left and right sides are widened.
  EXPECT_EQ(label->GetRect_Outside(), (vcl::TRect{-1, 0, 61, 16}));
  // Automatic, transparent: the caption's box, which the paint never leaves.
  label->SetOptions(loAutoWidth | loTransparent | loVCenter);
  const vcl::TRect box = label->GetRect_Outside();
  EXPECT_LT(box.Left, box.Right);
  EXPECT_GE(box.Top, 0);  // vertically centred: nothing reaches above or below the label
  EXPECT_LT(box.Bottom, 16);
  graphics::TDIB dib(400, 60, 32, true);
  labels_test::Fill(dib, 0);
  // The label is painted well away from the surface's edges, so that a pixel outside the box would
  // show up and not be cut off. The surface starts at 0, which makes every other value a painted
  // pixel, and the checks subtract (100, 20) to return to label coordinates.
  PaintControlTo(label, dib, 100, 20);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 400; ++x)
      if (dib.Pixel32(x, y) != 0) {
        ASSERT_GE(x - 100, box.Left);
        ASSERT_LT(x - 100, box.Right);
        ASSERT_GE(y - 20, box.Top);
        ASSERT_LT(y - 20, box.Bottom);
      }
  // Opaque: united with the bounds. Empty caption: the bounds widened.
  label->SetOptions(loAutoWidth | loVCenter);
  const vcl::TRect opaque = label->GetRect_Outside();
  EXPECT_EQ(opaque.Top, 0);
  EXPECT_EQ(opaque.Bottom, 16);
  label->SetCaption(u"");
  // The expected width is read back from the label, because automatic sizing may have changed it
  // for the empty caption.
  EXPECT_EQ(label->GetRect_Outside(), (vcl::TRect{-1, 0, label->Width() + 1, label->Height()}));
}

TEST_F(LabelFonts, an_embossed_caption_is_drawn_in_the_pair_of_the_background) {
  TestPanel panel(nullptr);
  panel.SetBounds(0, 0, 300, 100);
  TQuickLabel* label = MakeLabel(panel, 0, 60, loShowDisabled | loVCenter);
  label->SetColor(graphics::kEditorTitleColor);
  label->SetCaption(u"IIII");
  graphics::TDIB dib(60, 16, 32, true);
  // The surface is not filled beforehand. The label is not transparent, so its own background has
  // to cover all the pixels that are measured below.
  PaintControlTo(label, dib, 0, 0);
  labels_test::SaveArtifact(dib, "label_embossed");
  const graphics::TContrastPair pair = graphics::ContrastPair(graphics::kEditorTitleColor, 60, 86);
  // Edges blend with the background, so the channels range from the darker colour's to the
  // lighter one's, reaching well past the background on both sides and never past the pair.
  auto green = [](uint32_t pixel) { return int((pixel >> 8) & 0xFF); };
  const int dark = green(graphics::ColorToOpaquePixel(pair.Darker));
  const int light = green(graphics::ColorToOpaquePixel(pair.Lighter));
  const int back = green(graphics::ColorToOpaquePixel(graphics::kEditorTitleColor));
  // The starting values are the opposite extremes, so the first pixel replaces both.
  int darkest = 255, lightest = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 60; ++x) {
      darkest = std::min(darkest, green(dib.Pixel32(x, y)));
      lightest = std::max(lightest, green(dib.Pixel32(x, y)));
    }
  EXPECT_GE(darkest, dark);
  // The darkest pixel must get at least halfway from the background to the darker colour, and the
  // lightest at least a third of the way to the lighter one. A caption drawn in a single colour
  // would miss one of the two.
  EXPECT_LE(darkest, (dark + back) / 2);
  EXPECT_LE(lightest, light);
  EXPECT_GE(lightest, back + (light - back) / 3);
}

}  // namespace
}  // namespace zelko::controls
