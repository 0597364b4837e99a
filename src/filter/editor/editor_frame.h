#pragma once
// The whole editor in one picture: its panel colour, the panels and titles, then the five
// knobs, five gauges and two switches at their places, as the paint root composes them.
#include "graphics/dib.h"
#include "graphics/quick_font.h"

namespace zelko::graphics {

// A value control's top-left at 96 pixels per inch and its starting value (0..1024; a
// switch's 0 or 1).
struct TEditorPlace {
  int X, Y, Value;
};
// The knobs and their gauges with the parameters' starting values; X 2 off, CENTER on.
inline constexpr TEditorPlace kEditorKnobPlaces[] = {
    {172, 8, 205}, {172, 58, 512}, {7, 8, 1024}, {7, 58, 0}, {337, 8, 1024}};
inline constexpr TEditorPlace kEditorGaugePlaces[] = {
    {221, 34, 205}, {221, 84, 512}, {56, 34, 1024}, {56, 84, 0}, {386, 34, 1024}};
inline constexpr TEditorPlace kEditorSwitchPlaces[] = {{339, 73, 0}, {421, 73, 1}};

struct TEditorFrameFonts {
  TQuickFont* Titles = nullptr;    // SetEditorTitleFont at the density
  TQuickFont* Switches = nullptr;  // the switches' captions; none: no captions
};

// Draws the editor with its top-left at the surface's origin, 500 x 105 scaled to ppi.
void PaintEditorFrame(TDIB& surface, int ppi, const TEditorFrameFonts& fonts);

}  // namespace zelko::graphics
