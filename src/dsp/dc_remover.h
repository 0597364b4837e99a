#pragma once
// DC remover (a second-order offset tracker whose estimate is subtracted from the signal)
// and the denormal flush helpers.
#include <cstdint>
#include <cstring>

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

// One channel's step: returns the input minus the updated estimate.
struct TDCChannel {
  double Pos, Vel;
  inline double Step(double x, double coef1, double coef2) {
    const double u = Vel + coef1 * (x - Pos);
    Pos += u;
    Vel = coef2 * u;
    return x - Pos;
  }
};

// Write-back flush of the DC state: magnitudes at most 2^-24 become 0.
void FlushDCState(TDCRemover* record, const TDCChannel& left, const TDCChannel& right);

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
