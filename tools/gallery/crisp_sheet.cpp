// A fixed page of small text on the editor's panel colour, to hold against another renderer:
// Open Sans Regular from the staged fonts at 9, 11 and 13 pixels with plain parameters, each
// line starting at x 8 with its baseline on a whole pixel.
#include "gallery.h"
#include "graphics/quick_font.h"

namespace gallery {
namespace {

using namespace zelko::graphics;

void Draw(TDIB& dib, double) {
  EnsureFonts();
  Clear(dib, 0xFF444D53);  // RGB (68, 77, 83)
  TQuickFont font;
  font.SetName(u"OpenSans-Regular");
  const struct {
    float Height;
    int Baseline;
  } lines[] = {{9, 28}, {11, 68}, {13, 108}};
  for (const auto& line : lines) {
    font.SetHeight(line.Height);
    // The layout puts the baseline one ascent below the rectangle's top.
    TTextRect r{8, float(line.Baseline) - font.FontMetric(fontcache::FM_Ascent), float(dib.Width()),
                float(dib.Height())};
    font.DrawText(dib, u"CUTOFF FREQ 0123 Resonance", 256, 0xB7B0A2, 0, r);  // RGB (162, 176, 183)
  }
}

const RegisterSheet kSheet({"crisp", 400, 120, Draw, 96});

}  // namespace
}  // namespace gallery
