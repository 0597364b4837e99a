// The paint-list build, front to back: each entry keeps only what the entries in front of it
// leave uncovered, so a paint root draws every pixel once (plus the translucent layers).
#include "controls/quick_controls.h"

namespace zelko::controls {
namespace {

void AddEntry(TQuickPaintList& list, TControl* control, int ox, int oy, int kind, const TRect& rect,
              platform::Region& remaining) {
  if (rect.IsEmpty() || !remaining.Intersects(vcl::ToPlatformRect(rect))) return;
  platform::Region region = remaining;
  region.Intersect(vcl::ToPlatformRect(rect));
  if (region.Empty()) return;
  TPaintEntry e;
  e.Control = control;
  e.OffsetX = ox;
  e.OffsetY = oy;
  e.Box = vcl::FromPlatformRect(region.Bounds());
  e.Kind = kind;
  if (!region.IsRect()) e.Region = std::move(region);
  list.Add(std::move(e));
  // A nested window hides through its own entries; the over-children pass hides nothing.
  if (kind & (pkNestedWindow | 8)) return;
  // What a translucent control covers still shows through it.
  if (control->PaintAlpha < 256) return;
  remaining.Subtract(vcl::ToPlatformRect(vcl::IntersectRects(control->GetRect_Opacity().Offset(ox, oy), rect)));
}

void ClearLists(TWinControl* container) {
  for (TControl* c : container->ControlList())
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (TQuickControlCanvasEx* canvas = QuickCanvas(w)) {
        canvas->PaintList().Clear();
        canvas->PaintList().State = 1;
        ClearLists(w);
      }
}

}  // namespace

void BuildPaintList(TWinControl* container, const platform::Region* baseClip, platform::Region& remaining,
                    const TRect& rect) {
  if (container->Destroying()) return;
  TQuickControlCanvasEx* canvas = QuickCanvas(container);
  if (!canvas) return;
  TQuickPaintList& list = canvas->PaintList();
  list.Clear();
  list.State = 1;
  if (!container->Visible()) {
    ClearLists(container);
    return;
  }
  const uint32_t flags = QuickFlagsOf(container);
  if ((flags & qfPaintRoot) && !baseClip) {
    if (std::optional<platform::Region> clip = container->GetRgn_BaseClip()) {
      list.BaseClip = std::move(*clip);
      // Nothing outside the base clip is painted, so nothing there needs an entry.
      remaining.Intersect(*list.BaseClip);
    }
  }
  const TRect work = vcl::IntersectRects({0, 0, container->Width(), container->Height()}, rect);
  if (flags & qfPaintOverChildren) AddEntry(list, container, 0, 0, pkOverChildren, work, remaining);

  const auto& children = container->ControlList();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* w = dynamic_cast<TWinControl*>(*it);
    if (!w) continue;
    const TRect r = vcl::IntersectRects(w->GetRect_Outside().Offset(w->Left(), w->Top()), work);
    if (QuickCanvas(w) && !(QuickFlagsOf(w) & qfPaintRoot)) {
      // A hidden one is still visited: its build clears the lists below it.
      if (w->Visible()) AddEntry(list, w, w->Left(), w->Top(), pkNestedWindow, r, remaining);
      const TRect inner = r.Offset(-w->Left(), -w->Top());
      // An opaque window takes what it covers from this container's remaining area.
      if (w->PaintAlpha >= 256) {
        remaining.Offset(-w->Left(), -w->Top());
        BuildPaintList(w, nullptr, remaining, inner);
        remaining.Offset(w->Left(), w->Top());
      } else {
        platform::Region copy = remaining;
        copy.Offset(-w->Left(), -w->Top());
        BuildPaintList(w, nullptr, copy, inner);
      }
    } else if (w->Visible()) {
      // A window that paints itself: nothing beneath it is seen.
      const TRect bounds = vcl::IntersectRects(w->BoundsRect(), work);
      remaining.Subtract(vcl::ToPlatformRect(bounds));
      if (list.BaseClip) list.BaseClip->Subtract(vcl::ToPlatformRect(bounds));
    }
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible() || !QuickCanvas(c)) continue;
    if (QuickFlagsOf(c) & qfNoBackground) continue;
    const TRect r = vcl::IntersectRects(c->GetRect_Outside().Offset(c->Left(), c->Top()), work);
    AddEntry(list, c, c->Left(), c->Top(), pkWindowless, r, remaining);
  }
  if (!(flags & qfNoBackground)) AddEntry(list, container, 0, 0, pkBackground, work, remaining);
  // A clip that is the whole area clips nothing.
  if (list.BaseClip && list.BaseClip->Rects().size() == 1 && list.BaseClip->Rects()[0] == vcl::ToPlatformRect(rect))
    list.BaseClip.reset();
}

void EnsurePaintList(TWinControl* root) {
  TQuickControlCanvasEx* canvas = QuickCanvas(root);
  if (!canvas) return;
  TQuickPaintList& list = canvas->PaintList();
  if (!list.Stale()) return;
  const TRect all{0, 0, root->Width(), root->Height()};
  platform::Region remaining(vcl::ToPlatformRect(all));
  BuildPaintList(root, nullptr, remaining, all);
}

}  // namespace zelko::controls
