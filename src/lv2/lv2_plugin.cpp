// The filter as an LV2 plug-in: ports in, the format-free core's calls out. LV2 hands each
// channel its own buffer, which the core renders as they are, and each control its own
// float, which is rounded here to the core's integer parameters.
#include <lv2/core/lv2.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>

#include "core/effect_core.h"
#include "lv2/host_mode.h"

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

// The most frames one render call takes; a longer block (no host runs one) goes in pieces.
constexpr uint32_t kMostFrames = 1u << 30;

// What an unconnected control port reads: the NaN every port is first taken to hold, so it
// changes nothing, and the scan of the ports needs no test for a missing one.
const uint32_t kUnconnected = 0xFFFFFFFFu;

struct TInstance {
  std::unique_ptr<core::IEffectCore> Core;
  double Rate = 0;
  const float* In[2] = {};
  float* Out[2] = {};
  const void* Controls[kParams + 1] = {&kUnconnected, &kUnconnected, &kUnconnected, &kUnconnected,
                                       &kUnconnected, &kUnconnected, &kUnconnected};
  int32_t Min[kParams] = {}, Max[kParams] = {};
  int32_t Applied[kParams] = {};
  // The bits each control port held when last read, first a NaN: a port holding that NaN
  // changes nothing either.
  uint32_t PortBits[kParams + 1] = {};
  bool CenterApplied = true;
  bool Ran = false;  // since the last activation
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
  for (uint32_t& b : in.PortBits) b = 0xFFFFFFFFu;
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
      if (port >= kFirstParam && port <= kCenter) in->Controls[port - kFirstParam] = data ? data : &kUnconnected;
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

// The changed ports, as a host's automation at the block's start: the audio ramps to them.
void ApplyControls(TInstance& in, const uint32_t (&bits)[kParams + 1]) {
  const THostModeScope mode;
  for (int k = 0; k <= kParams; ++k) {
    if (bits[k] == in.PortBits[k]) continue;
    in.PortBits[k] = bits[k];
    float v;
    std::memcpy(&v, &bits[k], sizeof v);
    if (k == kParams) {
      const bool on = v >= 0.5f;
      if (on != in.CenterApplied) in.Core->SetCenter(in.CenterApplied = on);
      continue;
    }
    const int32_t param = ToParam(v, in.Min[k], in.Max[k], in.Applied[k]);
    if (param == in.Applied[k]) continue;
    in.Applied[k] = param;
    in.Core->SetParam(k, param);
  }
}

void Run(LV2_Handle handle, uint32_t frames) {
  auto* in = static_cast<TInstance*>(handle);
  // Controls first. Their bits are compared, all in one sweep: while none changed, which is
  // nearly every block, that is all a block pays for them, and no floating-point operation
  // touches a flag of the host's.
  uint32_t bits[kParams + 1], changed = 0;
  for (int k = 0; k <= kParams; ++k) {
    std::memcpy(&bits[k], in->Controls[k], sizeof bits[k]);
    changed |= bits[k] ^ in->PortBits[k];
  }
  if (changed) [[unlikely]]
    ApplyControls(*in, bits);
  if (frames == 0 || !in->In[0] || !in->In[1] || !in->Out[0] || !in->Out[1]) return;
  in->Ran = true;
  // The render sets and restores its own mode, as behind the binary interface; it reads each
  // frame before it writes the one before, so an output buffer may be an input buffer.
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = frames - done < kMostFrames ? frames - done : kMostFrames;
    in->Core->RenderChannels(in->In[0] + done, in->In[1] + done, in->Out[0] + done, in->Out[1] + done,
                             static_cast<int32_t>(n));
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
