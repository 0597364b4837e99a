#pragma once
// TFilterEffect: the stereo multimode state-variable filter as every plug-in format drives it,
// knowing none of them: its parameters, its state block as bytes, the sample rate, CENTER and
// the block render. A format turns its host's calls into these (the binary interface in
// filter/filter_plugin.h, the others through the effect core).
//
// Threads: the host's interface thread calls everything but the renders. What it changes
// while audio runs is shared through atomics (targets, X 2, Center) or as a request that the
// audio thread carries out at the start of its next block (state clear, rate set-up).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "dsp/dc_remover.h"
#include "filter/effect/param_table.h"

namespace zelko {

// The state block: version, six values, flags.
constexpr int32_t kStateVersion = 2;
constexpr int kStateSizeV1 = 28;
constexpr int kStateSizeV2 = 29;

class TFilterEffect {
 public:
  // The parameters at the table's starting values, CENTER on, the state silent.
  TFilterEffect();
  virtual ~TFilterEffect() = default;
  TFilterEffect(const TFilterEffect&) = delete;
  TFilterEffect& operator=(const TFilterEffect&) = delete;

  // Range of a parameter.
  static const TParamSpec& Spec(int index) { return kParamTable[index]; }
  static double RangeScale(const TParamSpec& spec);

  // A parameter's value, stored now and reached by the audio over the ramps from the next
  // block (index in range). Safe on the audio thread when only that thread stores.
  void StoreParam(int index, int32_t value);
  int32_t Param(int index) const { return ParamValues[index]; }
  // The bars of the editor's gauge for a knob's parameter (0 to 19), from its target.
  int ValueBars(int index) const;

  // The state block, kStateSizeV2 bytes; Load takes a block of a version it knows with all
  // its bytes and is false (nothing changed) for any other.
  void SaveState(uint8_t (&block)[kStateSizeV2]) const;
  bool LoadState(const uint8_t* data, size_t size);

  // Not while audio runs; 0 or less keeps the current set-up.
  void SetSampleRate(int32_t rate);

  // Audio thread: one block, interleaved stereo (src may equal dst) or a buffer per channel
  // (an output may be an input); no allocation, lock or wait, the floating-point mode set and
  // restored inside. Nothing happens for length 0 or less.
  void Render(const float* src, float* dst, int32_t length);
  void RenderChannels(const float* inL, const float* inR, float* outL, float* outR, int32_t length);

  // Carries out the interface thread's requests; the audio thread calls it at each block.
  // Returns the X 2 flag that goes with the state it leaves.
  bool BeginBlock();

  bool X2() const { return X2Word.load(std::memory_order_relaxed) & 1; }
  // State clears that X 2 changes have asked for so far.
  uint32_t StateClearRequests() const { return X2Word.load(std::memory_order_relaxed) >> 1; }

  int32_t ParamValues[kNumParams] = {};
  std::atomic<float> Targets[5] = {};
  float Currents[5] = {};       // audio thread
  float FilterState[12] = {};   // audio thread
  dsp::TDCRemover DCRemover{};  // audio thread
  std::atomic<bool> Center{false};

  // Requests to the audio thread: counters the interface thread advances.
  std::atomic<uint32_t> RateRequests{0};
  std::atomic<float> PendingCoef1{0.0f}, PendingCoef2{0.0f};

 protected:
  // Every parameter stored again from ParamValues.
  void StoreAllParams();
  // The audio starts at the targets, from silence: for an instance being made.
  void StartAtTargets();
  // Test seam, on the audio thread: the block's controls are read, the block has not run.
  virtual void ControlsRead() {}

 private:
  void UpdateCoefficient(int index, int32_t value, float x);
  // One block, its frames read and written through io (render.cpp).
  template <class TIO>
  void RenderFrames(TIO io, int32_t length);

  // X 2 in bit 0, the count of state clears it asked for above: one word, so the audio
  // thread never pairs a new stage count with a state that was not cleared for it.
  std::atomic<uint32_t> X2Word{0};
  uint32_t StateClearsDone = 0;   // audio thread
  uint32_t RateRequestsDone = 0;  // audio thread
};

}  // namespace zelko
