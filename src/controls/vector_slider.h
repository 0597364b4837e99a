#pragma once
// TVectorSlider: the linear slider and value gauge, drawn by the slider painter from the look
// record it keeps. It lays itself out along U (U = Y when vertical, Width - 1 - X when
// horizontal): position T sits at TrackStart + T x TrackLength, with TrackLength negative so
// that position 1 is at the top (or, turned, at the right).
#include <cstdint>

#include "controls/vector_knob.h"
#include "graphics/slider_look.h"
#include "graphics/slider_painter.h"

namespace zelko::controls {

class TVectorSlider : public TBaseVectorWheel {
 public:
  explicit TVectorSlider(TComponent* owner);
  ~TVectorSlider() override;

  vcl::TEvent<void(TVectorSlider* Sender, graphics::TSliderLook& Look)> OnAdjustParams;
  // May change the value span the fill covers.
  vcl::TEvent<void(TVectorSlider* Sender, double& From, double& To)> OnAdjustFilling;

  const graphics::TSliderLook& Look() const { return LookValue; }

#define ZELKO_SLIDER_PROPERTY(Type, Name, Relayout) \
  Type Name() const { return LookValue.Name; }      \
  void Set##Name(Type v) {                          \
    if (LookValue.Name == v) return;                \
    LookValue.Name = v;                             \
    LookChanged(Relayout);                          \
  }
  ZELKO_SLIDER_PROPERTY(graphics::TVectorSliderPauseStepStyle, PauseStepStyle, true)
  ZELKO_SLIDER_PROPERTY(graphics::TVectorSliderRulerStyle, RulerStyle, true)
  ZELKO_SLIDER_PROPERTY(graphics::TVectorSliderRailStyle, RailStyle, true)
  ZELKO_SLIDER_PROPERTY(graphics::TVectorSliderHandleStyle, HandleStyle, true)
  ZELKO_SLIDER_PROPERTY(graphics::TVectorSliderPointerStyle, PointerStyle, false)
  ZELKO_SLIDER_PROPERTY(uint32_t, FillColor, false)
  ZELKO_SLIDER_PROPERTY(uint32_t, FillPressedColor, false)
  ZELKO_SLIDER_PROPERTY(uint32_t, HandleColor, false)
  ZELKO_SLIDER_PROPERTY(uint32_t, HandlePressedColor, false)
  int HandleSize() const { return LookValue.HandleSize; }
  // The lowest bit follows the metrics' outline width, so the handle centres on the outline.
  void SetHandleSize(int v);
  ZELKO_SLIDER_PROPERTY(int, RailSize, true)
  ZELKO_SLIDER_PROPERTY(int, RailPressedSize, true)
  ZELKO_SLIDER_PROPERTY(float, HandleSizeAspect, true)
  ZELKO_SLIDER_PROPERTY(float, HandlePinch, false)
  ZELKO_SLIDER_PROPERTY(float, HandleMiddle, false)
  ZELKO_SLIDER_PROPERTY(float, HandleBorder, false)
  ZELKO_SLIDER_PROPERTY(float, HandleCornerSize, false)
  ZELKO_SLIDER_PROPERTY(float, HandleCornerAspect, false)
  ZELKO_SLIDER_PROPERTY(float, RailOutline, false)
  ZELKO_SLIDER_PROPERTY(float, RulerPan, true)
  ZELKO_SLIDER_PROPERTY(float, ShadowSize, true)
#undef ZELKO_SLIDER_PROPERTY
  graphics::TTrackBarOrientation SliderOrientation() const { return graphics::TTrackBarOrientation(Orientation); }
  void SetOrientation(graphics::TTrackBarOrientation o);

  // The layout results.
  const graphics::TSliderLayout& Layout() const { return LayoutValue; }
  int RailTop() const { return LayoutValue.RailTop; }
  int RailBottom() const { return LayoutValue.RailBottom; }
  int TrackStart() const { return LayoutValue.TrackStart; }
  int TrackLength() const { return LayoutValue.TrackLength; }
  TRect OutsideRect;
  TRect GetRect_Outside() const override { return OutsideRect; }

  // U of a point in control coordinates, and the control point of a U on the track.
  int UAt(int x, int y) const { return Orientation == 0 ? Width() - 1 - x : y; }
  // The handle's track point for a position 0..1.
  double HandleU(double t) const;
  // The handle rectangle for a position, in control coordinates.
  TRect HandleRect(double t) const;

  void SetRailColor(vcl::TColor color) override;
  void SetRailRingColor(vcl::TColor color) override;
  void SetVectorOptions(TVectorWheelOptions options) override;
  void RulerChanged() override;
  void LayoutChanged() override;
  void Randomize() override;
  void Paint() override;
  int ValueAtPoint(int x, int y, int32_t& value) override;
  int32_t IncZone(int coordinate) override;
  void IncStep(int32_t& interval) override;
  void SetDisplayPos(double pos) override;
  void ChangeScale(int m, int d) override;

 protected:
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  bool DrawsPauseMarks() const override { return LookValue.PauseStepStyle > graphics::VSPS_None; }
  void LookChanged(bool relayout);
  void AutoSize();
  void RunPainter(graphics::TDIB* surface, bool measuring, TRect* outside);
  int HandleSizeParity(int v) const;

  graphics::TSliderLook LookValue;
  graphics::TSliderLayout LayoutValue;
  TPoint PressPoint;
  bool Sizing = false;
};

}  // namespace zelko::controls
