// The editor's panels and titles.
#include "filter/editor/editor_panels.h"

#include <algorithm>

#include "services/display_metrics.h"

namespace zelko::graphics {

namespace {

TRect At(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

int ScaleCoord(int v, int ppi) { return (v * ppi + 48) / 96; }

}  // namespace

const std::vector<TEditorPanel>& EditorPanels() {
  static const std::vector<TEditorPanel> panels = {
      {At(5, 5, 160, 45)},  {At(170, 5, 160, 45)}, {At(335, 55, 77, 45)}, {At(170, 55, 160, 45)},
      {At(5, 55, 160, 45)}, {At(335, 5, 160, 45)}, {At(417, 55, 77, 45)},
  };
  return panels;
}

const std::vector<TEditorTitle>& EditorTitles() {
  static const std::vector<TEditorTitle> titles = {
      {At(224, 5, 106, 16), u"RESONANCE"}, {At(224, 55, 106, 16), u"HIGH PASS"}, {At(59, 5, 106, 16), u"CUTOFF FREQ"},
      {At(59, 55, 106, 16), u"BAND PASS"}, {At(389, 5, 106, 16), u"LOW PASS"},   {At(352, 55, 60, 16), u"X 2"},
      {At(434, 55, 60, 16), u"CENTER"},
  };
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

TRect EditorScaled(const TRect& r, int ppi) {
  const int left = ScaleCoord(r.Left, ppi), top = ScaleCoord(r.Top, ppi);
  return {left, top, left + ScaleCoord(r.Right - r.Left, ppi), top + ScaleCoord(r.Bottom - r.Top, ppi)};
}

void PaintEditorPanels(TDIB& surface, int ppi, TQuickFont& titleFont) {
  TDispMetrics metrics;
  metrics.SetPPI(ppi, ppi);
  const int lw = std::max(metrics.PixelScale, 1);
  const TRect clip = surface.GetClipRect();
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
  const TLabelLook look = EditorTitleLook();
  for (const TEditorTitle& t : EditorTitles()) {
    const TRect r = EditorScaled(t.Bounds, ppi);
    at(r, [&] { PaintLabel(surface, r.Width(), r.Height(), look, lw, titleFont, t.Caption); });
  }
}

}  // namespace zelko::graphics
