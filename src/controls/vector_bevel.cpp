// TVectorBevel: the panel styles, painted through the panel painter.
#include "controls/vector_bevel.h"
#include "vcl/system_colors.h"

#include <algorithm>

namespace zelko::controls {

// Paints a panel shape in the chosen style and leaves the hot rectangle empty while qfSolid is
// off. The constructor clears that flag before it calls UpdateHotRect, which reads it.
TVectorBevel::TVectorBevel(TComponent* owner) : TQuickGraphicControl(owner) {
  SetQuickFlags((QuickFlags() | qfTransparent | qfNoFlicker) & ~qfSolid);
  UpdateHotRect();
}

void TVectorBevel::SetStyle(TVectorBevelStyle style) {
  const bool changed = style != StyleValue;
  StyleValue = style;
  // Only the plain rectangle covers everything beneath it.
  const uint32_t flags = QuickFlags();
  // The flag is rewritten even for an unchanged style; just the repaint is skipped then.
  SetQuickFlags(style == VB_Plain ? (flags & ~qfTransparent) : (flags | qfTransparent));
  if (changed) Invalidate();
}

void TVectorBevel::UpdateHotRect() {
  TQuickGraphicControl::UpdateHotRect();
  if (!(QuickFlags() & qfSolid)) HotRect = {};
}

void TVectorBevel::Paint() {
  graphics::TDIB* surface = QuickCanvas()->Surface;
  if (!surface) return;
  const TQuickControlCanvasEx* canvas = QuickCanvas();
  // Whole pixels, at least 1, also when the canvas has no metrics.
  const int lw = canvas->Metrics ? std::max(canvas->Metrics->PixelScale, 1) : 1;
  graphics::PaintBevel(*surface, Width(), Height(), StyleValue, vcl::ColorToRGB(Color()), lw);
}

}  // namespace zelko::controls
