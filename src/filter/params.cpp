// Construction, requests and the parameter path of the filter.
#include <cmath>
#include <cstring>

#include "base/det_math.h"
#include "base/text.h"
#include "filter/filter_plugin.h"
#include "filter/hint_text.h"
#include "plugin/translation.h"

namespace zelko {
namespace {

const TPlugInfo kInfo = {1, "Zelko Filter", "Filter", 0x400000, kNumParams, {}};

// The most a parameter's name takes in the host's buffer, its terminating zero included.
constexpr size_t kMaxNameBytes = 64;

// 2^-30 as the single-precision constant it is written as.
constexpr float kNormalizedStep = 9.313226e-10f;
const double kLn26 = dsp::DetLog(26.0);
const double kLn11 = dsp::DetLog(11.0);

// Round to nearest, halves to even (the current rounding mode is never changed).
double RoundEven(double v) { return std::nearbyint(v); }

int32_t ClampToInt32(double v) {
  if (!(v >= -2147483648.0)) return INT32_MIN;  // also NaN
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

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

}  // namespace

TTestPlug::TTestPlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) {
  Iface.InfoRecord = &kInfo;
  Center = true;
  // The editor's controls start at the table's values.
  for (int i = 0; i < kNumParams; ++i) ParamValues[i] = kParamTable[i].Initial;
  CreateEditor();
  ApplyAllParams();
  for (int k = 0; k < 5; ++k) Currents[k] = Targets[k].load(std::memory_order_relaxed);
  std::memset(FilterState, 0, sizeof FilterState);
  StateClearsDone = StateClearRequests();
  HostRequest(HR_ConstructionDone, 0, 1);
}

void TTestPlug::ApplyAllParams() {
  for (int i = 0; i < kNumParams; ++i) ApplyParam(i, ApplyParam(i, 0, PF_Fetch), PF_Store | PF_MoveControl);
}

double TTestPlug::RangeScale(const TParamSpec& spec) {
  return spec.Max > spec.Min ? 1.0 / (static_cast<double>(spec.Max) - spec.Min) : 0.0;
}

int32_t TTestPlug::HandleRequest(int32_t id, HostInt index, HostInt value) {
  if (const int32_t r = TZelkoPlugBase::HandleRequest(id, index, value)) return r;
  switch (id) {
    case PR_Editor:
      PlaceEditor(reinterpret_cast<WindowHandle>(value));
      break;
    case PR_SampleRate: {
      const int32_t rate = static_cast<int32_t>(value);
      if (rate <= 0) break;  // no rate to divide by: keep the current set-up
      AudioRenderer->SetRate(rate);
      PendingCoef1 = static_cast<float>(1.0070235 / rate);
      PendingCoef2 = 0.96f;
      RateRequests.fetch_add(1, std::memory_order_release);
      break;
    }
    default:
      break;
  }
  return 0;
}

int32_t TTestPlug::ApplyParam(int32_t index, int32_t value, int32_t recFlags) {
  if (index < 0 || index >= kNumParams) return value;
  const TParamSpec& spec = Spec(index);
  if (recFlags & PF_Normalized)
    value = ClampToInt32(RoundEven(static_cast<double>(value) * kNormalizedStep * (spec.Max - spec.Min)) + spec.Min);
  if (recFlags & PF_Store) {
    ParamValues[index] = value;
    double x = (static_cast<double>(value) - spec.Min) * RangeScale(spec);
    x = x < 0 ? 0 : x > 1 ? 1 : x;
    UpdateCoefficient(index, value, static_cast<float>(x));
  } else if (recFlags & PF_Fetch) {
    value = ParamValues[index];
  }
  if (recFlags & PF_MoveControl) MoveControl(index, value);
  if (recFlags & PF_Hint) SendHintText(DisplayName(index) + u": " + ValueText(index), u"");
  return value;
}

void TTestPlug::UpdateCoefficient(int index, int32_t value, float x) {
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

std::u16string TTestPlug::DisplayName(int index) const { return StripHintCodes(LongHint(ParamHint(index))); }

std::u16string TTestPlug::ValueText(int index) const {
  if (index == P_X2) return Tr(X2() ? u"on" : u"off");
  const double t = Targets[index].load(std::memory_order_relaxed);
  const int n = BarLength(index == P_Resonance ? 1.0 - t : t);
  return std::u16string(static_cast<size_t>(n), u'|');
}

void TTestPlug::QueryName(int32_t section, int32_t index, int32_t value, char* name) {
  if (section != 0 || index < 0 || index >= kNumParams) return;
  std::string text = Utf16ToUtf8(LongHint(ParamHint(index)));
  // The host gives no size. Our own names are at most 20 bytes; a translated one is cut to what
  // a host's name buffer surely holds, at a character's start.
  if (text.size() >= kMaxNameBytes) {
    size_t cut = kMaxNameBytes - 1;
    while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xc0) == 0x80) --cut;
    text.resize(cut);
  }
  std::memcpy(name, text.c_str(), text.size() + 1);
}

}  // namespace zelko
