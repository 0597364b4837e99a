/*
 * Gives each quick control's canvas a paint list that is allocated only when first asked for, and
 * reaches that canvas from a control by a checked cast, so other canvas kinds yield null.
 */
#include "controls/quick_canvas.h"

#include "vcl/control.h"

namespace zelko::controls {

void TQuickPaintList::Clear() {
  Items.clear();
  BaseClip.reset();
}

TQuickControlCanvasEx::TQuickControlCanvasEx(vcl::TControl* control)
    : vcl::TControlCanvas(control), Metrics(UnscaledMetrics) {}

TQuickControlCanvasEx::~TQuickControlCanvasEx() = default;

TQuickPaintList& TQuickControlCanvasEx::PaintList() {
  if (!List) List = std::make_unique<TQuickPaintList>();
  return *List;
}

TQuickControlCanvasEx* QuickCanvas(const vcl::TControl* control) {
  return control ? dynamic_cast<TQuickControlCanvasEx*>(control->Canvas()) : nullptr;
}

}  // namespace zelko::controls
