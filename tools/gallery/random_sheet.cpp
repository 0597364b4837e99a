// Randomized knob and slider styles with the editor's colours and sizes: four rows of eight
// knobs from fixed seeds, and a row of sliders, to judge the styles the editor does not use.
#include <cmath>

#include "filter/editor/editor_looks.h"
#include "gallery.h"
#include "graphics/color_math.h"
#include "graphics/knob_painter.h"
#include "graphics/look_random.h"
#include "graphics/primitives.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_painter.h"

namespace gallery {
namespace {

using namespace zelko::graphics;

void Draw(TDIB& dib, double scale) {
  EnsureRenderer();
  const int ppi = static_cast<int>(std::lround(96 * scale));
  SetRendererDensity(ppi);
  auto s = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
  Clear(dib, ColorToOpaquePixel(3880753));
  // The knob's sizes already follow ppi, so they are used below without passing through s().
  const auto knob = EditorKnob(ppi);
  const float pauses[] = {0.25f, 0.5f, 0.75f};
  TLookRandom random;
  // One generator feeds the 32 knobs and then the 14 sliders, so an extra draw or a changed order
  // alters every look after it.
  random.State = 2026;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 8; ++col) {
      TKnobLook look = knob.Look;
      look.GearColor = 6316128;
      RandomizeKnobLook(look, random);
      TKnobPaintContext c;
      c.Surface = &dib;
      c.Width = knob.Width, c.Height = knob.Height;
      c.PixelScale = knob.PixelScale, c.OutlineWidth = knob.OutlineWidth;
      // Nine stops from 0 to 1 over rows of eight, so each row starts one stop lower than the last
      // column's wrap: row 1 opens at 8 % 9 = 8, or 1.0, and row 2 at 16 % 9 = 7, or 0.875.
      c.Position = float((row * 8 + col) % 9) / 8.0f;
      c.FXLevel = col == 7 ? 1.0f : 0.0f;
      c.BackColor = 3880753;
      c.Pauses = pauses;
      c.PauseCount = 3;
      AtControl(dib, s(6 + col * 52), s(6 + row * 46), knob.Width, knob.Height, [&] { PaintKnob(look, c); });
    }
  for (int i = 0; i < 14; ++i) {
    TSliderLook look;
    look.RailColor = 4143925;
    look.HandleColor = 6316128;
    look.HandlePressedColor = 7566195;
    RandomizeSliderLook(look, random);
    // The mask applies last and rounds down to even: at scale 1.5 a size of 5 gives 75 / 10 = 7,
    // then 6.
    look.RailSize = look.RailSize * s(10) / 10 & ~1;
    look.RailPressedSize = look.RailPressedSize * s(10) / 10 & ~1;
    // Handles end up odd instead: at scale 1.5 a size of 7 gives 10, then 11.
    look.HandleSize = (look.HandleSize * s(10) / 10 & ~1) | 1;
    TSliderPaintContext c;
    c.Surface = &dib;
    c.Width = s(26), c.Height = s(110);
    c.PixelScale = knob.PixelScale, c.OutlineWidth = knob.OutlineWidth;
    c.Position = float(i % 7) / 6.0f;
    c.Pauses = pauses;
    c.PauseCount = 3;
    // The half-pixel pitch is rounded after scaling, so at scale 1 the columns start at 6, 36, 65.
    AtControl(dib, s(6 + i * 29.5), s(196), c.Width, c.Height, [&] { PaintSlider(look, c); });
  }
}

// Sliders end at 196 + 110 = 306, which leaves a margin of 6 in the height.
const RegisterSheet kSheet({"random", 426, 312, Draw});

}  // namespace
}  // namespace gallery
