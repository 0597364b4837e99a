// The paint path: the windowless paint, the container paint that composes a paint root's
// tree into one scratch surface and copies it to the window once, and PaintEntry with its
// PaintAlpha cross-fade. Everything runs on the user-interface thread.
#include <algorithm>
#include <utility>

#include "base/os/module_end.h"
#include "controls/quick_controls.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/control_canvas.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

// A scratch surface from the pool for one scope. Counts when the pool had to make pixels.
class TScratch {
 public:
  TScratch(int width, int height) {
    const int poolBefore = graphics::ScratchPoolSize();
    Surface = graphics::AcquireScratch(width, height, false);
    TQuickPaintStats& stats = QuickPaintStats();
    ++stats.ScratchAcquired;
    const bool grew = graphics::ScratchPoolSize() != poolBefore;
    // Both checks run: KnownImage also records the surface's memory for the next time.
    if (!KnownImage() || grew) ++stats.ScratchAllocations;
  }
  ~TScratch() { graphics::ReleaseScratch(Surface); }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  graphics::TDIB& operator*() const { return *Surface; }
  graphics::TDIB* operator->() const { return Surface; }

 private:
  // Whether this surface still holds the pixel memory it had when last seen: a pool surface
  // that grew made new memory.
  bool KnownImage() {
    static std::vector<std::pair<graphics::TDIB*, const void*>>& seen =
        platform::KeepToModuleUnload(new std::vector<std::pair<graphics::TDIB*, const void*>>);
    const void* image = &Surface->Image();
    for (auto& s : seen)
      if (s.first == Surface) return std::exchange(s.second, image) == image;
    seen.emplace_back(Surface, image);
    return false;
  }
  graphics::TDIB* Surface;
};

// Saves a surface's origin and clip and puts them back.
class TSurfaceState {
 public:
  explicit TSurfaceState(graphics::TDIB& s) : S(s), X(s.OriginX()), Y(s.OriginY()), Clip(s.GetClipRect()) {}
  ~TSurfaceState() {
    S.MoveOrigin(X - S.OriginX(), Y - S.OriginY(), 1);
    S.SetClipRect(Clip, 1);
  }
  TSurfaceState(const TSurfaceState&) = delete;
  TSurfaceState& operator=(const TSurfaceState&) = delete;

 private:
  graphics::TDIB& S;
  int X, Y;
  graphics::TRect Clip;
};

// Runs the control's Paint with its canvas bound to surface; never for an empty clip.
void RunPaint(TControl* control, graphics::TDIB& surface) {
  TQuickControlCanvasEx* canvas = QuickCanvas(control);
  if (!canvas || surface.ClipIsEmpty()) return;
  void* dc = (canvas->Flags & qfSurfaceOnly) ? nullptr : surface.Image().DC();
  canvas->Surface = &surface;
  canvas->Bind(dc, {surface.OriginX(), surface.OriginY()});
  ++QuickPaintStats().PaintCalls;
  try {
    control->Paint();
  } catch (...) {
    canvas->Surface = nullptr;
    canvas->Unbind();
    throw;
  }
  canvas->Surface = nullptr;
  canvas->Unbind();
}

void DrawEntry(TControl* control, int kind, graphics::TDIB& surface) {
  if (kind & pkNestedWindow) {
    if (auto* nested = dynamic_cast<TQuickCustomControl*>(control)) nested->PaintContainer(nullptr, &surface, nullptr);
  } else if (kind == pkOverChildren) {
    TQuickControlCanvasEx* canvas = QuickCanvas(control);
    canvas->OverPass = 1;
    try {
      RunPaint(control, surface);
    } catch (...) {
      canvas->OverPass = 0;
      throw;
    }
    canvas->OverPass = 0;
  } else {
    RunPaint(control, surface);
  }
}

void PaintEntry(TControl* control, int kind, graphics::TDIB& surface) {
  const int alpha = control->PaintAlpha;
  if (alpha >= 256 || (kind & pkBackground)) return DrawEntry(control, kind, surface);
  if (alpha <= 0) return;
  // Translucent: paint into a copy of what lies beneath, then fade that copy in.
  const graphics::TRect clip = surface.GetClipRect();
  TScratch layer(clip.Width(), clip.Height());
  layer->MoveOrigin(-clip.Left, -clip.Top, 1);
  layer->SetClipRect(clip, 1);
  surface.CopyTo(*layer, clip.Left, clip.Top, clip);
  DrawEntry(control, kind, *layer);
  layer->BlendTo(surface, clip.Left, clip.Top, clip, -alpha);
}

bool ClipByRects(const TControl* control) { return (QuickFlagsOf(control) & qfClipByRects) != 0; }

void CopyToWindow(graphics::TDIB& scratch, void* dc, const TRect& area) {
  ++QuickPaintStats().WindowCopies;
  scratch.DrawToDC(dc, area.Left, area.Top, area);
}

}  // namespace

TQuickPaintStats& QuickPaintStats() {
  static TQuickPaintStats stats;
  return stats;
}

// ---- Windowless paint ----------------------------------------------------------------------------

void TQuickGraphicControl::PaintWindowless(void* dc, graphics::TDIB* surface) {
  if ((!dc && !surface) || Destroying()) return;
  const uint32_t flags = QuickFlagsValue;
  if (!(flags & qfNoFlicker) && !surface) {
    const vcl::TBoundCanvas bound(Canvas(), dc, {Left(), Top()});
    Paint();
    return;
  }
  // The parent's device context: its clip, moved to this control's coordinates.
  TRect clip{0, 0, Width(), Height()};
  if (!surface)
    clip = vcl::IntersectRects(vcl::FromPlatformRect(platform::DCClipBox(dc)).Offset(-Left(), -Top()), clip);
  if (clip.IsEmpty()) return;
  if (surface) {
    TSurfaceState keep(*surface);
    if (surface->IntersectClip(clip, 1)) RunPaint(this, *surface);
    return;
  }
  TScratch scratch(clip.Width(), clip.Height());
  if (flags & qfTransparent)
    if (auto* parent = dynamic_cast<TQuickCustomControl*>(Parent())) {
      TSurfaceState keep(*scratch);
      scratch->MoveOrigin(-(Left() + clip.Left), -(Top() + clip.Top), 1);
      parent->PaintBackground(*scratch);
    }
  {
    TSurfaceState keep(*scratch);
    scratch->MoveOrigin(-clip.Left, -clip.Top, 1);
    if (flags & qfClipByRects) {
      platform::Region region = platform::DCClipRegion(dc);
      region.Offset(-Left(), -Top());
      for (const platform::Rect& r : region.Rects()) {
        scratch->SetClipRect(graphics::Intersect(clip, {r.Left, r.Top, r.Right, r.Bottom}), 1);
        if (!scratch->ClipIsEmpty()) RunPaint(this, *scratch);
      }
    } else if (scratch->IntersectClip(clip, 1)) {
      RunPaint(this, *scratch);
    }
  }
  ++QuickPaintStats().WindowCopies;
  scratch->DrawToDC(dc, Left() + clip.Left, Top() + clip.Top, {0, 0, clip.Width(), clip.Height()});
}

// ---- Container paint ------------------------------------------------------------------------------

void TQuickCustomControl::PaintBackground(graphics::TDIB& surface) {
  if (QuickFlags() & qfNoBackground) return;
  RunPaint(this, surface);
}

void TQuickCustomControl::PaintContainer(void* dc, graphics::TDIB* surface, const TRect* area) {
  if (Destroying()) return;
  const uint32_t flags = QuickFlags();
  const bool root = (flags & qfPaintRoot) != 0;
  if (!dc && !surface) {
    // A real window paint. Inside a paint root the root paints this window; the request is
    // acknowledged (the window's invalid area validated) and dropped.
    if (!HandleAllocated()) return;
    vcl::window_calls::PaintScope paint(Handle());
    if (root && paint.DC()) PaintContainer(paint.DC(), nullptr, &paint.Area());
    return;
  }
  TRect a = area ? *area : surface ? surface->GetClipRect() : vcl::FromPlatformRect(platform::DCClipBox(dc));
  a = vcl::IntersectRects(a, {0, 0, Width(), Height()});
  if (a.IsEmpty()) return;

  // A nested window's list is current only while its root paints it (the root rebuilt it just
  // before); on its own it may name controls that have gone since.
  TQuickPaintList* list = root ? &QuickCanvas()->PaintList() : surface ? QuickCanvas()->PaintListIfAny() : nullptr;
  if (root) EnsurePaintList(this);

  std::unique_ptr<TScratch> scratch;
  graphics::TDIB* target = surface;
  if (!surface && ((flags & qfNoFlicker) || list)) {
    scratch = std::make_unique<TScratch>(a.Width(), a.Height());
    (*scratch)->MoveOrigin(-a.Left, -a.Top, 1);
    target = &**scratch;
  }

  if (!target) {
    // Straight onto the device context: the background, then the windowless children.
    {
      const vcl::TBoundCanvas bound(Canvas(), dc, {0, 0});
      Paint();
    }
    for (TControl* c : ControlList())
      if (c->Visible() && !dynamic_cast<TWinControl*>(c))
        c->Perform(platform::WM_PAINT, reinterpret_cast<uintptr_t>(dc));
    return;
  }

  TSurfaceState keepTarget(*target);
  target->IntersectClip(a, 1);
  if (list && !ControlStyle.Has(vcl::csPaintCopy)) {
    const auto& entries = list->Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      const TPaintEntry& e = *it;
      const TRect box = vcl::IntersectRects(e.Box, a);
      if (box.IsEmpty()) continue;
      TSurfaceState keep(*target);
      const graphics::TRect outer = target->GetClipRect();
      target->MoveOrigin(e.OffsetX, e.OffsetY, 1);
      auto paintIn = [&](const TRect& r) {
        target->SetClipRect(
            graphics::Intersect(r.Offset(-e.OffsetX, -e.OffsetY), {outer.Left - e.OffsetX, outer.Top - e.OffsetY,
                                                                   outer.Right - e.OffsetX, outer.Bottom - e.OffsetY}),
            1);
        if (!target->ClipIsEmpty()) PaintEntry(e.Control, e.Kind, *target);
      };
      if (!e.Region) {
        paintIn(box);
      } else if (ClipByRects(e.Control)) {
        for (const platform::Rect& r : e.Region->Rects())
          if (const TRect i = vcl::IntersectRects(vcl::FromPlatformRect(r), a); !i.IsEmpty()) paintIn(i);
      } else {
        // One Paint over the visible part's box within the area: an area that falls in a
        // hole of the region (an opaque control in front) paints nothing of this entry.
        platform::Region visible = *e.Region;
        visible.Intersect(vcl::ToPlatformRect(a));
        if (!visible.Empty()) paintIn(vcl::FromPlatformRect(visible.Bounds()));
      }
    }
  } else {
    // No list: the background where no opaque child covers it, then each child on top.
    std::vector<TControl*> children;
    platform::Region background(vcl::ToPlatformRect(a));
    for (TControl* c : ControlList()) {
      if (!c->Visible() || vcl::IntersectRects(c->BoundsRect(), a).IsEmpty()) continue;
      children.push_back(c);
      if (c->ControlStyle.Has(vcl::csOpaque) || (!surface && c->ControlStyle.Has(vcl::csQuickTransparent)))
        background.Subtract(vcl::ToPlatformRect(c->BoundsRect()));
    }
    for (const platform::Rect& r : background.Rects()) {
      TSurfaceState keep(*target);
      if (target->IntersectClip(vcl::FromPlatformRect(r), 1)) PaintBackground(*target);
    }
    for (TControl* c : children) {
      TSurfaceState keep(*target);
      if (!target->IntersectClip(c->BoundsRect(), 1)) continue;
      target->MoveOrigin(c->Left(), c->Top(), 1);
      if (auto* q = dynamic_cast<TQuickCustomControl*>(c))
        q->PaintContainer(dc, target, nullptr);
      else
        c->Perform(platform::WM_PAINT, reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(target));
    }
  }
  // The scratch surface still has container coordinates: its area goes to the same place,
  // inside the base clip when the root has one.
  if (scratch && dc) {
    if (list && list->BaseClip) {
      const platform::Region saved = platform::DCClipRegion(dc);
      platform::Region clip = *list->BaseClip;
      clip.Intersect(saved);
      platform::SetDCClip(dc, &clip);
      CopyToWindow(**scratch, dc, a);
      platform::SetDCClip(dc, &saved);
    } else {
      CopyToWindow(**scratch, dc, a);
    }
  }
}

void TQuickCustomControl::WndProc(vcl::TMessage& m) {
  if (m.Msg == platform::WM_PAINT) {
    PaintContainer(reinterpret_cast<void*>(m.WParam), reinterpret_cast<graphics::TDIB*>(m.LParam), nullptr);
    return;
  }
  TQuickWinControl::WndProc(m);
}

// ---- Painting into a given surface --------------------------------------------------------------

void PaintControlTo(TControl* control, graphics::TDIB& surface, int x, int y) {
  if (!QuickCanvas(control)) return;
  TSurfaceState keep(surface);
  surface.MoveOrigin(x, y, 1);
  if (!surface.IntersectClip(control->GetRect_Outside(), 1)) return;
  const bool hadCopy = control->ControlStyle.Has(vcl::csPaintCopy);
  control->ControlStyle += vcl::csPaintCopy;
  try {
    RunPaint(control, surface);
  } catch (...) {
    if (!hadCopy) control->ControlStyle -= vcl::csPaintCopy;
    throw;
  }
  if (!hadCopy) control->ControlStyle -= vcl::csPaintCopy;
}

}  // namespace zelko::controls
