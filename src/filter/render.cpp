// The audio loop: coefficient ramps, one or two filter stages, denormal clean-up and the
// DC remover, all in one pass over the block. Runs on the host's audio thread: no
// allocation, no lock, no wait. It runs under flush-to-zero and takes non-finite samples,
// in or out, as silence, so neither a subnormal nor a non-finite sample leaves it.
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "dsp/flush_to_zero.h"
#include "filter/filter_plugin.h"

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

// Left and right run side by side in the two low lanes of one SSE register: both channels
// take the same operations in the same order, so each lane rounds exactly as scalar code
// would, with half the instructions and registers (the Win32 build has only eight).
using TVec = __m128;    // lanes: left, right, unused, unused
using TVecD = __m128d;  // lanes: left, right

inline TVec Splat(float v) { return _mm_set1_ps(v); }
inline TVec LoadFrame(const float* p) {
  return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)));
}
inline void StoreFrame(float* p, TVec v) { _mm_storel_epi64(reinterpret_cast<__m128i_u*>(p), _mm_castps_si128(v)); }

// Non-zero when a sample of the frame is infinite or NaN: its exponent is all ones, so one
// more exponent step carries into bit 31. Integer work, beside the float pipes that the
// filter's chain keeps busy. The output frame is tested as one word taken from its register.
inline uint64_t NonFinite(const float* frame) {
  uint64_t bits;
  std::memcpy(&bits, frame, 8);
  return ((bits & 0x7F8000007F800000ull) + 0x0080000000800000ull) & 0x8000000080000000ull;
}
// The input frame sample by sample: two loads of their own, so the compiler does not load the
// frame into an integer register and move it over, which measurably slows the loop.
inline uint32_t NonFiniteInput(const float* frame) {
  uint32_t left, right;
  std::memcpy(&left, frame, 4);
  std::memcpy(&right, frame + 1, 4);
  return (((left & 0x7F800000u) + 0x00800000u) | ((right & 0x7F800000u) + 0x00800000u)) & 0x80000000u;
}
// Infinite and NaN lanes to +0: v - v is 0 for finite v only.
inline TVec FiniteOrZero(TVec v) { return _mm_and_ps(v, _mm_cmpeq_ps(v - v, _mm_setzero_ps())); }

// One state-variable stage: the step, then its outputs mixed by the three gains.
struct TStage {
  TVec Low, Band, High;
  inline void Step(TVec x, TVec f, TVec q) {
    Low = Low + f * Band;
    High = x - Low - q * Band;
    Band = Band + f * High;
  }
  inline TVec Mix(TVec gl, TVec gb, TVec gh) const { return Low * gl + Band * gb + High * gh; }
};

// FlushValue's rule on both lanes: a magnitude below 2^-24 becomes +0.
inline TVec FlushTiny(TVec v) {
  const __m128i bits = _mm_castps_si128(v);
  const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(0x7FFFFFFF));
  const __m128i tiny = _mm_cmplt_epi32(magnitude, _mm_set1_epi32(static_cast<int>(dsp::kDenormalThresholdBits)));
  return _mm_castsi128_ps(_mm_andnot_si128(tiny, bits));
}

// The filter state in the order FilterState keeps it: each pair (left, right) is one 8-byte
// load and store, straight between the block's registers and the plug-in's array.
struct TKernelState {
  TStage S1, S2;
  static TKernelState Load(const float* st) {
    return {{LoadFrame(st + 0), LoadFrame(st + 4), LoadFrame(st + 8)},
            {LoadFrame(st + 2), LoadFrame(st + 6), LoadFrame(st + 10)}};
  }
  // Denormals out of what the next block integrates (with one stage, the low outputs and the
  // first stage's band outputs); overflow poisons the integrators for good, so a non-finite
  // value starts the next block from silence.
  template <bool kTwoStages>
  void Store(float* st) const {
    const TVec low1 = FlushTiny(S1.Low), low2 = FlushTiny(S2.Low), band1 = FlushTiny(S1.Band);
    const TVec band2 = kTwoStages ? FlushTiny(S2.Band) : S2.Band;
    const TVec high1 = kTwoStages ? FlushTiny(S1.High) : S1.High;
    const TVec high2 = kTwoStages ? FlushTiny(S2.High) : S2.High;
    // v - v is 0 for finite v and NaN otherwise; the sum is NaN when any lane is not finite.
    const TVec poison =
        ((low1 - low1) + (low2 - low2)) + ((band1 - band1) + (band2 - band2)) + ((high1 - high1) + (high2 - high2));
    const TVec both = poison + _mm_shuffle_ps(poison, poison, _MM_SHUFFLE(2, 3, 0, 1));  // left + right
    const TVec keep = _mm_cmpord_ps(both, both);
    StoreFrame(st + 0, _mm_and_ps(low1, keep));
    StoreFrame(st + 2, _mm_and_ps(low2, keep));
    StoreFrame(st + 4, _mm_and_ps(band1, keep));
    StoreFrame(st + 6, _mm_and_ps(band2, keep));
    StoreFrame(st + 8, _mm_and_ps(high1, keep));
    StoreFrame(st + 10, _mm_and_ps(high2, keep));
  }
};

struct TBlockArgs {
  const float* Src;
  float* Dst;
  int Frames;
  TRamp Ramp[5];
};

// A frame's first stage after its step, with the coefficients it ran with: what the rest of
// the frame needs.
struct TFirstStageFrame {
  TStage S1;
  TVec F, Gl, Gb, Gh;
};

// Every variant of the loop comes from here: ramped or not, one or two stages, DC removal.
// The first stage's chain (low, high, band) is the loop's bound; the rest of a frame (the mix,
// the second stage, the DC remover) runs after the next frame's first-stage step: younger in
// the processor's queue than the chain's next operations, it no longer takes their turn at the
// multipliers (issued oldest first), which cost about 6 % per frame.
template <bool kRamped, bool kTwoStages, bool kCenter>
void RunBlock(const TBlockArgs& args, float* filterState, dsp::TDCRemover& dcRecord) {
  const float* src = args.Src;
  float* dst = args.Dst;
  const int n = args.Frames;
  const TRamp(&ramp)[5] = args.Ramp;
  // Locals, not the plug-in's arrays: stores to dst may alias them as far as the compiler
  // knows, and reloading the state every frame would lengthen the dependency chain.
  TKernelState s = TKernelState::Load(filterState);
  dsp::TDCPair dc{};
  if constexpr (kCenter) dc = dsp::LoadDCPair(dcRecord);
  TVec f = Splat(ramp[0].Start), q = Splat(ramp[1].Start), gl = Splat(ramp[2].Start), gb = Splat(ramp[3].Start),
       gh = Splat(ramp[4].Start);
  const TVec df = Splat(ramp[0].Inc), dq = Splat(ramp[1].Inc), dgl = Splat(ramp[2].Inc), dgb = Splat(ramp[3].Inc),
             dgh = Splat(ramp[4].Inc);
  const TVec one = Splat(1.0f);
  const TVecD c1 = _mm_set1_pd(dcRecord.Coef1), c2 = _mm_set1_pd(dcRecord.Coef2);

  // Frame i's first stage; frame i is read here, before the frame before it is written, so
  // src may equal dst.
  auto firstStage = [&](int i) -> TFirstStageFrame {
    if constexpr (kRamped) {
      f = f + df;
      q = q + dq;
      gl = gl + dgl;
      gb = gb + dgb;
      gh = gh + dgh;
    }
    TVec x = LoadFrame(src + 2 * i);
    if (NonFiniteInput(src + 2 * i)) [[unlikely]]
      x = FiniteOrZero(x);  // silence in place of the bad sample
    s.S1.Step(x, f, q);
    return {s.S1, f, gl, gb, gh};
  };
  // The rest of frame i, written to dst.
  auto rest = [&](int i, const TFirstStageFrame& frame) {
    TVec y = frame.S1.Mix(frame.Gl, frame.Gb, frame.Gh);
    if constexpr (kTwoStages) {
      s.S2.Step(y, frame.F, one);  // damping 1, not Q
      y = s.S2.Mix(frame.Gl, frame.Gb, frame.Gh);
    }
    if constexpr (kCenter) y = dsp::DCStepFrame(dc, y, c1, c2);
    StoreFrame(dst + 2 * i, y);
    // Finite input can still overflow the filter; its state is reset after the block.
    if (NonFinite(dst + 2 * i)) [[unlikely]]
      StoreFrame(dst + 2 * i, FiniteOrZero(y));
  };
  TFirstStageFrame previous = firstStage(0);
  for (int i = 1; i < n; ++i) {
    const TFirstStageFrame current = firstStage(i);
    rest(i - 1, previous);
    previous = current;
  }
  rest(n - 1, previous);

  s.Store<kTwoStages>(filterState);
  if constexpr (kCenter) {
    dsp::FlushDCState(&dcRecord, dc);
    if (!std::isfinite(dcRecord.PosL + dcRecord.VelL + dcRecord.PosR + dcRecord.VelR))
      dsp::DspRoutines().DCReset(&dcRecord);
  }
}

using TBlockFn = void (*)(const TBlockArgs&, float*, dsp::TDCRemover&);

// Indexed by ramped * 4 + two stages * 2 + center.
const TBlockFn kVariants[8] = {
    RunBlock<false, false, false>, RunBlock<false, false, true>, RunBlock<false, true, false>,
    RunBlock<false, true, true>,   RunBlock<true, false, false>, RunBlock<true, false, true>,
    RunBlock<true, true, false>,   RunBlock<true, true, true>,
};

}  // namespace

bool TTestPlug::BeginBlock() {
  const uint32_t x2 = X2Word.load(std::memory_order_acquire);
  const uint32_t clears = x2 >> 1;
  if (clears != StateClearsDone) [[unlikely]] {
    StateClearsDone = clears;
    std::memset(FilterState, 0, sizeof FilterState);
  }
  const uint32_t rates = RateRequests.load(std::memory_order_acquire);
  if (rates != RateRequestsDone) [[unlikely]] {
    RateRequestsDone = rates;
    DCRemover.Coef1 = PendingCoef1.load(std::memory_order_relaxed);
    DCRemover.Coef2 = PendingCoef2.load(std::memory_order_relaxed);
    dsp::DspRoutines().DCReset(&DCRemover);
  }
  return x2 & 1;
}

void TTestPlug::RenderEffect(const float* src, float* dst, int32_t length) {
  if (length <= 0) return;
  const dsp::TFlushToZeroScope flushToZero;
  const bool twoStages = BeginBlock();
  ControlsRead();
  const bool center = Center.load(std::memory_order_relaxed);

  TBlockArgs args{src, dst, length, {}};
  bool ramped = false;
  for (int k = 0; k < 5; ++k) {
    args.Ramp[k] = RampStep(Currents[k], Targets[k].load(std::memory_order_relaxed), length);
    ramped |= args.Ramp[k].Inc != 0.0f;
  }
  kVariants[ramped * 4 + twoStages * 2 + center](args, FilterState, DCRemover);
}

}  // namespace zelko
