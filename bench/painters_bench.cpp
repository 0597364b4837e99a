// The editor's knob (46 x 40 at 96 pixels per inch, 92 x 80 at 192) and value gauge
// (108 x 14, 216 x 28) painted per frame, against cairo's image backend drawing the same rail,
// value arc, gap ring, cap gradients, highlight and pointer (and the gauge's three convex
// shapes) into a surface of the same size in the same run: pairs BM_Painter/<control>/<ppi>
// and BM_CairoPeer/<control>/<ppi>; then all twelve value controls of the editor in one frame
// (BM_EditorFrame/<ppi> and BM_CairoEditorFrame/<ppi>); the whole editor of 26 controls with
// its panels and titles (BM_FullEditorFrame/<ppi> and BM_CairoFullEditorFrame/<ppi>); and the
// repaint of an unchanged knob or gauge drawn again or taken from the image cache
// (BM_UnchangedRepaint/<control>/<ppi>/<cached>).
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/abi.h"
#include "base/os/modules.h"
#include "base/text.h"
#include "cairo_shapes.h"
#include "filter/editor/editor_frame.h"
#include "filter/editor/editor_looks.h"
#include "filter/editor/editor_panels.h"
#include "graphics/font_presets.h"
#include "graphics/knob_painter.h"
#include "graphics/paint_cache.h"
#include "graphics/quick_font.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_painter.h"
#include "graphics/switch_painter.h"

extern "C" void* ZELKO_STDCALL A();

namespace zelko::graphics {
namespace {

constexpr double kPi = bench::kCairoPi;
enum Control { Knob, Gauge };
constexpr uint32_t kPanel = 0xFF31373Bu;

// The background both sides start each frame from, filled row by row as the peer does.
void Fill(TDIB& dib, uint32_t v) {
  for (int y = 0; y < dib.Height(); ++y) std::fill_n(reinterpret_cast<uint32_t*>(dib.ScanLine(y)), dib.Width(), v);
}

void BM_Painter(benchmark::State& state) {
  SetRendererFactory(reinterpret_cast<void*>(&A));
  const int ppi = int(state.range(1));
  SetRendererDensity(ppi);
  const auto knob = EditorKnob(ppi);
  const auto gauge = EditorGauge(ppi);
  const bool isKnob = state.range(0) == Knob;
  TDIB dib(isKnob ? knob.Width : gauge.Width, isKnob ? knob.Height : gauge.Height, 32, true);
  int frame = 0;
  for (auto _ : state) {
    Fill(dib, kPanel);
    const float t = float(frame++ % 1025) / 1024.0f;  // the value moves as when dragged
    if (isKnob) {
      TKnobPaintContext c;
      c.Surface = &dib;
      c.Width = knob.Width, c.Height = knob.Height;
      c.PixelScale = knob.PixelScale, c.OutlineWidth = knob.OutlineWidth;
      c.Position = t;
      PaintKnob(knob.Look, c);
    } else {
      TSliderPaintContext c;
      c.Surface = &dib;
      c.Width = gauge.Width, c.Height = gauge.Height;
      c.PixelScale = gauge.PixelScale, c.OutlineWidth = gauge.OutlineWidth;
      c.Position = t;
      PaintSlider(gauge.Look, c);
    }
    benchmark::DoNotOptimize(dib.Bits());
  }
  SetRendererFactory(nullptr);
}

void Rgb(cairo_t* cr, uint32_t vcl, double alpha = 1) {
  cairo_set_source_rgba(cr, (vcl & 255) / 255.0, ((vcl >> 8) & 255) / 255.0, ((vcl >> 16) & 255) / 255.0, alpha);
}
void Stop(cairo_pattern_t* p, double at, uint32_t vcl, int shift, double alpha = 1) {
  auto ch = [&](int s) { return std::clamp(int((vcl >> s) & 255) + shift, 0, 255) / 255.0; };
  cairo_pattern_add_color_stop_rgba(p, at, ch(0), ch(8), ch(16), alpha);
}
void CairoKnob(cairo_t* cr, const TEditorControl<TKnobLook>& k, double t) {
  const TKnobLook& look = k.Look;
  const double R = std::min(k.Width, k.Height) / 2.0, cx = k.Width / 2.0, cy = R;
  const double railR = R - k.OutlineWidth, capR = std::round(std::round(railR * 0.8)),
               vin = capR + 0.125 - 1.0 / 6 - 1 - 0.7;
  const double start = look.StartAngle, end = look.EndAngle, a = start - (start + 2 * kPi - end) * t;
  // Rail: the pie over the travel, outlined, then its radial gradient.
  cairo_new_path(cr);
  cairo_move_to(cr, cx, cy);
  cairo_arc_negative(cr, cx, cy, railR, -start, -end);
  cairo_close_path(cr);
  Rgb(cr, 0x3B3A35);
  cairo_set_line_width(cr, k.OutlineWidth);
  cairo_stroke_preserve(cr);
  cairo_pattern_t* rail = cairo_pattern_create_radial(cx, cy + railR, 0, cx, cy + railR, 2 * railR);
  Stop(rail, 0, look.RailColor, 0);
  Stop(rail, 0.5, look.RailColor, -12);
  Stop(rail, 1, look.RailColor, 0);
  cairo_set_source(cr, rail);
  cairo_fill(cr);
  cairo_pattern_destroy(rail);
  // Value arc.
  cairo_move_to(cr, cx, cy);
  if (t > 0) cairo_arc(cr, cx, cy, railR, -start, -a);
  cairo_close_path(cr);
  Rgb(cr, look.FillColor);
  cairo_fill(cr);
  // Gap ring, then the cap's bevel ring and disc in their gradients.
  Rgb(cr, 0x3B3A35);
  bench::CairoRing(cr, cx, cy, capR + 0.46, vin);
  const double vc = vin - 0.7;
  cairo_pattern_t* line = cairo_pattern_create_linear(cx, cy - capR, cx, cy + capR);
  Stop(line, 0, look.CapColor, 44);
  Stop(line, 1, look.CapColor, -32);
  cairo_set_source(cr, line);
  bench::CairoRing(cr, cx, cy, vc + 1.4, vc - 0.7);
  cairo_pattern_destroy(line);
  cairo_pattern_t* fill = cairo_pattern_create_linear(cx, cy - capR, cx, cy + capR);
  Stop(fill, 0, look.CapColor, 8);
  Stop(fill, 1, look.CapColor, -16);
  cairo_set_source(cr, fill);
  bench::CairoDisc(cr, cx, cy, vc);
  cairo_pattern_destroy(fill);
  // The translucent highlight segment on the pointer's side.
  const double r = capR - 1;
  cairo_pattern_t* hl = cairo_pattern_create_linear(cx - vc, cy, cx + vc, cy);
  Stop(hl, 0, look.CapColor, 20, 0.375);
  Stop(hl, 0.5, look.CapColor, -40, 0.375);
  Stop(hl, 1, look.CapColor, 20, 0.375);
  cairo_set_source(cr, hl);
  cairo_new_path(cr);
  cairo_arc_negative(cr, cx, cy, r, -(a - 1.25), -(a + 1.25));
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(hl);
  // Pointer.
  Rgb(cr, look.FillColor);
  const double r0 = 0.31 * (capR - 1);
  bench::CairoRoundLine(cr, cx + r0 * std::cos(a), cy - r0 * std::sin(a), cx + (vin - 1.4) * std::cos(a),
                        cy - (vin - 1.4) * std::sin(a), 2.8);
}

void CairoConvex(cairo_t* cr, double l, double t, double r, double b, double k) {
  // The painter's quadratic ends as cubics (2/3 of the way to the control point).
  const double mx = (l + r) / 2;
  cairo_move_to(cr, l, t);
  cairo_curve_to(cr, l + (mx - l) * 2 / 3, t - k * 2 / 3, r + (mx - r) * 2 / 3, t - k * 2 / 3, r, t);
  cairo_line_to(cr, r, b);
  cairo_curve_to(cr, r + (mx - r) * 2 / 3, b + k * 2 / 3, l + (mx - l) * 2 / 3, b + k * 2 / 3, l, b);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void CairoGauge(cairo_t* cr, const TEditorControl<TSliderLook>& g, double t) {
  const TSliderLayout l = SliderLayout(g.Look, g.Width, g.Height, int(g.OutlineWidth));
  cairo_save(cr);
  cairo_translate(cr, g.Width / 2.0, g.Height / 2.0);
  cairo_rotate(cr, kPi / 2);
  cairo_translate(cr, -l.Cross / 2.0, -l.Length / 2.0);
  const double w = g.PixelScale;
  Rgb(cr, 0x2D2A26);
  CairoConvex(cr, l.RailLeft - w, l.RailTop - w, l.RailRight + w, l.RailBottom + w, w);
  Rgb(cr, 0x38342F);
  CairoConvex(cr, l.RailLeft, l.RailTop, l.RailRight, l.RailBottom, w);
  Rgb(cr, g.Look.FillColor);
  const double s = l.TrackStart + t * l.TrackLength;
  CairoConvex(cr, l.RailLeft, s, l.RailRight, l.TrackStart + 1, w);
  cairo_restore(cr);
}

void BM_CairoPeer(benchmark::State& state) {
  const int ppi = int(state.range(1));
  const auto knob = EditorKnob(ppi);
  const auto gauge = EditorGauge(ppi);
  const bool isKnob = state.range(0) == Knob;
  const int w = isKnob ? knob.Width : gauge.Width, h = isKnob ? knob.Height : gauge.Height;
  std::vector<uint32_t> pixels(size_t(w) * h);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(surface);
  int frame = 0;
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), kPanel);
    const double t = double(frame++ % 1025) / 1024.0;
    if (isKnob)
      CairoKnob(cr, knob, t);
    else
      CairoGauge(cr, gauge, t);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(pixels.data());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int control : {Knob, Gauge})
    for (int ppi : {96, 192}) b->Args({control, ppi});
}
BENCHMARK(BM_Painter)->Apply(Args);
BENCHMARK(BM_CairoPeer)->Apply(Args);

// ---------------------------------------------------------------------------------------------
// The editor's twelve value controls (five knobs, five gauges, two switches without captions)
// at their places in one 500 x 105 surface (1000 x 210 at 192 pixels per inch), as the paint
// root composes them: origin and clip moved to each control in turn.

void BM_EditorFrame(benchmark::State& state) {
  SetRendererFactory(reinterpret_cast<void*>(&A));
  const int ppi = int(state.range(0));
  SetRendererDensity(ppi);
  TDIB dib(ScaleFrom96(kEditorWidth, ppi), ScaleFrom96(kEditorHeight, ppi), 32, true);
  for (auto _ : state) {
    // No fonts: no panels, no captions.
    PaintEditorFrame(dib, ppi, {});
    benchmark::DoNotOptimize(dib.Bits());
  }
  SetRendererFactory(nullptr);
}

void CairoSwitch(cairo_t* cr, const TEditorControl<TSwitchLook>& s, int value) {
  const double h = s.Height / 2, y1 = 0.5 * h, y2 = s.Height / 4 * 4 - 0.5 * h, cx = 0.5 * h;
  auto pill = [&](double r, double inset) {
    cairo_rectangle(cr, 1 + inset * h, y1, (1 - 2 * inset) * h - 1, y2 - y1);
    cairo_fill(cr);
    bench::CairoDisc(cr, cx + 0.5, y1 + 0.5, r);
    bench::CairoDisc(cr, cx + 0.5, y2 + 0.5, r);
  };
  Rgb(cr, s.Look.BorderColor);
  pill(0.5 * h - 0.5, 0);
  Rgb(cr, s.Look.Color);
  pill(0.45 * h - 0.5, 0.05);
  const double ky = std::min(value * h + 0.5 * h, y2) + 0.5;
  Rgb(cr, s.Look.FontColor, 0.8);
  bench::CairoDisc(cr, cx + 0.5, ky, 0.375 * h - 0.5);
  Rgb(cr, s.Look.FontColor);
  bench::CairoRing(cr, cx + 0.5, ky, 0.375 * h - 0.5, h / 3 - 0.5);
}

// The twelve value controls at their places, each clipped to its own box.
template <class Knob, class Gauge, class Switch>
void CairoValueControls(cairo_t* cr, int ppi, const Knob& knob, const Gauge& gauge, const Switch& sw) {
  auto at = [&](const TEditorPlace& p, int cw, int ch, auto draw) {
    cairo_save(cr);
    cairo_translate(cr, ScaleFrom96(p.X, ppi), ScaleFrom96(p.Y, ppi));
    cairo_rectangle(cr, 0, 0, cw, ch);
    cairo_clip(cr);
    cairo_new_path(cr);
    draw();
    cairo_restore(cr);
  };
  for (const TEditorPlace& p : EditorPlaces(TEditorControlKind::Knob))
    at(p, knob.Width, knob.Height, [&] { CairoKnob(cr, knob, p.Value / 1024.0); });
  for (const TEditorPlace& p : EditorPlaces(TEditorControlKind::Gauge))
    at(p, gauge.Width, gauge.Height, [&] { CairoGauge(cr, gauge, p.Value / 1024.0); });
  for (const TEditorPlace& p : EditorPlaces(TEditorControlKind::Switch))
    at(p, sw.Width, sw.Height, [&] { CairoSwitch(cr, sw, p.Value); });
}

void BM_CairoEditorFrame(benchmark::State& state) {
  const int ppi = int(state.range(0));
  const auto knob = EditorKnob(ppi);
  const auto gauge = EditorGauge(ppi);
  const auto sw = EditorSwitch(ppi);
  const int w = ScaleFrom96(kEditorWidth, ppi), h = ScaleFrom96(kEditorHeight, ppi);
  std::vector<uint32_t> pixels(size_t(w) * h);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), kPanel);
    CairoValueControls(cr, ppi, knob, gauge, sw);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(pixels.data());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

BENCHMARK(BM_EditorFrame)->Arg(96)->Arg(192);
BENCHMARK(BM_CairoEditorFrame)->Arg(96)->Arg(192);

// ---------------------------------------------------------------------------------------------
// The whole editor: background, seven panels, seven titles, five knobs, five gauges and two
// switches with their captions, as the paint root composes them.

bool StagedFonts() {
  static const bool ok = [] {
    namespace p = zelko::platform;
    const std::u16string stage = p::FolderOf(p::ExecutablePath()) + u"../stage/";
    InitFonts({stage + p::LibraryFileName(u"RizazAdivAzore")}, stage);
    return true;
  }();
  return ok;
}

void BM_FullEditorFrame(benchmark::State& state) {
  SetRendererFactory(reinterpret_cast<void*>(&A));
  StagedFonts();
  const int ppi = int(state.range(0));
  SetRendererDensity(ppi);
  TQuickFont titles, captions;
  SetEditorTitleFont(titles, ppi);
  captions.SetName(u"P_SmallBold");
  captions.SetHeight(captions.Height() * ppi / 96.0f);
  TDIB dib(ScaleFrom96(kEditorWidth, ppi), ScaleFrom96(kEditorHeight, ppi), 32, true);
  for (auto _ : state) {
    PaintEditorFrame(dib, ppi, {&titles, &captions});
    benchmark::DoNotOptimize(dib.Bits());
  }
  // The time of a frame over the 1/60 s a 60 Hz display leaves for one.
  state.counters["frame_share_60Hz"] =
      benchmark::Counter(1.0 / 60, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  SetRendererFactory(nullptr);
}

// cairo draws the same scene: the value controls as above, the panels and title backgrounds
// as rounded rectangles and the captions through FreeType with the titles' font file.
void CairoRoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void BM_CairoFullEditorFrame(benchmark::State& state) {
  StagedFonts();
  const int ppi = int(state.range(0));
  const auto knob = EditorKnob(ppi);
  const auto gauge = EditorGauge(ppi);
  const auto sw = EditorSwitch(ppi);
  TQuickFont titles;
  SetEditorTitleFont(titles, ppi);
  // The titles' font file; without Arial on the system the editor falls back to the staged
  // Open Sans, and so does the peer.
  namespace p = zelko::platform;
  const std::string staged =
      Utf16ToUtf8(p::FolderOf(p::ExecutablePath()) + u"../stage/Artwork/Fonts/OpenSans-Regular.ttf");
  FT_Library ft = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&ft) ||
      (FT_New_Face(ft, Utf16ToUtf8(titles.FileName()).c_str(), 0, &face) && FT_New_Face(ft, staged.c_str(), 0, &face)))
    return state.SkipWithError("no font file for the titles");
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  const int w = ScaleFrom96(kEditorWidth, ppi), h = ScaleFrom96(kEditorHeight, ppi), lw = ppi >= 192 ? 2 : 1;
  std::vector<uint32_t> pixels(size_t(w) * h);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, w, h, w * 4);
  cairo_t* cr = cairo_create(surface);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFF31373Bu);
    Rgb(cr, kEditorPanelColor);
    for (const TEditorPanel& p : EditorPanels()) {
      const TRect r = EditorScaled(p.Bounds, ppi);
      CairoRoundRect(cr, r.Left, r.Top, r.Width(), r.Height(), 4 * lw);
    }
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, titles.Height());
    for (const TEditorTitle& t : EditorTitles()) {
      const TRect r = EditorScaled(t.Bounds, ppi);
      Rgb(cr, kEditorTitleColor);
      CairoRoundRect(cr, r.Left, r.Top, r.Width(), r.Height(), 2 * lw);
      const std::string text = Utf16ToUtf8(t.Caption);
      cairo_text_extents_t e;
      cairo_text_extents(cr, text.c_str(), &e);
      Rgb(cr, kEditorTitleFontColor);
      cairo_move_to(cr, r.Left + (r.Width() - e.x_advance) / 2, r.Top + (r.Height() - e.y_bearing) / 2);
      cairo_show_text(cr, text.c_str());
    }
    CairoValueControls(cr, ppi, knob, gauge, sw);
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(pixels.data());
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(font);
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
}

BENCHMARK(BM_FullEditorFrame)->Arg(96)->Arg(192);
BENCHMARK(BM_CairoFullEditorFrame)->Arg(96)->Arg(192);

// An unchanged knob or gauge repainted over the same background: drawn again (0) or taken
// from the image cache (1).
void BM_UnchangedRepaint(benchmark::State& state) {
  SetRendererFactory(reinterpret_cast<void*>(&A));
  const int ppi = int(state.range(1));
  const bool cached = state.range(2) != 0;
  SetRendererDensity(ppi);
  TPaintImageCache cache;
  if (state.range(0) == Knob) {
    const auto knob = EditorKnob(ppi);
    TDIB dib(knob.Width, knob.Height, 32, true);
    TKnobPaintContext c;
    c.Surface = &dib;
    c.Width = knob.Width, c.Height = knob.Height;
    c.PixelScale = knob.PixelScale, c.OutlineWidth = knob.OutlineWidth;
    c.Position = 0.6f;
    for (auto _ : state) {
      Fill(dib, kPanel);
      if (cached)
        PaintKnobCached(knob.Look, c, cache);
      else
        PaintKnob(knob.Look, c);
      benchmark::DoNotOptimize(dib.Bits());
    }
  } else {
    const auto gauge = EditorGauge(ppi);
    TDIB dib(gauge.Width, gauge.Height, 32, true);
    TSliderPaintContext c;
    c.Surface = &dib;
    c.Width = gauge.Width, c.Height = gauge.Height;
    c.PixelScale = gauge.PixelScale, c.OutlineWidth = gauge.OutlineWidth;
    c.Position = 0.6f;
    for (auto _ : state) {
      Fill(dib, kPanel);
      if (cached)
        PaintSliderCached(gauge.Look, c, cache);
      else
        PaintSlider(gauge.Look, c);
      benchmark::DoNotOptimize(dib.Bits());
    }
  }
  SetRendererFactory(nullptr);
}
BENCHMARK(BM_UnchangedRepaint)->ArgsProduct({{Knob, Gauge}, {96, 192}, {0, 1}});

}  // namespace
}  // namespace zelko::graphics

BENCHMARK_MAIN();
