// Frames per second of the audio loop, against a bound: a kernel that runs only the
// filter's dependency chain (one stage, two channels, the same types and order).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dsp/dc_remover.h"
#include "filter/filter_plugin.h"
#include "plugin/plug_base.h"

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
// PerChannel: one stage on a buffer per channel, as LV2 hosts hand the audio over.
// Settled: one stage long after a cutoff move that blocks of 32 frames approached, which
// short blocks do without end.
enum Variant { OneStage, Ramped, TwoStages, CenterOn, BadInput, PerChannel, Settled };

// A plug-in set up for one variant, with its input and output blocks.
struct TRenderCase {
  NullHost Host;
  TTestPlug Plug{&Host.Host, 1};
  Variant Kind;
  int Frames;
  std::vector<float> In, Out;
  std::vector<float> InL, InR, OutL, OutR;  // PerChannel
  int Flip = 0;
  TRenderCase(Variant kind, int frames) : Kind(kind), Frames(frames), In(Input(frames)), Out(In.size()) {
    static bool started = (LibraryStart(nullptr), true);
    (void)started;
    Plug.HandleRequest(4, 0, 48000);
    Plug.ApplyParam(0, 600, PF_Store);
    Plug.ApplyParam(1, 500, PF_Store);
    Plug.ApplyParam(3, 300, PF_Store);
    Plug.ApplyParam(5, kind == TwoStages, PF_Store);
    Plug.Center = kind == CenterOn;
    if (kind == BadInput) {
      In[3] = NAN;
      In[In.size() / 2] = INFINITY;
    }
    Plug.RenderEffect(In.data(), Out.data(), frames);  // reach the targets
    if (kind == Settled) {
      Plug.ApplyParam(0, 300, PF_Store);
      for (int i = 0; i < 4000; ++i) Plug.RenderEffect(In.data(), Out.data(), std::min(frames, 32));
    }
    if (kind == PerChannel) {
      for (int i = 0; i < frames; ++i) InL.push_back(In[2 * i]), InR.push_back(In[2 * i + 1]);
      OutL.resize(frames);
      OutR.resize(frames);
    }
  }
  void Run() {
    if (Kind == Ramped) Plug.ApplyParam(0, 600 + (Flip ^= 1), PF_Store);
    if (Kind == PerChannel) {
      Plug.RenderChannels(InL.data(), InR.data(), OutL.data(), OutR.data(), Frames);
      benchmark::DoNotOptimize(OutL.data());
      benchmark::DoNotOptimize(OutR.data());
      return;
    }
    Plug.RenderEffect(In.data(), Out.data(), Frames);
    benchmark::DoNotOptimize(Out.data());
  }
};

void BM_Render(benchmark::State& state) {
  TRenderCase c(static_cast<Variant>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) c.Run();
  state.SetItemsProcessed(state.iterations() * c.Frames);
}
BENCHMARK(BM_Render)
    ->ArgNames({"variant", "frames"})
    ->ArgsProduct({{OneStage, Ramped, TwoStages, CenterOn, BadInput, PerChannel, Settled}, {64, 512}});

// The bound: low, high and band updates of one stage for two channels, nothing else.
struct TBound {
  std::vector<float> In, Out;
  float LowL = 0, BandL = 0, HighL = 0, LowR = 0, BandR = 0, HighR = 0;
  explicit TBound(int frames) : In(Input(frames)), Out(In.size()) {}
  void Run() {
    const float f = 0.3f, q = 0.6f;
    const int frames = static_cast<int>(In.size() / 2);
    for (int i = 0; i < frames; ++i) {
      LowL = LowL + f * BandL;
      HighL = In[2 * i] - LowL - q * BandL;
      BandL = BandL + f * HighL;
      LowR = LowR + f * BandR;
      HighR = In[2 * i + 1] - LowR - q * BandR;
      BandR = BandR + f * HighR;
      Out[2 * i] = LowL;
      Out[2 * i + 1] = LowR;
    }
    benchmark::DoNotOptimize(Out.data());
    benchmark::ClobberMemory();
  }
};

void BM_Bound(benchmark::State& state) {
  TBound bound(static_cast<int>(state.range(0)));
  for (auto _ : state) bound.Run();
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bound.In.size() / 2));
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

// The render's time over the bound's, each measured right after the other in many short
// rounds, so that a change of clock speed or load meets both alike: the median of the rounds'
// ratios, and of five such runs.
template <class F>
double Seconds(F&& run, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double OverBound(Variant kind, int frames) {
  TRenderCase render(kind, frames);
  TBound bound(frames);
  const int calls = std::max(1, 16384 / frames);
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    std::vector<double> rounds;
    for (int round = 0; round < 301; ++round) {
      const double r = Seconds([&] { render.Run(); }, calls);
      const double b = Seconds([&] { bound.Run(); }, calls);
      rounds.push_back(r / b);
    }
    runs.push_back(Median(rounds));
  }
  return Median(runs);
}

void PrintRatios() {
  const struct {
    Variant Kind;
    const char* Name;
    double Goal512, Goal64;
  } rows[] = {{OneStage, "one stage", 1.03, 1.06},  {Ramped, "ramped cutoff", 1.03, 1.06},
              {TwoStages, "X 2", 1.10, 1.13},       {CenterOn, "CENTER on", 1.10, 1.13},
              {BadInput, "bad input", 1.05, 1.08},  {PerChannel, "per channel", 1.03, 1.06},
              {Settled, "after a move", 1.03, 1.06}};
  std::printf("render time over the dependency-chain bound (median of 5 runs of 301 rounds)\n");
  for (const auto& row : rows)
    for (int frames : {512, 64}) {
      const double ratio = OverBound(row.Kind, frames);
      const double goal = frames == 512 ? row.Goal512 : row.Goal64;
      std::printf("  render, %-13s %3d frames: %.3f  (goal <= %.2f)%s\n", row.Name, frames, ratio, goal,
                  ratio <= goal ? "" : "  over");
    }
}

}  // namespace
}  // namespace zelko

// --ratios prints the render's rows as ratios to their goals; anything else runs the benchmarks.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--ratios") == 0) {
    zelko::PrintRatios();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
