// Bevel panels and label captions.
#include "graphics/panel_painter.h"

#include <algorithm>

#include "graphics/color_math.h"
#include "graphics/primitives.h"

namespace zelko::graphics {

namespace {

// An open text side is moved this far out, 2^20 pixels, so the control's width no longer limits
// the caption. The value still converts exactly to float, which the embossed copy's offset
// arithmetic relies on.
constexpr int kFar = 1048576;
// The split line reads as a groove, the shadow beside it stays soft.
constexpr float kSplitOpacity = 0.6f, kShadowOpacity = 0.35f;

// The corner flags run top pair first, then bottom pair; the two helpers are exact complements.
TCorners TopCorners() { return {true, true, false, false}; }
TCorners BottomCorners() { return {false, false, true, true}; }

}  // namespace

// Corner sizes and frame widths are multiples of the line width, which is raised to at least 1 so
// that a zero or negative value still gives a visible frame. With a line width of 2, a plain
// rounded panel gets corners of 8. An empty size returns before anything is drawn, and VB_Single
// deliberately leaves the surface untouched.
void PaintBevel(TDIB& dib, int width, int height, TVectorBevelStyle style, uint32_t color, int lineWidth) {
  const TRect r{0, 0, width, height};
  if (r.IsEmpty()) return;
  const int lw = std::max(lineWidth, 1);
  const uint32_t c = ColorToOpaquePixel(color);
  switch (style) {
    case VB_Single:
      break;
    case VB_OpaqueSingle:
      FrameRectAlpha(dib, r, c, lw, 256);
      break;
    case VB_Plain:
      FillRectAlpha(dib, r, c, 256);
      break;
    case VB_ShadowSplit_Up:
    case VB_ShadowSplit_Down: {
      // A one-pixel split row at the bottom (Up) or top (Down) edge, its soft shadow spreading
      // over the rest of the control.
      const float rx = std::max(1.0f, width / 2.0f);
      // Chosen so that rx times scaleY gives back the height: a 200 by 50 control has rx 100 and
      // scaleY 0.5. The floor of 1 on rx keeps this quotient from growing when the control is one
      // pixel wide.
      const float scaleY = static_cast<float>(height) / rx;
      const int row = style == VB_ShadowSplit_Up ? height - 1 : 0;
      // Centres count in pixel indices, hence the minus 1: width 5 centres on pixel 2, width 4
      // between pixels 1 and 2.
      const float cx = (width - 1) / 2.0f, cy = static_cast<float>(row);
      // The caller's clip is kept because both passes narrow it. Each pass must intersect with
      // this saved clip, not the current one: the row and the rest don't overlap, so chaining them
      // would leave nothing for the shadow.
      const TRect clip = dib.GetClipRect();
      dib.SetClipRect(Intersect(clip, {0, row, width, row + 1}), 0);
      EllipticGlow(dib, c, cx, cy, rx, scaleY, 1, 1.0f / 3, kSplitOpacity);
      // Leaves out the split row, so the shadow is not blended over the line just drawn.
      const TRect rest = style == VB_ShadowSplit_Up ? TRect{0, 0, width, row} : TRect{0, 1, width, height};
      dib.SetClipRect(Intersect(clip, rest), 0);
      EllipticGlow(dib, c, cx, cy, rx, scaleY, 5, 1.0f / 3, kShadowOpacity);
      dib.SetClipRect(clip, 0);
      break;
    }
    case VB_PlainRounded:
      RoundRectFill(dib, r, 4 * lw, c, 256);
      break;
    case VB_OpaqueDouble:
      FrameRectAlpha(dib, r, c, 2 * lw, 256);
      break;
    case VB_OpaqueDoubleRounded:
      RoundRectFrame(dib, r, 5 * lw, c, 256, {}, 3 * lw);
      break;
    case VB_OpaqueSingleRounded:
      RoundRectFrame(dib, r, 3 * lw, c, 256, {}, lw);
      break;
    case VB_PlainRoundedTop:
      RoundRectFill(dib, r, 4 * lw, c, 256, TopCorners());
      break;
    case VB_PlainRoundedBottom:
      RoundRectFill(dib, r, 4 * lw, c, 256, BottomCorners());
      break;
    case VB_PlainRoundedGradient:
      // The shift is applied to the platform colour, before the conversion to a pixel.
      RoundRectGradient(dib, r, 4 * lw, {}, c, ColorToOpaquePixel(ShiftColor(color, -16)), 256);
      break;
  }
}

void PaintLabelBackground(TDIB& dib, int width, int height, TQuickLabelStyle style, uint32_t color, int lineWidth) {
  const TRect r{0, 0, width, height};
  const int lw = std::max(lineWidth, 1);
  const uint32_t c = ColorToOpaquePixel(color);
  switch (style) {
    case QL_Rounded:
      RoundRectFill(dib, r, 4 * lw, c, 256);
      break;
    case QL_RoundedTop:
      RoundRectFill(dib, r, 4 * lw, c, 256, TopCorners());
      break;
    case QL_RoundedBottom:
      RoundRectFill(dib, r, 4 * lw, c, 256, BottomCorners());
      break;
    case QL_RoundedSubtle:
      RoundRectFill(dib, r, 2 * lw, c, 256);
      break;
    // Takes QL_Square and any unknown value, so a label that isn't transparent still gets a
    // background.
    default:
      FillRectAlpha(dib, r, c, 256);
      break;
  }
}

void PaintLabel(TDIB& dib, int width, int height, const TLabelLook& look, int lineWidth, TQuickFont& font,
                const std::u16string& caption) {
  if (!look.Transparent) PaintLabelBackground(dib, width, height, look.Style, look.Color, lineWidth);
  TRect text{0, 0, width, height};
  if (look.OpenRight) text.Right = kFar;
  if (look.OpenLeft) text.Left = -kFar;
  // Makes room for the embossed copy, which sits one pixel lower. With height 20 and the usual
  // move up, the caption spans -1 to 19 and the copy 0 to 20, still inside the control.
  if (look.ShowDisabled) text.Bottom -= 1;
  if (!look.NoMoveUp) text.Top -= 1;
  uint32_t color = static_cast<uint32_t>(look.FontColor) & 0xFFFFFFu;
  if (look.ShowDisabled) {
    // Embossed: a lighter copy a little below and to the right, the caption itself darker.
    const TContrastPair pair = ContrastPair(look.Color, 60, 86);
    TTextRect shifted{text.Left + 2.0f / 3, text.Top + 1.0f, text.Right + 2.0f / 3, text.Bottom + 1.0f};
    // Drawn before the caption, so the darker text covers it where they overlap. TextOpacity
    // applies to the caption only.
    font.DrawText(dib, caption, 256, pair.Lighter & 0xFFFFFFu, look.TextFlags, shifted);
    color = pair.Darker & 0xFFFFFFu;
  }
  font.DrawTextRect(dib, caption, look.TextOpacity, color, look.TextFlags, text);
}

// The table is indexed by the enum's value, so its order must follow TQuickBorderStyle. The bound
// check can use sizeof because the entries are single bytes.
int BorderWidth(TQuickBorderStyle style) {
  static constexpr uint8_t kWidths[] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2};
  return style < sizeof(kWidths) ? kWidths[style] : 0;
}

void PaintBorderFrame(TDIB& dib, int width, int height, TQuickBorderStyle style, uint32_t darker, uint32_t lighter,
                      uint32_t color) {
  const TRect r{0, 0, width, height};
  // A style with width 0 in the table never reaches the switch, so a new style needs both a table
  // entry and a case.
  if (r.IsEmpty() || BorderWidth(style) == 0) return;
  const uint32_t dark = ColorToOpaquePixel(darker), light = ColorToOpaquePixel(lighter);
  const uint32_t own = ColorToOpaquePixel(color), black = 0xFF000000u;
  const TRect inner{1, 1, width - 1, height - 1};
  // Sunken frames: the darker colour on the top and left edges, the lighter one opposite.
  auto sunken = [&](const TRect& rect, bool mitered) {
    if (mitered)
      BevelFrame(dib, rect, dark, 1, 256, light);
    else {
      // The four strips meet without overlapping: a 4 by 4 rectangle takes 4 + 3 + 3 + 2 = 12
      // pixels, its whole border. The top-right and bottom-left corners go to the darker colour.
      FillRectAlpha(dib, {rect.Left, rect.Top, rect.Right, rect.Top + 1}, dark, 256);
      FillRectAlpha(dib, {rect.Left, rect.Top + 1, rect.Left + 1, rect.Bottom}, dark, 256);
      FillRectAlpha(dib, {rect.Left + 1, rect.Bottom - 1, rect.Right, rect.Bottom}, light, 256);
      FillRectAlpha(dib, {rect.Right - 1, rect.Top + 1, rect.Right, rect.Bottom - 1}, light, 256);
    }
  };
  switch (style) {
    case bsRounded:
      RoundRectFrame(dib, r, 2, dark, 256, {}, 1);
      break;
    case bsBlack:
      FrameRectAlpha(dib, r, black, 1, 256);
      break;
    case bsSingle:
      sunken(r, false);
      break;
    case bsFlatSingle:
      // At 160 of 256 the surface beneath shows through, unlike the opaque variant below.
      FrameRectAlpha(dib, r, dark, 1, 160);
      break;
    case bsOpaqueSingle:
      FrameRectAlpha(dib, r, dark, 1, 256);
      break;
    case bsMiterSingle:
    case bsOpaqueMiterSingle:
      sunken(r, true);
      break;
    case bsColorSingle:
      FrameRectAlpha(dib, r, own, 1, 256);
      break;
    case bsColorMiterSingle:
      BevelFrame(dib, r, own, 1, 256, dark);
      break;
    case bsRoomSingle:
      FrameRectAlpha(dib, r, light, 1, 256);
      break;
    case bsDouble:
      // Two nested one-pixel rings, each shaded by itself, make up the width of 2.
      sunken(r, false);
      sunken(inner, false);
      break;
    case bsFlatDouble:
      FrameRectAlpha(dib, r, dark, 2, 160);
      break;
    case bsOpaqueDouble:
      FrameRectAlpha(dib, r, dark, 2, 256);
      break;
    case bsMiterDouble:
      sunken(r, true);
      sunken(inner, true);
      break;
    case bsColorDouble:
      FrameRectAlpha(dib, r, own, 2, 256);
      break;
    case bsOutlineDouble:
      FrameRectAlpha(dib, r, dark, 1, 256);
      FrameRectAlpha(dib, inner, light, 1, 256);
      break;
    case bsOpaqueDoubleAlt:
      FrameRectAlpha(dib, r, light, 1, 256);
      FrameRectAlpha(dib, inner, dark, 1, 256);
      break;
    default:
      break;
  }
}

}  // namespace zelko::graphics
