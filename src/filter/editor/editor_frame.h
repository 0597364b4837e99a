#pragma once
// The whole editor in one picture: its panel colour, the panels and titles, then the five
// knobs, five gauges and two switches at their places, as the paint root composes them.
#include "filter/editor/editor_layout.h"
#include "graphics/dib.h"
#include "graphics/quick_font.h"

namespace zelko::graphics {

struct TEditorFrameFonts {
  TQuickFont* Titles = nullptr;    // SetEditorTitleFont at the density
  TQuickFont* Switches = nullptr;  // the switches' captions; none: no captions
};

// Draws the editor with its top-left at the surface's origin, 500 x 105 scaled to ppi.
void PaintEditorFrame(TDIB& surface, int ppi, const TEditorFrameFonts& fonts);

}  // namespace zelko::graphics
