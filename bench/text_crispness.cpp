// text_crispness: how crisp small text comes out of the font-cache library next to FreeType's
// (through cairo), with the same Open Sans file, the same strings and the editor's colours.
//
// Coverage of a pixel is read back from its colour: (pixel - panel) / (text - panel). Printed
// per size: crispness = sum of coverage squared / sum of coverage (1 when every ink pixel is
// fully on or off) and full-pixel share = the share of the ink in pixels above 80 % coverage.
// Also the ink of the two rows at the top of the capitals, to see whether the cap line sits
// in one row. FreeType hints as cairo does by default on an image surface: grey anti-aliasing,
// default hint style (native hinting, FT_LOAD_TARGET_NORMAL), metrics hinted.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "base/text.h"
#include "fontcache/fontcache_abi.h"

namespace {

constexpr int kWidth = 400, kHeight = 40, kBaseline = 28, kLeft = 8;
constexpr std::uint32_t kPanel = 0xFF444D53;  // RGB (68, 77, 83)
constexpr int kInk[3] = {162, 176, 183}, kBack[3] = {68, 77, 83};

const char* const kStrings[] = {
    "CUTOFF FREQ 0123 Resonance", "RESONANCE", "LOW PASS", "BAND PASS", "HIGH PASS", "X 2", "CENTER", "&Reset"};

struct Figures {
  double Sum = 0, Squares = 0, Full = 0;
  std::vector<double> Rows = std::vector<double>(kHeight, 0.0);  // ink per row
  void Add(const std::vector<std::uint32_t>& px) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t p = px[static_cast<std::size_t>(y) * kWidth + x];
        const int c[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
        double num = 0, den = 0;
        for (int k = 0; k < 3; ++k) num += c[k] - kBack[k], den += kInk[k] - kBack[k];
        const double cov = std::clamp(num / den, 0.0, 1.0);
        Sum += cov, Squares += cov * cov, Rows[y] += cov;
        if (cov > 0.8) Full += cov;
      }
  }
  double Crispness() const { return Sum > 0 ? Squares / Sum : 0; }
  double FullShare() const { return Sum > 0 ? Full / Sum : 0; }
};

std::u16string Stage() {
  namespace p = zelko::platform;
  return p::FolderOf(p::ExecutablePath()) + u"../stage/";
}

class FontCacheText {
 public:
  FontCacheText() {
    namespace p = zelko::platform;
    const auto lib = p::LoadModule(Stage() + p::LibraryFileName(u"RizazAdivAzore"));
    acquire_ = reinterpret_cast<fontcache::AcquireFontFn>(p::ModuleSymbol(lib, fontcache::kAcquireFontName));
  }
  bool Ready() const { return acquire_ != nullptr; }
  // The string with its baseline on kBaseline, starting at kLeft.
  void Draw(const std::string& file, float height, const std::string& text, std::vector<std::uint32_t>& px) {
    fontcache::FontParams params{0, height, 1, 0, 0, 0, 1, fontcache::QFF_Default, fontcache::QFH_Default, 0};
    fontcache::FontObject* font = acquire_(file.c_str(), &params);
    float m[fontcache::FM_Count] = {};
    font->Ops->GetMetrics(font, m);
    const std::u16string utf16 = zelko::Utf8ToUtf16(text);
    fontcache::FontTextRecord r{};
    r.Text = utf16.c_str();
    r.Color = 0xB7B0A2;  // 0x00BBGGRR
    r.Opacity = 256;
    r.Flags = fontcache::FTF_Accelerators;
    r.YSpacing = 1, r.MaxXSpacing = 8;
    r.Left = kLeft, r.Top = kBaseline - m[fontcache::FM_Ascent], r.Right = kWidth, r.Bottom = kHeight;
    r.Pixels = px.data(), r.Width = kWidth, r.Height = kHeight, r.Stride = 4 * kWidth;
    font->Ops->LayOutText(font, &r);
    font->Ops->Release(font);
  }

 private:
  fontcache::AcquireFontFn acquire_ = nullptr;
};

class CairoText {
 public:
  explicit CairoText(const std::string& file) {
    if (FT_Init_FreeType(&ft_) || FT_New_Face(ft_, file.c_str(), 0, &face_)) return;
    cface_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
  }
  ~CairoText() {
    if (cface_) cairo_font_face_destroy(cface_);
    if (face_) FT_Done_Face(face_);
    if (ft_) FT_Done_FreeType(ft_);
  }
  bool Ready() const { return cface_ != nullptr; }
  void Draw(float height, std::string text, std::vector<std::uint32_t>& px) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());  // no underline drawn
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_ARGB32, kWidth, kHeight, 4 * kWidth);
    cairo_t* cr = cairo_create(s);
    cairo_set_font_face(cr, cface_);
    cairo_set_font_size(cr, height);
    cairo_set_source_rgb(cr, kInk[0] / 255.0, kInk[1] / 255.0, kInk[2] / 255.0);
    cairo_move_to(cr, kLeft, kBaseline);
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
  }

 private:
  FT_Library ft_ = nullptr;
  FT_Face face_ = nullptr;
  cairo_font_face_t* cface_ = nullptr;
};

// Ink of the top two rows of the capitals of the first string: one row holds it all when
// the cap line is on the grid.
std::string CapRows(const Figures& f) {
  int top = 0;
  while (top < kHeight && f.Rows[top] < 0.5) ++top;
  char b[64];
  std::snprintf(b, sizeof b, "%.0f then %.0f", top < kHeight ? f.Rows[top] : 0.0,
                top + 1 < kHeight ? f.Rows[top + 1] : 0.0);
  return b;
}

// A 24-bit BMP of the text's rows, each pixel drawn as a zoom x zoom block, for a person to
// compare.
void SaveZoomed(const std::string& path, const std::vector<std::uint32_t>& px, int zoom) {
  constexpr int kCols = 200, kTop = 14, kRows = 20;
  const int w = kCols * zoom, h = kRows * zoom, stride = (w * 3 + 3) & ~3;
  std::vector<unsigned char> file(54 + static_cast<std::size_t>(stride) * h, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) file[at + k] = static_cast<unsigned char>(v >> (8 * k));
  };
  file[0] = 'B', file[1] = 'M';
  put32(2, static_cast<std::uint32_t>(file.size())), put32(10, 54), put32(14, 40);
  put32(18, static_cast<std::uint32_t>(w)), put32(22, static_cast<std::uint32_t>(h));
  file[26] = 1, file[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = px[static_cast<std::size_t>(kTop + y / zoom) * kWidth + x / zoom];
      unsigned char* d = &file[54 + static_cast<std::size_t>(h - 1 - y) * stride + 3 * x];
      d[0] = p & 0xFF, d[1] = p >> 8 & 0xFF, d[2] = p >> 16 & 0xFF;
    }
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // text_crispness [--images DIR] [FONT_FILE]
  std::string file = zelko::Utf16ToUtf8(Stage()) + "Artwork/Fonts/OpenSans-Regular.ttf", images;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--images" && i + 1 < argc)
      images = argv[++i];
    else
      file = argv[i];
  }
  FontCacheText ours;
  CairoText peer(file);
  if (!ours.Ready() || !peer.Ready()) {
    std::fprintf(stderr, "text_crispness: the staged font-cache library or %s is missing\n", file.c_str());
    return 1;
  }
  int major = 0, minor = 0, patch = 0;
  {
    FT_Library ft;
    FT_Init_FreeType(&ft);
    FT_Library_Version(ft, &major, &minor, &patch);
    FT_Done_FreeType(ft);
  }
  std::printf("%s\nfont cache: QFH_Default, QFF_Default, sharpness 1, weight 0\n", file.c_str());
  std::printf("FreeType %d.%d.%d through cairo %s: default font options (grey, default hinting)\n\n", major, minor,
              patch, cairo_version_string());
  std::printf("size   strings          font cache: crisp / full   FreeType: crisp / full   cap rows (ours | FT)\n");
  for (float size : {9.0f, 11.0f, 13.0f}) {
    for (int group = 0; group < 2; ++group) {
      Figures mine, theirs, mineFirst, theirsFirst;
      const std::size_t first = group == 0 ? 0 : 1, last = group == 0 ? 1 : std::size(kStrings);
      for (std::size_t i = first; i < last; ++i) {
        std::vector<std::uint32_t> a(kWidth * kHeight, kPanel), b(kWidth * kHeight, kPanel);
        ours.Draw(file, size, kStrings[i], a);
        peer.Draw(size, kStrings[i], b);
        mine.Add(a), theirs.Add(b);
        if (!images.empty() && i == 0) {
          const std::string size_ = std::to_string(static_cast<int>(size));
          SaveZoomed(images + "/fontcache_" + size_ + ".bmp", a, 8);
          SaveZoomed(images + "/freetype_" + size_ + ".bmp", b, 8);
        }
      }
      std::printf("%4.0f   %-16s %12.3f / %4.1f %%  %12.3f / %4.1f %%   %s | %s\n", size,
                  group == 0 ? "sheet line" : "editor captions", mine.Crispness(), 100 * mine.FullShare(),
                  theirs.Crispness(), 100 * theirs.FullShare(), group == 0 ? CapRows(mine).c_str() : "",
                  group == 0 ? CapRows(theirs).c_str() : "");
    }
  }
  return 0;
}
