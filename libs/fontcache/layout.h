#pragma once
// Lays a text record out into glyph positions, underlines and boxes. Measuring and
// drawing both go through this one function, so they always agree.
#include <vector>

#include "font.h"

namespace fontcache {

struct PixelBox {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  void Unite(const PixelBox& b);
};

struct PlacedGlyph {
  const GlyphBitmap* Bitmap;  // owned by the font's cache
  int X, Y;                   // pixel of the glyph origin
};

struct TextLayout {
  std::vector<PlacedGlyph> Glyphs;
  std::vector<PixelBox> Underlines;
  bool Empty = true;
  // Advances by line boxes, in the record's coordinates.
  float BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0;
  PixelBox Ink;  // every pixel the layout covers
};

// The record's text, flags, spacing and rectangle are read; nothing is written.
TextLayout LayOut(Font& font, const FontTextRecord& record);

}  // namespace fontcache
