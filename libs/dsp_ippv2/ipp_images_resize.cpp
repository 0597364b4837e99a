// Square-pixel resizing. Each axis gets a table of source taps and weights per destination
// pixel; a destination pixel is then the weighted sum over the product of its two tap lists.
// Plain double arithmetic in a fixed order, so both builds give the same bytes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ipp_images_common.h"

using namespace dsp_ippv2;

namespace {

constexpr double kPi = 3.14159265358979323846;

bool KnownInterpolation(int interpolation) {
  return interpolation == IPPI_INTER_NN || interpolation == IPPI_INTER_LINEAR || interpolation == IPPI_INTER_CUBIC ||
         interpolation == IPPI_INTER_SUPER || interpolation == IPPI_INTER_LANCZOS;
}

double CatmullRom(double d) {
  d = std::fabs(d);
  if (d < 1.0) return (1.5 * d - 2.5) * d * d + 1.0;
  if (d < 2.0) return ((-0.5 * d + 2.5) * d - 4.0) * d + 2.0;
  return 0.0;
}

// sin(pi * t) from its series, since the C libraries of the builds differ in the last bit of
// sin. Exact zeros at whole t keep the Lanczos weights exact there.
double SinPi(double t) {
  double r = t - 2.0 * std::floor(t * 0.5);  // [0, 2)
  const double sign = r >= 1.0 ? -1.0 : 1.0;
  r = r >= 1.0 ? r - 1.0 : r;
  r = r > 0.5 ? 1.0 - r : r;  // [0, 0.5]
  const double x = kPi * r;
  const double x2 = x * x;
  // Terms to x^21; the first one left out is below 1e-16 for x <= pi / 2.
  double p = 1.0;
  for (int k = 21; k > 1; k -= 2) p = 1.0 - p * x2 / (k * (k - 1));
  return sign * x * p;
}

double Lanczos3(double d) {
  d = std::fabs(d);
  if (d < 1e-12) return 1.0;
  if (d >= 3.0) return 0.0;
  const double x = kPi * d;
  return 3.0 * SinPi(d) * SinPi(d / 3.0) / (x * x);
}

// Taps of one axis: for destination pixel n, Count entries from n * Width in Index and Weight;
// Count 0 when the pixel's centre maps outside the source range.
struct TAxis {
  int Width = 0;
  std::vector<int> Count;
  std::vector<int> Index;
  std::vector<double> Weight;
};

// False when the table would be too large to hold.
bool BuildAxis(TAxis& axis, int dstFirst, int dstCount, int srcFirst, int srcCount, double factor, double shift,
               int interpolation) {
  const int srcLast = srcFirst + srcCount - 1;
  int width = 1;
  switch (interpolation) {
    case IPPI_INTER_LINEAR:
      width = 2;
      break;
    case IPPI_INTER_CUBIC:
      width = 4;
      break;
    case IPPI_INTER_LANCZOS:
      width = 6;
      break;
    case IPPI_INTER_SUPER: {
      // A footprint 1 / factor long touches at most ceil(1 / factor) + 1 source pixels; one more
      // allows for the rounding of its ends.
      const double span = std::ceil(1.0 / factor) + 2.0;
      width = span < srcCount + 1.0 ? static_cast<int>(span) : srcCount + 1;
      break;
    }
    default:
      break;
  }
  if (static_cast<long long>(dstCount) * width > (1LL << 26)) return false;
  axis.Width = width;
  axis.Count.assign(static_cast<size_t>(dstCount), 0);
  axis.Index.assign(static_cast<size_t>(dstCount) * width, srcFirst);
  axis.Weight.assign(static_cast<size_t>(dstCount) * width, 0.0);
  auto clampIndex = [&](double i) { return i < srcFirst ? srcFirst : (i > srcLast ? srcLast : static_cast<int>(i)); };
  for (int n = 0; n < dstCount; ++n) {
    const double dst = static_cast<double>(dstFirst) + n;
    const double centre = (dst + 0.5 - shift) / factor;
    if (!(centre >= srcFirst && centre < static_cast<double>(srcFirst) + srcCount)) continue;
    int* index = &axis.Index[static_cast<size_t>(n) * width];
    double* weight = &axis.Weight[static_cast<size_t>(n) * width];
    int count = 0;
    if (interpolation == IPPI_INTER_NN) {
      index[0] = clampIndex(std::floor(centre));
      weight[0] = 1.0;
      count = 1;
    } else if (interpolation == IPPI_INTER_SUPER) {
      double a = (dst - shift) / factor, b = (dst + 1.0 - shift) / factor;
      a = a < srcFirst ? srcFirst : a;
      b = b > static_cast<double>(srcFirst) + srcCount ? static_cast<double>(srcFirst) + srcCount : b;
      const double length = b - a;
      for (double i = std::floor(a); i < b && count < width; i += 1.0) {
        const double lo = i > a ? i : a;
        const double hi = i + 1.0 < b ? i + 1.0 : b;
        if (hi <= lo) continue;
        index[count] = clampIndex(i);
        weight[count] = (hi - lo) / length;
        ++count;
      }
    } else {
      const double u = centre - 0.5;
      const double base = std::floor(u);
      const double t = u - base;
      const int before = width / 2 - 1;  // taps left of base
      double sum = 0.0;
      for (int k = 0; k < width; ++k) {
        const double offset = static_cast<double>(k - before);
        double w;
        if (interpolation == IPPI_INTER_LINEAR)
          w = k == 0 ? 1.0 - t : t;
        else if (interpolation == IPPI_INTER_CUBIC)
          w = CatmullRom(t - offset);
        else
          w = Lanczos3(t - offset);
        index[k] = clampIndex(base + offset);
        weight[k] = w;
        sum += w;
      }
      // Lanczos weights do not sum to one by themselves; flat areas must stay flat.
      if (interpolation == IPPI_INTER_LANCZOS)
        for (int k = 0; k < width; ++k) weight[k] /= sum;
      count = width;
    }
    axis.Count[static_cast<size_t>(n)] = count;
  }
  return true;
}

template <int Channels>
IppStatus Resize(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                 IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation,
                 const Ipp8u* pBuffer) {
  if (AnyNull(pSrc, pDst, pBuffer)) return ippStsNullPtrErr;
  if (BadSize(srcSize) || srcRoi.width < 1 || srcRoi.height < 1 || dstRoi.width < 1 || dstRoi.height < 1 ||
      dstRoi.x < 0 || dstRoi.y < 0)
    return ippStsSizeErr;
  if (BadStep(srcStep, srcSize.width, Channels) ||
      static_cast<long long>(dstStep) < (static_cast<long long>(dstRoi.x) + dstRoi.width) * Channels)
    return ippStsStepErr;
  if (!(xFactor > 0.0 && yFactor > 0.0 && std::isfinite(xFactor) && std::isfinite(yFactor)))
    return ippStsResizeFactorErr;
  if (!KnownInterpolation(interpolation)) return ippStsInterpolationErr;
  if (!(std::isfinite(xShift) && std::isfinite(yShift))) return ippStsBadArgErr;
  // Only the part of srcRoi inside the image is read.
  const long long x0 = srcRoi.x < 0 ? 0 : srcRoi.x, y0 = srcRoi.y < 0 ? 0 : srcRoi.y;
  const long long x1 = std::min<long long>(static_cast<long long>(srcRoi.x) + srcRoi.width, srcSize.width);
  const long long y1 = std::min<long long>(static_cast<long long>(srcRoi.y) + srcRoi.height, srcSize.height);
  if (x1 <= x0 || y1 <= y0) return ippStsWrongIntersectROI;
  try {
    TAxis ax, ay;
    if (!BuildAxis(ax, dstRoi.x, dstRoi.width, static_cast<int>(x0), static_cast<int>(x1 - x0), xFactor, xShift,
                   interpolation) ||
        !BuildAxis(ay, dstRoi.y, dstRoi.height, static_cast<int>(y0), static_cast<int>(y1 - y0), yFactor, yShift,
                   interpolation))
      return ippStsMemAllocErr;
    for (int row = 0; row < dstRoi.height; ++row) {
      const int ny = ay.Count[static_cast<size_t>(row)];
      if (ny == 0) continue;
      const int* iy = &ay.Index[static_cast<size_t>(row) * ay.Width];
      const double* wy = &ay.Weight[static_cast<size_t>(row) * ay.Width];
      Ipp8u* d = RowOf(pDst, dstStep, static_cast<std::ptrdiff_t>(dstRoi.y) + row) + static_cast<std::ptrdiff_t>(dstRoi.x) * Channels;
      for (int col = 0; col < dstRoi.width; ++col) {
        const int nx = ax.Count[static_cast<size_t>(col)];
        if (nx == 0) continue;
        const int* ix = &ax.Index[static_cast<size_t>(col) * ax.Width];
        const double* wx = &ax.Weight[static_cast<size_t>(col) * ax.Width];
        for (int c = 0; c < Channels; ++c) {
          double v = 0.0;
          for (int j = 0; j < ny; ++j) {
            const Ipp8u* s = RowOf(pSrc, srcStep, iy[j]);
            double h = 0.0;
            for (int i = 0; i < nx; ++i) h += wx[i] * s[static_cast<std::ptrdiff_t>(ix[i]) * Channels + c];
            v += wy[j] * h;
          }
          const double r = std::floor(v + 0.5);
          d[col * Channels + c] = static_cast<Ipp8u>(r < 0.0 ? 0.0 : (r > 255.0 ? 255.0 : r));
        }
      }
    }
  } catch (...) {
    return ippStsMemAllocErr;
  }
  return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ZELKO_STDCALL ippiResizeSqrPixel_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                  Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor,
                                                  double yFactor, double xShift, double yShift, int interpolation,
                                                  Ipp8u* pBuffer) {
  return Resize<1>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                   interpolation, pBuffer);
}

IppStatus ZELKO_STDCALL ippiResizeSqrPixel_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                  Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor,
                                                  double yFactor, double xShift, double yShift, int interpolation,
                                                  Ipp8u* pBuffer) {
  return Resize<3>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                   interpolation, pBuffer);
}

IppStatus ZELKO_STDCALL ippiResizeSqrPixel_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,
                                                  Ipp8u* pDst, int dstStep, IppiRect dstRoi, double xFactor,
                                                  double yFactor, double xShift, double yShift, int interpolation,
                                                  Ipp8u* pBuffer) {
  return Resize<4>(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                   interpolation, pBuffer);
}

IppStatus ZELKO_STDCALL ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation,
                                             int* pSize) {
  if (AnyNull(pSize)) return ippStsNullPtrErr;
  if (srcRoi.width < 1 || srcRoi.height < 1 || dstRoi.width < 1 || dstRoi.height < 1) return ippStsSizeErr;
  if (nChannel != 1 && nChannel != 3 && nChannel != 4) return ippStsChannelErr;
  if (!KnownInterpolation(interpolation)) return ippStsInterpolationErr;
  // The resize keeps its tap tables itself; callers still allocate and pass a buffer.
  *pSize = 64;
  return ippStsNoErr;
}

}  // extern "C"
