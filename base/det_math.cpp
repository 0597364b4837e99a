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

}  // namespace zelko::dsp
