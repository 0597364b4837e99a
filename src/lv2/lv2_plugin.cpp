// The filter as an LV2 plug-in: ports in, the format-free core's calls out. LV2 hands each
// channel its own buffer and each control its own float; the core takes interleaved stereo
// and integer parameters, so the block is converted here and the controls rounded here.
#include <lv2/core/lv2.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>

#include "core/effect_core.h"

namespace zelko::lv2 {
namespace {

constexpr const char* kUri = "urn:zelko:filter";

enum Port : uint32_t {
  kInL = 0,
  kInR,
  kOutL,
  kOutR,
  kFirstParam,  // cutoff, resonance, low pass, band pass, high pass, X 2: the core's 0 to 5
  kCenter = kFirstParam + 6,
  kPortCount
};
constexpr int kParams = 6;

// Frames converted per pass; a longer block is rendered in passes of this length.
constexpr int kPassFrames = 4096;

struct TInstance {
  std::unique_ptr<core::IEffectCore> Core;
  double Rate = 0;
  const float* In[2] = {};
  float* Out[2] = {};
  const float* Controls[kParams + 1] = {};
  int32_t Min[kParams] = {}, Max[kParams] = {};
  int32_t Applied[kParams] = {};
  bool CenterApplied = true;
  bool Ran = false;               // since the last activation
  std::unique_ptr<float[]> Pass;  // 2 * kPassFrames, interleaved
};

// Every call from the host runs in the mode the binary interface's hosts run the filter in
// (round to nearest, exceptions masked; the block render adds its flush to zero), and hands
// the host's mode back exactly, its sticky flags included.
class THostModeScope {
 public:
  THostModeScope() : Saved(_mm_getcsr()) { _mm_setcsr(kMode); }
  ~THostModeScope() { _mm_setcsr(Saved); }
  THostModeScope(const THostModeScope&) = delete;
  THostModeScope& operator=(const THostModeScope&) = delete;

 private:
  static constexpr unsigned kMode = 0x1F80u;
  unsigned Saved;
};

// How many instances are alive: the last one's end ends what the core started.
int gInstances = 0;

bool MakeCore(TInstance& in) {
  in.Core = core::CreateFilterCore(static_cast<int32_t>(std::lround(in.Rate)));
  if (!in.Core || in.Core->ParamCount() < kParams) return false;
  for (int k = 0; k < kParams; ++k) {
    const core::TParamInfo info = in.Core->ParamInfo(k);
    in.Min[k] = info.Min;
    in.Max[k] = info.Max;
    in.Applied[k] = in.Core->ParamValue(k);
  }
  in.CenterApplied = in.Core->Center();
  return true;
}

// A port's float to the parameter: rounded to the nearest integer (halves up, whatever the
// rounding mode), clamped to the range. NaN leaves the value as it was.
int32_t ToParam(float v, int32_t min, int32_t max, int32_t current) {
  if (std::isnan(v)) return current;
  if (v <= static_cast<float>(min)) return min;
  if (v >= static_cast<float>(max)) return max;
  return static_cast<int32_t>(std::floor(static_cast<double>(v) + 0.5));
}

LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*) {
  const THostModeScope mode;
  if (!(rate >= 1.0 && rate <= 2147483647.0)) return nullptr;
  try {
    auto in = std::make_unique<TInstance>();
    in->Rate = rate;
    in->Pass = std::make_unique<float[]>(2 * kPassFrames);
    if (!MakeCore(*in)) {
      if (gInstances == 0) core::EndFilterCores();
      return nullptr;
    }
    ++gInstances;
    return in.release();
  } catch (const std::exception&) {
    if (gInstances == 0) core::EndFilterCores();
    return nullptr;
  }
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data) {
  auto* in = static_cast<TInstance*>(handle);
  switch (port) {
    case kInL:
    case kInR:
      in->In[port - kInL] = static_cast<const float*>(data);
      break;
    case kOutL:
    case kOutR:
      in->Out[port - kOutL] = static_cast<float*>(data);
      break;
    default:
      if (port >= kFirstParam && port <= kCenter) in->Controls[port - kFirstParam] = static_cast<const float*>(data);
      break;
  }
}

// A fresh instance's state: a host activates again after a deactivation.
void Activate(LV2_Handle handle) {
  const THostModeScope mode;
  auto* in = static_cast<TInstance*>(handle);
  if (!in->Ran) return;
  try {
    std::unique_ptr<core::IEffectCore> old = std::move(in->Core);
    if (!MakeCore(*in)) in->Core = std::move(old);
  } catch (const std::exception&) {
  }
  in->Ran = false;
}

void Run(LV2_Handle handle, uint32_t frames) {
  const THostModeScope mode;
  auto* in = static_cast<TInstance*>(handle);
  // Controls first, as a host's automation at the block's start: the audio ramps to them.
  for (int k = 0; k < kParams; ++k) {
    if (!in->Controls[k]) continue;
    const int32_t v = ToParam(*in->Controls[k], in->Min[k], in->Max[k], in->Applied[k]);
    if (v == in->Applied[k]) continue;
    in->Applied[k] = v;
    in->Core->SetParam(k, v);
  }
  if (const float* c = in->Controls[kParams]) {
    const bool on = *c >= 0.5f;
    if (on != in->CenterApplied) {
      in->CenterApplied = on;
      in->Core->SetCenter(on);
    }
  }
  if (frames == 0 || !in->In[0] || !in->In[1] || !in->Out[0] || !in->Out[1]) return;
  in->Ran = true;
  float* pass = in->Pass.get();
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = frames - done < kPassFrames ? frames - done : kPassFrames;
    // All of the pass's input is read before any output is written: the buffers may be one.
    const float *l = in->In[0] + done, *r = in->In[1] + done;
    for (uint32_t i = 0; i < n; ++i) {
      pass[2 * i] = l[i];
      pass[2 * i + 1] = r[i];
    }
    in->Core->Render(pass, pass, static_cast<int32_t>(n));
    float *ol = in->Out[0] + done, *orr = in->Out[1] + done;
    for (uint32_t i = 0; i < n; ++i) {
      ol[i] = pass[2 * i];
      orr[i] = pass[2 * i + 1];
    }
    done += n;
  }
}

void Deactivate(LV2_Handle) {}

void Cleanup(LV2_Handle handle) {
  const THostModeScope mode;
  delete static_cast<TInstance*>(handle);
  if (--gInstances == 0) core::EndFilterCores();
}

const void* ExtensionData(const char*) { return nullptr; }

const LV2_Descriptor kDescriptor = {kUri, Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData};

// A host that unloads the library without cleaning up its instances still leaves nothing of
// the framework behind.
struct TModuleEnd {
  ~TModuleEnd() {
    if (gInstances == 0) core::EndFilterCores();
  }
} gModuleEnd;

}  // namespace
}  // namespace zelko::lv2

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &zelko::lv2::kDescriptor : nullptr;
}
