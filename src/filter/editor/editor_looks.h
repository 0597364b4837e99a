#pragma once
// The editor's knob, gauge and switch configuration, and the control sizes and line widths
// they get at a pixel density (sizes designed at 96 pixels per inch).
#include "graphics/knob_look.h"
#include "graphics/slider_look.h"
#include "graphics/switch_painter.h"

namespace zelko::graphics {

TKnobLook EditorKnobLook();
// At 96 pixels per inch.
TSliderLook EditorGaugeLook();
// "Off" above "On"; the font is the caller's.
TSwitchLook EditorSwitchLook();

template <class L>
struct TEditorControl {
  L Look;
  int Width = 0, Height = 0;
  float PixelScale = 1, OutlineWidth = 1;
};
TEditorControl<TKnobLook> EditorKnob(int ppi);
TEditorControl<TSliderLook> EditorGauge(int ppi);
TEditorControl<TSwitchLook> EditorSwitch(int ppi);

}  // namespace zelko::graphics
