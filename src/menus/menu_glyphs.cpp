/*
 * Draws small menu symbols as anti-aliased vector shapes that scale to any size. Glyph points lie
 * around (0, 0), are multiplied by u and moved to (cx, cy); stroke widths and radii scale by the
 * same u. A switch picks the glyph and two helpers turn it into line and ring calls, with no state
 * kept between calls.
 */
#include "menus/menu_glyphs.h"

#include "graphics/primitives.h"

namespace zelko::menus {
namespace {

struct TPoint2 {
  float X, Y;
};

// A stroke through the points, in units of the scale around the centre.
template <size_t N>
void Polyline(graphics::TDIB& s, const TPoint2 (&points)[N], float cx, float cy, float u, float halfWidth,
              uint32_t pixel) {
  // Each segment joins a point to the one before it, so three points give two strokes and a closed
  // outline must repeat its first point.
  for (size_t i = 1; i < N; ++i)
    graphics::LineAA(s, pixel, 0, cx + points[i - 1].X * u, cy + points[i - 1].Y * u, cx + points[i].X * u,
                     cy + points[i].Y * u, halfWidth * u, 1.0f);
}

void Disc(graphics::TDIB& s, float x, float y, float radius, uint32_t pixel) {
  // The inner radius of 0 leaves no hole.
  graphics::RingAA(s, pixel, 1.0f, radius, 0, x, y);
}

}  // namespace

void DrawMenuGlyph(graphics::TDIB& s, int glyph, float cx, float cy, float u, uint32_t pixel) {
  switch (glyph) {
    case mgCheck:
      // With u = 2 and centre (10, 10) this runs (2, 10), (7.6, 16), (19, 2), 3.6 wide; negative y
      // is up.
      Polyline(s, {{-4, 0}, {-1.2f, 3}, {4.5f, -4}}, cx, cy, u, 0.9f, pixel);
      return;
    case mgCross:
      Polyline(s, {{-3.2f, -3.2f}, {3.2f, 3.2f}}, cx, cy, u, 0.9f, pixel);
      Polyline(s, {{-3.2f, 3.2f}, {3.2f, -3.2f}}, cx, cy, u, 0.9f, pixel);
      return;
    case mgDrag:  // two columns of three dots
      for (float x : {-1.8f, 1.8f})
        for (float y : {-3.2f, 0.0f, 3.2f}) Disc(s, cx + x * u, cy + y * u, 1.1f * u, pixel);
      return;
    case mgArrowRight:
      Polyline(s, {{-1.5f, -3.5f}, {2, 0}, {-1.5f, 3.5f}}, cx, cy, u, 0.8f, pixel);
      return;
    case mgArrowLeft:
      Polyline(s, {{1.5f, -3.5f}, {-2, 0}, {1.5f, 3.5f}}, cx, cy, u, 0.8f, pixel);
      return;
    case mgArrowUp:
      Polyline(s, {{-3.5f, 1.5f}, {0, -2}, {3.5f, 1.5f}}, cx, cy, u, 0.8f, pixel);
      return;
    case mgArrowDown:
      Polyline(s, {{-3.5f, -1.5f}, {0, 2}, {3.5f, -1.5f}}, cx, cy, u, 0.8f, pixel);
      return;
    case mgDot:
      Disc(s, cx, cy, 2.0f * u, pixel);
      return;
    case mgRadio:
      Disc(s, cx, cy, 3.2f * u, pixel);
      return;
    case mgRing:
      // The band is 1.5 u thick around a hole of radius 2.1 u.
      graphics::RingAA(s, pixel, 1.0f, 3.6f * u, 2.1f * u, cx, cy);
      return;
    case mgPlus:
      Polyline(s, {{-3.8f, 0}, {3.8f, 0}}, cx, cy, u, 0.9f, pixel);
      Polyline(s, {{0, -3.8f}, {0, 3.8f}}, cx, cy, u, 0.9f, pixel);
      return;
    case mgImage:  // a framed picture: hills under a sun
      Polyline(s, {{-4.5f, -3.5f}, {4.5f, -3.5f}, {4.5f, 3.5f}, {-4.5f, 3.5f}, {-4.5f, -3.5f}}, cx, cy, u, 0.6f, pixel);
      Polyline(s, {{-3.2f, 2.3f}, {-0.9f, -0.6f}, {0.6f, 1.0f}, {1.7f, 0}, {3.2f, 2.3f}}, cx, cy, u, 0.6f, pixel);
      Disc(s, cx + 2.2f * u, cy - 1.7f * u, 0.9f * u, pixel);
      return;
    // An unknown glyph leaves the surface untouched.
    default:
      return;
  }
}

}  // namespace zelko::menus
