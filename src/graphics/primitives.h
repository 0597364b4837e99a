#pragma once
// Drawing primitives of a surface: rectangles, frames, rounded rectangles, anti-aliased lines,
// discs, rings and glows. Everything is in drawing coordinates (origin and ClipRect of the
// surface), writes through the surface's pixel mode and never draws outside ClipRect.
// Colours are pixels (0xAARRGGBB); integer opacity is in 1/256 (256 full), float opacity 0..1.
// Float coordinates address pixel centres: pixel (x, y) is evaluated at exactly (x, y).
#include <cstdint>

#include "graphics/dib.h"

namespace zelko::graphics {

struct TFloatRect {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Corner flags of rounded rectangles; a corner whose flag is clear stays square.
struct TCorners {
  bool TopLeft = true, TopRight = true, BottomLeft = true, BottomRight = true;
};

// Rectangles (right and bottom exclusive).
void FillRectAlpha(TDIB& dib, const TRect& rect, uint32_t color, int alpha);
void FrameRectAlpha(TDIB& dib, const TRect& rect, uint32_t color, int width, int alpha);
void BevelFrame(TDIB& dib, const TRect& rect, uint32_t lightColor, int width, int alpha, uint32_t darkColor);
void FramedRect(TDIB& dib, const TRect& rect, uint32_t frameColor, int width, int alpha, uint32_t fillColor);
// Every byte (32-bit: all four) x round(factor x 256) / 256, saturated.
void ScaleRect(TDIB& dib, const TRect& rect, float factor);
// Fractional edges: pixel x spans [x, x + 1); edge coverage goes through gamma table 0..3.
void FloatRectAA(TDIB& dib, const TFloatRect& rect, uint32_t color, int gamma, int alpha);
// Color1 at the top (or left) to Color2 at the bottom (or right).
void GradientRect(TDIB& dib, const TRect& rect, uint32_t color1, bool vertical, int alpha, uint32_t color2);

// Hatch kinds of PatternRect: lines and marks in color1 on color2; color3 where lines cross.
enum TPatternKind : int {
  PK_Checker = 0,       // one-pixel checkerboard of color1 and color2
  PK_Checker2 = 1,      // two-pixel checkerboard
  PK_Diagonal = 2,      // "\" lines every 4 pixels
  PK_BackDiagonal = 3,  // "/" lines every 4 pixels
  PK_Horizontal = 4,    // a line every 2 rows
  PK_Vertical = 5,      // a line every 2 columns
  PK_Cross = 6,         // both diagonals, crossings in color3
  PK_Dots = 7,          // one dot in every 2 x 2 cell, the diagonal neighbour in color3
};
// Opaque hatch; the phase is the image position plus (PatternX, PatternY), so neighbouring
// controls line up.
void PatternRect(TDIB& dib, const TRect& rect, uint32_t color1, int kind, uint32_t color2, uint32_t color3);

// Rounded rectangles; radius clamped to 0..min(width, height) div 2.
void RoundRectFill(TDIB& dib, const TRect& rect, int radius, uint32_t color, int alpha, TCorners corners = {});
// Vertical two-colour gradient, color1 at the top.
void RoundRectGradient(TDIB& dib, const TRect& rect, int radius, TCorners corners, uint32_t color1, uint32_t color2,
                       int alpha);
void RoundRectFrame(TDIB& dib, const TRect& rect, int radius, uint32_t color, int alpha, TCorners corners, int width);

// Anti-aliased shapes.
// EndTrim: bits 8..15 shorten the (x1, y1) end, bits 24..31 the (x2, y2) end, in 1/255 of
// halfWidth.
void LineAA(TDIB& dib, uint32_t color, uint32_t endTrim, float x1, float y1, float x2, float y2, float halfWidth,
            float opacity);
// Disc (innerRadius <= 1) or ring.
void RingAA(TDIB& dib, uint32_t color, float opacity, float outerRadius, float innerRadius, float cx, float cy);

// Options of ShadedRingAA.
enum TShadeOption : uint32_t {
  SO_Linear = 1 << 0,     // keep the triangle wave instead of squaring it
  SO_Square = 1 << 1,     // square the shade once more
  SO_Bump = 1 << 2,       // radial window 16 u^2 (1 - u)^2, u from the inner to the outer edge
  SO_RimDarken = 1 << 3,  // darken towards the rim by up to half: 1 - (d / R)^2 / 2
  SO_Ripple = 1 << 4,     // add a finer triangle ripple: amount2 x (tri(freq2) - 1/2)
  SO_Invert = 1 << 5,     // 1 - shade (applied last)
};
// Conical shading: the ring's edge coverage times a shade that varies with the angle.
// A positive bias is added to the shade; a negative bias (above -1) lifts the level by
// 1 / (bias + 1).
void ShadedRingAA(TDIB& dib, uint32_t color, float repeats, float cx, float cy, float innerRadius, float outerRadius,
                  float opacity, uint32_t options, float phase, float bias, float amount2, float freq2);
void GlowDisc(TDIB& dib, uint32_t color, float steepness, float opacity, float outerRadius, float innerRadius, float cx,
              float cy);
void SoftRing(TDIB& dib, uint32_t color, bool squared, float opacity, float outerRadius, float innerRadius, float cx,
              float cy);
// Elliptical glow around (cx, cy): horizontal radius rx, vertical radius rx x scaleY. With d
// the elliptical distance (0 at the centre, 1 on the ellipse) the coverage is
// opacity x (1 - d)^(strength x shape): a small exponent gives a flat glow with a soft rim,
// a large one a glow that fades from the centre. Nothing for rx or scaleY not above 0.
void EllipticGlow(TDIB& dib, uint32_t color, float cx, float cy, float rx, float scaleY, float strength, float shape,
                  float opacity);

}  // namespace zelko::graphics
