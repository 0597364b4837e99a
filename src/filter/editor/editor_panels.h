#pragma once
// The editor's panels and section titles: their places (at 96 pixels per inch), captions and
// looks, and a painter that draws them all at a pixel density as the editor shows them.
#include <cstdint>
#include <string>
#include <vector>

#include "filter/editor/editor_layout.h"
#include "graphics/dib.h"
#include "graphics/panel_painter.h"
#include "graphics/quick_font.h"

namespace zelko::graphics {

struct TEditorPanel {
  TRect Bounds;  // left, top, right, bottom at 96 pixels per inch
};
struct TEditorTitle {
  TRect Bounds;
  std::u16string Caption;
};

// In the editor's paint order, from kEditorControls.
const std::vector<TEditorPanel>& EditorPanels();
const std::vector<TEditorTitle>& EditorTitles();

inline constexpr uint32_t kEditorPanelColor = 4604732;  // bevels
inline constexpr uint32_t kEditorTitleColor = 5459268;  // title backgrounds
inline constexpr uint32_t kEditorTitleFontColor = 12038306;
inline constexpr uint32_t kEditorBackColor = 3880753;  // the editor's client panel

// The titles' font ("Arial", height 9 and its shaping) at a pixel density.
void SetEditorTitleFont(TQuickFont& font, int ppi);
// The titles' look: centred, vertically centred, keeping their top, on a subtly rounded
// background.
TLabelLook EditorTitleLook();

// A rectangle designed at 96 pixels per inch, at ppi.
TRect EditorScaled(const TRect& r, int ppi);

// Draws every panel, then every title, onto surface (its origin at the editor's top-left).
void PaintEditorPanels(TDIB& surface, int ppi, TQuickFont& titleFont);

}  // namespace zelko::graphics
