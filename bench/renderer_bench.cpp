// The vector renderer of the signal-processing library against cairo's image backend, the
// same shapes into the same 512 x 512 ARGB32 buffer size in one run. Compare the pairs
// BM_Renderer/<shape>/<size> and BM_Cairo/<shape>/<size>.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "cairo_shapes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dsp_ippv2/renderer_abi.h"

extern "C" void* ZELKO_STDCALL A();

namespace zelko {
namespace {

using namespace vector_renderer;

constexpr int kSize = 512;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kColor = 0xFF3366CCu;

enum Shape { Disc, Ring, ThickLine, RoundRect, Pie, Cubic, LinearFill };
// DrawCairo hands the first four shapes to bench::CairoCommon by number, so these values must
// agree. Pie, Cubic and LinearFill are drawn in this file on both sides and may be renumbered.
static_assert(int(Disc) == bench::kDisc && int(Ring) == bench::kRing && int(ThickLine) == bench::kThickLine &&
              int(RoundRect) == bench::kRoundRect);

// Ties the renderer object to the pixels it draws into. The buffer must not be resized after the
// constructor has attached it, and a TRenderer must not be copied, since each copy would release
// the same object.
struct TRenderer {
  TRendererObject* R = static_cast<TRendererObject*>(A());
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(kSize * kSize, 0xFF202020u);
  TRenderer() {
    RendererCall<RP_Attach>(R, Pixels.data(), kSize, kSize, kSize * 4);
    RendererCall<RP_SetFillColor>(R, kColor);
    RendererCall<RP_SetLineColor>(R, kColor);
    uint32_t* table = RendererCall<RP_GradientTable>(R, 1);
    // A ramp from green to red with blue held at 0x40: entry 0 is 0xFF00FF40, entry 128 is
    // 0xFF807F40 and entry 255 is 0xFFFF0040. The two colour stops in TCairo describe the same
    // ramp.
    for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | (i << 16) | ((255 - i) << 8) | 0x40;
  }
  // The body runs before the members are destroyed, so the object is released while its pixel
  // buffer still exists.
  ~TRenderer() { RendererCall<RP_Release>(R); }
};

// Members are initialised in the order they are declared, and each cairo object uses the one
// before it: the surface needs the pixels and the context needs the surface. Reordering them would
// pass on values that aren't set yet.
struct TCairo {
  std::vector<uint32_t> Pixels = std::vector<uint32_t>(kSize * kSize, 0xFF202020u);
  cairo_surface_t* Surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(Pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* Cr = cairo_create(Surface);
  // The ramp spans x from 56 to 456, which is exactly the width of a disc of radius 200 around the
  // centre at 256. DrawRenderer repeats these end points and they must stay equal.
  cairo_pattern_t* Gradient = cairo_pattern_create_linear(56, 0, 456, 0);
  TCairo() {
    cairo_set_source_rgb(Cr, 0x33 / 255.0, 0x66 / 255.0, 0xCC / 255.0);
    cairo_pattern_add_color_stop_rgb(Gradient, 0, 0, 1, 0x40 / 255.0);
    cairo_pattern_add_color_stop_rgb(Gradient, 1, 1, 0, 0x40 / 255.0);
  }
  ~TCairo() {
    cairo_pattern_destroy(Gradient);
    cairo_destroy(Cr);
    cairo_surface_destroy(Surface);
  }
};

// Sizes per shape: the radius of discs and rings, the width of lines, the corner radius of
// rounded rectangles, the radius of pies and the half size of cubic and gradient shapes.
void DrawRenderer(TRenderer& t, Shape shape, double s) {
  TRendererObject* r = t.R;
  const double c = kSize / 2.0;
  RendererCall<RP_ResetPath>(r);
  switch (shape) {
    case Disc:
      RendererCall<RP_AddEllipse>(r, c, c, s, s, 0);
      RendererCall<RP_DrawPath>(r, 0);
      break;
    case Ring:
      RendererCall<RP_AddEllipse>(r, c, c, s, s, 0);
      // Both ellipses go into one path that is drawn once, so the hole is left out of the fill and
      // not painted over afterwards.
      RendererCall<RP_AddEllipse>(r, c, c, s * bench::kRingHole, s * bench::kRingHole, 1);
      RendererCall<RP_DrawPath>(r, 0);
      break;
    case ThickLine:
      RendererCall<RP_SetLineWidth>(r, s);
      RendererCall<RP_MoveTo>(r, bench::kLine[0], bench::kLine[1]);
      RendererCall<RP_LineTo>(r, bench::kLine[2], bench::kLine[3]);
      RendererCall<RP_DrawPath>(r, 1);
      break;
    case RoundRect:
      RendererCall<RP_AddRoundRect>(r, bench::kRect[0], bench::kRect[1], bench::kRect[2], bench::kRect[3], s);
      RendererCall<RP_DrawPath>(r, 0);
      break;
    case Pie: {
      const double a0 = 0.4, a1 = 4.9;
      RendererCall<RP_MoveTo>(r, c, c);
      // The path runs from the centre to the arc's start, along the arc and back. The arc is given
      // by its end point instead of its angles; it spans 4.9 - 0.4 = 4.5 radians, more than half a
      // turn, so it is the longer way round. At radius 200 it starts near (440.2, 333.9).
      RendererCall<RP_LineTo>(r, c + s * std::cos(a0), c + s * std::sin(a0));
      RendererCall<RP_ArcTo>(r, s, s, 0.0, 1, 1, c + s * std::cos(a1), c + s * std::sin(a1));
      RendererCall<RP_ClosePath>(r);
      RendererCall<RP_DrawPath>(r, 0);
      break;
    }
    case Cubic:
      // Two curves that lead back to the starting point, which is (76, 256) at size 180. DrawCairo
      // holds the same control points, so an edit belongs in both places.
      RendererCall<RP_MoveTo>(r, c - s, c);
      RendererCall<RP_CurveTo4>(r, c - s, c - s * 1.3, c + s * 0.2, c - s, c + s, c - s * 0.1);
      RendererCall<RP_CurveTo4>(r, c + s * 1.2, c + s * 0.8, c - s * 0.3, c + s * 0.4, c - s, c);
      RendererCall<RP_ClosePath>(r);
      RendererCall<RP_DrawPath>(r, 0);
      break;
    case LinearFill:
      RendererCall<RP_GradientTable>(r, 1);
      RendererCall<RP_LinearGradient>(r, 56.0, 0.0, 456.0, 0.0, 1);
      RendererCall<RP_AddEllipse>(r, c, c, s, s, 0);
      RendererCall<RP_DrawPath>(r, 0);
      // Puts the solid colour back after the gradient. DrawCairo restores its source too, so both
      // sides of the pair pay for the switch.
      RendererCall<RP_SetFillColor>(r, kColor);
      break;
  }
}

void DrawCairo(TCairo& t, Shape shape, double s) {
  cairo_t* cr = t.Cr;
  const double c = kSize / 2.0;
  cairo_new_path(cr);
  switch (shape) {
    case Disc:
    case Ring:
    case ThickLine:
    case RoundRect:
      // Nothing is filled or stroked after this call, so CairoCommon has to paint the shape as
      // well as build its path.
      bench::CairoCommon(cr, shape, s);
      break;
    case Pie:
      cairo_move_to(cr, c, c);
      // With a current point set, cairo_arc first adds a line from it to the start of the arc.
      // That line is the first straight edge of the pie, and closing the path adds the second.
      cairo_arc(cr, c, c, s, 0.4, 4.9);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Cubic:
      cairo_move_to(cr, c - s, c);
      cairo_curve_to(cr, c - s, c - s * 1.3, c + s * 0.2, c - s, c + s, c - s * 0.1);
      cairo_curve_to(cr, c + s * 1.2, c + s * 0.8, c - s * 0.3, c + s * 0.4, c - s, c);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case LinearFill:
      cairo_set_source(cr, t.Gradient);
      cairo_arc(cr, c, c, s, 0, 2 * kPi);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0xCC / 255.0);
      break;
  }
}

// Creating the renderer, its buffer and its gradient table happens before the loop and isn't
// timed. The pixels are never reset between iterations, on this side or on cairo's.
void BM_Renderer(benchmark::State& state) {
  TRenderer t;
  const auto shape = static_cast<Shape>(state.range(0));
  const double size = static_cast<double>(state.range(1));
  for (auto _ : state) {
    DrawRenderer(t, shape, size);
    benchmark::DoNotOptimize(t.Pixels.data());
  }
}

void BM_Cairo(benchmark::State& state) {
  TCairo t;
  const auto shape = static_cast<Shape>(state.range(0));
  const double size = static_cast<double>(state.range(1));
  for (auto _ : state) {
    DrawCairo(t, shape, size);
    // Completes any pending drawing inside the timed region, so cairo is charged for all of its
    // work.
    cairo_surface_flush(t.Surface);
    benchmark::DoNotOptimize(t.Pixels.data());
  }
}

// Each shape and size once for the renderer and at once for cairo, so that both meet the
// same machine load.
void RegisterPairs() {
  // A new shape needs an enumerator, a case in both draw functions and a row here. Pie, Cubic and
  // LinearFill run at one large size each.
  const struct {
    Shape Kind;
    const char* Name;
    std::vector<int> Sizes;
  } shapes[] = {{Disc, "disc", {4, 16, 64, 128}},
                {Ring, "ring", {4, 16, 64, 128}},
                {ThickLine, "line", {2, 8, 24}},
                {RoundRect, "roundrect", {4, 24}},
                {Pie, "pie", {200}},
                {Cubic, "cubic", {180}},
                {LinearFill, "lineargradient", {200}}};
  for (const auto& shape : shapes)
    for (int size : shape.Sizes) {
      const std::string name = std::string(shape.Name) + "/" + std::to_string(size);
      // Kind and size arrive as range(0) and range(1). Filters have to match the registered names,
      // such as renderer/disc/4, to which the library adds the arguments.
      benchmark::RegisterBenchmark(("renderer/" + name).c_str(), BM_Renderer)->Args({shape.Kind, size});
      benchmark::RegisterBenchmark(("cairo/" + name).c_str(), BM_Cairo)->Args({shape.Kind, size});
    }
}

// The renderer's time over cairo's for the same shape, each measured right after the other in
// many short rounds so that both meet the same clock speed and load: the median of the rounds'
// ratios, and of five such runs.
template <class F>
double Seconds(F&& draw, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) draw();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// moving: every other rounded rectangle one pixel to the right, so that the renderer cannot
// hand out the coverage of its last fill again.
double OverCairo(Shape shape, double size, bool moving = false) {
  TRenderer renderer;
  TCairo cairo;
  int calls = 0;
  auto drawRenderer = [&] {
    if (moving) {
      const double dx = (++calls & 1);
      RendererCall<RP_ResetPath>(renderer.R);
      RendererCall<RP_AddRoundRect>(renderer.R, bench::kRect[0] + dx, bench::kRect[1], bench::kRect[2] + dx,
                                    bench::kRect[3], size);
      RendererCall<RP_DrawPath>(renderer.R, 0);
    } else {
      DrawRenderer(renderer, shape, size);
    }
    benchmark::DoNotOptimize(renderer.Pixels.data());
  };
  auto drawCairo = [&] {
    if (moving) {
      const double dx = (calls & 1);
      cairo_new_path(cairo.Cr);
      bench::CairoRoundRect(cairo.Cr, bench::kRect[0] + dx, bench::kRect[1], bench::kRect[2] + dx, bench::kRect[3],
                            size);
    } else {
      DrawCairo(cairo, shape, size);
    }
    cairo_surface_flush(cairo.Surface);
    benchmark::DoNotOptimize(cairo.Pixels.data());
  };
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    std::vector<double> rounds;
    for (int round = 0; round < 101; ++round) {
      const double r = Seconds(drawRenderer, 8);
      const double c = Seconds(drawCairo, 8);
      rounds.push_back(r / c);
    }
    runs.push_back(Median(rounds));
  }
  return Median(runs);
}

void PrintRatios() {
  const struct {
    Shape Kind;
    const char* Name;
    int Size;
  } rows[] = {{ThickLine, "line", 2},
              {ThickLine, "line", 8},
              {ThickLine, "line", 24},
              {RoundRect, "rounded rectangle", 4},
              {RoundRect, "rounded rectangle", 24}};
  constexpr double kGoal = 0.70;
  std::printf("renderer time over cairo's (median of 5 runs of 101 rounds)\n");
  for (const auto& row : rows) {
    const double ratio = OverCairo(row.Kind, row.Size);
    std::printf("  renderer %-17s %2d px: %.2f  (goal <= %.2f)%s\n", row.Name, row.Size, ratio, kGoal,
                ratio <= kGoal ? "" : "  over");
  }
  // The same rectangles when each fill has a path other than the last one, so that nothing of
  // the last fill is handed out again: the small one is held to the goal too.
  for (int size : {4, 24}) {
    const double ratio = OverCairo(RoundRect, size, true);
    if (size == 4)
      std::printf("  renderer rounded rectangle %2d px, moving every draw: %.2f  (goal <= %.2f)%s\n", size, ratio,
                  kGoal, ratio <= kGoal ? "" : "  over");
    else
      std::printf("  (rounded rectangle %2d px, moving every draw: %.2f)\n", size, ratio);
  }
}

}  // namespace
}  // namespace zelko

// --ratios prints the line and rounded-rectangle rows against their goal; anything else runs
// the benchmarks.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--ratios") == 0) {
    zelko::PrintRatios();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  zelko::RegisterPairs();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
