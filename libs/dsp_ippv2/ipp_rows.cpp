// Row routines: argument checks, then one plain loop per routine for the vectoriser.
// Transcendental functions are built from + - * / only, so both builds give the same bits.
#include "ipp_rows.h"

#include <array>
#include <cmath>
#include <cstring>

namespace {

template <class... P>
inline IppStatus CheckArgs(int len, const P*... pointers) {
  const bool anyNull = ((pointers == nullptr) || ...);
  if (anyNull) return ippStsNullPtrErr;
  return len < 1 ? ippStsSizeErr : ippStsNoErr;
}

// dst[n] = f(src[n]); src may equal dst.
template <class S, class D, class F>
inline void Map(const S* src, D* dst, int len, F f) {
  for (int n = 0; n < len; ++n) dst[n] = f(src[n]);
}

// Adding then removing 1.5 * 2^52 rounds a double of magnitude below 2^51 to an integer,
// halfway cases to even (the default rounding mode). The low word of the sum is that integer.
constexpr double kRoundShift = 6755399441055744.0;

inline double ClampToInt32(double v) {
  return v < -2147483648.0 ? -2147483648.0 : (v > 2147483647.0 ? 2147483647.0 : v);
}

// e^x = 2^k * e^r with k = round(x / ln 2) and |r| <= ln(2) / 2; e^r from its series to r^9
// (error below 1e-11, far under one float ulp).
inline float ExpOf(float xf) {
  constexpr double kLog2e = 1.4426950408889634;
  constexpr double kLn2Hi = 6.93147180369123816490e-01;  // low bits zero: k * kLn2Hi is exact
  constexpr double kLn2Lo = 1.90821492927058770002e-10;
  double x = xf;
  // Beyond these the float result is 0 or +inf anyway; NaN passes both tests and stays NaN.
  x = x < -104.0 ? -104.0 : x;
  x = x > 89.0 ? 89.0 : x;
  const double shifted = x * kLog2e + kRoundShift;
  const double k = shifted - kRoundShift;
  uint64_t shiftedBits;
  std::memcpy(&shiftedBits, &shifted, 8);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  double p = 1.0 / 362880.0;
  p = p * r + 1.0 / 40320.0;
  p = p * r + 1.0 / 5040.0;
  p = p * r + 1.0 / 720.0;
  p = p * r + 1.0 / 120.0;
  p = p * r + 1.0 / 24.0;
  p = p * r + 1.0 / 6.0;
  p = p * r + 0.5;
  p = p * r + 1.0;
  p = p * r + 1.0;
  // 2^k built from its exponent field; k lies in -150..128 here.
  const uint64_t scaleBits = static_cast<uint64_t>((static_cast<uint32_t>(shiftedBits) + 1023u) & 0x7FFu) << 52;
  double scale;
  std::memcpy(&scale, &scaleBits, 8);
  return static_cast<float>(p * scale);
}

// atan on [0, 1] after atan(a) = pi/2 - atan(1/a), then atan(b) = pi/4 + atan((b-1)/(b+1)) above
// tan(pi/8); the series on |z| <= tan(pi/8) to z^23 leaves an error below 3e-11.
constexpr std::array<double, 12> kInverseOdd = [] {
  std::array<double, 12> c{};
  for (int k = 0; k < 12; ++k) c[k] = 1.0 / (2 * k + 1);
  return c;
}();

inline float AtanOf(float xf) {
  constexpr double kPi2 = 1.5707963267948966;
  constexpr double kPi4 = 0.7853981633974483;
  constexpr double kTanPi8 = 0.41421356237309503;
  const double a = std::fabs(static_cast<double>(xf));
  const double inverse = 1.0 / a;
  const bool large = a > 1.0;
  const double b = large ? inverse : a;
  const double shiftedArg = (b - 1.0) / (b + 1.0);
  const bool shift = b > kTanPi8;
  const double z = shift ? shiftedArg : b;
  const double z2 = z * z;
  double p = kInverseOdd[11];
  for (int k = 10; k >= 0; --k) p = kInverseOdd[k] - p * z2;
  double r = z * p + (shift ? kPi4 : 0.0);
  r = large ? kPi2 - r : r;
  return std::copysign(static_cast<float>(r), xf);
}

}  // namespace

extern "C" {

IppStatus ZELKO_STDCALL ippsMove_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  std::memmove(pDst, pSrc, static_cast<size_t>(len));
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsZero_8u(Ipp8u* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pDst)) return s;
  std::memset(pDst, 0, static_cast<size_t>(len));
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  std::memmove(pDst, pSrc, static_cast<size_t>(len) * sizeof(Ipp32f));
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsCopy_32s(const Ipp32s* pSrc, Ipp32s* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  std::memmove(pDst, pSrc, static_cast<size_t>(len) * sizeof(Ipp32s));
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsSet_32s(Ipp32s val, Ipp32s* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pDst)) return s;
  for (int n = 0; n < len; ++n) pDst[n] = val;
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsConvert_32f32s_Sfs(const Ipp32f* pSrc, Ipp32s* pDst, int len, IppRoundMode rndMode,
                                               int scaleFactor) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  const int mode = static_cast<int>(rndMode);
  if (mode != ippRndZero && mode != ippRndNear && mode != ippRndFinancial) return ippStsRoundModeNotSupportedErr;
  // Past +-300 every float either saturates or rounds to zero; the clamp keeps the scale finite
  // and every product exact.
  const int sf = scaleFactor < -300 ? -300 : (scaleFactor > 300 ? 300 : scaleFactor);
  const double scale = std::ldexp(1.0, -sf);
  // Clamping before rounding is safe: both bounds are integers.
  auto scaled = [scale](float v) {
    const double x = static_cast<double>(v) * scale;
    return x == x ? ClampToInt32(x) : 0.0;
  };
  switch (mode) {
    case ippRndZero:
      Map(pSrc, pDst, len, [&](float v) { return static_cast<Ipp32s>(scaled(v)); });
      break;
    case ippRndNear:
      Map(pSrc, pDst, len, [&](float v) { return static_cast<Ipp32s>((scaled(v) + kRoundShift) - kRoundShift); });
      break;
    default:
      Map(pSrc, pDst, len, [&](float v) {
        const double x = scaled(v);
        const Ipp32s t = static_cast<Ipp32s>(x);
        const double fraction = x - t;
        return t + static_cast<Ipp32s>(fraction >= 0.5) - static_cast<Ipp32s>(fraction <= -0.5);
      });
      break;
  }
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsAddC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, [val](float v) { return v + val; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsAddC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return ippsAddC_32f(pSrcDst, val, pSrcDst, len);
}

IppStatus ZELKO_STDCALL ippsSub_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pSrcDst)) return s;
  for (int n = 0; n < len; ++n) pSrcDst[n] = pSrcDst[n] - pSrc[n];
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsSubCRev_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, [val](float v) { return val - v; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsSubCRev_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return ippsSubCRev_32f(pSrcDst, val, pSrcDst, len);
}

IppStatus ZELKO_STDCALL ippsMul_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc1, pSrc2, pDst)) return s;
  for (int n = 0; n < len; ++n) pDst[n] = pSrc1[n] * pSrc2[n];
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsMul_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len) {
  return ippsMul_32f(pSrc, pSrcDst, pSrcDst, len);
}

IppStatus ZELKO_STDCALL ippsMulC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, [val](float v) { return v * val; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsMulC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len) {
  return ippsMulC_32f(pSrcDst, val, pSrcDst, len);
}

IppStatus ZELKO_STDCALL ippsExp_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, ExpOf);
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, [](float v) { return v * v; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsSqr_32f_I(Ipp32f* pSrcDst, int len) { return ippsSqr_32f(pSrcDst, pSrcDst, len); }

IppStatus ZELKO_STDCALL ippsSqrt_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  // One SSE instruction, correctly rounded, so the more accurate form costs nothing extra.
  Map(pSrc, pDst, len, [](float v) { return std::sqrt(v); });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsSqrt_32f_A21(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  return ippsSqrt_32f_A11(pSrc, pDst, len);
}

IppStatus ZELKO_STDCALL ippsVectorSlope_32f(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope) {
  if (IppStatus s = CheckArgs(len, pDst)) return s;
  for (int n = 0; n < len; ++n) pDst[n] = static_cast<float>(offset + slope * n);
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsThreshold_LT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level) {
  if (IppStatus s = CheckArgs(len, pSrcDst)) return s;
  Map(pSrcDst, pSrcDst, len, [level](float v) { return v < level ? level : v; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsThreshold_GT_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len, Ipp32f level) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, [level](float v) { return v > level ? level : v; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsThreshold_GT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level) {
  return ippsThreshold_GT_32f(pSrcDst, pSrcDst, len, level);
}

IppStatus ZELKO_STDCALL ippsThreshold_GT_32s_I(Ipp32s* pSrcDst, int len, Ipp32s level) {
  if (IppStatus s = CheckArgs(len, pSrcDst)) return s;
  Map(pSrcDst, pSrcDst, len, [level](Ipp32s v) { return v > level ? level : v; });
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsAtan_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrc, pDst)) return s;
  Map(pSrc, pDst, len, AtanOf);
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippsOrC_32u_I(Ipp32u val, Ipp32u* pSrcDst, int len) {
  if (IppStatus s = CheckArgs(len, pSrcDst)) return s;
  Map(pSrcDst, pSrcDst, len, [val](Ipp32u v) { return v | val; });
  return ippStsNoErr;
}

}  // extern "C"
