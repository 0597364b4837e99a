// The editor composed: background, panels, titles, knobs, gauges and switches.
#include "filter/editor/editor_frame.h"

#include "filter/editor/editor_looks.h"
#include "filter/editor/editor_panels.h"
#include "graphics/color_math.h"
#include "graphics/knob_painter.h"
#include "graphics/primitives.h"
#include "graphics/slider_painter.h"
#include "graphics/switch_painter.h"

namespace zelko::graphics {

namespace {

// Origin and clip on the control, as the paint root hands a control its surface.
template <class Fn>
void AtControl(TDIB& dib, int x, int y, int w, int h, const Fn& draw) {
  // Kept in the caller's coordinates, so it can go back unchanged once the origin has returned.
  const TRect clip = dib.GetClipRect();
  dib.MoveOrigin(x, y, 1);
  // The caller's clip, moved into the control's coordinates and cut to its box: with x = 30, a
  // clip starting at 10 becomes -20, then 0. Drawing can leave neither the control nor the area
  // the caller allowed.
  TRect local = Intersect({clip.Left - x, clip.Top - y, clip.Right - x, clip.Bottom - y}, {0, 0, w, h});
  dib.SetClipRect(local, 1);
  draw();
  dib.MoveOrigin(-x, -y, 1);
  dib.SetClipRect(clip, 1);
}

}  // namespace

std::vector<TEditorPlace> EditorPlaces(TEditorControlKind kind) {
  std::vector<TEditorPlace> places;
  // Places keep the table's order and its unscaled 96 ppi coordinates; the painter scales them.
  for (const TEditorControlSpec& c : kEditorControls)
    if (c.Kind == kind) places.push_back({c.Bounds.Left, c.Bounds.Top, EditorInitialValue(c)});
  return places;
}

void PaintEditorFrame(TDIB& surface, int ppi, const TEditorFrameFonts& fonts) {
  // Painted back to front: the fill comes first because panels and controls are drawn over it.
  FillRectAlpha(surface, {0, 0, ScaleFrom96(kEditorWidth, ppi), ScaleFrom96(kEditorHeight, ppi)},
                ColorToOpaquePixel(kEditorBackColor), 256);
  // Without a title font the panels are left out as a whole, not just their titles.
  if (fonts.Titles) PaintEditorPanels(surface, ppi, *fonts.Titles);
  // The look is built once for this density and shared by the knobs; its sizes are used as they
  // come, so only the positions go through ScaleFrom96.
  const auto knob = EditorKnob(ppi);
  for (const TEditorPlace& p : EditorPlaces(TEditorControlKind::Knob)) {
    TKnobPaintContext c;
    c.Surface = &surface;
    c.Width = knob.Width, c.Height = knob.Height;
    c.PixelScale = knob.PixelScale, c.OutlineWidth = knob.OutlineWidth;
    // Maps the value to a fraction of 1024: 512 gives 0.5.
    c.Position = p.Value / 1024.0f;
    c.BackColor = kEditorBackColor;  // the knobs sit on the client panel
    AtControl(surface, ScaleFrom96(p.X, ppi), ScaleFrom96(p.Y, ppi), c.Width, c.Height,
              [&] { PaintKnob(knob.Look, c); });
  }
  const auto gauge = EditorGauge(ppi);
  for (const TEditorPlace& p : EditorPlaces(TEditorControlKind::Gauge)) {
    TSliderPaintContext c;
    c.Surface = &surface;
    c.Width = gauge.Width, c.Height = gauge.Height;
    c.PixelScale = gauge.PixelScale, c.OutlineWidth = gauge.OutlineWidth;
    c.Position = p.Value / 1024.0f;
    // The lambda may hold c by reference, since AtControl runs it before returning.
    AtControl(surface, ScaleFrom96(p.X, ppi), ScaleFrom96(p.Y, ppi), c.Width, c.Height,
              [&] { PaintSlider(gauge.Look, c); });
  }
  const auto sw = EditorSwitch(ppi);
  for (const TEditorPlace& p : EditorPlaces(TEditorControlKind::Switch)) {
    TSwitchPaintContext c;
    c.Surface = &surface;
    c.Width = sw.Width, c.Height = sw.Height;
    c.MouseBottom = sw.Height;
    c.Value = p.Value;
    // One weight per position: value 0 gives {1, 0}, value 1 gives {0, 1}, and another value
    // lights neither.
    c.Highlight = {p.Value == 0 ? 1.0f : 0.0f, p.Value == 1 ? 1.0f : 0.0f};
    c.Font = fonts.Switches;
    AtControl(surface, ScaleFrom96(p.X, ppi), ScaleFrom96(p.Y, ppi), c.Width, c.Height,
              [&] { PaintSwitch(sw.Look, c); });
  }
}

}  // namespace zelko::graphics
