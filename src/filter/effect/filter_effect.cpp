// The filter's parameters, its state block and its sample rate; the audio loop is render.cpp.
#include "filter/effect/filter_effect.h"

#include <cmath>
#include <cstring>

#include "base/det_math.h"

namespace zelko {
namespace {

const double kLn26 = dsp::DetLog(26.0);
const double kLn11 = dsp::DetLog(11.0);

// Round to nearest, halves to even (the current rounding mode is never changed).
double RoundEven(double v) { return std::nearbyint(v); }

// The knob targets e^(x ln b) - 1, scaled, from the exponential: slow (a chain of divisions),
// and a host that automates a knob sends a value per block.
float CutoffTarget(double x) { return static_cast<float>(static_cast<float>(dsp::DetExp(x * kLn26) - 1.0) * 0.04); }
float GainTarget(double x) { return static_cast<float>(static_cast<float>(dsp::DetExp(x * kLn11) - 1.0) / 10.0); }

// The same targets for every knob step x = k / 1024, computed once; other x are computed as
// they come.
constexpr int kKnobSteps = 1024;
struct TTargetTable {
  float Cutoff[kKnobSteps + 1], Gain[kKnobSteps + 1];
};
const TTargetTable& TargetTable() {
  static const TTargetTable table = [] {
    TTargetTable t;
    for (int k = 0; k <= kKnobSteps; ++k) {
      const double x = static_cast<float>(k) / static_cast<float>(kKnobSteps);
      t.Cutoff[k] = CutoffTarget(x);
      t.Gain[k] = GainTarget(x);
    }
    return t;
  }();
  return table;
}

// The table's entry for x, or -1 when x is no knob step.
int KnobStep(float x) {
  const float scaled = x * static_cast<float>(kKnobSteps);
  if (!(scaled >= 0.0f && scaled <= static_cast<float>(kKnobSteps))) return -1;
  const int k = static_cast<int>(scaled);
  return static_cast<float>(k) / static_cast<float>(kKnobSteps) == x ? k : -1;
}

int BarLength(double v) {
  const double n = RoundEven(19.0 * v);
  return n <= 0 ? 0 : static_cast<int>(std::fmin(n, 19.0));
}

void Put32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

TFilterEffect::TFilterEffect() {
  Center = true;
  for (int i = 0; i < kNumParams; ++i) ParamValues[i] = kParamTable[i].Initial;
  StoreAllParams();
  StartAtTargets();
}

void TFilterEffect::StoreAllParams() {
  for (int i = 0; i < kNumParams; ++i) StoreParam(i, ParamValues[i]);
}

void TFilterEffect::StartAtTargets() {
  for (int k = 0; k < 5; ++k) Currents[k] = Targets[k].load(std::memory_order_relaxed);
  std::memset(FilterState, 0, sizeof FilterState);
  StateClearsDone = StateClearRequests();
}

double TFilterEffect::RangeScale(const TParamSpec& spec) {
  return spec.Max > spec.Min ? 1.0 / (static_cast<double>(spec.Max) - spec.Min) : 0.0;
}

void TFilterEffect::StoreParam(int index, int32_t value) {
  const TParamSpec& spec = Spec(index);
  ParamValues[index] = value;
  double x = (static_cast<double>(value) - spec.Min) * RangeScale(spec);
  x = x < 0 ? 0 : x > 1 ? 1 : x;
  UpdateCoefficient(index, value, static_cast<float>(x));
}

void TFilterEffect::UpdateCoefficient(int index, int32_t value, float x) {
  const double xd = x;
  const int step = KnobStep(x);
  switch (index) {
    case P_Cutoff:
      Targets[0].store(step >= 0 ? TargetTable().Cutoff[step] : CutoffTarget(xd), std::memory_order_relaxed);
      break;
    case P_Resonance:
      Targets[1].store(static_cast<float>(1.0 - 0.8 * xd), std::memory_order_relaxed);
      break;
    case P_X2: {
      // Only this thread writes the word; the audio thread reads flag and clear together.
      const uint32_t on = value == 1;
      const uint32_t word = X2Word.load(std::memory_order_relaxed);
      if (on != (word & 1)) X2Word.store(((word >> 1) + 1) << 1 | on, std::memory_order_release);
      break;
    }
    default:
      Targets[index].store(step >= 0 ? TargetTable().Gain[step] : GainTarget(xd), std::memory_order_relaxed);
      break;
  }
}

int TFilterEffect::ValueBars(int index) const {
  const double t = Targets[index].load(std::memory_order_relaxed);
  return BarLength(index == P_Resonance ? 1.0 - t : t);
}

void TFilterEffect::SaveState(uint8_t (&block)[kStateSizeV2]) const {
  Put32(block, kStateVersion);
  for (int i = 0; i < kNumParams; ++i) Put32(block + 4 + 4 * i, ParamValues[i]);
  block[28] = Center.load() ? 1 : 0;
}

bool TFilterEffect::LoadState(const uint8_t* data, size_t size) {
  if (!data || size < 4) return false;
  const int32_t version = Get32(data);
  if (version > kStateVersion) return false;
  // A first-version block has no flags: CENTER off.
  const bool flags = version >= 2;
  if (size < static_cast<size_t>(flags ? kStateSizeV2 : kStateSizeV1)) return false;
  for (int i = 0; i < kNumParams; ++i) ParamValues[i] = Get32(data + 4 + 4 * i);
  Center = flags && (data[28] & 1) != 0;
  StoreAllParams();
  return true;
}

void TFilterEffect::SetSampleRate(int32_t rate) {
  if (rate <= 0) return;  // no rate to divide by: keep the current set-up
  PendingCoef1 = static_cast<float>(1.0070235 / rate);
  PendingCoef2 = 0.96f;
  RateRequests.fetch_add(1, std::memory_order_release);
}

}  // namespace zelko
