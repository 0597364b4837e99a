// Invalidation cut to what is visible: a paint root's list knows which part of each control
// shows, so a control hidden behind an opaque one invalidates nothing.
#include "controls/quick_controls.h"

namespace zelko::controls {
namespace {

bool IsRoot(const TControl* c) { return (QuickFlagsOf(c) & qfPaintRoot) != 0; }

// The root's window, when it exists and is shown.
TWinControl* ShownRootWindow(TControl* root) {
  auto* w = dynamic_cast<TWinControl*>(root);
  return w && w->HandleAllocated() && w->Showing() ? w : nullptr;
}

}  // namespace

void SetPaintRoot(TWinControl* control, bool on) {
  // The flag decides which root FindPaintRoot finds, so the list is marked on both sides of the
  // change: first that of the root in force until now, then that of the new one. Switching off
  // leaves qfNoFlicker set.
  InvalidatePaintList(control);
  const uint32_t flags = QuickFlagsOf(control);
  SetQuickFlags(control, on ? (flags | qfNoFlicker | qfPaintRoot) : (flags & ~qfPaintRoot));
  InvalidatePaintList(control);
}

// On entry offset is a position inside control; on success it is the same position inside the
// root, whose own Left and Top are not added. From a control at (10, 5) directly in the root, (3,
// 4) becomes (13, 9). Without a root, offset stays untouched and control itself is returned.
TControl* FindPaintRoot(TControl* control, TPoint& offset) {
  TPoint o = offset;
  for (TControl* c = control; c; c = c->Parent()) {
    if (IsRoot(c)) {
      offset = o;
      return c;
    }
    o.X += c->Left();
    o.Y += c->Top();
  }
  return control;
}

void InvalidatePaintList(TWinControl* control) {
  if (!control) return;
  TPoint offset;
  TControl* root = FindPaintRoot(control, offset);
  if (TQuickControlCanvasEx* canvas = QuickCanvas(root))
    if (TQuickPaintList* list = canvas->PaintListIfAny()) list->State = 0;
}

// Takes rect in the container's coordinates and answers in the root's. When no usable paint list
// exists the whole rectangle comes back, so the result may cover too much but no repaint is lost.
// A locked list is not rebuilt here and is not consulted.
std::vector<TRect> VisibleRectsInRoot(TWinControl* container, TControl* child, const TRect& rect, TControl** rootOut) {
  std::vector<TRect> out;
  TPoint offset;
  TControl* root = FindPaintRoot(container, offset);
  if (rootOut) *rootOut = root;
  if (rect.IsEmpty()) return out;
  TQuickControlCanvasEx* rootCanvas = QuickCanvas(root);
  TQuickControlCanvasEx* containerCanvas = QuickCanvas(container);
  if (IsRoot(root) && rootCanvas && !rootCanvas->PaintList().Locked() && containerCanvas) {
    // A root's list that was never built counts as stale.
    EnsurePaintList(static_cast<TWinControl*>(root));
  }
  // Asked again because EnsurePaintList ran in between; the container's own list must exist by now
  // as well.
  if (IsRoot(root) && rootCanvas && !rootCanvas->PaintList().Locked() && containerCanvas &&
      containerCanvas->PaintListIfAny()) {
    for (const TPaintEntry& e : containerCanvas->PaintList().Entries()) {
      if (e.Control != child) continue;
      if (e.Region) {
        // With rect (0, 0, 50, 50), a region part (40, 0, 90, 20) and offset (10, 5), the overlap
        // (40, 0, 50, 20) goes out as (50, 5, 60, 25).
        for (const platform::Rect& r : e.Region->Rects())
          if (TRect i = vcl::IntersectRects(vcl::FromPlatformRect(r), rect); !i.IsEmpty())
            out.push_back(i.Offset(offset.X, offset.Y));
      } else if (TRect i = vcl::IntersectRects(e.Box, rect); !i.IsEmpty()) {
        out.push_back(i.Offset(offset.X, offset.Y));
      }
    }
    // Not in the list: not visible, nothing to repaint.
    return out;
  }
  out.push_back(rect.Offset(offset.X, offset.Y));
  return out;
}

void InvalidateInRoot(TWinControl* container, TControl* child, const TRect& rect) {
  if (!container) return;
  TControl* root = nullptr;
  TPoint offset;
  root = FindPaintRoot(container, offset);
  TWinControl* window = ShownRootWindow(root);
  if (!window) return;
  for (const TRect& r : VisibleRectsInRoot(container, child, rect)) window->InvalidateRect(r);
}

void InvalidateOutside(TControl* control) {
  if (!control || !control->Parent()) return;
  // Starting from the control's place in its parent, the walk adds up the parents in between.
  // Unlike InvalidateInRoot, the rectangle is not cut to what the paint list shows.
  TPoint offset{control->Left(), control->Top()};
  TControl* root = FindPaintRoot(control->Parent(), offset);
  if (!IsRoot(root)) offset = {control->Left(), control->Top()};
  if (TWinControl* window = ShownRootWindow(root))
    window->InvalidateRect(control->GetRect_Outside().Offset(offset.X, offset.Y));
}

void SetPaintAlpha(TControl* control, int alpha) {
  const int old = control->PaintAlpha;
  if (alpha == old) return;
  control->PaintAlpha = alpha;
  // Only crossing 0 or 256 resets the list: 200 to 256 does, 100 to 200 merely repaints.
  const bool crossed = (old <= 0) != (alpha <= 0) || (old >= 256) != (alpha >= 256);
  if (crossed && (control->ControlStyle.Has(vcl::csOpaque) || control->ControlStyle.Has(vcl::csAcceptsControls)))
    InvalidatePaintList(control->Parent() ? control->Parent() : dynamic_cast<TWinControl*>(control));
  InvalidateOutside(control);
}

}  // namespace zelko::controls
