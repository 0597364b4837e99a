// Text: every preset at the sheet's density, then the alignment and ellipsis flags, opacity
// and colour, on a dark and a light background.
#include <cmath>

#include "base/os/modules.h"
#include "gallery.h"
#include "graphics/font_presets.h"
#include "graphics/quick_font.h"

namespace gallery {
namespace {

using namespace zelko::graphics;

const char16_t* const kPresets[] = {u"P_SmallBold",     u"P_Small",      u"P_Tiny",      u"P_Tiny2",     u"P_Normal",
                                    u"P_NormalLight",   u"P_NormalBold", u"P_Large",     u"P_LargeBold", u"P_TitleBar",
                                    u"P_LargeTitleBar", u"P_DigitWheel", u"P_Monospaced"};

// A font of a preset, scaled to the sheet's density.
void UsePreset(TQuickFont& font, const char16_t* preset, double scale) {
  // The name has to be set first, because it brings the preset's own height, which the next line
  // scales. Callers reuse one font object, and setting the name again keeps the scale from being
  // applied twice.
  font.SetName(preset);
  font.SetHeight(static_cast<float>(font.Height() * scale));
}

// Writes pixels directly as 0xAARRGGBB, leaving out the right and bottom edges. Nothing is
// clipped, so the rectangle must lie inside the surface.
void FillRect(TDIB& dib, const TRect& r, uint32_t pixel) {
  for (int y = r.Top; y < r.Bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dib.ScanLine(y));
    for (int x = r.Left; x < r.Right; ++x) row[x] = pixel;
  }
}

void Draw(TDIB& dib, double scale) {
  EnsureFonts();
  auto s = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
  const int half = dib.Width() / 2;
  // Only the right half is painted; the left half keeps the dark background set by RenderAll.
  FillRect(dib, {half, 0, dib.Width(), dib.Height()}, 0xFFE8E4DC);
  TQuickFont font;
  for (int side = 0; side < 2; ++side) {
    const int left = side * half + s(8);
    // Text colours have red in the lowest byte, the reverse of the fill colours: 0xB7B0A2 is RGB
    // (162, 176, 183).
    const uint32_t ink = side == 0 ? 0xB7B0A2 : 0x35302A;  // 0x00BBGGRR
    int y = s(6);
    for (const char16_t* preset : kPresets) {
      UsePreset(font, preset, scale);
      font.DrawTextAt(dib, std::u16string(preset) + u"  CUTOFF FREQ 0123", 256, ink, 0, y, left);
      // Steps by the measured line height, so everything further down shifts with the font
      // metrics, and the sheet's fixed height must leave room for it.
      y += font.LineHeight(0.5);
    }
    // Alignment in framed boxes: left, centre, right over top, middle, bottom.
    UsePreset(font, u"P_Normal", scale);
    const int box = s(84), boxH = s(34);
    for (int v = 0; v < 3; ++v)
      for (int h = 0; h < 3; ++h) {
        // At 96 ppi the boxes are 88 apart and the third ends at 8 + 2 * 88 + 84 = 268, inside the
        // 280-wide half.
        const TRect r{left + h * (box + s(4)), y + v * (boxH + s(4)), left + h * (box + s(4)) + box,
                      y + v * (boxH + s(4)) + boxH};
        FillRect(dib, r, side == 0 ? 0xFF3B3731 : 0xFFD0CBC2);
        const uint32_t horizontal[3] = {0, QTF_HCenter, QTF_Right};  // left, centre, right
        // Left and top are the absence of a flag, so the first box passes 0 and the last QTF_Right
        // | QTF_Bottom.
        const uint32_t flags = horizontal[h] | (v == 0 ? 0u : v == 1 ? uint32_t(QTF_VCenter) : uint32_t(QTF_Bottom));
        font.DrawTextRect(dib, u"Aligned", 256, ink, flags, r);
      }
    y += 3 * (boxH + s(4)) + s(4);
    // Ellipsis, opacity and colour.
    const TRect narrow{left, y, left + s(120), y + s(16)};
    FillRect(dib, narrow, side == 0 ? 0xFF3B3731 : 0xFFD0CBC2);
    font.DrawTextRect(dib, u"A caption far too long for its box", 256, ink, fontcache::FTF_EndEllipsis, narrow);
    const TRect path{left + s(130), y, left + s(250), y + s(16)};
    FillRect(dib, path, side == 0 ? 0xFF3B3731 : 0xFFD0CBC2);
    font.DrawTextRect(dib, u"C:\\Presets\\Filters\\Warm sweep.preset", 256, ink, fontcache::FTF_PathEllipsis, path);
    y += s(22);
    int x = left;
    // Opacity counts in 256ths: 128 is a half and 32 an eighth.
    for (int opacity : {256, 192, 128, 64, 32}) {
      font.DrawTextAt(dib, u"Opacity", opacity, ink, 0, y, x);
      x += s(50);
    }
    y += s(20);
    x = left;
    // Same byte order as the ink: 0x3030E0 is RGB (224, 48, 48), a red.
    for (uint32_t colour : {0x3030E0u, 0x30C040u, 0xE08030u, 0xB3E5B7u, 0x10D0F0u}) {
      font.DrawTextAt(dib, u"Colour", 256, colour, 0, y, x);
      x += s(50);
    }
  }
}

const RegisterSheet kSheet({"text", 560, 470, Draw});

}  // namespace

// The static initialiser runs InitFonts once, however many sheets call this. If it throws, the
// static stays unset and the next call tries again. The library and the fonts are both looked up
// in the executable's own folder.
void EnsureFonts() {
  static bool started = [] {
    namespace p = zelko::platform;
    const std::u16string stage = p::FolderOf(p::ExecutablePath());
    zelko::graphics::InitFonts({stage + p::LibraryFileName(u"RizazAdivAzore")}, stage);
    return true;
  }();
  (void)started;
}

}  // namespace gallery
