// The editor's knob, gauge and switch settings, and their sizes at a pixel density.
#include "filter/editor/editor_looks.h"

#include "filter/editor/editor_layout.h"
#include "services/display_metrics.h"

namespace zelko::graphics {

TKnobLook EditorKnobLook() {
  TKnobLook k;
  k.VectorOptions = vwReflection | vwSnapRuler | vwSnapHandle | vwFillRail;
  k.RulerBigSteps = 2;
  k.RulerSmallSteps = 9;
  k.RailColor = 5328454;
  k.RailRingColor = kNoColor;
  k.StartAngle = 4.263589859008789f;
  k.EndAngle = 5.161188125610352f;
  k.PauseStepStyle = VWPS_None;
  k.CapStyle = VWC_Bevelled;
  k.PointerStyle = VWP_LongLine;
  k.FillColor = k.FillPressedColor = 11789751;
  k.GearColor = uint32_t(-11712449);
  k.CapColor = 5064767;
  k.GearSize = 0.8f;
  k.CapSize = 1.0f;
  k.GearShadowSize = 0.1f;
  k.CapShadowSize = 0.2f;
  k.DentSize = 0.1f;
  return k;
}

TSliderLook EditorGaugeLook() {
  TSliderLook s;
  s.VectorOptions = vwFillRail;
  s.RulerBigSteps = 0;
  s.RulerSmallSteps = 1;
  s.RailColor = 4143925;
  s.Orientation = trHorizontal;
  s.FillColor = s.FillPressedColor = 11789751;
  s.HandleColor = 3815216;
  s.HandlePressedColor = 4867904;
  s.RailSize = s.RailPressedSize = 4;
  s.RailOutline = 1.0f;
  s.HandleSize = 15;
  s.HandleSizeAspect = 2.0f;
  s.HandlePinch = 0.3f;
  s.HandleMiddle = 0.7f;
  s.HandleCornerSize = 0.1f;
  s.HandleCornerAspect = 1.0f;
  s.ShadowSize = 0.2f;
  s.PauseStepStyle = VSPS_Ruler;
  s.RulerStyle = VSRU_None;
  s.RailStyle = VSR_AltGauge;
  s.HandleStyle = VSH_None;
  s.PointerStyle = VSP_None;
  return s;
}

TSwitchLook EditorSwitchLook() {
  TSwitchLook s;
  s.NumCols = 1;
  s.NumRows = 2;
  s.Color = 3880753;  // taken from the parent panel
  s.BorderColor = 1447446;
  s.FontColor = 12828601;
  s.Captions = {u"Off", u"On"};
  return s;
}

namespace {

// Scaled by ppi / 96, keeping the parity of the original (one pixel more when it differs).
int ScaleKeepParity(int v, int ppi) {
  int s = ScaleFrom96(v, ppi);
  if ((s & 1) != (v & 1)) ++s;
  return s;
}

// The look at a density, with that density's pixel scale and outline width; the caller sets
// the size.
template <class Look>
TEditorControl<Look> AtDensity(const Look& look, const TDispMetrics& m) {
  TEditorControl<Look> c;
  c.Look = look;
  c.PixelScale = m.PixelScaleF;
  c.OutlineWidth = m.OutlineWidthF;
  return c;
}

TDispMetrics MetricsAt(int ppi) {
  TDispMetrics m;
  m.SetPPI(ppi, ppi);
  return m;
}

}  // namespace

TEditorControl<TKnobLook> EditorKnob(int ppi) {
  const TDispMetrics m = MetricsAt(ppi);
  TEditorControl<TKnobLook> c = AtDensity(EditorKnobLook(), m);
  c.Width = ScaleKeepParity(kKnobWidth, m.PPI);
  c.Height = ScaleFrom96(kKnobHeight, m.PPI);
  return c;
}

TEditorControl<TSliderLook> EditorGauge(int ppi) {
  const TDispMetrics m = MetricsAt(ppi);
  TEditorControl<TSliderLook> c = AtDensity(EditorGaugeLook(), m);
  c.Width = ScaleFrom96(kGaugeWidth, m.PPI);
  c.Height = ScaleKeepParity(kGaugeHeight, m.PPI);
  TSliderLook& s = c.Look;
  s.RailSize = ScaleKeepParity(s.RailSize, m.PPI);
  s.RailPressedSize = ScaleKeepParity(s.RailPressedSize, m.PPI);
  // The handle's lowest bit follows the outline width's, so the rail sits centred.
  s.HandleSize = (ScaleFrom96(s.HandleSize, m.PPI) & ~1) | (m.OutlineWidth & 1);
  return c;
}

TEditorControl<TSwitchLook> EditorSwitch(int ppi) {
  const TDispMetrics m = MetricsAt(ppi);
  TEditorControl<TSwitchLook> c = AtDensity(EditorSwitchLook(), m);
  c.Width = ScaleFrom96(kSwitchWidth, m.PPI);
  c.Height = ScaleFrom96(kSwitchHeight, m.PPI);
  return c;
}

}  // namespace zelko::graphics
