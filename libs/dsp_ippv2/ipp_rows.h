#pragma once
// Row routines of the signal-processing companion library, with Intel IPP names, argument
// orders and results. The library exports them by these plain names with the standard call
// convention; the plug-in never links them, it looks them up at run time (dsp/ipp_loader.h)
// and only uses the declarations for the slot types.
//
// Every routine checks its pointers first (ippStsNullPtrErr), then the length (len < 1 gives
// ippStsSizeErr); on an error nothing is written. Non-"_I" forms may be given pSrc == pDst.
//
// The vector renderer factory exported as "A" has its own contract in renderer_abi.h; the image
// routines (ippi...) are declared in ipp_images.h.
#include <cstdint>

#include "base/abi.h"

#if defined(DSP_IPPV2_BUILD)
#define DSP_IPPV2_API ZELKO_EXPORT
#else
#define DSP_IPPV2_API
#endif

typedef int IppStatus;
typedef unsigned char Ipp8u;
typedef int32_t Ipp32s;
typedef uint32_t Ipp32u;
typedef float Ipp32f;
typedef double Ipp64f;

enum : IppStatus {
  ippStsRoundModeNotSupportedErr = -213,
  ippStsNullPtrErr = -8,
  ippStsSizeErr = -6,
  ippStsNoErr = 0,
};

enum IppRoundMode : int {
  ippRndZero = 0,       // toward zero
  ippRndNear = 1,       // to nearest, halfway cases to even
  ippRndFinancial = 2,  // to nearest, halfway cases away from zero
};

extern "C" {

// Copy with overlapping source and destination allowed.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsMove_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsZero_8u(Ipp8u* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsCopy_32s(const Ipp32s* pSrc, Ipp32s* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSet_32s(Ipp32s val, Ipp32s* pDst, int len);
// pDst = round(pSrc * 2^-scaleFactor), saturated to the 32-bit range; NaN gives 0.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsConvert_32f32s_Sfs(const Ipp32f* pSrc, Ipp32s* pDst, int len,
                                                             IppRoundMode rndMode, int scaleFactor);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsAddC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsAddC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
// pSrcDst = pSrcDst - pSrc
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSub_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
// pDst = val - pSrc
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSubCRev_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSubCRev_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsMul_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst,
                                                  int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsMul_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsMulC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsMulC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
// e^x and atan(x) from our own formulas, so every build gives the same bits; within one
// float step of the exact value.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsExp_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSqr_32f_I(Ipp32f* pSrcDst, int len);
// Correctly rounded square roots; negative inputs give NaN.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSqrt_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsSqrt_32f_A21(const Ipp32f* pSrc, Ipp32f* pDst, int len);
// pDst[n] = offset + slope * n, computed in double.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsVectorSlope_32f(Ipp32f* pDst, int len, Ipp64f offset, Ipp64f slope);
// Values below (above) level become level; NaN stays.
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsThreshold_LT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsThreshold_GT_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len,
                                                           Ipp32f level);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsThreshold_GT_32f_I(Ipp32f* pSrcDst, int len, Ipp32f level);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsThreshold_GT_32s_I(Ipp32s* pSrcDst, int len, Ipp32s level);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsAtan_32f_A11(const Ipp32f* pSrc, Ipp32f* pDst, int len);
DSP_IPPV2_API IppStatus ZELKO_STDCALL ippsOrC_32u_I(Ipp32u val, Ipp32u* pSrcDst, int len);

}  // extern "C"

// Every row routine by name, in one list, for tables of slots and look-ups.
#define DSP_IPPV2_ROW_ROUTINES(X)                                                                       \
  X(ippsMove_8u)                                                                                        \
  X(ippsZero_8u)                                                                                        \
  X(ippsCopy_32f)                                                                                       \
  X(ippsCopy_32s)                                                                                       \
  X(ippsSet_32s)                                                                                        \
  X(ippsConvert_32f32s_Sfs)                                                                             \
  X(ippsAddC_32f)                                                                                       \
  X(ippsAddC_32f_I)                                                                                     \
  X(ippsSub_32f_I)                                                                                      \
  X(ippsSubCRev_32f)                                                                                    \
  X(ippsSubCRev_32f_I)                                                                                  \
  X(ippsMul_32f)                                                                                        \
  X(ippsMul_32f_I)                                                                                      \
  X(ippsMulC_32f)                                                                                       \
  X(ippsMulC_32f_I)                                                                                     \
  X(ippsExp_32f_A11)                                                                                    \
  X(ippsSqr_32f)                                                                                        \
  X(ippsSqr_32f_I)                                                                                      \
  X(ippsSqrt_32f_A11)                                                                                   \
  X(ippsSqrt_32f_A21)                                                                                   \
  X(ippsVectorSlope_32f)                                                                                \
  X(ippsThreshold_LT_32f_I)                                                                             \
  X(ippsThreshold_GT_32f)                                                                               \
  X(ippsThreshold_GT_32f_I)                                                                             \
  X(ippsThreshold_GT_32s_I)                                                                             \
  X(ippsAtan_32f_A11)                                                                                   \
  X(ippsOrC_32u_I)
