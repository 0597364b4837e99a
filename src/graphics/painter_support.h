#pragma once
// Pieces the control painters share: colour derivations, polar points, the vector pen that
// forwards paths to the surface's renderer, and the extent a measuring pass records.
#include <cmath>
#include <cstdint>

#include "dsp_ippv2/renderer_abi.h"
#include "graphics/dib.h"

namespace zelko::graphics::painter {

inline constexpr double kPi = 3.14159265358979323846;

// Round to nearest, ties to even.
int RoundHalfEven(double x);

// The VCL colour (0x00BBGGRR) as an opaque pixel.
uint32_t Opaque(uint32_t color);
// A pixel with its top byte replaced.
constexpr uint32_t WithAlpha(uint32_t pixel, uint32_t alpha) { return (pixel & 0x00FFFFFFu) | (alpha << 24); }
// (R x 19595 + G x 38470 + B x 7471) x (−amount) / 2^24 for a VCL colour: how much a colour of
// that brightness is darkened by `amount` of its luma (bright colours get up to `amount`).
int LumaShift(uint32_t color, int amount);
// Brightness 0..1 (0.299 R + 0.587 G + 0.114 B over 256) of a VCL colour.
double Luma01(uint32_t color);

struct TPointD {
  double X = 0, Y = 0;
};
// Angles in radians, counter-clockwise, y up: (cx + r cos a, cy − r sin a). Deterministic.
TPointD Polar(double cx, double cy, double r, double a);

// The box of everything a paint pass draws, in surface-span coordinates (pixel x covers
// [x, x + 1)).
struct TExtent {
  bool Any = false;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  void Add(double l, double t, double r, double b);
  void AddCircle(double cx, double cy, double r) { Add(cx - r, cy - r, cx + r, cy + r); }
  // The whole pixels touched.
  TRect Pixels() const;
};

// Paths for the surface's renderer; with no surface (or no renderer) every call does nothing.
class TVectorPen {
 public:
  explicit TVectorPen(TDIB* dib);
  bool Ready() const { return R_ != nullptr; }
  void Begin();
  void MoveTo(TPointD p);
  void LineTo(TPointD p);
  void ArcTo(double r, bool largeArc, bool sweep, TPointD p) { ArcTo(r, r, largeArc, sweep, p); }
  void ArcTo(double rx, double ry, bool largeArc, bool sweep, TPointD p);
  void CurveTo3(double cx, double cy, double x, double y);
  void Ellipse(double cx, double cy, double r, int direction);
  void RoundRect(double l, double t, double r, double b, double radius);
  void Close();
  void Fill();      // with the fill paint
  void Stroke();    // with the line paint
  void FillLine();  // the path filled with the line paint
  void FillColor(uint32_t pixel);
  void LineColor(uint32_t pixel);
  void StrokeWidths(double width, double extent);
  // The gradients take the table selected last (by the gradient-table helpers).
  void LinearGradient(TPointD from, TPointD to, bool forFill);
  void RadialGradient(double cx, double cy, double radius, double fdx, double fdy, double exponent, bool forFill);

 private:
  vector_renderer::TRendererObject* R_ = nullptr;
};

}  // namespace zelko::graphics::painter
