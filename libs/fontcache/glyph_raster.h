#pragma once
// Turns one glyph outline into a coverage bitmap shaped by a font's parameters.
#include <cstdint>
#include <vector>

#include "face.h"
#include "grid_fit.h"

namespace fontcache {

// The parameter block resolved into the numbers the rasteriser works with.
struct GlyphShape {
  float ScaleX = 1, ScaleY = 1;  // font units to pixels
  float Shear = 0;               // x offset per unit of y (font units), the italic slant
  float BoldX = 0, BoldY = 0;    // added thickness in pixels, negative thins
  // Horizontal stem darkening in pixels: raises the coverage of pixels the strokes touch,
  // never inks a pixel they leave blank, so the ink box stays that of the outline.
  float Darken = 0;
  float Sharpness = 1;
  std::uint16_t Filter = 0;
  VerticalFit Fit;  // heights moved onto the pixel grid when active
};

// Coverage 0..255, one byte per pixel, trimmed to the pixels that have any.
// Left and Top place its first pixel relative to the pixel of the glyph origin.
struct GlyphBitmap {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<std::uint8_t> Coverage;
};

// PhaseX and PhaseY (0 <= phase < 1) move the outline right and down within the pixel.
GlyphBitmap RasteriseGlyph(const Face& face, int glyph, const GlyphShape& shape, float phaseX, float phaseY);

}  // namespace fontcache
