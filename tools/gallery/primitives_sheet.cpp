// The surface's own anti-aliased primitives: rectangles and frames, rounded rectangles,
// lines of several widths and angles, discs and rings from 1 to 40 pixels, shaded, glowing
// and soft rings, and the renderer-backed ring path with a gradient-filled cap.
#include <cmath>

#include "gallery.h"
#include "graphics/color_math.h"
#include "graphics/primitives.h"
#include "graphics/renderer_link.h"

namespace gallery {
namespace {

using namespace zelko::graphics;

void Draw(TDIB& dib, double scale) {
  EnsureRenderer();
  SetRendererDensity(static_cast<int>(std::lround(96 * scale)));
  auto s = [scale](double v) { return static_cast<int>(std::lround(v * scale)); };
  auto f = [scale](double v) { return static_cast<float>(v * scale); };
  const uint32_t green = ColorToOpaquePixel(11789751), bevel = ColorToOpaquePixel(4604732),
                 panel = ColorToOpaquePixel(3880753), light = ColorToOpaquePixel(12038306);

  // Row 1: rectangles, frames, a gradient, fractional edges, hatch patterns, rounded rectangles.
  FillRectAlpha(dib, {s(8), s(8), s(40), s(40)}, green, 256);
  FillRectAlpha(dib, {s(24), s(24), s(56), s(56)}, light, 128);
  FramedRect(dib, {s(64), s(8), s(104), s(48)}, light, s(2), 256, bevel);
  BevelFrame(dib, {s(112), s(8), s(152), s(48)}, light, s(2), 256, ColorToOpaquePixel(1447446));
  GradientRect(dib, {s(160), s(8), s(200), s(48)}, green, true, 256, bevel);
  FloatRectAA(dib, {f(208.3), f(8.6), f(240.7), f(47.2)}, light, 2, 256);
  PatternRect(dib, {s(248), s(8), s(288), s(48)}, light, 1, bevel, panel);
  RoundRectFill(dib, {s(296), s(8), s(356), s(48)}, s(8), bevel, 256);
  RoundRectFrame(dib, {s(296), s(8), s(356), s(48)}, s(8), light, 256, {}, std::max(1, s(1)));
  RoundRectGradient(dib, {s(364), s(8), s(424), s(48)}, s(12), {}, green, bevel, 256);

  // Row 2: lines at several angles and widths, trimmed ends.
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.2618f, cx = f(40), cy = f(100);
    LineAA(dib, light, 0, cx, cy, cx + f(34) * std::cos(a), cy - f(34) * std::sin(a), f(0.5 + 0.25 * i), 1.0f);
  }
  for (int i = 0; i < 5; ++i)
    LineAA(dib, green, 0xFF00FF00u, f(90 + 14 * i), f(70), f(100 + 14 * i), f(130), f(1 + i), 1.0f - 0.15f * i);

  // Row 2, right: discs and rings from 1 to 24 pixels.
  float x = f(170);
  for (double r : {1.0, 1.5, 2.5, 4.0, 6.0, 9.0, 14.0, 20.0}) {
    RingAA(dib, green, 1.0f, f(r), 0.0f, x + f(r), f(100));
    x += f(2 * r + 5);
  }
  x = f(170);
  for (double r : {6.0, 10.0, 16.0, 22.0}) {
    RingAA(dib, light, 1.0f, f(r), f(r * 0.7), x + f(r), f(145));
    x += f(2 * r + 6);
  }

  // Row 3: shaded caps, a glow, a soft rim shadow, and the renderer's ring path.
  ShadedRingAA(dib, ColorToOpaquePixel(0xC0C0C0), 2, f(40), f(200), 0, f(26), 1.0f, 0, 0.4f, 0.1f, 0, 0);
  ShadedRingAA(dib, ColorToOpaquePixel(0xB0B0B0), 6, f(100), f(200), f(14), f(26), 1.0f, SO_Ripple | SO_RimDarken, 0,
               0.05f, 0.3f, 24);
  GlowDisc(dib, green, 3.0f, 1.0f, f(30), f(14), f(165), f(200));
  RingAA(dib, panel, 1.0f, f(13), 0, f(165), f(200));
  SoftRing(dib, ColorToOpaquePixel(0), true, 0.8f, f(28), f(18), f(232), f(200));
  RingAA(dib, bevel, 1.0f, f(18), 0, f(232), f(200));
  if (auto* r = Renderer(dib)) {
    namespace vr = zelko::vector_renderer;
    vr::RendererCall<vr::RP_SetLineColor>(r, light);
    vr::RendererCall<vr::RP_SetFillColor>(r, bevel);
    RingPath(dib, s(300), s(200), s(20), s(3));
    ShadeGradient(dib, ColorToOpaquePixel(5064767), 0, 1, -0.5f, -16, 8);
    vr::RendererCall<vr::RP_ResetPath>(r);
    vr::RendererCall<vr::RP_AddEllipse>(r, s(370), s(200), s(24), s(24), 0);
    vr::RendererCall<vr::RP_LinearGradient>(r, double(s(370)), double(s(176)), double(s(370)), double(s(224)), 1);
    vr::RendererCall<vr::RP_DrawPath>(r, 0);
  }
}

const RegisterSheet kSheet({"primitives", 432, 236, Draw});

}  // namespace
}  // namespace gallery
