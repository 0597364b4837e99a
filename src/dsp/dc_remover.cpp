/*
 * Removes a tracked offset from mono or interleaved stereo samples and turns tiny values into
 * zero. The block routines copy the record's state into local channels, step them frame by frame
 * and write them back flushed, so consecutive blocks continue one estimate. Callers can reach the
 * routines through one shared table.
 */
#include "dsp/dc_remover.h"

#include <cmath>

namespace zelko::dsp {

const float kDenormalThreshold = [] {
  float f;
  std::memcpy(&f, &kDenormalThresholdBits, 4);
  return f;
}();

namespace {

// The threshold itself becomes zero here, whereas the public flush helpers keep a value of exactly
// 2^-24. NaN fails the comparison and passes through.
inline double FlushAtMost(double v) { return std::fabs(v) <= static_cast<double>(kDenormalThreshold) ? 0.0 : v; }

}  // namespace

void FlushDCState(TDCRemover* r, const TDCChannel& left, const TDCChannel& right) {
  r->PosL = FlushAtMost(left.Pos);
  r->VelL = FlushAtMost(left.Vel);
  r->PosR = FlushAtMost(right.Pos);
  r->VelR = FlushAtMost(right.Vel);
}

void DCRemoveStereo(TDCRemover* r, const float* src, float* dst, int count) {
  const double c1 = r->Coef1, c2 = r->Coef2;
  TDCChannel left{r->PosL, r->VelL}, right{r->PosR, r->VelR};
  for (int i = 0; i < count; ++i) {
    // Both samples are read before either is written: src may equal dst.
    const double xl = src[2 * i], xr = src[2 * i + 1];
    dst[2 * i] = static_cast<float>(left.Step(xl, c1, c2));
    dst[2 * i + 1] = static_cast<float>(right.Step(xr, c1, c2));
  }
  FlushDCState(r, left, right);
}

// Uses the left state only; the right one stays as it was.
void DCRemoveMono(TDCRemover* r, const float* src, float* dst, int count) {
  const double c1 = r->Coef1, c2 = r->Coef2;
  TDCChannel left{r->PosL, r->VelL};
  for (int i = 0; i < count; ++i) dst[i] = static_cast<float>(left.Step(src[i], c1, c2));
  r->PosL = FlushAtMost(left.Pos);
  r->VelL = FlushAtMost(left.Vel);
}

// Outputs the estimate itself, not the input minus it, and ignores Coef1. The ramp is not stored:
// coef 0.10 with coefStep 0.01 gives 0.10, 0.11, 0.12, and the caller supplies the next block's
// start.
void TrackStereo(TDCRemover* r, const float* src, float* dst, float coef, float coefStep, int count) {
  const double c2 = r->Coef2;
  TDCChannel left{r->PosL, r->VelL}, right{r->PosR, r->VelR};
  double c = coef;
  for (int i = 0; i < count; ++i) {
    const double xl = src[2 * i], xr = src[2 * i + 1];
    left.Step(xl, c, c2);
    right.Step(xr, c, c2);
    dst[2 * i] = static_cast<float>(left.Pos);
    dst[2 * i + 1] = static_cast<float>(right.Pos);
    c += coefStep;
  }
  FlushDCState(r, left, right);
}

void DCReset(TDCRemover* r) { r->PosL = r->PosR = r->VelL = r->VelR = 0.0; }

void FlushValue(float* value) { FlushValueInline(value); }

void FlushFloats(float* values, int count) {
  // The sign bit shifted out; the pattern compared with twice the threshold's.
  for (int i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &values[i], 4);
    if ((bits << 1) < (kDenormalThresholdBits << 1)) values[i] = 0.0f;
  }
}

void FlushDoubles(double* values, int count) {
  for (int i = 0; i < count; ++i)
    if (std::fabs(values[i]) < static_cast<double>(kDenormalThreshold)) values[i] = 0.0;
}

const TDspRoutines& DspRoutines() {
  // Filled by position, so the entries must follow the field order of TDspRoutines. The first two
  // share a type, and swapping them would still compile.
  static const TDspRoutines table = {DCRemoveStereo, DCRemoveMono, TrackStereo, DCReset,
                                     FlushValue,     FlushFloats,  FlushDoubles};
  return table;
}

}  // namespace zelko::dsp
