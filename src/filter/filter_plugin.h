#pragma once
// TTestPlug (the system's own name for it, not test code): the stereo multimode state-variable
// filter the library offers.
//
// Threads: the host's interface thread calls everything but RenderEffect. What it changes
// while audio runs is shared through atomics (targets, X 2, Center) or as a request that the
// audio thread carries out at the start of its next block (state clear, rate set-up).
#include <atomic>
#include <cstdint>
#include <string>

#include "dsp/dc_remover.h"
#include "filter/param_table.h"
#include "plugin/plug_base.h"

namespace zelko {

class TTestPlug : public TZelkoPlugBase {
 public:
  TTestPlug(THostObject* host, int32_t tag);

  int32_t HandleRequest(int32_t id, HostInt index, HostInt value) override;
  void TransferState(IStreamShape* stream, bool save) override;
  void QueryName(int32_t section, int32_t index, int32_t value, char* name) override;
  int32_t ApplyParam(int32_t index, int32_t value, int32_t recFlags) override;
  void RenderEffect(const float* src, float* dst, int32_t length) override;

  // The hint of parameter index's control, as its form translated it: its long part names
  // the parameter for the host (codes kept) and, stripped of its codes, in the hint bar.
  std::u16string ParamHint(int index) const;
  std::u16string DisplayName(int index) const;
  std::u16string ValueText(int index) const;
  // Range of a parameter, as its control holds it.
  const TParamSpec& Spec(int index) const { return kParamTable[index]; }
  static double RangeScale(const TParamSpec& spec);

  // Carries out the interface thread's requests; the audio thread calls it at each block.
  // Returns the X 2 flag that goes with the state it leaves.
  bool BeginBlock();

  // The editor's CENTER switch moved by the user: the audio reads the flag from the next block.
  virtual void CenterSwitchedByUser(bool on) { Center.store(on, std::memory_order_relaxed); }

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
  // The editor binding: moves a parameter's control and gauge, or the CENTER switch,
  // without notifying.
  virtual void MoveControl(int index, int32_t value);
  virtual void MoveCenterSwitch(bool on);
  // Test seam, on the audio thread: the block's controls are read, the block has not run.
  virtual void ControlsRead() {}

 private:
  // The editor form, made at construction; the controls' values become the parameters'.
  void CreateEditor();
  // PR_Editor: the panel into the host's window (0: back into the hidden form).
  void PlaceEditor(WindowHandle window);
  void UpdateCoefficient(int index, int32_t value, float x);
  void ApplyAllParams();

  // X 2 in bit 0, the count of state clears it asked for above: one word, so the audio
  // thread never pairs a new stage count with a state that was not cleared for it.
  std::atomic<uint32_t> X2Word{0};
  uint32_t StateClearsDone = 0;   // audio thread
  uint32_t RateRequestsDone = 0;  // audio thread
};

// The state block: version, six values, flags.
constexpr int32_t kStateVersion = 2;
constexpr int kStateSizeV1 = 28;
constexpr int kStateSizeV2 = 29;

}  // namespace zelko
