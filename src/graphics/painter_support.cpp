// Shared pieces of the knob, slider and switch painters.
#include "graphics/painter_support.h"

#include <algorithm>

#include "base/det_math.h"
#include "graphics/color_math.h"
#include "graphics/renderer_link.h"

namespace zelko::graphics::painter {

using namespace vector_renderer;

// Supplies the arithmetic and drawing plumbing that the control painters share: rounding,
// brightness, polar points, extents and a pen. The helpers at the top are pure functions, while
// TExtent grows with each box added. TVectorPen looks up the renderer once, on construction, and
// forwards each call to it, so a path is built by Begin and the shape calls and then drawn by
// Fill, Stroke or FillLine.
int RoundHalfEven(double x) {
  // True only for NaN, which clamp would let through to an int conversion with no defined result.
  if (!(x == x)) return 0;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The clamp keeps the value within
  // int.
  return int(std::nearbyint(std::clamp(x, -1e9, 1e9)));
}

uint32_t Opaque(uint32_t color) { return ColorToOpaquePixel(color); }

// The weights add up to 65536, so white with amount 64 gives 255 * 65536 * -64 / 2^24 = -63.75,
// cut to -63. The 64-bit type leaves room for the product.
int LumaShift(uint32_t color, int amount) {
  const int64_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return int((r * 19595 + g * 38470 + b * 7471) * -amount / (int64_t(1) << 24));
}

// Dividing by 256 keeps white just below 1, at about 0.996.
double Luma01(uint32_t color) {
  const double r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return r * 0.299 / 256 + g * 0.587 / 256 + b * 0.114 / 256;
}

// The sine is subtracted because y grows downwards on the surface: an angle of π/2 lies at cy - r,
// above the centre.
TPointD Polar(double cx, double cy, double r, double a) {
  double s, c;
  dsp::DetSinCos(a, s, c);
  return {cx + r * c, cy - r * s};
}

void TExtent::Add(double l, double t, double r, double b) {
  // The first box replaces the zeros; merging would stretch a box at 10..20 to 0..20.
  if (!Any) {
    Any = true;
    Left = l, Top = t, Right = r, Bottom = b;
    return;
  }
  Left = std::min(Left, l), Top = std::min(Top, t), Right = std::max(Right, r), Bottom = std::max(Bottom, b);
}

// Rounds outwards: 1.2..3.5 becomes 1..4, covering pixels 1 to 3.
TRect TExtent::Pixels() const {
  if (!Any) return {};
  return {int(std::floor(Left)), int(std::floor(Top)), int(std::ceil(Right)), int(std::ceil(Bottom))};
}

TVectorPen::TVectorPen(TDIB* dib) : R_(dib ? Renderer(*dib) : nullptr) {}

void TVectorPen::Begin() {
  if (R_) RendererCall<RP_ResetPath>(R_);
}
void TVectorPen::MoveTo(TPointD p) {
  if (R_) RendererCall<RP_MoveTo>(R_, p.X, p.Y);
}
void TVectorPen::LineTo(TPointD p) {
  if (R_) RendererCall<RP_LineTo>(R_, p.X, p.Y);
}
void TVectorPen::ArcTo(double rx, double ry, bool largeArc, bool sweep, TPointD p) {
  if (R_) RendererCall<RP_ArcTo>(R_, rx, ry, 0.0, int32_t(largeArc), int32_t(sweep), p.X, p.Y);
}
void TVectorPen::CurveTo3(double cx, double cy, double x, double y) {
  if (R_) RendererCall<RP_CurveTo3>(R_, cx, cy, x, y);
}
void TVectorPen::Ellipse(double cx, double cy, double r, int direction) {
  if (R_) RendererCall<RP_AddEllipse>(R_, cx, cy, r, r, int32_t(direction));
}
void TVectorPen::RoundRect(double l, double t, double r, double b, double radius) {
  if (R_) RendererCall<RP_AddRoundRect>(R_, l, t, r, b, radius);
}
void TVectorPen::Close() {
  if (R_) RendererCall<RP_ClosePath>(R_);
}
void TVectorPen::Fill() {
  if (R_) RendererCall<RP_DrawPath>(R_, 0);
}
void TVectorPen::Stroke() {
  if (R_) RendererCall<RP_DrawPath>(R_, 1);
}
void TVectorPen::FillLine() {
  if (R_) RendererCall<RP_DrawPath>(R_, 3);
}
void TVectorPen::FillColor(uint32_t pixel) {
  if (R_) RendererCall<RP_SetFillColor>(R_, pixel);
}
void TVectorPen::LineColor(uint32_t pixel) {
  if (R_) RendererCall<RP_SetLineColor>(R_, pixel);
}
void TVectorPen::StrokeWidths(double width, double extent) {
  if (R_) RendererCall<RP_SetStrokeWidths>(R_, width, extent);
}
void TVectorPen::LinearGradient(TPointD from, TPointD to, bool forFill) {
  if (R_) RendererCall<RP_LinearGradient>(R_, from.X, from.Y, to.X, to.Y, int32_t(forFill));
}
void TVectorPen::RadialGradient(double cx, double cy, double radius, double fdx, double fdy, double exponent,
                                bool forFill) {
  if (R_) RendererCall<RP_RadialGradient>(R_, cx, cy, radius, fdx, fdy, exponent, int32_t(forFill));
}

}  // namespace zelko::graphics::painter
