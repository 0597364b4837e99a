#pragma once
// Points, affine transformations and the trigonometry of the renderer. The angles are
// evaluated by our own code in plain double arithmetic so that both builds flatten curves to
// the same points (their C libraries disagree on the last bit).
#include "base/det_math.h"

namespace zelko::vector_renderer {

struct TPoint {
  double X = 0, Y = 0;
};

// x' = XX x + XY y + TX, y' = YX x + YY y + TY.
struct TAffine {
  double XX = 1, YX = 0, XY = 0, YY = 1, TX = 0, TY = 0;

  TPoint Apply(TPoint p) const { return {XX * p.X + XY * p.Y + TX, YX * p.X + YY * p.Y + TY}; }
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

inline constexpr double kPi = 3.14159265358979323846;

using dsp::DetSinCos;
double DetAtan2(double y, double x);

}  // namespace zelko::vector_renderer
