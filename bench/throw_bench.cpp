// What the stack capture at every throw costs, beside the throw it rides on: the throw and
// catch (capture included, as the link wraps it) and the capture alone, at two depths.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "plugin/exception_report.h"

namespace {

__attribute__((noinline)) int Descend(int depth, bool raise) {
  // The volatile read after the call keeps every level a real frame.
  volatile int pad = depth;
  if (depth == 0) {
    if (raise) throw std::runtime_error("bench");
    zelko::TStackBuffer stack;
    zelko::CaptureStack(stack, nullptr);
    benchmark::DoNotOptimize(stack.Count);
    return 0;
  }
  const int below = Descend(depth - 1, raise);
  return below + pad;
}

void BM_ThrowAndCatch(benchmark::State& state) {
  for (auto _ : state) {
    try {
      Descend(static_cast<int>(state.range(0)), true);
    } catch (const std::exception& e) {
      benchmark::DoNotOptimize(&e);
    }
  }
}

void BM_StackCaptureAlone(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Descend(static_cast<int>(state.range(0)), false));
}

BENCHMARK(BM_ThrowAndCatch)->Arg(4)->Arg(32);
BENCHMARK(BM_StackCaptureAlone)->Arg(4)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
