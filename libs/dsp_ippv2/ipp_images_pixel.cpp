// Per-pixel arithmetic, alpha blends and the box blur, all in exact integer arithmetic so every
// build gives the same bytes.
#include <vector>

#include "ipp_images_common.h"

using namespace dsp_ippv2;

namespace {

// round(x * 2^-sf), halfway cases to even, saturated to 0..255.
inline Ipp8u ScaleRound(int x, int sf) {
  // Negative differences from a subtraction end here as 0, so the shifts below only see x >= 1.
  if (x <= 0) return 0;
  if (sf <= 0) {
    // x >= 1, so a shift of 8 or more saturates; the test keeps the shift defined.
    if (sf < -8) return 255;
    return Saturate(x << -sf);
  }
  if (sf > 24) return 0;  // x stays below 2^17, so x * 2^-sf is below one half
  // Splits x into quotient and remainder to round without floating point. With sf = 2, x = 10
  // gives q = 2 and rem = half = 2, and stays at the even 2; x = 14 gives q = 3 with the same tie
  // and goes up to 4. sf is at least 1 here, so sf - 1 is a valid shift.
  const int q = x >> sf;
  const int rem = x - (q << sf);
  const int half = 1 << (sf - 1);
  return Saturate(q + static_cast<int>(rem > half || (rem == half && (q & 1) != 0)));
}

enum class Op { Add, Sub, Mul };

// Works in place, and the fourth channel, where present, is treated like the others. `value` is
// read again for each pixel, so it must not lie inside the image being changed.
template <int Channels, Op O>
IppStatus ConstantOp(const Ipp8u* value, Ipp8u* pSrcDst, int step, IppiSize roi, int sf) {
  if (AnyNull(value, pSrcDst)) return ippStsNullPtrErr;
  if (BadSize(roi)) return ippStsSizeErr;
  if (BadStep(step, roi.width, Channels)) return ippStsStepErr;
  for (int y = 0; y < roi.height; ++y) {
    Ipp8u* p = RowOf(pSrcDst, step, y);
    for (int x = 0; x < roi.width; ++x)
      for (int c = 0; c < Channels; ++c) {
        const int a = p[x * Channels + c], b = value[c];
        // The results range from -255 (Sub) to 65025 (Mul), which keeps them under the 2^17 bound
        // that ScaleRound relies on.
        const int r = O == Op::Add ? a + b : (O == Op::Sub ? a - b : a * b);
        p[x * Channels + c] = ScaleRound(r, sf);
      }
  }
  return ippStsNoErr;
}

// The weights of A and B in 1/65025 (alpha * alpha) units; a colour is
// round((kA * A + kB * B) / 65025). The denominator is odd, so no result is a halfway case.
struct TBlendWeights {
  // Both stay within 0..65025, so the weighted sum of two bytes plus the rounding term fits in an
  // int.
  int A, B;
};

// Returns false and leaves `w` unchanged for an unknown type. Alphas are expected in 0..255. The
// Premul cases leave out an image's own alpha, since its colours already carry it.
bool BlendWeights(int type, int a1, int a2, TBlendWeights& w) {
  const int n1 = 255 - a1, n2 = 255 - a2;
  switch (type) {
    case ippAlphaOver:
      // With a1 = 128 and a2 = 255 the weights are 32640 and 127 * 255 = 32385, which add up to
      // exactly 65025.
      w = {a1 * 255, n1 * a2};
      return true;
    case ippAlphaIn:
      w = {a1 * a2, 0};
      return true;
    case ippAlphaOut:
      w = {a1 * n2, 0};
      return true;
    case ippAlphaATop:
      w = {a1 * a2, n1 * a2};
      return true;
    case ippAlphaXor:
      w = {a1 * n2, n1 * a2};
      return true;
    case ippAlphaPlus:
      // The two weights can add up to more than 65025, so this mode depends on the caller
      // saturating the result.
      w = {a1 * 255, a2 * 255};
      return true;
    case ippAlphaOverPremul:
      w = {65025, n1 * 255};
      return true;
    case ippAlphaInPremul:
      w = {a2 * 255, 0};
      return true;
    case ippAlphaOutPremul:
      w = {n2 * 255, 0};
      return true;
    case ippAlphaATopPremul:
      w = {a2 * 255, n1 * 255};
      return true;
    case ippAlphaXorPremul:
      w = {n2 * 255, n1 * 255};
      return true;
    case ippAlphaPlusPremul:
      w = {65025, 65025};
      return true;
    default:
      return false;
  }
}

// Blends two images with one alpha for each whole image, so the weights are worked out once before
// the loops. The result is not divided by the combined alpha.
template <int Channels>
IppStatus AlphaCompC(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2,
                     Ipp8u* pDst, int dstStep, IppiSize roi, int alphaType) {
  if (AnyNull(pSrc1, pSrc2, pDst)) return ippStsNullPtrErr;
  if (BadSize(roi)) return ippStsSizeErr;
  if (BadStep(src1Step, roi.width, Channels) || BadStep(src2Step, roi.width, Channels) ||
      BadStep(dstStep, roi.width, Channels))
    return ippStsStepErr;
  TBlendWeights w{};
  if (!BlendWeights(alphaType, alpha1, alpha2, w)) return ippStsAlphaTypeErr;
  const int n = roi.width * Channels;
  for (int y = 0; y < roi.height; ++y) {
    const Ipp8u* a = RowOf(pSrc1, src1Step, y);
    const Ipp8u* b = RowOf(pSrc2, src2Step, y);
    Ipp8u* d = RowOf(pDst, dstStep, y);
    // Adding 32512, half of 65025 rounded down, turns the truncating division into rounding to
    // nearest. For weights 32640 and 32385 with bytes 200 and 100, the sum 9766500 becomes 9799012
    // and gives 150.
    for (int i = 0; i < n; ++i) d[i] = Saturate((w.A * a[i] + w.B * b[i] + 32512) / 65025);
  }
  return ippStsNoErr;
}

template <int Channels>
IppStatus FilterBox(Ipp8u* pSrcDst, int step, IppiSize roi, IppiSize mask, IppiPoint anchor) {
  if (AnyNull(pSrcDst)) return ippStsNullPtrErr;
  if (BadSize(roi)) return ippStsSizeErr;
  if (BadStep(step, roi.width, Channels)) return ippStsStepErr;
  if (BadSize(mask)) return ippStsMaskSizeErr;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height) return ippStsAnchorErr;
  const long long area = static_cast<long long>(mask.width) * mask.height;
  // Sums of 255 * area must fit the 64-bit accumulator, and the copy must be addressable.
  if (area > (1LL << 40)) return ippStsMaskSizeErr;
  // A 640x480 roi with a 5x5 mask and 3 channels needs 644 * 3 = 1932 bytes in each of 484 rows.
  const long long copyWidth = (static_cast<long long>(roi.width) + mask.width - 1) * Channels;
  const long long copyHeight = static_cast<long long>(roi.height) + mask.height - 1;
  if (copyWidth * copyHeight > (1LL << 31)) return ippStsMemAllocErr;
  try {
    // The neighbourhood, copied first because the result overwrites it.
    const size_t cw = static_cast<size_t>(copyWidth);
    std::vector<Ipp8u> source(cw * static_cast<size_t>(copyHeight));
    for (long long r = 0; r < copyHeight; ++r) {
      // Row r of the copy is image row r - anchor.y, starting anchor.x pixels left of the roi.
      // With a 3x3 mask anchored at (1, 1), the copy starts one row above and one pixel to the
      // left.
      const Ipp8u* s = RowOf(static_cast<const Ipp8u*>(pSrcDst), step, r - anchor.y) -
                       static_cast<std::ptrdiff_t>(anchor.x) * Channels;
      for (size_t i = 0; i < cw; ++i) source[static_cast<size_t>(r) * cw + i] = s[i];
    }
    // Both buffers are allocated before the first write to the image, so running out of memory
    // leaves it unchanged.
    std::vector<long long> columns(cw);
    for (int y = 0; y < roi.height; ++y) {
      // Each entry becomes the vertical sum of one byte column over the mask.height rows for
      // output row y. The sums are rebuilt for every row.
      for (size_t i = 0; i < cw; ++i) columns[i] = 0;
      for (int j = 0; j < mask.height; ++j) {
        const Ipp8u* s = source.data() + static_cast<size_t>(y + j) * cw;
        for (size_t i = 0; i < cw; ++i) columns[i] += s[i];
      }
      Ipp8u* d = RowOf(pSrcDst, step, y);
      for (int c = 0; c < Channels; ++c) {
        long long sum = 0;
        for (int i = 0; i < mask.width; ++i) sum += columns[static_cast<size_t>(i) * Channels + c];
        for (int x = 0; x < roi.width; ++x) {
          // Slides the window instead of summing it again: for a mask 3 wide, x = 1 adds column 3
          // and drops column 0.
          if (x > 0)
            sum += columns[static_cast<size_t>(x + mask.width - 1) * Channels + c] -
                   columns[static_cast<size_t>(x - 1) * Channels + c];
          // Halfway cases go to even: with area 4, a sum of 6 gives 1.5 and becomes 2, and a sum
          // of 10 gives 2.5 and also becomes 2. A quotient of 255 leaves no remainder, so the
          // increment cannot pass 255.
          const long long q = sum / area;
          const long long rem2 = 2 * (sum - q * area);
          d[x * Channels + c] = static_cast<Ipp8u>(q + ((rem2 > area || (rem2 == area && (q & 1) != 0)) ? 1 : 0));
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

// Takes byte 3 of each pixel as alpha and leaves it unchanged. A second call on the same image
// would scale the colours again.
IppStatus ZELKO_STDCALL ippiAlphaPremul_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {
  if (AnyNull(pSrcDst)) return ippStsNullPtrErr;
  if (BadSize(roiSize)) return ippStsSizeErr;
  if (BadStep(srcDstStep, roiSize.width, 4)) return ippStsStepErr;
  for (int y = 0; y < roiSize.height; ++y) {
    Ipp8u* p = RowOf(pSrcDst, srcDstStep, y);
    for (int x = 0; x < roiSize.width; ++x) {
      const int a = p[4 * x + 3];
      // Rounds to nearest; 255 is odd, so no tie arises. Alpha 128 turns 200 into (25600 + 127) /
      // 255 = 100, alpha 255 keeps the colour and alpha 0 clears it.
      for (int c = 0; c < 3; ++c) p[4 * x + c] = static_cast<Ipp8u>((p[4 * x + c] * a + 127) / 255);
    }
  }
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippiAlphaCompC_8u_C3R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                              int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                              IppiAlphaType alphaType) {
  return AlphaCompC<3>(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType);
}

// The fourth byte is blended with the same weights as the colours and is not read as a per-pixel
// alpha.
IppStatus ZELKO_STDCALL ippiAlphaCompC_8u_C4R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                              int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                              IppiAlphaType alphaType) {
  return AlphaCompC<4>(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType);
}

IppStatus ZELKO_STDCALL ippiFilterBox_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiSize maskSize,
                                              IppiPoint anchor) {
  return FilterBox<3>(pSrcDst, srcDstStep, roiSize, maskSize, anchor);
}

IppStatus ZELKO_STDCALL ippiFilterBox_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, IppiSize maskSize,
                                              IppiPoint anchor) {
  return FilterBox<4>(pSrcDst, srcDstStep, roiSize, maskSize, anchor);
}

// A scale factor of 1 halves the sum: 100 + 51 = 151 is 75.5 and rounds to the even 76.
IppStatus ZELKO_STDCALL ippiAddC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                            int scaleFactor) {
  return ConstantOp<3, Op::Add>(value, pSrcDst, srcDstStep, roiSize, scaleFactor);
}

IppStatus ZELKO_STDCALL ippiAddC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                            int scaleFactor) {
  return ConstantOp<4, Op::Add>(value, pSrcDst, srcDstStep, roiSize, scaleFactor);
}

// Computes image minus constant, so pixels darker than `value` become 0.
IppStatus ZELKO_STDCALL ippiSubC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                            int scaleFactor) {
  return ConstantOp<3, Op::Sub>(value, pSrcDst, srcDstStep, roiSize, scaleFactor);
}

IppStatus ZELKO_STDCALL ippiSubC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                            int scaleFactor) {
  return ConstantOp<4, Op::Sub>(value, pSrcDst, srcDstStep, roiSize, scaleFactor);
}

// A positive scale factor brings the product back into range: 200 * 128 = 25600 with a factor of 8
// gives 100. With a factor of 0, products above 255 saturate.
IppStatus ZELKO_STDCALL ippiMulC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                            int scaleFactor) {
  return ConstantOp<3, Op::Mul>(value, pSrcDst, srcDstStep, roiSize, scaleFactor);
}

}  // extern "C"
