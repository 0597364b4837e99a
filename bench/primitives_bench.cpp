// The surface's own anti-aliased primitives against cairo's image backend drawing the same
// shapes into a 512 x 512 ARGB32 buffer in the same run (pairs BM_Prim/<shape>/<size> and
// BM_Cairo/<shape>/<size>), and the surface transfers against plain byte loops.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include "cairo_shapes.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

#include "graphics/dib.h"
#include "graphics/primitives.h"

namespace zelko::graphics {
namespace {

constexpr int kSize = 512;
constexpr uint32_t kColor = 0xFF3366CCu;

// PanelRect: the size of the editor's rounded panels (160 x 45 at 96 pixels per inch).
enum Shape { Disc, Ring, ThickLine, RoundRect, PanelRect };

// DrawCairo passes a Shape straight to bench::CairoCommon as a number, so these four must keep the
// values of the shared constants. PanelRect has no shared constant and has to stay out of that
// call.
static_assert(int(Disc) == bench::kDisc && int(Ring) == bench::kRing && int(ThickLine) == bench::kThickLine &&
              int(RoundRect) == bench::kRoundRect);

// Coordinates are cut toward zero, so the shared rectangles need whole numbers for this box and
// cairo's to cover the same pixels.
TRect RectOf(const double (&r)[4]) { return {int(r[0]), int(r[1]), int(r[2]), int(r[3])}; }

// The meaning of s depends on the shape: outer radius for Disc and Ring, full width for ThickLine,
// corner radius for the two rectangles. Disc is a ring whose hole has radius 0, and LineAA is
// handed half the width, so a line of size 8 passes 4.
void DrawPrim(TDIB& dib, Shape shape, float s) {
  const float c = float(bench::kCentre);
  const auto& line = bench::kLine;
  switch (shape) {
    case Disc:
      RingAA(dib, kColor, 1, s, 0, c, c);
      break;
    case Ring:
      RingAA(dib, kColor, 1, s, s * float(bench::kRingHole), c, c);
      break;
    case ThickLine:
      LineAA(dib, kColor, 0, float(line[0]), float(line[1]), float(line[2]), float(line[3]), s / 2, 1);
      break;
    case RoundRect:
      RoundRectFill(dib, RectOf(bench::kRect), int(s), kColor, 256);
      break;
    case PanelRect:
      RoundRectFill(dib, RectOf(bench::kPanel), int(s), kColor, 256);
      break;
  }
}

// The leftover path is dropped first, so nothing from an earlier draw can join this shape.
// PanelRect branches off here because CairoCommon is tied only to the four shared shapes.
void DrawCairo(cairo_t* cr, Shape shape, double s) {
  cairo_new_path(cr);
  if (shape == PanelRect) {
    const auto& p = bench::kPanel;
    bench::CairoRoundRect(cr, p[0], p[1], p[2], p[3], s);
  } else {
    bench::CairoCommon(cr, shape, s);
  }
}

// Writing through Pixel32 keeps this independent of how the surface orders or pads its rows.
void FillWords(TDIB& dib, uint32_t v) {
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) dib.Pixel32(x, y) = v;
}

// The first argument is the Shape and the second its size. The surface is filled once, before the
// timed loop, so each iteration draws over the last one's result and no clearing is counted.
// BM_Cairo works the same way.
void BM_Prim(benchmark::State& state) {
  TDIB dib(kSize, kSize, 32, true);
  FillWords(dib, 0xFF202020u);
  const auto shape = static_cast<Shape>(state.range(0));
  const float size = float(state.range(1));
  for (auto _ : state) {
    DrawPrim(dib, shape, size);
    benchmark::DoNotOptimize(dib.Bits());
  }
}

void BM_Cairo(benchmark::State& state) {
  // Cairo draws into this memory without owning it, so the vector must outlive the surface and
  // must not be resized while the surface exists.
  std::vector<uint32_t> pixels(size_t(kSize) * kSize, 0xFF202020u);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, kSize, kSize, kSize * 4);
  cairo_t* cr = cairo_create(surface);
  // These are the red, green and blue bytes of kColor, 0x33, 0x66 and 0xCC, as fractions of 255.
  // The two have to change together.
  cairo_set_source_rgb(cr, 0x33 / 255.0, 0x66 / 255.0, 0xCC / 255.0);
  const auto shape = static_cast<Shape>(state.range(0));
  const double size = double(state.range(1));
  for (auto _ : state) {
    DrawCairo(cr, shape, size);
    // Cairo may hold back drawing until a flush, so without this the loop could leave work outside
    // the time.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(pixels.data());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// The least any drawing of the large rounded rectangle can do: one store of its colour into
// every pixel of its 430 x 360 box, with the C library's widest stores. Half of cairo's time
// is out of reach where this alone takes more.
void BM_StoreBound(benchmark::State& state) {
  std::vector<uint32_t> pixels(size_t(kSize) * kSize, 0xFF202020u);
  for (auto _ : state) {
    // Rows run from Top up to but not including Bottom, and each starts at y * 512 + Left, so the
    // stores stay inside the box.
    const TRect box = RectOf(bench::kRect);
    for (int y = box.Top; y < box.Bottom; ++y) {
      uint32_t* row = pixels.data() + size_t(y) * kSize + box.Left;
      // wmemset counts in wchar_t units. Where wchar_t has two bytes the build stops here instead
      // of filling half of each row.
      static_assert(sizeof(wchar_t) == sizeof(uint32_t));
      std::wmemset(reinterpret_cast<wchar_t*>(row), static_cast<wchar_t>(kColor), size_t(box.Width()));
    }
    benchmark::DoNotOptimize(pixels.data());
    // This makes the compiler assume the stored pixels are read, so it can't drop one iteration's
    // stores because the next overwrites them.
    benchmark::ClobberMemory();
  }
}

// ---------------------------------------------------------------------------------------------
// Transfers of a 1000 x 210 surface (the editor at 2x) against plain byte-at-a-time loops,
// kept scalar so they stand for the straightforward code.

constexpr int kW = 1000, kH = 210;

// The attributes are per function, so the rest of the file keeps its normal optimisation. Without
// the second option GCC may turn the byte loop of PlainCopy into a memcpy call, and the baseline
// would no longer be a plain loop.
#define ZELKO_PLAIN __attribute__((noinline, optimize("no-tree-vectorize", "no-tree-loop-distribute-patterns")))

// n counts bytes here, while the two loops below count pixels of four bytes.
ZELKO_PLAIN void PlainCopy(const uint8_t* s, uint8_t* d, size_t n) {
  for (size_t i = 0; i < n; ++i) d[i] = s[i];
}
// Source-over for premultiplied pixels with alpha in byte 3. The + 1 lets a shift by 8 stand in
// for a division by 255: with source 100, alpha 128 and destination 200, keep is 127, 201 * 127 >>
// 8 is 99 and the result is 199. Alpha 0 leaves the destination exactly as it was.
ZELKO_PLAIN void PlainBlend(const uint8_t* s, uint8_t* d, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, s += 4, d += 4) {
    const int keep = 255 - s[3];
    for (int c = 0; c < 4; ++c) {
      const int v = s[c] + (((d[c] + 1) * keep) >> 8);
      // The sum passes 255 only if a colour byte is larger than its alpha, which premultiplied
      // input doesn't have. The clamp stops such input from wrapping round to a dark value.
      d[c] = uint8_t(v > 255 ? 255 : v);
    }
  }
}
// Works in place and leaves alpha alone. Adding 127 rounds to the nearest value: 201 at alpha 128
// gives (25728 + 127) / 255 = 101, where plain division would give 100.
ZELKO_PLAIN void PlainPremultiply(uint8_t* p, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, p += 4)
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * p[3] + 127) / 255);
}

// Both transfer benchmarks build their own pair from the same fixed seed, so they start from
// identical pixels.
struct TPair {
  TDIB Source{kW, kH, 32, true}, Dest{kW, kH, 32, true};
  TPair() {
    uint32_t s = 1;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        s = s * 1664525u + 1013904223u;
        const uint32_t a = s >> 24, c = (s >> 8) & 0xFF;
        // c * a / 255 can't exceed a, which keeps the pixel validly premultiplied, and the
        // multiplication copies that byte into all three colours. With c = 200 and a = 128 the
        // word is 0x80646464.
        Source.Pixel32(x, y) = a << 24 | (c * a / 255) * 0x010101u;
        // Dest is opaque, so premultiplying it changes no byte and every iteration of that case
        // sees the same data.
        Dest.Pixel32(x, y) = 0xFF000000u | (s & 0xFFFFFF);
      }
  }
};

enum Transfer { Copy, Blend, Premultiply };

void BM_Transfer(benchmark::State& state) {
  TPair pair;
  const auto kind = static_cast<Transfer>(state.range(0));
  for (auto _ : state) {
    switch (kind) {
      case Copy:
        pair.Source.CopyTo(pair.Dest, 0, 0, pair.Source.FullRect());
        break;
      case Blend:
        pair.Source.BlendTo(pair.Dest, 0, 0, pair.Source.FullRect(), 256);
        break;
      case Premultiply:
        pair.Dest.Premultiply(pair.Dest.FullRect());
        break;
    }
    benchmark::DoNotOptimize(pair.Dest.Bits());
  }
}

void BM_PlainLoop(benchmark::State& state) {
  TPair pair;
  const auto kind = static_cast<Transfer>(state.range(0));
  // The plain loops treat each surface as one run of 210000 pixels, which relies on rows following
  // each other without gaps.
  const size_t pixels = size_t(kW) * kH;
  for (auto _ : state) {
    switch (kind) {
      case Copy:
        PlainCopy(pair.Source.Bits(), pair.Dest.Bits(), pixels * 4);
        break;
      case Blend:
        PlainBlend(pair.Source.Bits(), pair.Dest.Bits(), pixels);
        break;
      case Premultiply:
        PlainPremultiply(pair.Dest.Bits(), pixels);
        break;
    }
    benchmark::DoNotOptimize(pair.Dest.Bits());
  }
}

void BM_SetPPI(benchmark::State& state) {
  TPair pair;
  for (auto _ : state) {
    // A new surface is made from the source in every iteration, so each SetPPI call starts from
    // the same state. The construction and destruction are part of the measured time.
    TDIB dib(pair.Source, true);
    dib.SetPPI(192, 0);
    benchmark::DoNotOptimize(dib.Bits());
  }
}

void Register() {
  const struct {
    Shape Kind;
    const char* Name;
    std::vector<int> Sizes;
  } shapes[] = {{Disc, "disc", {4, 8, 16, 32, 64, 128}},
                {Ring, "ring", {4, 8, 16, 32, 64, 128}},
                {ThickLine, "line", {2, 8, 24}},
                {RoundRect, "roundrect", {4, 24}},
                {PanelRect, "panel", {4, 8}}};
  for (const auto& s : shapes)
    for (int size : s.Sizes) {
      // The order of Args must match range(0) and range(1) in the benchmark functions. The library
      // appends the arguments to the name, so the full name of the first entry is
      // BM_Prim/disc/4/0/4.
      benchmark::RegisterBenchmark((std::string("BM_Prim/") + s.Name + "/" + std::to_string(size)).c_str(), BM_Prim)
          ->Args({s.Kind, size});
      benchmark::RegisterBenchmark((std::string("BM_Cairo/") + s.Name + "/" + std::to_string(size)).c_str(), BM_Cairo)
          ->Args({s.Kind, size});
    }
  benchmark::RegisterBenchmark("BM_StoreBound/roundrect", BM_StoreBound);
  const char* transfers[] = {"copy", "blend", "premultiply"};
  // t is both the index of the name and the Transfer value, so the name array must keep the order
  // of that enum.
  for (int t = 0; t < 3; ++t) {
    benchmark::RegisterBenchmark((std::string("BM_Transfer/") + transfers[t]).c_str(), BM_Transfer)->Arg(t);
    benchmark::RegisterBenchmark((std::string("BM_PlainLoop/") + transfers[t]).c_str(), BM_PlainLoop)->Arg(t);
  }
  benchmark::RegisterBenchmark("BM_SetPPI/96_to_192", BM_SetPPI)->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace zelko::graphics

int main(int argc, char** argv) {
  zelko::graphics::Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
