// Image copies, channel conversions, fills and bordered copies.
#include <cstring>

#include "ipp_images_common.h"

using namespace dsp_ippv2;

namespace {

// All checks run before the first write, so a failing call leaves the destination untouched and
// returns the status of the first check that fails. Padding bytes between the end of a row and the
// next step are not written.
template <int Channels>
IppStatus CopyPlain(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) {
  if (AnyNull(pSrc, pDst)) return ippStsNullPtrErr;
  if (BadSize(roi)) return ippStsSizeErr;
  // BadSize has already ensured a width of at least 1, so a zero or negative step fails here too
  // and rows can only run forward in memory.
  if (BadStep(srcStep, roi.width, Channels) || BadStep(dstStep, roi.width, Channels)) return ippStsStepErr;
  const size_t rowBytes = static_cast<size_t>(roi.width) * Channels;
  // memmove lets a row overlap its own destination. Rows go top down, so moving an image up by one
  // row within the same buffer reads each row before it is overwritten.
  for (int y = 0; y < roi.height; ++y) std::memmove(RowOf(pDst, dstStep, y), RowOf(pSrc, srcStep, y), rowBytes);
  return ippStsNoErr;
}

// Copies the first `Copied` bytes of every pixel between layouts of SrcBytes and DstBytes per
// pixel; the destination's other bytes stay.
template <int SrcBytes, int DstBytes, int Copied>
IppStatus CopyChannels(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) {
  if (AnyNull(pSrc, pDst)) return ippStsNullPtrErr;
  if (BadSize(roi)) return ippStsSizeErr;
  // Each side is measured with its own pixel size: 10 pixels going from 3 to 4 bytes need a source
  // step of at least 30 and a destination step of at least 40.
  if (BadStep(srcStep, roi.width, SrcBytes) || BadStep(dstStep, roi.width, DstBytes)) return ippStsStepErr;
  for (int y = 0; y < roi.height; ++y) {
    const Ipp8u* s = RowOf(pSrc, srcStep, y);
    Ipp8u* d = RowOf(pDst, dstStep, y);
    // With 3 to 4 bytes and 3 copied, x = 2 reads s[6..8], writes d[8..10] and leaves d[11] alone.
    // There is no temporary row, so widening in place would overwrite source bytes before they are
    // read.
    for (int x = 0; x < roi.width; ++x)
      for (int c = 0; c < Copied; ++c) d[x * DstBytes + c] = s[x * SrcBytes + c];
  }
  return ippStsNoErr;
}

// Places the source at column `left`, row `top` of the destination and fills what remains, either
// with `value` or with the nearest source pixel. The right and bottom borders are not passed in;
// they follow from the two sizes.
template <int Channels>
IppStatus CopyBorder(const Ipp8u* pSrc, int srcStep, IppiSize srcRoi, Ipp8u* pDst, int dstStep, IppiSize dstRoi,
                     int top, int left, const Ipp8u* value, bool replicate) {
  if (AnyNull(pSrc, pDst) || (!replicate && value == nullptr)) return ippStsNullPtrErr;
  // A 4x3 source in an 8x6 destination with top 1 and left 2 leaves 2 columns on the right and 2
  // rows below. The sums are formed wide so that a large border cannot wrap and pass the test.
  if (BadSize(srcRoi) || BadSize(dstRoi) || top < 0 || left < 0 ||
      static_cast<long long>(dstRoi.width) < static_cast<long long>(srcRoi.width) + left ||
      static_cast<long long>(dstRoi.height) < static_cast<long long>(srcRoi.height) + top)
    return ippStsSizeErr;
  if (BadStep(srcStep, srcRoi.width, Channels) || BadStep(dstStep, dstRoi.width, Channels)) return ippStsStepErr;
  for (int y = 0; y < dstRoi.height; ++y) {
    Ipp8u* d = RowOf(pDst, dstStep, y);
    const int sy = y - top;
    const bool inside = sy >= 0 && sy < srcRoi.height;
    // Only constant mode fills whole rows here. In replicate mode the border rows go on through
    // the code below, which also gives the corners their nearest corner pixel.
    if (!inside && !replicate) {
      for (int x = 0; x < dstRoi.width; ++x)
        for (int c = 0; c < Channels; ++c) d[x * Channels + c] = value[c];
      continue;
    }
    // For a source of 3 rows, sy = -1 reads row 0 and sy = 4 reads row 2. In constant mode sy is
    // already in range and the clamp changes nothing.
    const Ipp8u* s = RowOf(pSrc, srcStep, sy < 0 ? 0 : (sy >= srcRoi.height ? srcRoi.height - 1 : sy));
    const Ipp8u* first = s;
    const Ipp8u* last = s + (srcRoi.width - 1) * Channels;
    // `value` may be null in replicate mode, so it must be read only on the constant branch.
    for (int x = 0; x < left; ++x)
      for (int c = 0; c < Channels; ++c) d[x * Channels + c] = replicate ? first[c] : value[c];
    std::memmove(d + left * Channels, s, static_cast<size_t>(srcRoi.width) * Channels);
    // The size check guarantees left + srcRoi.width <= dstRoi.width, so this loop is simply empty
    // when there is no right border.
    for (int x = left + srcRoi.width; x < dstRoi.width; ++x)
      for (int c = 0; c < Channels; ++c) d[x * Channels + c] = replicate ? last[c] : value[c];
  }
  return ippStsNoErr;
}

}  // namespace

extern "C" {

IppStatus ZELKO_STDCALL ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (AnyNull(value, pDst)) return ippStsNullPtrErr;
  if (BadSize(roiSize)) return ippStsSizeErr;
  if (BadStep(dstStep, roiSize.width, 3)) return ippStsStepErr;
  // The colour is read once before any write, so the fill stays uniform even if `value` points
  // into the destination.
  const Ipp8u v0 = value[0], v1 = value[1], v2 = value[2];
  for (int y = 0; y < roiSize.height; ++y) {
    Ipp8u* d = RowOf(pDst, dstStep, y);
    for (int x = 0; x < roiSize.width; ++x) {
      d[3 * x] = v0;
      d[3 * x + 1] = v1;
      d[3 * x + 2] = v2;
    }
  }
  return ippStsNoErr;
}

IppStatus ZELKO_STDCALL ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyPlain<3>(pSrc, srcStep, pDst, dstStep, roiSize);
}

IppStatus ZELKO_STDCALL ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyPlain<4>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// The last argument is ignored, so its value has no effect on the copy or the status.
IppStatus ZELKO_STDCALL ippiCopyManaged_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                               IppiSize roiSize, int /*flags*/) {
  return CopyPlain<1>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// Writes only byte 0 of each 4-byte pixel; the grey value is not spread to the other channels.
IppStatus ZELKO_STDCALL ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyChannels<1, 4, 1>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// The fourth destination byte keeps its old content, so a caller with a fresh buffer has to set it
// separately.
IppStatus ZELKO_STDCALL ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyChannels<3, 4, 3>(pSrc, srcStep, pDst, dstStep, roiSize);
}

IppStatus ZELKO_STDCALL ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyChannels<4, 3, 3>(pSrc, srcStep, pDst, dstStep, roiSize);
}

// `value` must not be null even when the sizes leave no border to fill, because the check comes
// before the geometry is looked at.
IppStatus ZELKO_STDCALL ippiCopyConstBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                   int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                   int leftBorderWidth, const Ipp8u value[3]) {
  return CopyBorder<3>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, value,
                       false);
}

IppStatus ZELKO_STDCALL ippiCopyConstBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                   int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                   int leftBorderWidth, const Ipp8u value[4]) {
  return CopyBorder<4>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, value,
                       false);
}

IppStatus ZELKO_STDCALL ippiCopyReplicateBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                       int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                       int leftBorderWidth) {
  return CopyBorder<3>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, nullptr,
                       true);
}

// The fourth byte is replicated from the edge pixel like the other three.
IppStatus ZELKO_STDCALL ippiCopyReplicateBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                       int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                       int leftBorderWidth) {
  return CopyBorder<4>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth, nullptr,
                       true);
}

}  // extern "C"
