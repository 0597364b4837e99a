// The audio loop: coefficient ramps, one or two filter stages, denormal clean-up and the
// DC remover, all in one pass over the block. Runs on the host's audio thread: no
// allocation, no lock, no wait. It runs under flush-to-zero and takes non-finite samples,
// in or out, as silence, so neither a subnormal nor a non-finite sample leaves it.
#include <cmath>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>

#include "dsp/flush_to_zero.h"
#include "filter/effect/filter_effect.h"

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
  // An approach in short blocks ends on steps too small to move the coefficient: the frames'
  // additions would leave it at Start, so the block need not take the ramped loop for it.
  if (r.Start + r.Inc == r.Start) r.Inc = 0.0f;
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
inline uint64_t NonFiniteBits(uint64_t bits) {
  return ((bits & 0x7F8000007F800000ull) + 0x0080000000800000ull) & 0x8000000080000000ull;
}
inline uint64_t NonFinite(const float* frame) {
  uint64_t bits;
  std::memcpy(&bits, frame, 8);
  return NonFiniteBits(bits);
}
// A frame's two samples as one word, left in the low half.
inline uint64_t FrameBits(TVec v) {
  uint64_t bits;
  _mm_storel_epi64(reinterpret_cast<__m128i_u*>(&bits), _mm_castps_si128(v));
  return bits;
}
// The input frame sample by sample: two loads of their own, so the compiler does not load the
// frame into an integer register and move it over, which measurably slows the loop.
inline uint32_t NonFinitePair(const float* l, const float* r) {
  uint32_t left, right;
  std::memcpy(&left, l, 4);
  std::memcpy(&right, r, 4);
  return (((left & 0x7F800000u) + 0x00800000u) | ((right & 0x7F800000u) + 0x00800000u)) & 0x80000000u;
}
inline uint32_t NonFiniteInput(const float* frame) { return NonFinitePair(frame, frame + 1); }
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
  int Frames;
  TRamp Ramp[5];
};

// Where a block's frames come from and go to. Both kinds load a frame into the same lanes
// (left, right, 0, 0), so the filter's arithmetic is one and the samples are the same.
// Interleaved stereo: the binary interface's frames.
struct TInterleaved {
  const float* Src;
  float* Dst;
  TVec Load(int i) const { return LoadFrame(Src + 2 * i); }
  uint32_t NonFiniteIn(int i, TVec) const { return NonFiniteInput(Src + 2 * i); }
  void Store(int i, TVec v) const { StoreFrame(Dst + 2 * i, v); }
  uint64_t NonFiniteOut(int i, TVec) const { return NonFinite(Dst + 2 * i); }
};
// A buffer per channel, as LV2 hosts connect them: no conversion pass before or after.
struct TPlanar {
  const float* SrcL;
  const float* SrcR;
  float* DstL;
  float* DstR;
  TVec Load(int i) const { return _mm_unpacklo_ps(_mm_load_ss(SrcL + i), _mm_load_ss(SrcR + i)); }
  // Tested as the frame the two loads made: one word from the register.
  uint64_t NonFiniteIn(int, TVec v) const { return NonFiniteBits(FrameBits(v)); }
  // Through an integer register: the word the output test takes anyway, its halves stored
  // with integer moves instead of a shuffle, which would compete with the loop's own.
  void Store(int i, TVec v) const {
    const uint64_t bits = FrameBits(v);
    const uint32_t left = static_cast<uint32_t>(bits), right = static_cast<uint32_t>(bits >> 32);
    std::memcpy(DstL + i, &left, 4);
    std::memcpy(DstR + i, &right, 4);
  }
  uint64_t NonFiniteOut(int, TVec v) const { return NonFiniteBits(FrameBits(v)); }
};

// How the loop takes its frames' kind: two pointers in registers; four by reference, since a
// copy of them on the stack is written in halves and read back whole, a stall on every call.
template <class TIO>
using TIOArg = std::conditional_t<sizeof(TIO) <= 16, const TIO, const TIO&>;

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
template <class TIO, bool kRamped, bool kTwoStages, bool kCenter>
void RunBlock(TIOArg<TIO> io, const TBlockArgs& args, float* filterState, dsp::TDCRemover& dcRecord) {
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
  // an output buffer may be the input buffer of the same channel (or of the other).
  auto firstStage = [&](int i) -> TFirstStageFrame {
    if constexpr (kRamped) {
      f = f + df;
      q = q + dq;
      gl = gl + dgl;
      gb = gb + dgb;
      gh = gh + dgh;
    }
    TVec x = io.Load(i);
    if (io.NonFiniteIn(i, x)) [[unlikely]]
      x = FiniteOrZero(x);  // silence in place of the bad sample
    s.S1.Step(x, f, q);
    return {s.S1, f, gl, gb, gh};
  };
  // The rest of frame i, written out.
  auto rest = [&](int i, const TFirstStageFrame& frame) {
    TVec y = frame.S1.Mix(frame.Gl, frame.Gb, frame.Gh);
    if constexpr (kTwoStages) {
      s.S2.Step(y, frame.F, one);  // damping 1, not Q
      y = s.S2.Mix(frame.Gl, frame.Gb, frame.Gh);
    }
    if constexpr (kCenter) y = dsp::DCStepFrame(dc, y, c1, c2);
    io.Store(i, y);
    // Finite input can still overflow the filter; its state is reset after the block.
    if (io.NonFiniteOut(i, y)) [[unlikely]]
      io.Store(i, FiniteOrZero(y));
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

template <class TIO>
using TBlockFn = void (*)(TIOArg<TIO>, const TBlockArgs&, float*, dsp::TDCRemover&);

// Indexed by ramped * 4 + two stages * 2 + center.
template <class TIO>
constexpr TBlockFn<TIO> kVariants[8] = {
    RunBlock<TIO, false, false, false>, RunBlock<TIO, false, false, true>, RunBlock<TIO, false, true, false>,
    RunBlock<TIO, false, true, true>,   RunBlock<TIO, true, false, false>, RunBlock<TIO, true, false, true>,
    RunBlock<TIO, true, true, false>,   RunBlock<TIO, true, true, true>,
};

}  // namespace

bool TFilterEffect::BeginBlock() {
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

template <class TIO>
void TFilterEffect::RenderFrames(TIO io, int32_t length) {
  const dsp::TFlushToZeroScope flushToZero;
  const bool twoStages = BeginBlock();
  ControlsRead();
  const bool center = Center.load(std::memory_order_relaxed);

  TBlockArgs args{length, {}};
  bool ramped = false;
  for (int k = 0; k < 5; ++k) {
    args.Ramp[k] = RampStep(Currents[k], Targets[k].load(std::memory_order_relaxed), length);
    ramped |= args.Ramp[k].Inc != 0.0f;
  }
  kVariants<TIO>[ramped * 4 + twoStages * 2 + center](io, args, FilterState, DCRemover);
}

void TFilterEffect::Render(const float* src, float* dst, int32_t length) {
  if (length <= 0) return;
  RenderFrames(TInterleaved{src, dst}, length);
}

void TFilterEffect::RenderChannels(const float* inL, const float* inR, float* outL, float* outR, int32_t length) {
  if (length <= 0) return;
  RenderFrames(TPlanar{inL, inR, outL, outR}, length);
}

}  // namespace zelko
