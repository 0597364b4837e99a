/*
 * Composes, inverts and measures affine maps, and computes arctangents with basic arithmetic.
 * DetAtan2 settles NaN, zero and infinite arguments first, then gives AtanUnit a ratio in [0, 1]
 * and restores the quadrant from the signs. Inverse fills out only when it returns true.
 */
#include "dsp_ippv2/renderer/geometry.h"

#include <cmath>

namespace zelko::vector_renderer {

TAffine TAffine::Then(const TAffine& n) const {
  return {n.XX * XX + n.XY * YX, n.YX * XX + n.YY * YX,        n.XX * XY + n.XY * YY,
          n.YX * XY + n.YY * YY, n.XX * TX + n.XY * TY + n.TX, n.YX * TX + n.YY * TY + n.TY};
}

bool TAffine::Inverse(TAffine& out) const {
  const double det = XX * YY - XY * YX;
  if (!std::isfinite(det) || !(std::fabs(det) > 1e-300) || !std::isfinite(TX) || !std::isfinite(TY)) return false;
  // out must be a different object from this one, because XX, TX and TY are still read after
  // out.XX is written.
  const double inv = 1.0 / det;
  out.XX = YY * inv;
  out.XY = -XY * inv;
  out.YX = -YX * inv;
  out.YY = XX * inv;
  out.TX = -(out.XX * TX + out.XY * TY);
  out.TY = -(out.YX * TX + out.YY * TY);
  return true;
}

// Root of the summed squares, so the identity gives about 1.414 rather than 1.
double TAffine::MaxScale() const { return std::sqrt(XX * XX + XY * XY + YX * YX + YY * YY); }

TAffine TAffine::Rotation(double radians) {
  double s, c;
  DetSinCos(radians, s, c);
  return {c, s, -s, c, 0, 0};
}

namespace {

// atan on [0, 1]: reduced below tan(pi/12) around pi/6, then its odd series.
double AtanUnit(double x) {
  constexpr double kTan15 = 0.26794919243112270647;
  constexpr double kInvSqrt3 = 0.57735026918962576451;
  double base = 0;
  if (x > kTan15) {
    // Tangent subtraction formula: x = 1 becomes about 0.268, so the series only sees |x| up to
    // tan(pi/12).
    x = (x - kInvSqrt3) / (1.0 + x * kInvSqrt3);
    base = kPi / 6;
  }
  const double x2 = x * x;
  double term = x, sum = 0;
  for (int n = 1; n <= 41; n += 2) {
    sum += term / n;
    term *= -x2;
  }
  return base + sum;
}

}  // namespace

double DetAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return std::nan("");
  if (x == 0 && y == 0) return 0;
  const double ax = std::fabs(x), ay = std::fabs(y);
  double a;
  if (std::isinf(ax) || std::isinf(ay)) {
    a = std::isinf(ax) ? (std::isinf(ay) ? kPi / 4 : 0) : kPi / 2;
  } else {
    a = ay <= ax ? AtanUnit(ay / ax) : kPi / 2 - AtanUnit(ax / ay);
  }
  if (x < 0) a = kPi - a;
  return y < 0 ? -a : a;
}

}  // namespace zelko::vector_renderer
