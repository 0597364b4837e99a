#pragma once
// The linear slider and value gauge drawn from vectors: rail, value fill, handle and pointer.
// The slider is laid out as a vertical one in its own coordinates (across C, along U, U = 0 at
// the top where position 1 lies); a horizontal slider is the same picture turned by π/2.
#include "graphics/slider_look.h"

namespace zelko::graphics {

struct TSliderLayout {
  int Cross = 0, Length = 0;  // the slider's extent across and along
  double RailLeft = 0, RailRight = 0;
  int RailTop = 0, RailBottom = 0;
  int TrackStart = 0, TrackLength = 0;    // position T sits at TrackStart + T × TrackLength
  int HandleBefore = 0, HandleAfter = 0;  // the handle's reach along the track around its point
  double HandleAcross = 0;
  double RulerShift = 0;  // across, by RulerPan; the rail moves with it unless vwAltRulerPan
};
// OutlineWidth is the metrics' integer outline width (its lowest bit centres the handle).
TSliderLayout SliderLayout(const TSliderLook& look, int width, int height, int outlineWidth);

// The value span [V0, V1] along U for position t.
struct TSpan {
  double V0 = 0, V1 = 0;
};
TSpan ValueSpan(const TSliderLook& look, const TSliderLayout& layout, const TWheelPaintFlags& flags, double t);

// Value, rail outline and rail body colours as pixels.
struct TSliderColors {
  uint32_t Value = 0, RailOutline = 0, RailBody = 0;
};
TSliderColors SliderColors(const TSliderLook& look, const TSliderPaintContext& ctx);

// Draws the slider (or, with ctx.Measuring, only records its extent in *ctx.OutsideRect).
void PaintSlider(const TSliderLook& look, const TSliderPaintContext& ctx);

}  // namespace zelko::graphics
