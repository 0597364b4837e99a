#pragma once
// The vector renderer of a surface: made on first use from the signal-processing library's
// factory, attached to the surface's pixels, clip box and origin, re-attached when the image
// changes, freed with the surface. Also the gradient tables and transformations the painters
// set up through it.
#include <cstdint>

#include "dsp_ippv2/renderer_abi.h"
#include "graphics/dib.h"

namespace zelko::graphics {

// The library's export "A" (null: surfaces get no renderer and the vector operations draw
// nothing), set at start-up once the library is loaded.
void SetRendererFactory(void* factory);
// Pixel density of the display; above 144 the renderer gets the scale hint 192 / (ppi x 2/3).
void SetRendererDensity(int ppi);
int RendererDensity();

// The surface's renderer, attached to its current image; made on first use. Null without a
// factory.
vector_renderer::TRendererObject* Renderer(TDIB& dib);

// Gradient tables (index 0..3) of the surface's renderer.
// Options bit 0: a bump window 16 t² (1 − t)²; bit 1: a sigmoid of strength curve.
void LinearGradient2(TDIB& dib, uint32_t color1, uint32_t color2, int tableIndex, uint32_t options, float curve);
// Entries 0..split − 1 from color1 to color2, split..255 from color2 to color3.
void LinearGradient3(TDIB& dib, uint32_t color1, uint32_t color2, uint32_t color3, int tableIndex, uint32_t options,
                     int split, float curve1, float curve2);
// One colour whose R, G and B are raised by startShift at entry 0 to endShift at entry 255.
void ShadeGradient(TDIB& dib, uint32_t color, uint32_t options, int tableIndex, float curve, int endShift,
                   int startShift);
// Position t (0..1) of gradient entries after the curve and options above.
float GradientPosition(float t, uint32_t options, float curve);

// Transformations about (x, y) in drawing coordinates, then moved by (dx, dy).
void RotateAbout(TDIB& dib, double x, double y, double angle, double dx, double dy);
void ScaleAbout(TDIB& dib, double x, double y, double sx, double sy, double dx, double dy);
// Ring between radius + width and radius − √2/2 in the line colour, then the disc of radius
// in the fill colour.
void RingPath(TDIB& dib, double cx, double cy, double radius, double width);

}  // namespace zelko::graphics
