#pragma once
// The slider's handle, pointer and ruler styles, and the state every step of one paint pass
// shares. Shapes are given in slider coordinates (see slider_painter.h).
#include "graphics/painter_support.h"
#include "graphics/slider_painter.h"

namespace zelko::graphics {

struct TSliderPass {
  const TSliderLook* Look = nullptr;
  const TSliderPaintContext* Ctx = nullptr;
  TDIB* Dib = nullptr;  // null while measuring
  painter::TVectorPen* Pen = nullptr;
  painter::TExtent* Extent = nullptr;
  TSliderLayout Layout;
  TSpan Span;
  TSliderColors Colors;
  double OffX = 0, OffY = 0;  // slider coordinates to the renderer's (before the turn)

  bool Drawing() const { return Dib != nullptr; }
  // A slider point in surface-span coordinates.
  void ToSurface(double c, double u, double& x, double& y) const;
  void AddExtent(double l, double t, double r, double b) const;
  // New paths: a rectangle whose two ends bulge by PixelScale / 2; a rounded rectangle.
  void ConvexRect(double l, double t, double r, double b) const;
  void RoundedRect(double l, double t, double r, double b, double radius) const;
};

void SliderPauseMarks(const TSliderPass& in);
void SliderRuler(const TSliderPass& in);
void SliderHandle(const TSliderPass& in);

}  // namespace zelko::graphics
