#pragma once
// DC remover (a second-order offset tracker whose estimate is subtracted from the signal)
// and the denormal flush helpers.
#include <cstdint>
#include <cstring>

#include <emmintrin.h>

namespace zelko::dsp {

struct TDCRemover {
  float Coef1;  // how strongly the estimate is pulled toward the input
  float Coef2;  // velocity decay per frame
  double PosL, PosR;
  double VelL, VelR;
};

// 2^-24: below it a value counts as zero for every flush helper.
inline constexpr uint32_t kDenormalThresholdBits = 0x33800000u;
extern const float kDenormalThreshold;

inline void FlushValueInline(float* v) {
  uint32_t bits;
  std::memcpy(&bits, v, 4);
  if ((bits & 0x7FFFFFFFu) < kDenormalThresholdBits) *v = 0.0f;
}

// The DC remover's step, the one kernel of every DC routine and of the filter's loop: for one
// channel in a double, or for left and right at once in the two lanes of an SSE2 register
// (each lane rounds as the scalar code would). Returns the input minus the updated estimate.
template <class T>
struct TDCState {
  T Pos, Vel;
  inline T Step(T x, T coef1, T coef2) {
    const T u = Vel + coef1 * (x - Pos);
    Pos = Pos + u;
    Vel = coef2 * u;
    return x - Pos;
  }
};
using TDCChannel = TDCState<double>;
// Two double lanes (left, right); the plain vector type, since the intrinsics' own carries
// attributes that a template argument drops.
typedef double TDoublePair __attribute__((vector_size(16)));
using TDCPair = TDCState<TDoublePair>;

inline TDCPair LoadDCPair(const TDCRemover& r) { return {_mm_setr_pd(r.PosL, r.PosR), _mm_setr_pd(r.VelL, r.VelR)}; }

// One stereo frame through the pair, floats in and out.
inline __m128 DCStepFrame(TDCPair& dc, __m128 frame, __m128d coef1, __m128d coef2) {
  return _mm_cvtpd_ps(dc.Step(_mm_cvtps_pd(frame), coef1, coef2));
}

// Write-back flush of the DC state: magnitudes at most 2^-24 become 0.
void FlushDCState(TDCRemover* record, const TDCChannel& left, const TDCChannel& right);

// The same for both channels at once, inline so that the block's state stays in registers.
inline void FlushDCState(TDCRemover* record, const TDCPair& both) {
  constexpr double kThreshold = 1.0 / 16777216.0;  // 2^-24
  const __m128d sign = _mm_set1_pd(-0.0), threshold = _mm_set1_pd(kThreshold);
  const __m128d pos = both.Pos, vel = both.Vel;
  const __m128d flushedPos = _mm_andnot_pd(_mm_cmple_pd(_mm_andnot_pd(sign, pos), threshold), pos);
  const __m128d flushedVel = _mm_andnot_pd(_mm_cmple_pd(_mm_andnot_pd(sign, vel), threshold), vel);
  _mm_storel_pd(&record->PosL, flushedPos);
  _mm_storeh_pd(&record->PosR, flushedPos);
  _mm_storel_pd(&record->VelL, flushedVel);
  _mm_storeh_pd(&record->VelR, flushedVel);
}

// The unit's routines (reached through its routine table, filled at start-up).
void DCRemoveStereo(TDCRemover* record, const float* src, float* dst, int count);
void DCRemoveMono(TDCRemover* record, const float* src, float* dst, int count);
void TrackStereo(TDCRemover* record, const float* src, float* dst, float coef, float coefStep, int count);
void DCReset(TDCRemover* record);
void FlushValue(float* value);
void FlushFloats(float* values, int count);
void FlushDoubles(double* values, int count);

struct TDspRoutines {
  void (*DCRemoveStereo)(TDCRemover*, const float*, float*, int);
  void (*DCRemoveMono)(TDCRemover*, const float*, float*, int);
  void (*TrackStereo)(TDCRemover*, const float*, float*, float, float, int);
  void (*DCReset)(TDCRemover*);
  void (*FlushValue)(float*);
  void (*FlushFloats)(float*, int);
  void (*FlushDoubles)(double*, int);
};
const TDspRoutines& DspRoutines();

}  // namespace zelko::dsp
