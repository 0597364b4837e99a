// Frames per second of the audio loop, against a bound: a kernel that runs only the
// filter's dependency chain (one stage, two channels, the same types and order).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "dsp/dc_remover.h"
#include "filter/filter_plugin.h"
#include "plugin/framework.h"

namespace zelko {
namespace {

// A host that ignores every notification and answers each request with 0, so the plug-in can run
// with no real host behind it.
struct NullHost {
  static HostInt ZELKO_STDCALL Request(THostObject*, int32_t, int32_t, HostInt, HostInt) { return 0; }
  static void ZELKO_STDCALL Notify(THostObject*, int32_t, int32_t, int32_t) {}
  static void ZELKO_STDCALL Hint(THostObject*, int32_t, const char*) {}
  // Ops has to be declared before Host, which stores its address. A copied NullHost would still
  // point at the Ops of the original.
  THostOps Ops{Request, Notify, Hint};
  THostObject Host{&Ops, {0, 0}, nullptr};
};

// Makes interleaved stereo noise from a fixed seed, so every run gets the same samples. s >> 8 is
// a 24-bit number, which a float holds exactly; dividing by 2^23 and subtracting 1 maps 0 to -1
// and the largest value to just under 1.
std::vector<float> Input(int frames) {
  std::vector<float> v(2 * static_cast<size_t>(frames));
  unsigned s = 1;
  for (auto& x : v) {
    s = s * 1664525u + 1013904223u;
    x = static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
  return v;
}

// BadInput: one stage with a NaN and an infinity in every block, the careful path's cost.
enum Variant { OneStage, Ramped, TwoStages, CenterOn, BadInput };

void BM_Render(benchmark::State& state) {
  const auto variant = static_cast<Variant>(state.range(0));
  const int frames = static_cast<int>(state.range(1));
  // The static makes LibraryStart run once per process, before the first plug-in is built, however
  // many variants are run.
  static bool started = (LibraryStart(nullptr), true);
  (void)started;
  NullHost host;
  TTestPlug plug(&host.Host, 1);
  plug.HandleRequest(4, 0, 48000);
  plug.ApplyParam(0, 600, PF_Store);
  plug.ApplyParam(1, 500, PF_Store);
  plug.ApplyParam(3, 300, PF_Store);
  plug.ApplyParam(5, variant == TwoStages, PF_Store);
  plug.Center = variant == CenterOn;
  auto in = Input(frames);
  if (variant == BadInput) {
    // Index 3 is the right sample of frame 1. The middle index equals the frame count, which is
    // even, so with 64 frames it is the left sample of frame 32. Both channels therefore get one
    // bad value.
    in[3] = NAN;
    in[in.size() / 2] = INFINITY;
  }
  std::vector<float> out(in.size());
  plug.RenderEffect(in.data(), out.data(), frames);  // reach the targets
  int flip = 0;
  for (auto _ : state) {
    // flip alternates between 1 and 0, so the parameter goes 601, 600, 601 and every block starts
    // with a new value. The cost of ApplyParam is counted in this variant.
    if (variant == Ramped) plug.ApplyParam(0, 600 + (flip ^= 1), PF_Store);
    plug.RenderEffect(in.data(), out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  // An item is one stereo frame, so the reported items per second are frames per second.
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_Render)
    ->ArgNames({"variant", "frames"})
    ->ArgsProduct({{OneStage, Ramped, TwoStages, CenterOn, BadInput}, {64, 512}});

// The bound: low, high and band updates of one stage for two channels, nothing else.
void BM_Bound(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  auto in = Input(frames);
  std::vector<float> out(in.size());
  float lowL = 0, bandL = 0, highL = 0, lowR = 0, bandR = 0, highR = 0;
  const float f = 0.3f, q = 0.6f;
  for (auto _ : state) {
    for (int i = 0; i < frames; ++i) {
      // The order makes the chain: low needs the band of the previous frame, high needs the new
      // low, and band needs the new high. For input 1 then 0 from rest, low is 0 and then 0.09,
      // and band is 0.3 and then 0.219.
      lowL = lowL + f * bandL;
      highL = in[2 * i] - lowL - q * bandL;
      bandL = bandL + f * highL;
      lowR = lowR + f * bandR;
      highR = in[2 * i + 1] - lowR - q * bandR;
      bandR = bandR + f * highR;
      out[2 * i] = lowL;
      out[2 * i + 1] = lowR;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_Bound)->ArgName("frames")->Arg(64)->Arg(512);

void BM_DCRemover(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  auto in = Input(frames);
  std::vector<float> out(in.size());
  // dc lives outside the loop, so anything the routine keeps in it carries over from block to
  // block.
  dsp::TDCRemover dc{static_cast<float>(1.0070235 / 48000), 0.96f, 0, 0, 0, 0};
  for (auto _ : state) {
    dsp::DspRoutines().DCRemoveStereo(&dc, in.data(), out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(BM_DCRemover)->ArgName("frames")->Arg(64)->Arg(512);

}  // namespace
}  // namespace zelko

BENCHMARK_MAIN();
