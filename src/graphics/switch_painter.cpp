// The switch painter: the pill track (rim, then track), then every cell, the current one
// last: its caption and, where highlighted, the knob.
#include "graphics/switch_painter.h"

#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/primitives.h"
#include "graphics/quick_font.h"

namespace zelko::graphics {

namespace {

struct TSwitchGeometry {
  bool Vertical = true;
  int CellW = 1, CellH = 1;
  float Offset = 0;  // the track's left edge
  float CaptionX = 0;
  float End1 = 0, End2 = 0;  // centres of the pill's two ends (y when vertical, x otherwise)
  float Across = 0;          // the pill's centre across it
  float Thick = 0;           // the pill's thickness
};

TSwitchGeometry Geometry(const TSwitchLook& look, const TSwitchPaintContext& ctx) {
  TSwitchGeometry g;
  const int cols = std::max(look.NumCols, 1), rows = std::max(look.NumRows, 1);
  g.Vertical = cols < rows;
  g.CellW = std::max(ctx.Width / cols, 1);
  g.CellH = std::max(ctx.Height / rows, 1);
  const float h = float(g.CellH);
  if (g.Vertical) {
    g.Thick = h;
    g.Offset = look.CaptionAlign == tlaRight ? 0 : float(ctx.Width - g.CellH);
    g.CaptionX = look.CaptionAlign == tlaRight ? 1.25f * h : 0;
    const int bottom = ctx.MouseTop + ctx.MouseBottom / 4 * 4;
    g.End1 = 0.5f * h;
    g.End2 = float(bottom) - 0.5f * h;
    g.Across = 0.5f * h + g.Offset;
  } else {
    // Lying along the row: one thickness per position plus the two round ends.
    const float length = h * float(cols);
    g.Thick = h;
    g.Offset = look.CaptionAlign == tlaRight ? 0 : float(ctx.Width) - length;
    g.CaptionX = look.CaptionAlign == tlaRight ? length + 0.25f * h : 0;
    g.End1 = g.Offset + 0.5f * h;
    g.End2 = g.Offset + length - 0.5f * h;
    g.Across = 0.5f * h;
  }
  return g;
}

// A pill of the given thickness between the two end centres, inset by `inset` of the thickness.
void Pill(TDIB& dib, const TSwitchGeometry& g, uint32_t color, float radius, float inset) {
  const float t = g.Thick;
  if (g.Vertical) {
    FloatRectAA(dib, {g.Offset + 1 + inset * t, g.End1, g.Offset + (1 - inset) * t, g.End2}, color, 2, 256);
    RingAA(dib, color, 1, radius, 0, g.Across, g.End1);
    RingAA(dib, color, 1, radius, 0, g.Across, g.End2);
  } else {
    FloatRectAA(dib, {g.End1, 1 + inset * t, g.End2, (1 - inset) * t}, color, 2, 256);
    RingAA(dib, color, 1, radius, 0, g.End1, g.Across);
    RingAA(dib, color, 1, radius, 0, g.End2, g.Across);
  }
}

void Cell(const TSwitchLook& look, const TSwitchPaintContext& ctx, const TSwitchGeometry& g, int value) {
  TDIB& dib = *ctx.Surface;
  const int cols = std::max(look.NumCols, 1);
  const int row = value / cols, col = value % cols;
  const float highlight = value < int(ctx.Highlight.size()) ? ctx.Highlight[size_t(value)] : 0.0f;
  const int top = row * g.CellH;
  const bool caption = ctx.Font && value < int(look.Captions.size()) && (g.Vertical || highlight > 0);
  if (caption) {
    const int y = int(std::nearbyint(top + 0.6f * float(g.CellH)));
    ctx.Font->DrawTextAt(dib, look.Captions[size_t(value)], 256, look.FontColor, 24, y,
                         int(std::nearbyint(g.CaptionX)));
  }
  if (highlight <= 0) return;
  const uint32_t ink = ColorToOpaquePixel(look.FontColor);
  const float h = float(g.CellH);
  float x, y;
  if (g.Vertical) {
    x = g.Across;
    y = std::min(float(top) + 0.5f * h, g.End2);
  } else {
    const int n = std::max(cols - 1, 1);
    x = g.End1 + (g.End2 - g.End1) * float(std::min(col, n)) / float(n);
    y = g.Across;
  }
  RingAA(dib, ink, 0.8f * highlight, 0.375f * h, 0, x, y);
  RingAA(dib, ink, highlight, 0.375f * h, h / 3, x, y);
}

}  // namespace

void PaintSwitch(const TSwitchLook& look, const TSwitchPaintContext& ctx) {
  if (!ctx.Surface || ctx.Width <= 0 || ctx.Height <= 0) return;
  const TSwitchGeometry g = Geometry(look, ctx);
  TDIB& dib = *ctx.Surface;
  if (ctx.Track) {
    Pill(dib, g, ColorToOpaquePixel(look.BorderColor), 0.5f * g.Thick, 0);
    Pill(dib, g, ColorToOpaquePixel(look.Color), 0.45f * g.Thick, 0.05f);
  }
  const int count = std::max(look.NumCols, 1) * std::max(look.NumRows, 1);
  for (int v = 0; v < count; ++v)
    if (v != ctx.Value) Cell(look, ctx, g, v);
  if (ctx.Value >= 0 && ctx.Value < count) Cell(look, ctx, g, ctx.Value);
}

}  // namespace zelko::graphics
