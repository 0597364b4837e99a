// Construction, requests and the parameter path of the filter behind the binary interface.
#include <cmath>
#include <cstring>

#include "base/text.h"
#include "editor_host/hint_text.h"
#include "filter/filter_plugin.h"
#include "services/translation.h"

namespace zelko {
namespace {

const TPlugInfo kInfo = {1, "Zelko Filter", "Filter", 0x400000, kNumParams, {}};

// The most a parameter's name takes in the host's buffer, its terminating zero included.
constexpr size_t kMaxNameBytes = 64;

// 2^-30 as the single-precision constant it is written as.
constexpr float kNormalizedStep = 9.313226e-10f;

// Round to nearest, halves to even (the current rounding mode is never changed).
double RoundEven(double v) { return std::nearbyint(v); }

// The range is tested before the cast, because converting an out-of-range double to an integer is
// undefined.
int32_t ClampToInt32(double v) {
  if (!(v >= -2147483648.0)) return INT32_MIN;  // also NaN
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

TTestPlug::TTestPlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) {
  Iface.InfoRecord = &kInfo;
  // The editor's controls start at the table's values.
  CreateEditor();
  ApplyAllParams();
  StartAtTargets();
  HostRequest(HR_ConstructionDone, 0, 1);
}

void TTestPlug::ApplyAllParams() {
  // The inner call fetches the stored value; the outer one stores it again to recompute the target
  // and move the control.
  for (int i = 0; i < kNumParams; ++i) ApplyParam(i, ApplyParam(i, 0, PF_Fetch), PF_Store | PF_MoveControl);
}

void TTestPlug::MoveAllControls() {
  for (int i = 0; i < kNumParams; ++i) MoveControl(i, ParamValues[i]);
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
      SetSampleRate(rate);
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
    StoreParam(index, value);
  } else if (recFlags & PF_Fetch) {
    value = ParamValues[index];
  }
  if (recFlags & PF_MoveControl) MoveControl(index, value);
  if (recFlags & PF_Hint) SendHintText(DisplayName(index) + u": " + ValueText(index), u"");
  return value;
}

std::u16string TTestPlug::DisplayName(int index) const { return StripHintCodes(LongHint(ParamHint(index))); }

std::u16string TTestPlug::ValueText(int index) const {
  if (index == P_X2) return Tr(X2() ? u"on" : u"off");
  return std::u16string(static_cast<size_t>(ValueBars(index)), u'|');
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
