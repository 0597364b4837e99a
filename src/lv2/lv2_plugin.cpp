// The filter as an LV2 plug-in: ports in, the format-free core's calls out. LV2 hands each
// channel its own buffer and each control its own float; the core takes interleaved stereo
// and integer parameters, so the block is converted here and the controls rounded here.
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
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

// Frames converted per pass: the host's largest block when it says (within reason), else
// this. A longer block is rendered in passes, each with its own ramp start.
constexpr uint32_t kPassFrames = 4096;
constexpr uint32_t kMostPassFrames = 1u << 16;

// The largest block the host will run, from its options; 0 when it does not say.
uint32_t MaxBlockLength(const LV2_Feature* const* features) {
  const LV2_Options_Option* options = nullptr;
  LV2_URID_Map* map = nullptr;
  for (const LV2_Feature* const* f = features; f && *f; ++f) {
    if (std::strcmp((*f)->URI, LV2_OPTIONS__options) == 0) options = static_cast<const LV2_Options_Option*>((*f)->data);
    if (std::strcmp((*f)->URI, LV2_URID__map) == 0) map = static_cast<LV2_URID_Map*>((*f)->data);
  }
  if (!options || !map) return 0;
  const LV2_URID maxBlock = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
  const LV2_URID atomInt = map->map(map->handle, LV2_ATOM__Int);
  for (const LV2_Options_Option* o = options; o->key || o->value; ++o)
    if (o->key == maxBlock && o->type == atomInt && o->size == sizeof(int32_t) && o->value) {
      const int32_t v = *static_cast<const int32_t*>(o->value);
      return v > 0 ? static_cast<uint32_t>(v) : 0;
    }
  return 0;
}

struct TInstance {
  std::unique_ptr<core::IEffectCore> Core;
  double Rate = 0;
  const float* In[2] = {};
  float* Out[2] = {};
  const float* Controls[kParams + 1] = {};
  int32_t Min[kParams] = {}, Max[kParams] = {};
  int32_t Applied[kParams] = {};
  // The bits each control port held when last read, first a NaN: a port holding that NaN
  // changes nothing either.
  uint32_t PortBits[kParams + 1] = {};
  bool CenterApplied = true;
  bool Ran = false;  // since the last activation
  uint32_t PassFrames = kPassFrames;
  std::unique_ptr<float[]> Pass;  // 2 * PassFrames, interleaved
};

// Left and right into frames, and back; SSE four frames at a time. Pure moves: the mode does
// not matter to them.
void Interleave(const float* l, const float* r, float* frames, uint32_t n) {
  uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 a = _mm_loadu_ps(l + i), b = _mm_loadu_ps(r + i);
    _mm_storeu_ps(frames + 2 * i, _mm_unpacklo_ps(a, b));
    _mm_storeu_ps(frames + 2 * i + 4, _mm_unpackhi_ps(a, b));
  }
  for (; i < n; ++i) {
    frames[2 * i] = l[i];
    frames[2 * i + 1] = r[i];
  }
}

void Deinterleave(const float* frames, float* l, float* r, uint32_t n) {
  uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 a = _mm_loadu_ps(frames + 2 * i), b = _mm_loadu_ps(frames + 2 * i + 4);
    _mm_storeu_ps(l + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(r + i, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  for (; i < n; ++i) {
    l[i] = frames[2 * i];
    r[i] = frames[2 * i + 1];
  }
}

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

LV2_Handle Instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  const THostModeScope mode;
  if (!(rate >= 1.0 && rate <= 2147483647.0)) return nullptr;
  try {
    auto in = std::make_unique<TInstance>();
    in->Rate = rate;
    const uint32_t most = MaxBlockLength(features);
    in->PassFrames = most > kPassFrames ? (most < kMostPassFrames ? most : kMostPassFrames) : kPassFrames;
    in->Pass = std::make_unique<float[]>(2 * static_cast<size_t>(in->PassFrames));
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
  auto* in = static_cast<TInstance*>(handle);
  // Controls first, as a host's automation at the block's start: the audio ramps to them.
  // A port whose bits did not change costs no floating-point operation, so no flag of the
  // host's changes either.
  for (int k = 0; k <= kParams; ++k) {
    if (!in->Controls[k]) continue;
    uint32_t bits;
    std::memcpy(&bits, in->Controls[k], sizeof bits);
    if (bits == in->PortBits[k]) continue;
    in->PortBits[k] = bits;
    const THostModeScope mode;
    const float v = *in->Controls[k];
    if (k == kParams) {
      const bool on = v >= 0.5f;
      if (on != in->CenterApplied) in->Core->SetCenter(in->CenterApplied = on);
      continue;
    }
    const int32_t param = ToParam(v, in->Min[k], in->Max[k], in->Applied[k]);
    if (param == in->Applied[k]) continue;
    in->Applied[k] = param;
    in->Core->SetParam(k, param);
  }
  if (frames == 0 || !in->In[0] || !in->In[1] || !in->Out[0] || !in->Out[1]) return;
  in->Ran = true;
  float* pass = in->Pass.get();
  for (uint32_t done = 0; done < frames;) {
    const uint32_t n = frames - done < in->PassFrames ? frames - done : in->PassFrames;
    // All of the pass's input is read before any output is written: the buffers may be one.
    Interleave(in->In[0] + done, in->In[1] + done, pass, n);
    // The render sets and restores its own mode, as behind the binary interface.
    in->Core->Render(pass, pass, static_cast<int32_t>(n));
    Deinterleave(pass, in->Out[0] + done, in->Out[1] + done, n);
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
