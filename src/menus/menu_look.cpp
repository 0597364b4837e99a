#include "menus/menu_look.h"

#include <algorithm>
#include <cmath>

#include "base/os/module_end.h"
#include "base/os/timer_queue.h"
#include "graphics/color_math.h"
#include "graphics/font_cache_library.h"
#include "graphics/font_presets.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/shared_settings.h"

namespace zelko::menus {

bool gMenuOpenLeft = false;

namespace {

// Not a static object: its fonts must not outlive the font library at process exit; the
// library's end frees it (FreeMenuProp).
TQuickMenuProp* gProp = nullptr;
int gMarginsHook = 0, gRefreshHook = 0;

int Round(double v) { return static_cast<int>(std::lround(v)); }

vcl::TColor Shift(vcl::TColor c, int delta) {
  return static_cast<vcl::TColor>(graphics::ShiftColor(static_cast<uint32_t>(c), delta));
}
vcl::TColor Mix(vcl::TColor a, vcl::TColor b, int t) {
  return static_cast<vcl::TColor>(graphics::MixColors(static_cast<uint32_t>(a), static_cast<uint32_t>(b), t));
}

void SetFontHeight(graphics::TQuickFont& font, double height) {
  const float h = static_cast<float>(std::clamp(height, 1.0, 1000.0));
  if (font.Height() != h) font.SetHeight(h);
}

void FromPreset(graphics::TQuickFont& font, const char16_t* name) {
  if (const graphics::TQuickFont* preset = graphics::FindPreset(name)) font.Assign(*preset);
}

// 0x00BBGGRR to HSL and back.
graphics::THSL ToHSL(vcl::TColor c) {
  return graphics::RGBToHSL((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
}
vcl::TColor FromHSL(float h, float s, float l) {
  const graphics::TRGBF rgb = graphics::HSLToRGB(h, s, l);
  auto byte = [](float v) { return std::clamp(Round(v * 255.0f), 0, 255); };
  return byte(rgb.R) | (byte(rgb.G) << 8) | (byte(rgb.B) << 16);
}

}  // namespace

void TQuickMenuProp::Assign(const TQuickMenuProp& s) {
  if (&s == this) return;
  ItemFont.Assign(s.ItemFont);
  BoldFont.Assign(s.BoldFont);
  SmallFont.Assign(s.SmallFont);
  ItalicFont.Assign(s.ItalicFont);
  GlyphFont.Assign(s.GlyphFont);
  SmallGlyphFont.Assign(s.SmallGlyphFont);
  ShadeColor = s.ShadeColor;
  BackColor = s.BackColor;
  AccentColor = s.AccentColor;
  TextColor = s.TextColor;
  BrightTextColor = s.BrightTextColor;
  HotColor = s.HotColor;
  HotFrameColor = s.HotFrameColor;
  HotTextColor = s.HotTextColor;
  LineColor = s.LineColor;
  WindowAlpha = s.WindowAlpha;
  AlphaStep = s.AlphaStep;
  OpenLeft = s.OpenLeft;
  MenuScale = s.MenuScale;
  MarginLeft = s.MarginLeft;
  MarginTop = s.MarginTop;
  MarginRight = s.MarginRight;
  MarginBottom = s.MarginBottom;
  MinWidth = s.MinWidth;
  ItemHeight = s.ItemHeight;
  Reserved = s.Reserved;
  BorderWidth = s.BorderWidth;
  BarBreakWidth = s.BarBreakWidth;
  GutterWidth = s.GutterWidth;
  NoGutterWidth = s.NoGutterWidth;
  ArrowWidth = s.ArrowWidth;
  NoArrowWidth = s.NoArrowWidth;
  ShortcutGap = s.ShortcutGap;
  IconGap = s.IconGap;
  SmallItemHeight = s.SmallItemHeight;
  LineWidth = s.LineWidth;
  SeparatorPad = s.SeparatorPad;
  CheckWidth = s.CheckWidth;
}

TQuickMenuProp& MenuProp() {
  if (!gProp) {
    // An unload of the module frees it too when the module's end did not; its fonts go back
    // to the font-cache table, which is made first so that it is freed after.
    static const bool freedAtUnload = [] {
      graphics::FontCacheGeneration();
      platform::AtModuleUnload([](void*) { FreeMenuProp(); }, nullptr);
      return true;
    }();
    (void)freedAtUnload;
    gProp = new TQuickMenuProp();
    gProp->OpenLeft = &gMenuOpenLeft;
    SetupAppearance(*gProp);
    gMarginsHook = GuiHooks().ItemAnimationMargins.Add(
        [](int m) { gProp->MarginLeft = gProp->MarginTop = gProp->MarginRight = gProp->MarginBottom = m; });
    gRefreshHook = GuiHooks().RefreshMenuAppearance.Add([] { SetupAppearance(*gProp); });
  }
  return *gProp;
}

bool MenuPropAllocated() { return gProp != nullptr; }

void FreeMenuProp() {
  if (!gProp) return;
  GuiHooks().ItemAnimationMargins.Remove(gMarginsHook);
  GuiHooks().RefreshMenuAppearance.Remove(gRefreshHook);
  delete gProp;
  gProp = nullptr;
}

int MenuTranslucencyMode() {
  if (!SharedSettings.MenuTransparency || SharedSettings.FancyAnimations <= 0) return 0;
  // Without composition a layered window costs a copy for nothing: menus stay opaque. A
  // system that cannot say still gets translucent windows, without their fades.
  const std::optional<bool> composition = platform::CompositionEnabled();
  if (!composition) return 1;
  return *composition ? 2 : 0;
}

void SetupAppearance(TQuickMenuProp& p) { SetupAppearanceAt(p, PopupMetrics ? PopupMetrics->Scale : 1.0f); }

void SetupAppearanceAt(TQuickMenuProp& p, float scale) {
  FromPreset(p.ItemFont, scale >= 2 ? u"P_NormalLight" : u"P_Normal");
  p.BoldFont.Assign(p.ItemFont);
  p.BoldFont.SetWeight(0.5f);
  p.SmallFont.Assign(p.ItemFont);
  p.SmallFont.SetWeight(0.2f);
  p.SmallFont.SetXSpacing(0.5);
  p.ItalicFont.Assign(p.ItemFont);
  p.ItalicFont.SetItalic(0.75f);
  p.ItalicFont.SetAspect(0.97f);
  p.ItalicFont.SetWeight(0.25f);
  FromPreset(p.GlyphFont, u"P_OBGlyphs");
  FromPreset(p.SmallGlyphFont, u"P_OBGlyphs");
  SetBaseColors(p, 0xC7C2B9, 0x756C5E, 1);
  p.WindowAlpha = MenuTranslucencyMode() == 0 ? 255 : 251;
  p.AlphaStep = 40;
  p.MinWidth = 0;
  p.Reserved = 0;
  ApplyScale(p, scale);
}

void ApplyScale(TQuickMenuProp& p, float scale) {
  const float s = std::max(scale, 9.0f / 11.0f);
  p.MenuScale = s;
  const float f = std::max(s, 1.0f);
  SetFontHeight(p.ItemFont, 11.0 * s);
  SetFontHeight(p.BoldFont, 11.0 * s);
  SetFontHeight(p.ItalicFont, std::max(11.0 * s * 0.8, std::min<double>(p.ItemFont.Height(), 14)));
  SetFontHeight(p.SmallFont, 9.0 * s);
  SetFontHeight(p.GlyphFont, 16.0 * f);
  SetFontHeight(p.SmallGlyphFont, 9.0 * f);
  p.GutterWidth = p.ArrowWidth = Round(p.GlyphFont.Height());
  // Rows of 1.25 lines (LineHeight's factor counts in steps of 2.5 lines).
  p.ItemHeight = p.ItemFont.LineHeight(1.25 / 2.5);
  p.SmallItemHeight = p.SmallFont.LineHeight(1.25 / 2.5);
  p.MarginLeft = p.MarginTop = p.MarginRight = p.MarginBottom = Round(s * 2);
  p.BorderWidth = std::max(Round(f * 1.4), 2);
  p.BarBreakWidth = Round(f * 0.6);
  p.SeparatorPad = Round(f * 3);
  p.LineWidth = std::max(Round(f * 0.45), 1);
  p.CheckWidth = Round(f * 22);
  p.NoGutterWidth = Round(f * 3);
  p.NoArrowWidth = Round(f * 8);
  p.ShortcutGap = 0;
  p.IconGap = Round(f * 8);
}

void SetColors(TQuickMenuProp& p, vcl::TColor back, vcl::TColor text, int style, vcl::TColor bright,
               vcl::TColor accent) {
  p.ShadeColor = Shift(back, -168);
  p.BackColor = back;
  p.TextColor = text;
  p.AccentColor = accent;
  p.BrightTextColor = bright;
  p.LineColor = Mix(text, back, 32);
  if (style == 0) {
    p.HotColor = Mix(accent, back, 58);
    p.HotFrameColor = 0;
    p.HotTextColor = Mix(back, 0, 192);
  } else {
    p.HotColor = p.HotFrameColor = Mix(text, back, 110);
    p.HotTextColor = Shift(p.HotColor, 68);
  }
}

void SetBaseColors(TQuickMenuProp& p, vcl::TColor back, vcl::TColor text, int style) {
  SetColors(p, back, text, style, Shift(text, 136), 0);
}

void Tint(TQuickMenuProp& p, vcl::TColor color) {
  const graphics::THSL tint = ToHSL(color);
  const float saturation = std::min(0.3f, tint.S);
  const graphics::THSL back = ToHSL(p.BackColor), text = ToHSL(p.TextColor);
  SetBaseColors(p, FromHSL(tint.H, saturation, back.L), FromHSL(tint.H, saturation, text.L), 1);
}

}  // namespace zelko::menus
