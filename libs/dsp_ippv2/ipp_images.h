#pragma once
// Image routines of the signal-processing companion library, with Intel IPP names, argument
// orders and results; exported and looked up like the row routines (ipp_rows.h).
//
// Common rules: pointers are checked first (ippStsNullPtrErr), then sizes (a width or height
// below 1 gives ippStsSizeErr), then steps (a step, in bytes, shorter than the row it must hold
// gives ippStsStepErr), then the routine's own parameters. On an error nothing is written.
// "C3"/"C4" images hold 3/4 bytes per pixel; "AC4" ones hold 4, the fourth (alpha) byte left as
// it is; "I" routines work in place; "Sfs" results are scaled by 2^-scaleFactor, rounded to
// nearest with halfway cases to even, and saturated to 0..255.
#include "dsp_ippv2/ipp_rows.h"

typedef struct {
  int width;
  int height;
} IppiSize;

typedef struct {
  int x;
  int y;
  int width;
  int height;
} IppiRect;

typedef struct {
  int x;
  int y;
} IppiPoint;

enum : IppStatus {
  ippStsChannelErr = -47,
  ippStsAnchorErr = -34,
  ippStsMaskSizeErr = -33,
  ippStsResizeFactorErr = -23,
  ippStsInterpolationErr = -22,
  ippStsAlphaTypeErr = -61,
  ippStsStepErr = -14,
  ippStsMemAllocErr = -9,
  ippStsBadArgErr = -5,  // a shift that is not a finite number
  // Warning: the source rectangle lies outside the source image; nothing was written.
  ippStsWrongIntersectROI = 41,
};

// Porter-Duff operations of ippiAlphaCompC. The plain forms weight each colour by its alpha;
// the "Premul" forms take colours already multiplied by their alpha.
typedef enum {
  ippAlphaOver = 0,
  ippAlphaIn = 1,
  ippAlphaOut = 2,
  ippAlphaATop = 3,
  ippAlphaXor = 4,
  ippAlphaPlus = 5,
  ippAlphaOverPremul = 6,
  ippAlphaInPremul = 7,
  ippAlphaOutPremul = 8,
  ippAlphaATopPremul = 9,
  ippAlphaXorPremul = 10,
  ippAlphaPlusPremul = 11,
} IppiAlphaType;

// Interpolations of ippiResizeSqrPixel.
enum : int {
  IPPI_INTER_NN = 1,
  IPPI_INTER_LINEAR = 2,
  IPPI_INTER_CUBIC = 4,     // Catmull-Rom
  IPPI_INTER_SUPER = 8,     // area average over each destination pixel's footprint
  IPPI_INTER_LANCZOS = 16,  // three lobes
};

// Flags of ippiCopyManaged; they only steer the cache, the copy is the same.
enum : int {
  IPP_TEMPORAL_COPY = 0,
  IPP_NONTEMPORAL_STORE = 1,
  IPP_NONTEMPORAL_LOAD = 2,
};

extern "C" {

DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                      IppiSize roiSize);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                      IppiSize roiSize);
// One-byte pixels into one channel of four-byte pixels: pDst points at that channel's byte of
// the first pixel; the other three bytes stay.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                        IppiSize roiSize);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                         IppiSize roiSize);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                         IppiSize roiSize);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopyManaged_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                             IppiSize roiSize, int flags);
// Colour = round(colour * alpha / 255).
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiAlphaPremul_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
// Every byte of a pixel (the fourth too in C4) is blended with constant alphas alpha1 (for
// pSrc1, "A") and alpha2 ("B"), each 0..255 standing for 0..1; results are rounded to nearest
// and saturated.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiAlphaCompC_8u_C3R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1,
                                                            const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst,
                                                            int dstStep, IppiSize roiSize, IppiAlphaType alphaType);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiAlphaCompC_8u_C4R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1,
                                                            const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst,
                                                            int dstStep, IppiSize roiSize, IppiAlphaType alphaType);
// Mean of the maskSize neighbourhood whose anchor cell lies on the pixel, rounded to nearest
// with halfway cases to even. The neighbourhood reads pixels around the ROI, which the caller
// must provide; all of them are read before any is written.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiFilterBox_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                                            IppiSize maskSize, IppiPoint anchor);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiFilterBox_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                                            IppiSize maskSize, IppiPoint anchor);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiAddC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                          IppiSize roiSize, int scaleFactor);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiAddC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                          IppiSize roiSize, int scaleFactor);
// pSrcDst - value
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiSubC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                          IppiSize roiSize, int scaleFactor);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiSubC_8u_C4IRSfs(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                          IppiSize roiSize, int scaleFactor);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiMulC_8u_C3IRSfs(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                          IppiSize roiSize, int scaleFactor);
// Square-pixel resize: pSrc and pDst point at the images' first pixels, the rectangles are in
// pixels of those images. A destination point x maps to the source point (x - xShift) / xFactor
// (pixel centres at +0.5). Only destination pixels of dstRoi whose centre maps inside srcRoi
// (clipped to the image) are written; the interpolation repeats srcRoi's edge pixels and never
// reads outside it. interpolation is one of IPPI_INTER_*; pBuffer holds at least
// ippiResizeGetBufSize bytes.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiResizeSqrPixel_8u_C1R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                                IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                                                                IppiRect dstRoi, double xFactor, double yFactor,
                                                                double xShift, double yShift, int interpolation,
                                                                Ipp8u* pBuffer);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiResizeSqrPixel_8u_C3R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                                IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                                                                IppiRect dstRoi, double xFactor, double yFactor,
                                                                double xShift, double yShift, int interpolation,
                                                                Ipp8u* pBuffer);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiResizeSqrPixel_8u_C4R(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                                IppiRect srcRoi, Ipp8u* pDst, int dstStep,
                                                                IppiRect dstRoi, double xFactor, double yFactor,
                                                                double xShift, double yShift, int interpolation,
                                                                Ipp8u* pBuffer);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel,
                                                           int interpolation, int* pSize);
// pSrc's srcRoiSize pixels go to the destination at (leftBorderWidth, topBorderHeight); the
// rest of dstRoiSize is filled with value (Const) or with the nearest source pixel (Replicate).
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopyConstBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                                 Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                                 int topBorderHeight, int leftBorderWidth,
                                                                 const Ipp8u value[3]);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopyConstBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                                 Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                                 int topBorderHeight, int leftBorderWidth,
                                                                 const Ipp8u value[4]);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopyReplicateBorder_8u_C3R(const Ipp8u* pSrc, int srcStep,
                                                                     IppiSize srcRoiSize, Ipp8u* pDst, int dstStep,
                                                                     IppiSize dstRoiSize, int topBorderHeight,
                                                                     int leftBorderWidth);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippiCopyReplicateBorder_8u_C4R(const Ipp8u* pSrc, int srcStep,
                                                                     IppiSize srcRoiSize, Ipp8u* pDst, int dstStep,
                                                                     IppiSize dstRoiSize, int topBorderHeight,
                                                                     int leftBorderWidth);

}  // extern "C"

// Every image routine by name, in one list, for tables of slots and look-ups.
#define DSP_IPPV2_IMAGE_ROUTINES(X) \
  X(ippiSet_8u_C3R)                 \
  X(ippiCopy_8u_C3R)                \
  X(ippiCopy_8u_C4R)                \
  X(ippiCopy_8u_C1C4R)              \
  X(ippiCopy_8u_C3AC4R)             \
  X(ippiCopy_8u_AC4C3R)             \
  X(ippiCopyManaged_8u_C1R)         \
  X(ippiAlphaPremul_8u_AC4IR)       \
  X(ippiAlphaCompC_8u_C3R)          \
  X(ippiAlphaCompC_8u_C4R)          \
  X(ippiFilterBox_8u_C3IR)          \
  X(ippiFilterBox_8u_C4IR)          \
  X(ippiAddC_8u_C3IRSfs)            \
  X(ippiAddC_8u_C4IRSfs)            \
  X(ippiSubC_8u_C3IRSfs)            \
  X(ippiSubC_8u_C4IRSfs)            \
  X(ippiMulC_8u_C3IRSfs)            \
  X(ippiResizeSqrPixel_8u_C1R)      \
  X(ippiResizeSqrPixel_8u_C3R)      \
  X(ippiResizeSqrPixel_8u_C4R)      \
  X(ippiResizeGetBufSize)           \
  X(ippiCopyConstBorder_8u_C3R)     \
  X(ippiCopyConstBorder_8u_C4R)     \
  X(ippiCopyReplicateBorder_8u_C3R) \
  X(ippiCopyReplicateBorder_8u_C4R)
