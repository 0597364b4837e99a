// The menu appearance and the item rules, without windows.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/color_math.h"
#include "menu_fixture.h"
#include "services/gui_hooks.h"

namespace zelko::menus::testing {
namespace {

// Checks the rules that need no window: how sizes and colours of the appearance are derived, and
// how captions, shortcuts, flags and clicks of items are read. The constructor turns the host
// window off before the fixture sets itself up. MenuProp() hands out one shared appearance, so
// tests that scale or tint it work on a copy, while the test that changes the shared one puts the
// old setting back. Most rules are tables of cases run through a single loop.
class MenuProps : public MenuTest {
 protected:
  MenuProps() { WithHost = false; }
};

TEST_F(MenuProps, apply_scale_sizes_follow_the_scale) {
  struct Case {
    float Scale;
    float Item, Italic, Small, Glyph, SmallGlyph, MenuScale;
    int Margin, Border, BarBreak, SeparatorPad, Line, Check, NoGutter, NoArrow, IconGap, Gutter;
  };
  // At 1.5 the item font is 11 x 1.5 = 16.5 and the check column 22 x 1.5 = 33, while 3 x 1.5 =
  // 4.5 gives a separator pad of 5. At 0.5 the raised scale makes the item font 11 x 9/11 = 9, and
  // the pixel sizes stay as at 1.0.
  const Case cases[] = {
      {1.0f, 11, 11, 9, 16, 9, 1.0f, 2, 2, 1, 3, 1, 22, 3, 8, 8, 16},
      {1.5f, 16.5f, 14, 13.5f, 24, 13.5f, 1.5f, 3, 2, 1, 5, 1, 33, 5, 12, 12, 24},
      {2.0f, 22, 17.6f, 18, 32, 18, 2.0f, 4, 3, 1, 6, 1, 44, 6, 16, 16, 32},
      // Below 9/11 the scale is raised to it; the frame never goes below its size at 96 ppi.
      {0.5f, 9, 9, 9 * 9.0f / 11, 16, 9, 9.0f / 11, 2, 2, 1, 3, 1, 22, 3, 8, 8, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scale);
    // A copy, because ApplyScale changes what it is given and each case has to start from the same
    // appearance.
    TQuickMenuProp p(MenuProp());
    ApplyScale(p, c.Scale);
    EXPECT_FLOAT_EQ(p.MenuScale, c.MenuScale);
    EXPECT_NEAR(p.ItemFont.Height(), c.Item, 1e-4);
    EXPECT_NEAR(p.BoldFont.Height(), c.Item, 1e-4);
    EXPECT_NEAR(p.ItalicFont.Height(), c.Italic, 1e-4);
    EXPECT_NEAR(p.SmallFont.Height(), c.Small, 1e-4);
    EXPECT_NEAR(p.GlyphFont.Height(), c.Glyph, 1e-4);
    EXPECT_NEAR(p.SmallGlyphFont.Height(), c.SmallGlyph, 1e-4);
    EXPECT_EQ(p.MarginLeft, c.Margin);
    EXPECT_EQ(p.MarginBottom, c.Margin);
    EXPECT_EQ(p.BorderWidth, c.Border);
    EXPECT_EQ(p.BarBreakWidth, c.BarBreak);
    EXPECT_EQ(p.SeparatorPad, c.SeparatorPad);
    EXPECT_EQ(p.LineWidth, c.Line);
    EXPECT_EQ(p.CheckWidth, c.Check);
    EXPECT_EQ(p.NoGutterWidth, c.NoGutter);
    EXPECT_EQ(p.NoArrowWidth, c.NoArrow);
    EXPECT_EQ(p.IconGap, c.IconGap);
    EXPECT_EQ(p.GutterWidth, c.Gutter);
    EXPECT_EQ(p.ArrowWidth, c.Gutter);
    EXPECT_EQ(p.ShortcutGap, 0);
    EXPECT_EQ(p.ItemHeight, p.ItemFont.LineHeight(0.5));  // 1.25 lines
    EXPECT_EQ(p.SmallItemHeight, p.SmallFont.LineHeight(0.5));
    EXPECT_GT(p.ItemHeight, 0);  // the staged fonts measure
  }
}

TEST_F(MenuProps, setup_appearance_defaults) {
  const TQuickMenuProp& p = MenuProp();
  EXPECT_EQ(p.BackColor, 0xC7C2B9);
  EXPECT_EQ(p.TextColor, 0x756C5E);
  // For the top byte, 0xC7 is 199 and 199 - 168 = 31, which is 0x1F.
  EXPECT_EQ(p.ShadeColor, 0x1F1A11);       // every byte of the back 168 darker
  EXPECT_EQ(p.BrightTextColor, 0xFDF4E6);  // the text 136 lighter
  EXPECT_EQ(p.AccentColor, 0);
  EXPECT_EQ(p.HotColor, p.HotFrameColor);
  EXPECT_EQ(p.HotTextColor, static_cast<vcl::TColor>(graphics::ShiftColor(static_cast<uint32_t>(p.HotColor), 68)));
  EXPECT_EQ(p.AlphaStep, 40);
  EXPECT_EQ(p.MinWidth, 0);
  EXPECT_EQ(p.WindowAlpha, 255);  // translucency is off in the fixture
  EXPECT_NEAR(p.ItalicFont.Italic(), 0.75f, 1e-6);
  EXPECT_NEAR(p.BoldFont.Weight(), 0.5f, 1e-6);
  // The appearance points at the global direction instead of holding a value, so a submenu that
  // flips it is seen by every level using this appearance.
  EXPECT_EQ(p.OpenLeft, &gMenuOpenLeft);
}

TEST_F(MenuProps, style_zero_uses_the_accent_for_the_hot_item) {
  // Starts from a blank appearance, so the colours checked below come from SetColors alone.
  TQuickMenuProp p;
  SetColors(p, 0x404040, 0xE0E0E0, 0, 0xFFFFFF, 0x0080FF);
  EXPECT_EQ(p.HotFrameColor, 0);
  EXPECT_EQ(p.HotColor, static_cast<vcl::TColor>(graphics::MixColors(0x0080FF, 0x404040, 58)));
  // The hot text is mixed from the back colour and black here, not taken from the text colour that
  // was passed in.
  EXPECT_EQ(p.HotTextColor, static_cast<vcl::TColor>(graphics::MixColors(0x404040, 0, 192)));
  EXPECT_EQ(p.BrightTextColor, 0xFFFFFF);
  EXPECT_EQ(p.AccentColor, 0x0080FF);
}

// A TColor keeps red in its lowest byte, so 0x0000FF becomes red 1, green 0, blue 0 and not blue.
graphics::THSL HSL(vcl::TColor c) {
  return graphics::RGBToHSL((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
}

TEST_F(MenuProps, tint_takes_the_hue_keeps_the_lightness_and_limits_the_saturation) {
  // One tint for each side of the limit and one grey: the first has a saturation of about 0.06 and
  // keeps it, pure red has 1 and is cut to 0.3, and 0x808080 has none.
  for (vcl::TColor tint : {0x88837A, 0x0000FF, 0x808080}) {
    SCOPED_TRACE(tint);
    TQuickMenuProp p(MenuProp());
    // Measured before Tint overwrites the two base colours, since the lightness is compared with
    // these.
    const graphics::THSL back = HSL(p.BackColor), text = HSL(p.TextColor), t = HSL(tint);
    Tint(p, tint);
    for (auto [before, after] : {std::pair{back, HSL(p.BackColor)}, std::pair{text, HSL(p.TextColor)}}) {
      EXPECT_NEAR(after.L, before.L, 1.0 / 255);
      EXPECT_NEAR(after.S, std::min(0.3f, t.S), 0.02);
      // Hue means little for a colour that is nearly grey, and rounding to bytes can swing it
      // widely, so it is checked only above this saturation.
      if (after.S > 0.05f) {
        EXPECT_NEAR(after.H, t.H, 0.02);
      }
    }
    // The derived colours follow the new base colours.
    EXPECT_EQ(p.ShadeColor, static_cast<vcl::TColor>(graphics::ShiftColor(static_cast<uint32_t>(p.BackColor), -168)));
  }
}

TEST_F(MenuProps, a_copy_has_every_field_and_the_fonts) {
  TQuickMenuProp source(MenuProp());
  // The values differ from those the appearance is set up with, and cover colours, opacity, a
  // size, the scale and a font, so a field that Assign leaves out shows up.
  source.BackColor = 0x123456;
  source.LineColor = 0x654321;
  source.WindowAlpha = 99;
  source.CheckWidth = 77;
  source.MenuScale = 3.5f;
  source.ItemFont.SetHeight(31);
  TQuickMenuProp copy;
  copy.Assign(source);
  EXPECT_EQ(copy.BackColor, 0x123456);
  EXPECT_EQ(copy.LineColor, 0x654321);
  EXPECT_EQ(copy.WindowAlpha, 99);
  EXPECT_EQ(copy.CheckWidth, 77);
  EXPECT_FLOAT_EQ(copy.MenuScale, 3.5f);
  EXPECT_FLOAT_EQ(copy.ItemFont.Height(), 31);
  EXPECT_EQ(copy.ItemFont.FileName(), source.ItemFont.FileName());
}

TEST_F(MenuProps, fancy_animation_level_sets_the_item_margins_of_the_shared_appearance) {
  // The level is a shared setting and changes the shared appearance, so it is restored below for
  // the tests that follow.
  const int32_t saved = SharedSettings.FancyAnimations;
  SetFancyAnimations(3);
  EXPECT_EQ(MenuProp().MarginLeft, 2);
  EXPECT_EQ(MenuProp().MarginBottom, 2);
  SetFancyAnimations(1);
  EXPECT_EQ(MenuProp().MarginTop, 0);
  EXPECT_EQ(MenuProp().MarginRight, 0);
  SetFancyAnimations(saved);
}

TEST_F(MenuProps, default_options_show_gutter_and_arrows_blend_levels_and_scroll_on_the_wheel) {
  TQuickPopupMenu menu(nullptr);
  // 20 is 16 + 4, so exactly two options are on: the two that are expected as true below.
  EXPECT_EQ(menu.Options().ToBits(), 20u);
  EXPECT_FALSE(menu.Options().Has(poHideGutter));
  EXPECT_FALSE(menu.Options().Has(poHideSubArrows));
  EXPECT_TRUE(menu.Options().Has(poMultiAlphaBlend));
  EXPECT_TRUE(menu.Options().Has(poScrollOnMouseWheel));
  EXPECT_FALSE(menu.Options().Has(poEatClicks));
  TQuickMenuItem item(nullptr);
  EXPECT_EQ(item.ImageIndex, -1);
  EXPECT_TRUE(item.Flags.Empty());
  // The flag is bit 9, so a flag added before it would change its stored value.
  EXPECT_EQ(TQuickMenuItemFlags{qmfCloseOnAutoCheck}.ToBits(), 1u << 9);
}

TEST_F(MenuProps, captions_make_separators_titles_and_accelerators) {
  struct Case {
    std::u16string Caption;
    bool NormalCaption;
    TMenuItemKind Kind;
    std::u16string Shown;
    char16_t Accel;
  };
  // A lone dash is a line, and a dash before text makes a title without the dash. A doubled "&"
  // shows one and marks nothing, so "Salt && &Pepper" answers to p; a final "&" is dropped.
  const Case cases[] = {
      {u"&Reset", false, mikNormal, u"Reset", u'r'},
      {u"-", false, mikLine, u"-", 0},
      {u"-Parameters", false, mikTitledSeparator, u"Parameters", u'p'},
      {u"-5 dB", true, mikNormal, u"-5 dB", 0},
      {u"Salt && &Pepper", false, mikNormal, u"Salt & Pepper", u'p'},
      {u"No accelerator", false, mikNormal, u"No accelerator", 0},
      {u"Trailing&", false, mikNormal, u"Trailing", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Caption.begin(), c.Caption.end()));
    TQuickMenuItem item(nullptr);
    item.Caption = c.Caption;
    // Without this flag the dash in "-5 dB" would turn the item into a titled separator.
    if (c.NormalCaption) item.Flags += qmfNormalCaption;
    EXPECT_EQ(ItemKind(&item), c.Kind);
    EXPECT_EQ(DisplayCaption(&item), c.Shown);
    if (c.Kind == mikNormal) {
      EXPECT_EQ(Accelerator(c.Caption), c.Accel);
    }
    EXPECT_EQ(ItemSelectable(&item), c.Kind == mikNormal);
  }
  // Each item fails on one property only, so both properties are shown to count on their own.
  TQuickMenuItem hidden(nullptr), disabled(nullptr);
  hidden.Caption = disabled.Caption = u"x";
  hidden.Visible = false;
  disabled.Enabled = false;
  EXPECT_FALSE(ItemSelectable(&hidden));
  EXPECT_FALSE(ItemSelectable(&disabled));
}

TEST_F(MenuProps, shortcut_texts) {
  // The low byte is the key and the high bits are modifiers: 0x4000 is Ctrl, 0x2000 Shift and
  // 0x8000 Alt, so 0x6000 reads "Ctrl+Shift+". A key without a name gives an empty text, not a
  // bare "Ctrl+".
  const std::pair<uint16_t, std::u16string> cases[] = {
      {0, u""},
      {'R', u"R"},
      {0x4000 | 'C', u"Ctrl+C"},
      {0x6000 | 'Z', u"Ctrl+Shift+Z"},
      {p::VK_DELETE, u"Del"},
      {p::VK_F1 + 11, u"F12"},
      {0x8000 | p::VK_F1, u"Alt+F1"},
      {0x4000 | 0xBA, u""},
  };
  for (const auto& [shortCut, text] : cases) EXPECT_EQ(ShortCutText(shortCut), text) << shortCut;
}

TEST_F(MenuProps, checked_radio_item_click_does_nothing_other_items_run_the_platform_click) {
  TQuickMenuItem radio(nullptr), check(nullptr);
  radio.RadioItem = true;
  radio.AutoCheck = check.AutoCheck = true;
  int radioClicks = 0, checkClicks = 0;
  radio.OnClick = [&](vcl::TObject*) { ++radioClicks; };
  check.OnClick = [&](vcl::TObject*) { ++checkClicks; };
  radio.Click();
  radio.Click();
  check.Click();
  check.Click();
  // The first click checks the radio item and fires; the second finds it checked and does nothing.
  // The check item fires both times and ends unchecked, having gone on and off again.
  EXPECT_EQ(radioClicks, 1);
  EXPECT_TRUE(radio.Checked);
  EXPECT_EQ(checkClicks, 2);
  EXPECT_FALSE(check.Checked);
}

TEST_F(MenuProps, navigate_menu_answers_the_listed_commands_only) {
  TQuickPopupMenu menu(nullptr);
  // The menu is never opened, so the answer depends on the command number alone and is the same
  // for each direction.
  for (int command : {0, 1, 3, 7, 10, 11, 13, 14, 40, 41, 42, 43})
    for (int direction : {-1, 0, 1}) EXPECT_TRUE(menu.NavigateMenu(command, direction)) << command;
  // Together with the list above this covers 0 to 15 without a gap, and the neighbours of 40 to
  // 43.
  for (int command : {2, 4, 5, 6, 8, 9, 12, 15, 39, 44, -1}) EXPECT_FALSE(menu.NavigateMenu(command, 1)) << command;
}

}  // namespace
}  // namespace zelko::menus::testing
