// The LV2 run's cost per frame next to the binary interface's render: both staged libraries
// loaded as their hosts load them (the plug-in by its export, the bundle through lilv), the
// same settings, block and input, timed in alternating rounds so that a change of clock speed
// or load meets both alike.
#include <dlfcn.h>
#include <lilv/lilv.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/com_stream.h"
#include "plugin_abi/host_abi.h"

namespace {

using namespace zelko;

// Host callbacks that do nothing: every request is answered with 0, and notifications and hints
// are dropped.
HostInt ZELKO_STDCALL Request(THostObject*, int32_t, int32_t, HostInt, HostInt) { return 0; }
void ZELKO_STDCALL Notify(THostObject*, int32_t, int32_t, int32_t) {}
void ZELKO_STDCALL Hint(THostObject*, int32_t, const char*) {}
const THostOps kHostOps{Request, Notify, Hint};
THostObject gHost{&kHostOps, {0, 0}, nullptr};

constexpr int kRate = 48000;
// cutoff, resonance, low pass, band pass, high pass, X 2, CENTER: the render bench's case.
constexpr float kSettings[7] = {600, 500, 1024, 300, 512, 0, 0};

// Repeatable noise: the same seed gives the same samples, so both sides can be fed equal input.
// The generator relies on unsigned wrap-around.
std::vector<float> Noise(size_t n, unsigned seed) {
  std::vector<float> v(n);
  for (auto& x : v) {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to -1 up to just below 1: 0 gives -1, 8388608
    // gives 0.
    x = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
  }
  return v;
}

// The binary interface's side, on interleaved stereo buffers. Plug stays null when loading or
// creation fails, so check it before Run.
struct TBinary {
  void* Library = nullptr;
  TZelkoPlug* Plug = nullptr;
  std::vector<float> In, Out;
  // Out takes its size from In, so In must stay declared before it.
  explicit TBinary(int frames) : In(Noise(2 * static_cast<size_t>(frames), 1)), Out(In.size()) {
    // RTLD_NOW resolves the library's symbols here, so no lazy binding falls into the timed runs.
    Library = dlopen(ZELKO_STAGE "/ZelkoPlug.so", RTLD_NOW | RTLD_LOCAL);
    if (!Library) return;
    auto create = reinterpret_cast<CreatePlugInstanceFn>(dlsym(Library, "CreatePlugInstance"));
    Plug = create ? create(&gHost, 1) : nullptr;
    if (!Plug) return;
    Plug->Ops->HandleRequest(Plug, PR_SampleRate, 0, kRate);
    // Only the first six settings go through ApplyParam; the seventh, CENTER, follows in the state
    // block below.
    for (int32_t i = 0; i < 6; ++i) Plug->Ops->ApplyParam(Plug, i, static_cast<int32_t>(kSettings[i]), PF_Store);
    // CENTER off through the state block, as a host's preset sets it.
    const uint8_t state[29] = {2, 0,  0, 0, 88, 2, 0, 0, 244, 1, 0, 0, 0, 4, 0,
                               0, 44, 1, 0, 0,  0, 2, 0, 0,   0, 0, 0, 0, 0};
    IStreamShape* stream = platform::CreateMemoryStream(std::vector<uint8_t>(state, state + 29));
    Plug->Ops->TransferState(Plug, stream, 0);
    stream->Ops->Release(stream);
  }
  void Run(int frames) { Plug->Ops->RenderEffect(Plug, In.data(), Out.data(), frames); }
  ~TBinary() {
    if (Plug) Plug->Ops->ReleaseInstance(Plug);
  }
};

// The LV2 side, on separate channel buffers. The plug-in holds raw pointers to Controls and the
// vectors, so once connected the object must not be copied or moved, nor the vectors resized.
struct TLv2 {
  LilvWorld* World = lilv_world_new();
  LilvInstance* Instance = nullptr;
  float Controls[7];
  std::vector<float> InL, InR, OutL, OutR;
  explicit TLv2(int frames) {
    // Same length and seed as TBinary's input, then split: even samples go left, odd ones right.
    std::vector<float> in = Noise(2 * static_cast<size_t>(frames), 1);
    for (int i = 0; i < frames; ++i) {
      InL.push_back(in[2 * i]);
      InR.push_back(in[2 * i + 1]);
    }
    OutL.resize(frames);
    OutR.resize(frames);
    std::memcpy(Controls, kSettings, sizeof Controls);
    LilvNode* bundle = lilv_new_file_uri(World, nullptr, ZELKO_STAGE "/zelko-filter.lv2/");
    lilv_world_load_bundle(World, bundle);
    lilv_node_free(bundle);
    LilvNode* uri = lilv_new_uri(World, "urn:zelko:filter");
    const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(World), uri);
    lilv_node_free(uri);
    // A missing plug-in or a failed instantiation leaves Instance null, which main checks and the
    // destructor allows for.
    if (!plugin || !(Instance = lilv_plugin_instantiate(plugin, kRate, nullptr))) return;
    lilv_instance_connect_port(Instance, 0, InL.data());
    lilv_instance_connect_port(Instance, 1, InR.data());
    lilv_instance_connect_port(Instance, 2, OutL.data());
    lilv_instance_connect_port(Instance, 3, OutR.data());
    // Ports 4 to 10 are the seven controls, in the order of kSettings.
    for (uint32_t k = 0; k < 7; ++k) lilv_instance_connect_port(Instance, 4 + k, &Controls[k]);
    lilv_instance_activate(Instance);
  }
  void Run(int frames) { lilv_instance_run(Instance, static_cast<uint32_t>(frames)); }
  ~TLv2() {
    if (Instance) {
      lilv_instance_deactivate(Instance);
      lilv_instance_free(Instance);
    }
    // The world owns the plug-in description, so it goes after the instance.
    lilv_world_free(World);
  }
};

template <typename T>
double Seconds(T& p, int frames, int blocks) {
  const auto start = std::chrono::steady_clock::now();
  for (int b = 0; b < blocks; ++b) p.Run(frames);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy because it sorts; v must not be empty. With 301 rounds it returns element 150, the
// true middle.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

// --ratios prints only the goal row.
int main(int argc, char** argv) {
  const bool ratiosOnly = argc == 2 && std::strcmp(argv[1], "--ratios") == 0;
  constexpr int kRounds = 301;
  if (!ratiosOnly)
    std::printf("LV2 run and binary-interface render, 48 kHz, one stage, CENTER off (median of %d rounds)\n", kRounds);
  for (int frames : {64, 512}) {
    TBinary binary(frames);
    TLv2 lv2(frames);
    if (!binary.Plug || !lv2.Instance) {
      std::fprintf(stderr, "lv2_bench: could not load %s\n", binary.Plug ? "the LV2 bundle" : "ZelkoPlug.so");
      return 1;
    }
    // Equal work per timing at either block size: 512 blocks of 64 frames or 64 blocks of 512,
    // both 32768 frames.
    const int blocks = std::max(1, 32768 / frames);
    // Both reach their targets and warm their caches first.
    Seconds(binary, frames, blocks);
    Seconds(lv2, frames, blocks);
    std::vector<double> b, l, ratios;
    for (int r = 0; r < kRounds; ++r) {
      // The two timings run back to back, and each round yields its own ratio, so a slow spell
      // largely cancels out.
      const double tb = Seconds(binary, frames, blocks), tl = Seconds(lv2, frames, blocks);
      b.push_back(tb);
      l.push_back(tl);
      ratios.push_back(tl / tb);
    }
    // Turns seconds per timing into nanoseconds per frame: 0.001 s over 32768 frames is about 30.5
    // ns.
    const double perFrame = 1e9 / (static_cast<double>(blocks) * frames);
    const double ratio = Median(ratios);
    if (!ratiosOnly)
      std::printf("  %3d frames: binary interface %.3f ns/frame, LV2 run %.3f ns/frame\n", frames, Median(b) * perFrame,
                  Median(l) * perFrame);
    // A missed goal is only printed; the exit code stays 0, and 1 is kept for a failed load.
    std::printf("  LV2 run over binary-interface render, %3d frames: %.3f  (goal <= 1.02)%s\n", frames, ratio,
                ratio <= 1.02 ? "" : "  MISSED");
  }
  return 0;
}
