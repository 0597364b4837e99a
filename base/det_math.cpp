#include "base/det_math.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zelko::dsp {
namespace {

// ln 2 split so that k * kLn2Hi is exact for |k| < 2^11.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;

double ScaleByPowerOfTwo(double v, int k) {
  // Two steps keep the intermediate power of two representable.
  int half = k / 2;
  auto pow2 = [](int e) {
    uint64_t bits = static_cast<uint64_t>(e + 1023) << 52;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  };
  return v * pow2(half) * pow2(k - half);
}

}  // namespace

double DetExp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.78) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0.0;
  // x = k ln2 + r, |r| <= ln2 / 2; e^r by its Taylor series to the 13th power (error < 1e-17).
  const double kd = std::nearbyint(x * kInvLn2);
  const int k = static_cast<int>(kd);
  const double r = (x - kd * kLn2Hi) - kd * kLn2Lo;
  double term = 1.0, sum = 1.0;
  for (int n = 1; n <= 13; ++n) {
    term *= r / n;
    sum += term;
  }
  return ScaleByPowerOfTwo(sum, k);
}

double DetLog(double x) {
  if (!(x > 0.0)) return x == 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(x)) return x;
  // x = m 2^e with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh(s), s = (m - 1) / (m + 1).
  int e = 0;
  double m = std::frexp(x, &e);  // exact
  if (m < 0.70710678118654752440) {
    m *= 2.0;
    --e;
  }
  const double s = (m - 1.0) / (m + 1.0);
  const double s2 = s * s;
  double term = s, sum = 0.0;
  for (int n = 1; n <= 41; n += 2) {
    sum += term / n;
    term *= s2;
  }
  return 2.0 * sum + e * kLn2Hi + e * kLn2Lo;
}

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void DetSinCos(double a, double& sine, double& cosine) {
  if (!std::isfinite(a)) {
    sine = cosine = std::nan("");
    return;
  }
  // a = k pi/2 + r, |r| <= pi/4, with pi/2 split so that k * kHalfPiHi stays exact.
  constexpr double kHalfPiHi = 1.57079632673412561417e+00;
  constexpr double kHalfPiLo = 6.07710050650619224932e-11;
  const double kd = std::nearbyint(a * (2.0 / kPi));
  const double r = (a - kd * kHalfPiHi) - kd * kHalfPiLo;
  const double r2 = r * r;
  // Taylor series to the 21st power: below 1e-17 on |r| <= pi/4.
  double s = 0, c = 0, ts = r, tc = 1;
  for (int n = 1; n <= 21; n += 2) {
    s += ts;
    c += tc;
    ts *= -r2 / ((n + 1) * (n + 2));
    tc *= -r2 / (n * (n + 1));
  }
  const long long k = static_cast<long long>(std::fmod(kd, 4.0) + 4.0) % 4;
  switch (k) {
    case 0:
      sine = s;
      cosine = c;
      break;
    case 1:
      sine = c;
      cosine = -s;
      break;
    case 2:
      sine = -s;
      cosine = -c;
      break;
    default:
      sine = -c;
      cosine = s;
      break;
  }
}

double DetAtan2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return std::nan("");
  if (y == 0.0) return std::signbit(x) ? std::copysign(kPi, y) : y;
  if (x == 0.0) return std::copysign(kPi / 2, y);
  if (std::isinf(x) || std::isinf(y)) {
    const double ax = std::isinf(x) ? 1.0 : 0.0, ay = std::isinf(y) ? 1.0 : 0.0;
    return DetAtan2(std::copysign(ay, y), std::copysign(ax, x));
  }
  // The first octant: t = min / max in [0, 1]; the result is folded back at the end.
  const double ax = std::fabs(x), ay = std::fabs(y);
  double t = ay > ax ? ax / ay : ay / ax;
  // Two halvings, atan t = 2 atan(t / (1 + sqrt(1 + t^2))), bring t below tan(pi/16) ~ 0.199,
  // where the Taylor series to the 25th power is below 1e-18.
  t = t / (1.0 + std::sqrt(1.0 + t * t));
  t = t / (1.0 + std::sqrt(1.0 + t * t));
  const double t2 = t * t;
  double term = t, sum = 0.0;
  for (int n = 1; n <= 25; n += 2) {
    sum += (n % 4 == 1 ? term : -term) / n;
    term *= t2;
  }
  double a = 4.0 * sum;
  if (ay > ax) a = kPi / 2 - a;
  if (x < 0) a = kPi - a;
  return std::copysign(a, y);
}

}  // namespace zelko::dsp
