#pragma once
// The filter editor's controls, written once: every panel, title, knob, gauge and switch with
// its name, place at 96 pixels per inch, parameter and text, in the order the form makes them
// (which is also their paint order). The form, the panel and frame painters, the gallery and
// the benchmarks all read this table; the starting values come from the parameter table.
#include <cstdint>
#include <vector>

#include "filter/effect/param_table.h"
#include "graphics/dib.h"

namespace zelko::graphics {

// A length designed at 96 pixels per inch, at ppi (rounded to nearest).
constexpr int ScaleFrom96(int v, int ppi) { return (v * ppi + 48) / 96; }

// The editor's client size and the value controls' sizes, at 96 pixels per inch.
inline constexpr int kEditorWidth = 500, kEditorHeight = 105;
inline constexpr int kKnobWidth = 46, kKnobHeight = 40;
inline constexpr int kGaugeWidth = 108, kGaugeHeight = 14;
inline constexpr int kSwitchWidth = 41, kSwitchHeight = 26;
inline constexpr int kTitleHeight = 16;

enum class TEditorControlKind { Panel, Title, Knob, Gauge, Switch };

// A gauge shows its knob's parameter: its tag is -1 - that index.
constexpr int32_t GaugeTag(int32_t param) { return -1 - param; }
constexpr int32_t GaugeParam(int32_t tag) { return -1 - tag; }
// The CENTER switch has no parameter.
inline constexpr int32_t kCenterTag = -1;
inline constexpr int32_t kCenterInitial = 1;  // DC removal on at the start

struct TEditorControlSpec {
  TEditorControlKind Kind;
  const char16_t* Name;            // the component's name
  TRect Bounds;                    // at 96 pixels per inch
  int32_t Tag = 0;                 // a knob's or switch's parameter; see GaugeTag and kCenterTag
  const char16_t* Text = nullptr;  // a title's caption, a knob's or switch's hint
};

namespace layout {
constexpr TEditorControlSpec Panel(const char16_t* name, int l, int t, int w, int h) {
  return {TEditorControlKind::Panel, name, {l, t, l + w, t + h}};
}
constexpr TEditorControlSpec Title(const char16_t* name, int l, int t, int w, const char16_t* caption) {
  return {TEditorControlKind::Title, name, {l, t, l + w, t + kTitleHeight}, 1, caption};
}
constexpr TEditorControlSpec Knob(const char16_t* name, int32_t param, int l, int t, const char16_t* hint) {
  return {TEditorControlKind::Knob, name, {l, t, l + kKnobWidth, t + kKnobHeight}, param, hint};
}
constexpr TEditorControlSpec Gauge(const char16_t* name, int32_t param, int l, int t) {
  return {TEditorControlKind::Gauge, name, {l, t, l + kGaugeWidth, t + kGaugeHeight}, GaugeTag(param)};
}
constexpr TEditorControlSpec Switch(const char16_t* name, int32_t tag, int l, int t, const char16_t* hint) {
  return {TEditorControlKind::Switch, name, {l, t, l + kSwitchWidth, t + kSwitchHeight}, tag, hint};
}
}  // namespace layout

// The hints are the parameters' names the host shows (after "|" and the hint-bar codes).
inline constexpr TEditorControlSpec kEditorControls[] = {
    layout::Panel(u"CutoffFreqBevel", 5, 5, 160, 45),
    layout::Panel(u"ResoBevel", 170, 5, 160, 45),
    layout::Panel(u"X2Bevel", 335, 55, 77, 45),
    layout::Panel(u"HighPassBevel", 170, 55, 160, 45),
    layout::Panel(u"BandPassBevel", 5, 55, 160, 45),
    layout::Panel(u"LowPassBevel", 335, 5, 160, 45),
    layout::Knob(u"ResoWheel", P_Resonance, 172, 8, u"|^b^aResonance"),
    layout::Title(u"ResoLabel", 224, 5, 106, u"RESONANCE"),
    layout::Gauge(u"ResoValueSlider", P_Resonance, 221, 34),
    layout::Knob(u"HighPassWheel", P_HighPass, 172, 58, u"|^b^aHigh pass"),
    layout::Title(u"HighPassLabel", 224, 55, 106, u"HIGH PASS"),
    layout::Gauge(u"HighPassValueSlider", P_HighPass, 221, 84),
    layout::Knob(u"CutoffFreqWheel", P_Cutoff, 7, 8, u"|^b^aCutoff frequency"),
    layout::Title(u"CutoffFreqLabel", 59, 5, 106, u"CUTOFF FREQ"),
    layout::Gauge(u"CutoffFreqValueSlider", P_Cutoff, 56, 34),
    layout::Knob(u"BandPassWheel", P_BandPass, 7, 58, u"|^b^aBand pass"),
    layout::Title(u"BandPassLabel", 59, 55, 106, u"BAND PASS"),
    layout::Gauge(u"BandPassValueSlider", P_BandPass, 56, 84),
    layout::Knob(u"LowPassWheel", P_LowPass, 337, 8, u"|^b^aLow pass"),
    layout::Title(u"LowPassLabel", 389, 5, 106, u"LOW PASS"),
    layout::Gauge(u"LowPassValueSlider", P_LowPass, 386, 34),
    layout::Title(u"X2Label", 352, 55, 60, u"X 2"),
    layout::Switch(u"X2CheckBox", P_X2, 339, 73, u"|^b^aX 2"),
    layout::Panel(u"CenterBevel", 417, 55, 77, 45),
    layout::Title(u"CenterLabel", 434, 55, 60, u"CENTER"),
    layout::Switch(u"CenterSelector", kCenterTag, 421, 73, u"|^aRemove DC offset"),
};

// The starting value of a knob, gauge or switch: its parameter's initial value.
constexpr int32_t EditorInitialValue(const TEditorControlSpec& c) {
  if (c.Kind == TEditorControlKind::Gauge) return kParamTable[GaugeParam(c.Tag)].Initial;
  if (c.Kind == TEditorControlKind::Switch && c.Tag == kCenterTag) return kCenterInitial;
  return kParamTable[c.Tag].Initial;
}

// A value control's top-left at 96 pixels per inch and its starting value.
struct TEditorPlace {
  int X, Y, Value;
};
// The controls of one kind in table order.
std::vector<TEditorPlace> EditorPlaces(TEditorControlKind kind);

}  // namespace zelko::graphics
