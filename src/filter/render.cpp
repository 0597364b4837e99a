// The audio loop: coefficient ramps, one or two filter stages, denormal clean-up and the
// DC remover, all in one pass over the block. Runs on the host's audio thread: no
// allocation, no lock, no wait.
#include <cmath>
#include <cstring>

#include "filter/test_plug.h"

namespace zelko {
namespace {

// 0x33800001: one step above 2^-24. A coefficient falling below it lands on exactly 0.
const float kRampFloor = [] {
  const uint32_t bits = 0x33800001u;
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}();

struct TRamp {
  float Start, Inc;
};

// Advances current toward target over count frames.
inline TRamp RampStep(float& current, float target, int count) {
  TRamp r{current, 0.0f};
  if (current == target) return r;
  if (count >= 128) {
    r.Inc = (target - current) / static_cast<float>(count);
    current = target;
  } else {
    r.Inc = (target - current) * (1.0f / 128.0f);
    current = current + static_cast<float>(count) * r.Inc;
    if (current < kRampFloor) {
      current = 0.0f;
      r.Inc = -r.Start / 128.0f;
    }
  }
  return r;
}

// One state-variable stage for one channel; returns the mixed output.
struct TStage {
  float Low, Band, High;
  inline float Step(float x, float f, float q, float gl, float gb, float gh) {
    Low = Low + f * Band;
    High = x - Low - q * Band;
    Band = Band + f * High;
    return Low * gl + Band * gb + High * gh;
  }
};

struct TKernelState {
  TStage S1L, S1R, S2L, S2R;
  dsp::TDCChannel DcL, DcR;
};

// Every variant of the loop comes from here: ramped or not, one or two stages, DC removal.
template <bool kRamped, bool kTwoStages, bool kCenter>
void RunBlock(const float* src, float* dst, int n, const TRamp (&ramp)[5], TKernelState& s, double dc1,
              double dc2) {
  float f = ramp[0].Start, q = ramp[1].Start, gl = ramp[2].Start, gb = ramp[3].Start, gh = ramp[4].Start;
  for (int i = 0; i < n; ++i) {
    if constexpr (kRamped) {
      f += ramp[0].Inc;
      q += ramp[1].Inc;
      gl += ramp[2].Inc;
      gb += ramp[3].Inc;
      gh += ramp[4].Inc;
    }
    // Both inputs are read before anything is written: src may equal dst.
    const float xl = src[2 * i], xr = src[2 * i + 1];
    float yl = s.S1L.Step(xl, f, q, gl, gb, gh);
    if constexpr (kTwoStages) yl = s.S2L.Step(yl, f, 1.0f, gl, gb, gh);
    float yr = s.S1R.Step(xr, f, q, gl, gb, gh);
    if constexpr (kTwoStages) yr = s.S2R.Step(yr, f, 1.0f, gl, gb, gh);
    if constexpr (kCenter) {
      yl = static_cast<float>(s.DcL.Step(yl, dc1, dc2));
      yr = static_cast<float>(s.DcR.Step(yr, dc1, dc2));
    }
    dst[2 * i] = yl;
    dst[2 * i + 1] = yr;
  }
}

using TBlockFn = void (*)(const float*, float*, int, const TRamp (&)[5], TKernelState&, double, double);

// Indexed by ramped * 4 + two stages * 2 + center.
const TBlockFn kVariants[8] = {
    RunBlock<false, false, false>, RunBlock<false, false, true>, RunBlock<false, true, false>,
    RunBlock<false, true, true>,   RunBlock<true, false, false>, RunBlock<true, false, true>,
    RunBlock<true, true, false>,   RunBlock<true, true, true>,
};

}  // namespace

void TTestPlug::BeginBlock() {
  const uint32_t clears = StateClearRequests.load(std::memory_order_acquire);
  if (clears != StateClearsDone) {
    StateClearsDone = clears;
    std::memset(FilterState, 0, sizeof FilterState);
  }
  const uint32_t rates = RateRequests.load(std::memory_order_acquire);
  if (rates != RateRequestsDone) {
    RateRequestsDone = rates;
    DCRemover.Coef1 = PendingCoef1.load(std::memory_order_relaxed);
    DCRemover.Coef2 = PendingCoef2.load(std::memory_order_relaxed);
    dsp::DspRoutines().DCReset(&DCRemover);
  }
}

void TTestPlug::RenderEffect(const float* src, float* dst, int32_t length) {
  if (length <= 0) return;
  BeginBlock();
  const bool twoStages = X2.load(std::memory_order_relaxed);
  const bool center = Center.load(std::memory_order_relaxed);

  TRamp ramp[5];
  bool ramped = false;
  for (int k = 0; k < 5; ++k) {
    ramp[k] = RampStep(Currents[k], Targets[k].load(std::memory_order_relaxed), length);
    ramped |= ramp[k].Inc != 0.0f;
  }

  float* st = FilterState;
  TKernelState s{{st[0], st[4], st[8]},   {st[1], st[5], st[9]},  {st[2], st[6], st[10]},
                 {st[3], st[7], st[11]},  {DCRemover.PosL, DCRemover.VelL}, {DCRemover.PosR, DCRemover.VelR}};
  kVariants[ramped * 4 + twoStages * 2 + center](src, dst, length, ramp, s, DCRemover.Coef1, DCRemover.Coef2);

  const float out[12] = {s.S1L.Low,  s.S1R.Low,  s.S2L.Low,  s.S2R.Low,  s.S1L.Band, s.S1R.Band,
                         s.S2L.Band, s.S2R.Band, s.S1L.High, s.S1R.High, s.S2L.High, s.S2R.High};
  std::memcpy(st, out, sizeof out);
  // Denormals out of what the next block integrates: with one stage, the low outputs and
  // the first stage's band outputs.
  const int flushCount = twoStages ? 12 : 6;
  for (int i = 0; i < flushCount; ++i) dsp::FlushValueInline(&st[i]);
  // Non-finite input poisons the integrators for good; start the next block from silence.
  bool finite = true;
  for (float v : FilterState) finite &= std::isfinite(v);
  if (!finite) std::memset(st, 0, sizeof FilterState);

  if (center) {
    dsp::FlushDCState(&DCRemover, s.DcL, s.DcR);
    if (!std::isfinite(DCRemover.PosL + DCRemover.VelL + DCRemover.PosR + DCRemover.VelR))
      dsp::DspRoutines().DCReset(&DCRemover);
  }
}

}  // namespace zelko
