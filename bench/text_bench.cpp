// The editor's seven captions drawn through the font-cache library, against cairo drawing
// the same strings with the same font file through its FreeType backend, in the same run.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "fontcache/fontcache_abi.h"

namespace {

const char* kFontFile = "/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf";
// Text and Utf8 must spell the same string, since the font cache reads the UTF-16 form and cairo
// the UTF-8 one. Width is the caption's box in pixels.
struct Caption {
  const char16_t* Text;
  const char* Utf8;
  int Width;
};
// Label sizes of the editor at 96 pixels per inch; 16 pixels high each.
const Caption kCaptions[] = {{u"CUTOFF FREQ", "CUTOFF FREQ", 106}, {u"RESONANCE", "RESONANCE", 106},
                             {u"LOW PASS", "LOW PASS", 106},       {u"BAND PASS", "BAND PASS", 106},
                             {u"HIGH PASS", "HIGH PASS", 106},     {u"X 2", "X 2", 60},
                             {u"CENTER", "CENTER", 60}};
constexpr int kHeight = 16;
constexpr float kFontHeight = 9.0f;

// Finds the font-cache library at run time, in a stage folder next to the one that holds the
// executable. Both function pointers point into the loaded module, so it has to stay loaded while
// they are in use.
struct FontCache {
  fontcache::AcquireFontFn Acquire = nullptr;
  fontcache::CleanUpFn CleanUp = nullptr;
  FontCache() {
    namespace p = zelko::platform;
    const auto lib = p::LoadModule(p::FolderOf(p::ExecutablePath()) + u"../stage/" + p::LibraryFileName(u"RizazAdivAzore"));
    Acquire = reinterpret_cast<fontcache::AcquireFontFn>(p::ModuleSymbol(lib, fontcache::kAcquireFontName));
    CleanUp = reinterpret_cast<fontcache::CleanUpFn>(p::ModuleSymbol(lib, fontcache::kCleanUpName));
  }
  // Acquire must not be null here; the benchmarks test it first. Each font obtained this way is
  // handed back by the caller through Ops->Release.
  fontcache::FontObject* Font() const {
    fontcache::FontParams params{0, kFontHeight, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f, fontcache::QFF_Default,
                                 fontcache::QFH_Default, 0};
    return Acquire(kFontFile, &params);
  }
};

// The static is built on the first call, so the library is loaded once and shared by the warm and
// cold benchmarks.
const FontCache& Cache() {
  static FontCache cache;
  return cache;
}

// The captions all land at the top left of one buffer, each over the last. It has to hold 106 x 16
// pixels, the size of the widest caption.
void DrawCaptions(fontcache::FontObject* font, std::vector<uint32_t>& pixels) {
  for (const Caption& c : kCaptions) {
    // Value initialisation zeroes every field that isn't set below.
    fontcache::FontTextRecord r{};
    r.Text = c.Text;
    // Red is in the low byte here: cairo's side uses red 0xB7, green 0xB0 and blue 0xA2 for the
    // same colour.
    r.Color = 0xA2B0B7;
    r.Opacity = 256;
    r.Flags = fontcache::FTF_HCenter | fontcache::FTF_VCenter;
    r.XSpacing = 0.65;
    r.YSpacing = 1.0;
    r.MaxXSpacing = 8.0;
    r.Right = static_cast<float>(c.Width);
    r.Bottom = kHeight;
    r.Pixels = pixels.data();
    r.Width = c.Width;
    r.Height = kHeight;
    // The row length in bytes stays that of the 106-pixel buffer, even for the captions that are
    // only 60 wide.
    r.Stride = 4 * 106;
    font->Ops->LayOutText(font, &r);
  }
}

void BM_CaptionsFontCacheWarm(benchmark::State& state) {
  if (!Cache().Acquire) return state.SkipWithError("font-cache library not found in the stage folder");
  fontcache::FontObject* font = Cache().Font();
  std::vector<uint32_t> pixels(106 * kHeight, 0xFF443D35);
  DrawCaptions(font, pixels);  // warm the glyph cache
  for (auto _ : state) {
    DrawCaptions(font, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  font->Ops->Release(font);
}
BENCHMARK(BM_CaptionsFontCacheWarm);

void BM_CaptionsFontCacheCold(benchmark::State& state) {
  if (!Cache().Acquire) return state.SkipWithError("font-cache library not found in the stage folder");
  std::vector<uint32_t> pixels(106 * kHeight, 0xFF443D35);
  for (auto _ : state) {
    Cache().CleanUp();  // no glyph bitmap or face survives from the last round
    fontcache::FontObject* font = Cache().Font();
    DrawCaptions(font, pixels);
    // The font goes back before the next round calls CleanUp, so no round cleans up while still
    // holding a font. Clean-up, acquiring and release are all timed.
    font->Ops->Release(font);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_CaptionsFontCacheCold);

void BM_CaptionsCairoWarm(benchmark::State& state) {
  FT_Library ft;
  FT_Face face;
  // FreeType returns 0 on success, and the || makes sure that no face is opened on a library that
  // failed to start.
  if (FT_Init_FreeType(&ft) || FT_New_Face(ft, kFontFile, 0, &face)) return state.SkipWithError("no FreeType face");
  cairo_font_face_t* cface = cairo_ft_font_face_create_for_ft_face(face, 0);
  std::vector<uint32_t> pixels(106 * kHeight, 0xFF443D35);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                 CAIRO_FORMAT_ARGB32, 106, kHeight, 4 * 106);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, cface);
  cairo_set_font_size(cr, kFontHeight);
  cairo_set_source_rgb(cr, 0xB7 / 255.0, 0xB0 / 255.0, 0xA2 / 255.0);
  // The save and restore pair undoes the clip, which can only shrink. Without it the 60-pixel clip
  // of the last captions would cut the 106-pixel ones in the next round.
  auto draw = [&] {
    for (const Caption& c : kCaptions) {
      cairo_save(cr);
      cairo_rectangle(cr, 0, 0, c.Width, kHeight);
      cairo_clip(cr);
      cairo_text_extents_t e;
      cairo_text_extents(cr, c.Utf8, &e);
      // Centres the advance width across and the ink height down. y_bearing is negative for ink
      // above the baseline, so subtracting it moves the baseline down: height 7 with bearing -7
      // gives 4.5 + 7 = 11.5.
      cairo_move_to(cr, (c.Width - e.x_advance) / 2, (kHeight - e.height) / 2 - e.y_bearing);
      cairo_show_text(cr, c.Utf8);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
  };
  // One untimed pass, so that loading the glyphs isn't counted, like the warm-up of the font-cache
  // benchmark.
  draw();
  for (auto _ : state) {
    draw();
    benchmark::DoNotOptimize(pixels.data());
  }
  // Users go before what they use: the context and surface first, then cairo's font face, which
  // refers to the FreeType face, then that face and at last the library.
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(cface);
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
}
BENCHMARK(BM_CaptionsCairoWarm);

}  // namespace

BENCHMARK_MAIN();
