#pragma once
// TQuickMenuProp: the look of the library's popup menus (fonts, colours, translucency and the
// sizes every level is laid out with). One process-wide object; every open level window owns a
// copy, so a handler may restyle one level without touching the others.
#include <cstdint>

#include "graphics/quick_font.h"
#include "vcl/types.h"

namespace zelko::menus {

struct TQuickMenuProp {
  graphics::TQuickFont ItemFont, BoldFont, SmallFont, ItalicFont, GlyphFont, SmallGlyphFont;

  vcl::TColor ShadeColor = 0, BackColor = 0, AccentColor = 0, TextColor = 0, BrightTextColor = 0, HotColor = 0,
              HotFrameColor = 0, HotTextColor = 0, LineColor = 0;

  int32_t WindowAlpha = 255;
  int32_t AlphaStep = 40;    // opacity taken away per level shallower than the hot one
  bool* OpenLeft = nullptr;  // the process-wide "submenus open to the left" flag

  float MenuScale = 1.0f;
  int32_t MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  int32_t MinWidth = 0;
  int32_t ItemHeight = 0;
  int32_t Reserved = 0;
  int32_t BorderWidth = 2;
  int32_t BarBreakWidth = 1;
  int32_t GutterWidth = 16, NoGutterWidth = 3;
  int32_t ArrowWidth = 16, NoArrowWidth = 8;
  int32_t ShortcutGap = 0;
  int32_t IconGap = 8;
  int32_t SmallItemHeight = 0;
  int32_t LineWidth = 1;
  int32_t SeparatorPad = 3;
  int32_t CheckWidth = 22;

  TQuickMenuProp() = default;
  TQuickMenuProp(const TQuickMenuProp& source) { Assign(source); }
  TQuickMenuProp& operator=(const TQuickMenuProp& source) {
    Assign(source);
    return *this;
  }
  // The fonts by Assign, then every other field.
  void Assign(const TQuickMenuProp& source);
};

// The process-wide appearance; made (and set up) on first use.
TQuickMenuProp& MenuProp();
// Frees it (library end); the next use makes it again.
void FreeMenuProp();
// Whether the process-wide appearance exists now.
bool MenuPropAllocated();
// Submenus open on the left of their parent while set (flipped when a level does not fit).
extern bool gMenuOpenLeft;

// Fonts from the presets, the base colours, translucency and the popup metrics' scale.
void SetupAppearance(TQuickMenuProp& prop);
// The same for another scale than the popup metrics' (pictures of menus at other densities).
void SetupAppearanceAt(TQuickMenuProp& prop, float scale);
void ApplyScale(TQuickMenuProp& prop, float scale);
void SetColors(TQuickMenuProp& prop, vcl::TColor back, vcl::TColor text, int style, vcl::TColor bright,
               vcl::TColor accent);
void SetBaseColors(TQuickMenuProp& prop, vcl::TColor back, vcl::TColor text, int style);
// Re-colours back and text to the hue of color, keeping their lightness.
void Tint(TQuickMenuProp& prop, vcl::TColor color);

// 0: opaque menus (transparency off, no animations, or composition off); 1: translucent, the
// system cannot say whether composition is on; 2: translucent with composition on.
int MenuTranslucencyMode();

}  // namespace zelko::menus
