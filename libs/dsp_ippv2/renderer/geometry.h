#pragma once
// Points, affine transformations and the trigonometry of the renderer. The angles are
// evaluated by our own code in plain double arithmetic so that both builds flatten curves to
// the same points (their C libraries disagree on the last bit).
#include <cstddef>

#include "base/det_math.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelko::vector_renderer {

struct TPoint {
  double X = 0, Y = 0;
};

// x' = XX x + XY y + TX, y' = YX x + YY y + TY.
struct TAffine {
  double XX = 1, YX = 0, XY = 0, YY = 1, TX = 0, TY = 0;

  TPoint Apply(TPoint p) const {
#if defined(__SSE2__)
    // Both coordinates in one register, the same operations in the same order as below: paired by
    // the compiler, they went through the stack, where the load waited for the two stores.
    const __m128d column0 = _mm_loadu_pd(&XX), column1 = _mm_loadu_pd(&XY), shift = _mm_loadu_pd(&TX);
    const __m128d v =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(column0, _mm_set1_pd(p.X)), _mm_mul_pd(column1, _mm_set1_pd(p.Y))), shift);
    TPoint out;
    _mm_storel_pd(&out.X, v);
    _mm_storeh_pd(&out.Y, v);
    return out;
#else
    return {XX * p.X + XY * p.Y + TX, YX * p.X + YY * p.Y + TY};
#endif
  }
  // This transformation followed by next: p' = next(this(p)).
  TAffine Then(const TAffine& next) const;
  // False when the transformation collapses the plane (or holds non-finite numbers).
  bool Inverse(TAffine& out) const;
  // An upper bound of the length a unit vector can get.
  double MaxScale() const;

  static TAffine Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  static TAffine Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static TAffine Rotation(double radians);
};

// Apply reads the coefficients two at a time: XX and YX, XY and YY, TX and TY.
static_assert(offsetof(TAffine, YX) == offsetof(TAffine, XX) + sizeof(double) &&
              offsetof(TAffine, YY) == offsetof(TAffine, XY) + sizeof(double) &&
              offsetof(TAffine, TY) == offsetof(TAffine, TX) + sizeof(double));

inline constexpr double kPi = 3.14159265358979323846;

using dsp::DetSinCos;
double DetAtan2(double y, double x);

}  // namespace zelko::vector_renderer
