// The editor's controls with the editor's settings, on its panel colour: the knob at values
// 0, 205, 512, 768 and 1024 at rest, hovered (FX 0.5) and pressed (FX 1); the gauges at the
// same values; both switch positions; a row of other knob and slider styles; and the whole
// editor with its panels and titles, then each bevel and label style the editor does not use.
#include <cmath>

#include "filter/editor/editor_frame.h"
#include "filter/editor/editor_looks.h"
#include "filter/editor/editor_panels.h"
#include "gallery.h"
#include "graphics/color_math.h"
#include "graphics/knob_painter.h"
#include "graphics/panel_painter.h"
#include "graphics/primitives.h"
#include "graphics/quick_font.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_painter.h"

namespace gallery {
namespace {

using namespace zelko::graphics;

const int kValues[] = {0, 205, 512, 768, 1024};

void Draw(TDIB& dib, double scale) {
  EnsureRenderer();
  EnsureFonts();
  const int ppi = static_cast<int>(std::lround(96 * scale));
  SetRendererDensity(ppi);
  auto s = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
  Clear(dib, ColorToOpaquePixel(3880753));
  const uint32_t bevel = ColorToOpaquePixel(4604732);

  // Knobs: a column per value, a row per FX level, on the editor's bevel colour.
  const auto knob = EditorKnob(ppi);
  const float levels[] = {0.0f, 0.5f, 1.0f};
  RoundRectFill(dib, {s(6), s(6), s(6 + 5 * 54 + 4), s(6 + 3 * 46 + 4)}, s(4), bevel, 256);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 5; ++col) {
      TKnobPaintContext ctx;
      ctx.Surface = &dib;
      ctx.Width = knob.Width, ctx.Height = knob.Height;
      ctx.PixelScale = knob.PixelScale, ctx.OutlineWidth = knob.OutlineWidth;
      ctx.Position = kValues[col] / 1024.0f;
      ctx.FXLevel = levels[row];
      AtControl(dib, s(10 + col * 54), s(10 + row * 46), knob.Width, knob.Height, [&] { PaintKnob(knob.Look, ctx); });
    }

  // Gauges at the same values, on the bevel colour.
  const auto gauge = EditorGauge(ppi);
  const int gx = 6 + 5 * 54 + 14;
  RoundRectFill(dib, {s(gx), s(6), s(gx + 116), s(6 + 5 * 20 + 8)}, s(4), bevel, 256);
  for (int i = 0; i < 5; ++i) {
    TSliderPaintContext ctx;
    ctx.Surface = &dib;
    ctx.Width = gauge.Width, ctx.Height = gauge.Height;
    ctx.PixelScale = gauge.PixelScale, ctx.OutlineWidth = gauge.OutlineWidth;
    ctx.Position = kValues[i] / 1024.0f;
    AtControl(dib, s(gx + 4), s(10 + i * 20), gauge.Width, gauge.Height, [&] { PaintSlider(gauge.Look, ctx); });
  }

  // Both switch positions, captions in the editor's small bold font.
  const auto sw = EditorSwitch(ppi);
  TQuickFont font;
  font.SetName(u"P_SmallBold");
  font.SetHeight(static_cast<float>(font.Height() * scale));
  RoundRectFill(dib, {s(gx), s(120), s(gx + 116), s(120 + 34)}, s(4), bevel, 256);
  for (int v = 0; v < 2; ++v) {
    TSwitchPaintContext ctx;
    ctx.Surface = &dib;
    ctx.Width = sw.Width, ctx.Height = sw.Height;
    ctx.MouseBottom = sw.Height;
    ctx.Value = v;
    ctx.Highlight = {v == 0 ? 1.0f : 0.0f, v == 1 ? 1.0f : 0.0f};
    ctx.Font = &font;
    AtControl(dib, s(gx + 6 + v * 56), s(124), sw.Width, sw.Height, [&] { PaintSwitch(sw.Look, ctx); });
  }

  // Other styles: a few knobs and sliders the editor does not use.
  struct TVariant {
    TVectorWheelRailStyle Rail;
    TVectorWheelGearStyle Gear;
    TVectorWheelCapStyle Cap;
    TVectorWheelPointerStyle Pointer;
    uint32_t Fill;
  };
  const TVariant variants[] = {
      {VWR_FlatGauge, VWG_None, VWC_Flat, VWP_ShortLine, 3188991},
      {VWR_RulerOut, VWG_Cog, VWC_SoftBump, VWP_Dot, 4251856},
      {VWR_Line, VWG_Smooth, VWC_Chrome, VWP_LongestLine, 15631086},
      {VWR_InterFill, VWG_Dented, VWC_GearGlass, VWP_GlowDot, 2003199},
      {VWR_SolidRulerIn, VWG_None, VWC_LEDRing, VWP_BevelledLine, 11789751},
  };
  for (int i = 0; i < 5; ++i) {
    TKnobLook look = knob.Look;
    look.RailStyle = variants[i].Rail;
    look.GearStyle = variants[i].Gear;
    look.CapStyle = variants[i].Cap;
    look.PointerStyle = variants[i].Pointer;
    look.FillColor = look.FillPressedColor = variants[i].Fill;
    look.VectorOptions |= vwFillRuler;
    look.GearColor = 6316128;
    look.GearSize = 0.85f;
    TKnobPaintContext ctx;
    ctx.Surface = &dib;
    ctx.Width = knob.Width, ctx.Height = knob.Height;
    ctx.PixelScale = knob.PixelScale, ctx.OutlineWidth = knob.OutlineWidth;
    ctx.Position = 0.65f;
    ctx.BackColor = 3880753;
    AtControl(dib, s(10 + i * 54), s(164), knob.Width, knob.Height, [&] { PaintKnob(look, ctx); });
  }
  const TVectorSliderHandleStyle handles[] = {VSH_Classic, VSH_Flat, VSH_SoftBumpKnob, VSH_Mixer};
  const TVectorSliderPointerStyle pointers[] = {VSP_CarvedLine, VSP_Band, VSP_None, VSP_ColorLine};
  for (int i = 0; i < 4; ++i) {
    TSliderLook look;
    look.RailColor = 4143925;
    look.FillColor = look.FillPressedColor = 11789751;
    look.HandleColor = 6316128;
    look.RailStyle = i % 2 ? VSR_Gauge : VSR_AltGauge;
    look.HandleStyle = handles[i];
    look.PointerStyle = pointers[i];
    look.RulerStyle = i < 2 ? VSRU_RulerOut : VSRU_None;
    look.RailSize = look.RailPressedSize = s(4) & ~1;
    look.HandleSize = (s(18) & ~1) | 1;
    look.HandleSizeAspect = 1.6f;
    TSliderPaintContext ctx;
    ctx.Surface = &dib;
    ctx.Width = s(30) | 0, ctx.Height = s(100);
    ctx.PixelScale = knob.PixelScale, ctx.OutlineWidth = knob.OutlineWidth;
    ctx.Position = 0.3f + 0.15f * i;
    AtControl(dib, s(gx + 4 + i * 28), s(160), ctx.Width, ctx.Height, [&] { PaintSlider(look, ctx); });
  }

  // The editor as it shows, with its panels and titles.
  TQuickFont titles;
  SetEditorTitleFont(titles, ppi);
  AtControl(dib, s(10), s(272), s(500), s(105), [&] { PaintEditorFrame(dib, ppi, {&titles, &font}); });

  // Every bevel style, and every label style with a caption, on the editor's colours.
  const int lw = static_cast<int>(knob.PixelScale);
  for (int i = 0; i <= VB_PlainRoundedGradient; ++i) {
    const int x = 10 + (i % 6) * 84, y = 386 + (i / 6) * 40;
    const uint32_t color = i == VB_ShadowSplit_Up || i == VB_ShadowSplit_Down ? 0 : 4604732;
    AtControl(dib, s(x), s(y), s(78), s(34),
              [&] { PaintBevel(dib, s(78), s(34), static_cast<TVectorBevelStyle>(i), color, lw); });
  }
  TLabelLook look = EditorTitleLook();
  const char16_t* names[] = {u"SQUARE", u"ROUNDED", u"TOP", u"BOTTOM", u"SUBTLE"};
  for (int i = 0; i <= QL_RoundedSubtle; ++i) {
    look.Style = static_cast<TQuickLabelStyle>(i);
    look.ShowDisabled = i == QL_Square;
    AtControl(dib, s(10 + i * 102), s(470), s(96), s(16),
              [&] { PaintLabel(dib, s(96), s(16), look, lw, titles, names[i]); });
  }
}

const RegisterSheet kSheet({"controls", 520, 494, Draw});

}  // namespace
}  // namespace gallery
