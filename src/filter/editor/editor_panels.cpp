// The editor's panels and titles.
#include "filter/editor/editor_panels.h"

#include <algorithm>

#include "services/display_metrics.h"

namespace zelko::graphics {

// The Panel entries are picked out of kEditorControls on the first call only; later calls return
// the same list.
const std::vector<TEditorPanel>& EditorPanels() {
  static const std::vector<TEditorPanel> panels = [] {
    std::vector<TEditorPanel> v;
    for (const TEditorControlSpec& c : kEditorControls)
      if (c.Kind == TEditorControlKind::Panel) v.push_back({c.Bounds});
    return v;
  }();
  return panels;
}

// Each Text is copied into a std::u16string, so a Title entry must have one: building the string
// from null is undefined.
const std::vector<TEditorTitle>& EditorTitles() {
  static const std::vector<TEditorTitle> titles = [] {
    std::vector<TEditorTitle> v;
    for (const TEditorControlSpec& c : kEditorControls)
      if (c.Kind == TEditorControlKind::Title) v.push_back({c.Bounds, c.Text});
    return v;
  }();
  return titles;
}

void SetEditorTitleFont(TQuickFont& font, int ppi) {
  font.SetName(u"Arial");
  font.SetHeight(9.0f * static_cast<float>(ppi) / 96.0f);
  font.SetAspect(1.0f);
  font.SetWeight(0.5f);
  font.SetSharpness(1.0f);
  font.SetXSpacing(0.65);
  font.SetYSpacing(1.0);
  font.SetMaxXSpacing(8.0);
  font.SetColor(static_cast<int32_t>(kEditorTitleFontColor));
}

TLabelLook EditorTitleLook() {
  TLabelLook look;
  look.Style = QL_RoundedSubtle;
  look.TextFlags = 0x8000 + 2 + 0x18;
  look.TextOpacity = 272;
  look.Color = kEditorTitleColor;
  look.FontColor = static_cast<int32_t>(kEditorTitleFontColor);
  look.NoMoveUp = true;
  return look;
}

// The size is scaled apart from the position, so controls of equal width stay equal wherever they
// stand. At 144, 335..412 gives left 503 and width 116, so right is 619, where scaling 412 itself
// would give 618.
TRect EditorScaled(const TRect& r, int ppi) {
  const int left = ScaleFrom96(r.Left, ppi), top = ScaleFrom96(r.Top, ppi);
  return {left, top, left + ScaleFrom96(r.Right - r.Left, ppi), top + ScaleFrom96(r.Bottom - r.Top, ppi)};
}

void PaintEditorPanels(TDIB& surface, int ppi, TQuickFont& titleFont) {
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  const int lw = std::max(metrics.PixelScale, 1);
  const TRect clip = surface.GetClipRect();
  // Runs draw with r's corner as the origin and the clip cut to r. The clip is in editor
  // coordinates, so it is shifted by r's corner: 170,55,330,100 becomes 0,0,160,45. Afterwards the
  // origin goes back and the full clip returns for the next item.
  auto at = [&](const TRect& r, const auto& draw) {
    surface.MoveOrigin(r.Left, r.Top, 1);
    TRect local = Intersect(clip, r);
    local = {local.Left - r.Left, local.Top - r.Top, local.Right - r.Left, local.Bottom - r.Top};
    surface.SetClipRect(local, 1);
    draw();
    surface.MoveOrigin(-r.Left, -r.Top, 1);
    surface.SetClipRect(clip, 1);
  };
  for (const TEditorPanel& p : EditorPanels()) {
    const TRect r = EditorScaled(p.Bounds, ppi);
    at(r, [&] { PaintBevel(surface, r.Width(), r.Height(), VB_PlainRounded, kEditorPanelColor, lw); });
  }
  // Titles lie on top of panels, so they have to be painted second.
  const TLabelLook look = EditorTitleLook();
  for (const TEditorTitle& t : EditorTitles()) {
    const TRect r = EditorScaled(t.Bounds, ppi);
    at(r, [&] { PaintLabel(surface, r.Width(), r.Height(), look, lw, titleFont, t.Caption); });
  }
}

}  // namespace zelko::graphics
