// The control base's paint path: repainting one knob-sized control of a 500 x 105 root after
// its invalidation, and a full repaint of a root with 26 controls. Counters give the pixels
// Paint was asked to cover, so an invalidated repaint shows it touched only the knob.
#include <benchmark/benchmark.h>

#include "controls/quick_controls.h"
#include "graphics/primitives.h"

namespace zelko::controls {
namespace {

long long gPixels = 0;

// Roughly what a knob draws: a rounded body, a ring and a pointer line.
struct BenchKnob : TQuickGraphicControl {
  using TQuickGraphicControl::TQuickGraphicControl;
  void Paint() override {
    graphics::TDIB& s = *QuickCanvas()->Surface;
    const graphics::TRect c = s.GetClipRect();
    gPixels += static_cast<long long>(c.Width()) * c.Height();
    graphics::FillRectAlpha(s, {0, 0, Width(), Height()}, 0xFF303030, 256);
    graphics::RoundRectFill(s, {2, 2, Width() - 2, Height() - 2}, 8, 0xFF6080C0, 256);
    graphics::RingAA(s, 0xFFE0E0E0, 1.0f, Width() / 2.0f - 3, Width() / 2.0f - 6, Width() / 2.0f, Height() / 2.0f);
    graphics::LineAA(s, 0xFFFFFFFF, 0, Width() / 2.0f, Height() / 2.0f, Width() / 2.0f, 6, 1.5f, 1.0f);
  }
};

struct BenchPanel : TQuickCustomControl {
  using TQuickCustomControl::TQuickCustomControl;
  void Paint() override {
    graphics::TDIB& s = *QuickCanvas()->Surface;
    const graphics::TRect c = s.GetClipRect();
    gPixels += static_cast<long long>(c.Width()) * c.Height();
    graphics::FillRectAlpha(s, {0, 0, Width(), Height()}, 0xFF202020, 256);
  }
};

struct Editor {
  Editor() : screen(500, 105, 32, false) {
    root.SetBounds(0, 0, 500, 105);
    SetPaintRoot(&root, true);
    // 13 columns of two rows: 26 knob-sized controls.
    for (int i = 0; i < 26; ++i) {
      auto* k = new BenchKnob(&root);
      k->SetBounds(4 + (i % 13) * 38, 4 + (i / 13) * 50, 36, 36);
      k->SetParent(&root);
      knobs.push_back(k);
    }
    root.PaintContainer(screen.Handle(), nullptr, nullptr);
  }
  BenchPanel root{nullptr};
  graphics::TDIB screen;
  std::vector<BenchKnob*> knobs;
};

void BM_InvalidatedKnobRepaint(benchmark::State& state) {
  Editor e;
  BenchKnob* knob = e.knobs[7];
  long long pixels = 0;
  for (auto _ : state) {
    gPixels = 0;
    const std::vector<TRect> rects = VisibleRectsInRoot(&e.root, knob, knob->BoundsRect());
    for (const TRect& r : rects) e.root.PaintContainer(e.screen.Handle(), nullptr, &r);
    pixels = gPixels;
  }
  state.counters["painted_px"] = static_cast<double>(pixels);
  state.counters["knob_px"] = 36.0 * 36.0;
}
BENCHMARK(BM_InvalidatedKnobRepaint);

// The whole root painted each iteration, with the paint root's extra flags.
void FullRootRepaint(benchmark::State& state, uint32_t extraFlags) {
  Editor e;
  if (extraFlags) e.root.SetQuickFlags(e.root.QuickFlags() | extraFlags);
  long long pixels = 0;
  for (auto _ : state) {
    gPixels = 0;
    e.root.PaintContainer(e.screen.Handle(), nullptr, nullptr);
    pixels = gPixels;
  }
  state.counters["painted_px"] = static_cast<double>(pixels);
  state.counters["root_px"] = 500.0 * 105.0;
}

void BM_FullRootRepaint26(benchmark::State& state) { FullRootRepaint(state, 0); }
BENCHMARK(BM_FullRootRepaint26);

// The same with the background painted once per visible rectangle, around the knobs.
void BM_FullRootRepaint26ClipByRects(benchmark::State& state) { FullRootRepaint(state, qfClipByRects); }
BENCHMARK(BM_FullRootRepaint26ClipByRects);

}  // namespace
}  // namespace zelko::controls

BENCHMARK_MAIN();
