// The vector renderer: fills, rings, strokes of several widths, arcs, curves, rounded
// rectangles, gradients and transforms, drawn straight through its table of operations.
#include <cmath>

#include "base/os/modules.h"
#include "dsp_ippv2/renderer_abi.h"
#include "gallery.h"

namespace gallery {
namespace {

namespace vr = zelko::vector_renderer;
using vr::RendererCall;
using zelko::graphics::TDIB;

vr::TRendererFactory Factory() {
  static vr::TRendererFactory factory = [] {
    namespace p = zelko::platform;
    const auto lib = p::LoadModule(p::FolderOf(p::ExecutablePath()) + p::LibraryFileName(u"dsp_ippv2"));
    return reinterpret_cast<vr::TRendererFactory>(p::ModuleSymbol(lib, "A"));
  }();
  return factory;
}

// Fills 256 entries by interpolating each of the four bytes separately. Entry 0 equals from and
// entry 255 equals to. The differences are signed, so a channel may also fall. For a byte going
// from 63 to 179, entry 128 is 63 + 116 * 128 / 255 = 121.
void FillGradient(uint32_t* table, uint32_t from, uint32_t to) {
  for (int i = 0; i < 256; ++i) {
    uint32_t c = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const int a = (from >> shift) & 255, b = (to >> shift) & 255;
      c |= uint32_t(a + (b - a) * i / 255) << shift;
    }
    table[i] = c;
  }
}

void Draw(TDIB& dib, double scale) {
  // Without a factory the sheet keeps the plain background that RenderAll gave it, and its image
  // is still written.
  if (!Factory()) return;
  vr::TRendererObject* r = Factory()();
  // The renderer is given the surface's own pixel memory, with WidthBytes as the distance between
  // rows, so the surface must outlive its use here.
  RendererCall<vr::RP_Attach>(r, reinterpret_cast<uint32_t*>(dib.ScanLine(0)), dib.Width(), dib.Height(),
                              dib.WidthBytes());
  const double density = 96 * scale;
  // The hint is set only above 144 ppi: 192 gives 128 and a hint of 192 / 128 = 1.5, while 144
  // gives exactly 96 and sets none.
  if (density * 2 / 3 > 96) RendererCall<vr::RP_SetScaleHint>(r, 192 / (density * 2 / 3));
  RendererCall<vr::RP_Scale>(r, scale, scale);  // the sheet is laid out at 96 pixels per inch
  // Shapes gather in one current path that survives drawing, so each new shape starts with a
  // reset; otherwise the earlier ones would be drawn again with it.
  auto path = [&] { RendererCall<vr::RP_ResetPath>(r); };

  // Row 1: discs of growing radius, a ring, a pie with its arc.
  RendererCall<vr::RP_SetFillColor>(r, 0xFFB7E5B3u);
  double x = 12;
  for (double radius : {2.5, 4.0, 7.0, 12.0}) {
    path();
    RendererCall<vr::RP_AddEllipse>(r, x + radius, 30.0, radius, radius, 0);
    RendererCall<vr::RP_DrawPath>(r, 0);
    x += 2 * radius + 8;
  }
  path();
  RendererCall<vr::RP_AddEllipse>(r, x + 16, 30.0, 16.0, 16.0, 0);
  // Added without a reset, so both ellipses belong to one path and a single fill draws a ring 6
  // units wide.
  RendererCall<vr::RP_AddEllipse>(r, x + 16, 30.0, 10.0, 10.0, 1);
  RendererCall<vr::RP_DrawPath>(r, 0);
  x += 44;
  path();
  RendererCall<vr::RP_MoveTo>(r, x + 18, 30.0);
  RendererCall<vr::RP_LineTo>(r, x + 18, 12.0);
  // The arc ends on the same circle, one radian to the left of the top: about 15.1 left of the
  // centre and 9.7 above it. ClosePath then joins it back to the centre.
  RendererCall<vr::RP_ArcTo>(r, 18.0, 18.0, 0.0, 1, 1, x + 18 - 18 * std::sin(1.0), 30 - 18 * std::cos(1.0));
  RendererCall<vr::RP_ClosePath>(r);
  RendererCall<vr::RP_DrawPath>(r, 0);
  x += 48;
  // Rounded rectangles filled and outlined.
  for (double radius : {2.0, 6.0, 12.0}) {
    path();
    RendererCall<vr::RP_AddRoundRect>(r, x, 14.0, x + 34, 46.0, radius);
    RendererCall<vr::RP_DrawPath>(r, 0);
    RendererCall<vr::RP_SetLineColor>(r, 0xFF161616u);
    RendererCall<vr::RP_SetLineWidth>(r, 1.0);
    // Draws the path a second time, now as an outline, so there must be no reset between the two
    // calls. The outline comes last to lie over the fill.
    RendererCall<vr::RP_DrawPath>(r, 1);
    x += 42;
  }

  // Row 2: strokes of several widths along an arc and a cubic curve.
  RendererCall<vr::RP_SetLineColor>(r, 0xFFE8D8C0u);
  x = 12;
  for (double width : {0.75, 1.5, 3.0, 6.0}) {
    RendererCall<vr::RP_SetLineWidth>(r, width);
    path();
    RendererCall<vr::RP_MoveTo>(r, x, 96.0);
    // The end points are 40 apart, twice the radius of 20, so the arc is exactly a half circle.
    RendererCall<vr::RP_ArcTo>(r, 20.0, 20.0, 0.0, 0, 1, x + 40, 96.0);
    RendererCall<vr::RP_DrawPath>(r, 1);
    path();
    RendererCall<vr::RP_MoveTo>(r, x, 110.0);
    RendererCall<vr::RP_CurveTo4>(r, x + 10, 70.0, x + 30, 150.0, x + 40, 110.0);
    RendererCall<vr::RP_DrawPath>(r, 1);
    x += 52;
  }

  // Row 2, right: gradients and a rotated square.
  FillGradient(RendererCall<vr::RP_GradientTable>(r, 1), 0xFF4D483F, 0xFFB7E5B3);
  path();
  RendererCall<vr::RP_AddRoundRect>(r, x, 74.0, x + 60, 134.0, 8.0);
  RendererCall<vr::RP_LinearGradient>(r, x, 74.0, x, 134.0, 1);
  RendererCall<vr::RP_DrawPath>(r, 0);
  x += 70;
  path();
  RendererCall<vr::RP_AddEllipse>(r, x + 30, 104.0, 30.0, 30.0, 0);
  RendererCall<vr::RP_RadialGradient>(r, x + 30, 104.0, 30.0, -8.0, -8.0, 1.0, 1);
  RendererCall<vr::RP_DrawPath>(r, 0);
  x += 70;
  RendererCall<vr::RP_SetFillColor>(r, 0xFFC3BFB9u);
  // Turns the square by half a radian about its own centre (x + 25, 104): move the centre to the
  // origin, rotate, move back. These steps apply after the earlier scaling, so the offsets are in
  // surface pixels and need the factor; at scale 1.5 the 104 becomes 156. The transform stays in
  // force, so anything added below would be turned too.
  RendererCall<vr::RP_Translate>(r, -(x + 25) * scale, -104 * scale);
  RendererCall<vr::RP_Rotate>(r, 0.5);
  RendererCall<vr::RP_Translate>(r, (x + 25) * scale, 104 * scale);
  path();
  RendererCall<vr::RP_MoveTo>(r, x + 5, 84.0);
  RendererCall<vr::RP_LineTo>(r, x + 45, 84.0);
  RendererCall<vr::RP_LineTo>(r, x + 45, 124.0);
  RendererCall<vr::RP_LineTo>(r, x + 5, 124.0);
  RendererCall<vr::RP_ClosePath>(r);
  RendererCall<vr::RP_DrawPath>(r, 0);
  RendererCall<vr::RP_Release>(r);
}

const RegisterSheet kSheet({"renderer", 470, 150, Draw});

}  // namespace
}  // namespace gallery
