#pragma once
// The peer's side of the shape benchmarks: the same shapes drawn with cairo, shared by the
// primitive and the renderer benchmarks so both compare against identical paths.
#include <cairo.h>

namespace bench {

constexpr double kCairoPi = 3.14159265358979323846;

inline void CairoDisc(cairo_t* cr, double cx, double cy, double radius) {
  cairo_arc(cr, cx, cy, radius, 0, 2 * kCairoPi);
  cairo_fill(cr);
}

// Outer circle one way, inner the other: the hole stays empty.
inline void CairoRing(cairo_t* cr, double cx, double cy, double radius, double inner) {
  cairo_arc(cr, cx, cy, radius, 0, 2 * kCairoPi);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, inner, 0, -2 * kCairoPi);
  cairo_close_path(cr);
  cairo_fill(cr);
}

inline void CairoRoundLine(cairo_t* cr, double x1, double y1, double x2, double y2, double width) {
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

inline void CairoRoundRect(cairo_t* cr, double left, double top, double right, double bottom, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - radius, top + radius, radius, -kCairoPi / 2, 0);
  cairo_arc(cr, right - radius, bottom - radius, radius, 0, kCairoPi / 2);
  cairo_arc(cr, left + radius, bottom - radius, radius, kCairoPi / 2, kCairoPi);
  cairo_arc(cr, left + radius, top + radius, radius, kCairoPi, 3 * kCairoPi / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// The shapes both benchmarks draw on their 512 x 512 surfaces, in the order of their Shape
// enumerations. Size: the radius of discs and rings (the hole takes kRingHole of it), the width
// of lines, the corner radius of rectangles.
enum TCommonShape { kDisc, kRing, kThickLine, kRoundRect };
constexpr double kCentre = 256, kRingHole = 0.7;
constexpr double kLine[4] = {20, 30, 490, 470};   // x1, y1, x2, y2
constexpr double kRect[4] = {40, 60, 470, 420};   // left, top, right, bottom
constexpr double kPanel[4] = {40, 60, 200, 105};  // the editor's rounded panels at 96 ppi

inline void CairoCommon(cairo_t* cr, int shape, double size) {
  switch (shape) {
    case kDisc:
      CairoDisc(cr, kCentre, kCentre, size);
      break;
    case kRing:
      CairoRing(cr, kCentre, kCentre, size, size * kRingHole);
      break;
    case kThickLine:
      CairoRoundLine(cr, kLine[0], kLine[1], kLine[2], kLine[3], size);
      break;
    case kRoundRect:
      CairoRoundRect(cr, kRect[0], kRect[1], kRect[2], kRect[3], size);
      break;
  }
}

}  // namespace bench
