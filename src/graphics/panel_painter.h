#pragma once
// Painting of the passive controls: label captions on their backgrounds and bevel panels.
// Sizes in pixels; lineWidth is the integer line width of the display metrics (1 at 96
// pixels per inch). Colours are platform colours (0x00BBGGRR) and are drawn opaque.
#include <cstdint>
#include <string>

#include "graphics/dib.h"
#include "graphics/quick_font.h"

namespace zelko::graphics {

enum TQuickLabelStyle : uint8_t { QL_Square, QL_Rounded, QL_RoundedTop, QL_RoundedBottom, QL_RoundedSubtle };

enum TVectorBevelStyle : uint8_t {
  VB_Single,
  VB_OpaqueSingle,
  VB_Plain,
  VB_ShadowSplit_Up,
  VB_ShadowSplit_Down,
  VB_PlainRounded,
  VB_OpaqueDouble,
  VB_OpaqueDoubleRounded,
  VB_OpaqueSingleRounded,
  VB_PlainRoundedTop,
  VB_PlainRoundedBottom,
  VB_PlainRoundedGradient,
};

void PaintBevel(TDIB& dib, int width, int height, TVectorBevelStyle style, uint32_t color, int lineWidth);

// How a label paints; the label control derives it from its options.
struct TLabelLook {
  TQuickLabelStyle Style = QL_Square;
  uint32_t TextFlags = 0x8000;
  int TextOpacity = 272;
  uint32_t Color = 0xFFFFFF;  // the background
  int32_t FontColor = 0;      // the caption, unless embossed
  bool Transparent = false;   // no background
  bool OpenRight = false;     // the text rectangle reaches far to the right (left-aligned auto size)
  bool OpenLeft = false;      // and far to the left (right-aligned auto size)
  bool ShowDisabled = false;  // embossed caption
  bool NoMoveUp = false;      // the text rectangle keeps its top
};

// Background shape of a label style on (0, 0, width, height).
void PaintLabelBackground(TDIB& dib, int width, int height, TQuickLabelStyle style, uint32_t color, int lineWidth);
void PaintLabel(TDIB& dib, int width, int height, const TLabelLook& look, int lineWidth, TQuickFont& font,
                const std::u16string& caption);

enum TQuickBorderStyle : uint8_t {
  bsNone,
  bsUnknown,
  bsRaised,
  bsRounded,
  bsBlack,
  bsSingle,
  bsFlatSingle,
  bsOpaqueSingle,
  bsMiterSingle,
  bsOpaqueMiterSingle,
  bsColorSingle,
  bsColorMiterSingle,
  bsRoomSingle,
  bsDouble,
  bsFlatDouble,
  bsOpaqueDouble,
  bsMiterDouble,
  bsColorDouble,
  bsOutlineDouble,
  bsOpaqueDoubleAlt,
};

// The frame's width in pixels; 0 for styles without a frame and for unknown values.
int BorderWidth(TQuickBorderStyle style);
// The frame of a style inside (0, 0, width, height), in its BorderWidth, with the pair of
// bevel colours; color is the control's own colour for the colour styles.
void PaintBorderFrame(TDIB& dib, int width, int height, TQuickBorderStyle style, uint32_t darker, uint32_t lighter,
                      uint32_t color);

}  // namespace zelko::graphics
