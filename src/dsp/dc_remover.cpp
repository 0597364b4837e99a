/*
 * Runs blocks of samples through the DC tracker and clears values too small to matter. The block
 * routines copy the record's state into locals, step it once per frame and write it back through a
 * flush, so the next block continues where this one ended. DCReset starts the estimate from zero
 * again.
 */
#include "dsp/dc_remover.h"

#include <cmath>

namespace zelko::dsp {

// The bit pattern is copied into a float, not converted: its exponent field is 103, so the value
// is 2^(103-127) = 2^-24.
const float kDenormalThreshold = [] {
  float f;
  std::memcpy(&f, &kDenormalThresholdBits, 4);
  return f;
}();

namespace {

inline double FlushAtMost(double v) { return std::fabs(v) <= static_cast<double>(kDenormalThreshold) ? 0.0 : v; }

}  // namespace

void FlushDCState(TDCRemover* r, const TDCChannel& left, const TDCChannel& right) {
  r->PosL = FlushAtMost(left.Pos);
  r->VelL = FlushAtMost(left.Vel);
  r->PosR = FlushAtMost(right.Pos);
  r->VelR = FlushAtMost(right.Vel);
}

namespace {
inline __m128 LoadStereo(const float* p) {
  return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)));
}
inline void StoreStereo(float* p, __m128 v) { _mm_storel_epi64(reinterpret_cast<__m128i_u*>(p), _mm_castps_si128(v)); }
}  // namespace

void DCRemoveStereo(TDCRemover* r, const float* src, float* dst, int count) {
  const __m128d c1 = _mm_set1_pd(r->Coef1), c2 = _mm_set1_pd(r->Coef2);
  TDCPair dc = LoadDCPair(*r);
  // The frame is read before it is written: src may equal dst.
  for (int i = 0; i < count; ++i) StoreStereo(dst + 2 * i, DCStepFrame(dc, LoadStereo(src + 2 * i), c1, c2));
  FlushDCState(r, dc);
}

void DCRemoveMono(TDCRemover* r, const float* src, float* dst, int count) {
  const double c1 = r->Coef1, c2 = r->Coef2;
  TDCChannel left{r->PosL, r->VelL};
  for (int i = 0; i < count; ++i) dst[i] = static_cast<float>(left.Step(src[i], c1, c2));
  r->PosL = FlushAtMost(left.Pos);
  r->VelL = FlushAtMost(left.Vel);
}

// Writes the estimate itself, not the input minus it, and takes the pull from a ramp in place of
// Coef1: coef 0.5 with coefStep 0.25 gives 0.5, 0.75, 1.0 for three frames.
void TrackStereo(TDCRemover* r, const float* src, float* dst, float coef, float coefStep, int count) {
  const __m128d c2 = _mm_set1_pd(r->Coef2);
  TDCPair dc = LoadDCPair(*r);
  double c = coef;
  for (int i = 0; i < count; ++i) {
    dc.Step(_mm_cvtps_pd(LoadStereo(src + 2 * i)), _mm_set1_pd(c), c2);
    StoreStereo(dst + 2 * i, _mm_cvtpd_ps(dc.Pos));
    c += coefStep;
  }
  FlushDCState(r, dc);
}

void DCReset(TDCRemover* r) { r->PosL = r->PosR = r->VelL = r->VelR = 0.0; }

void FlushValue(float* value) { FlushValueInline(value); }

void FlushFloats(float* values, int count) {
  // The sign bit shifted out; the pattern compared with twice the threshold's.
  for (int i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    // Both signs pass one unsigned compare, and -0.0 becomes +0.0. A magnitude of exactly 2^-24
    // stays here, while FlushAtMost clears it; infinities and NaNs compare high and stay.
    if ((bits << 1) < (kDenormalThresholdBits << 1)) values[i] = 0.0f;
  }
}

void FlushDoubles(double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (std::fabs(values[i]) < static_cast<double>(kDenormalThreshold)) values[i] = 0.0;
}

const TDspRoutines& DspRoutines() {
  static const TDspRoutines table = {DCRemoveStereo, DCRemoveMono, TrackStereo, DCReset,
                                     FlushValue,     FlushFloats,  FlushDoubles};
  return table;
}

}  // namespace zelko::dsp
