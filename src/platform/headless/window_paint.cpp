// Painting of the headless window layer: update regions, device contexts on the top-level
// window's pixels, clips and layered windows.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/headless/window_world.h"
#include "platform/messages.h"

namespace zelko::platform {

using namespace headless::world;

// ---- Painting ----

bool InvalidateWindowRect(WindowHandle window, const Rect* rect, bool erase) {
  Win* w = LiveWin(window);
  if (!w) return false;
  const Rect all{0, 0, w->Client.Width(), w->Client.Height()};
  // A null rect means the whole client area. Clipping to it keeps the update region inside the
  // client area, so a rect wholly outside adds nothing and the call still succeeds.
  w->Update.Union(IntersectRects(rect ? *rect : all, all));
  // The erase request sticks: a later call with erase false doesn't cancel it.
  w->EraseDue = w->EraseDue || erase;
  return true;
}

bool InvalidateWindowRegion(WindowHandle window, const Region& region, bool erase) {
  Win* w = LiveWin(window);
  if (!w) return false;
  // Intersect changes its region in place, so the caller's const region is copied first.
  Region r = region;
  w->Update.Union(r.Intersect(Rect{0, 0, w->Client.Width(), w->Client.Height()}));
  w->EraseDue = w->EraseDue || erase;
  return true;
}

bool ValidateWindowRect(WindowHandle window, const Rect* rect) {
  Win* w = LiveWin(window);
  if (!w) return false;
  if (rect)
    w->Update.Subtract(*rect);
  else
    w->Update = Region();
  // With nothing left to paint, a pending erase is dropped too; a partial validation keeps it.
  if (w->Update.Empty()) w->EraseDue = false;
  return true;
}

Region WindowUpdateRegion(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? w->Update : Region();
}

bool UpdateWindowNow(WindowHandle window) {
  Win* w = LiveWin(window);
  if (!w) return false;
  // A lock on the window or on one of its ancestors holds the paint back. The update region stays
  // as it is, and the call still reports success.
  for (Win* a = w; a; a = a->Parent)
    if (a == TheDesktop().UpdateLock) return true;  // held back until the lock goes
  // A window with only its frame due needs WM_PAINT as well, since BeginWindowPaint is what sends
  // WM_NCPAINT.
  if (!w->Update.Empty() || w->NcPaintDue) Send(w, WM_PAINT, 0, 0);
  return true;
}

bool LockWindowUpdates(WindowHandle window) {
  auto& d = TheDesktop();
  // Null releases the lock, and fails when none is held. The whole tree is invalidated because
  // paints held back meanwhile were not sent.
  if (!window) {
    Win* was = d.UpdateLock;
    if (!was) return false;
    d.UpdateLock = nullptr;
    InvalidateTree(was, true);
    return true;
  }
  Win* w = LiveWin(window);
  // One lock at a time: a second request is refused, even for the window already locked.
  if (!w || d.UpdateLock) return false;
  d.UpdateLock = w;
  return true;
}

WindowHandle WindowUpdateLock() { return TheDesktop().UpdateLock; }

bool ScrollWindowArea(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip) {
  Win* w = LiveWin(window);
  if (!w) return false;
  const Rect all{0, 0, w->Client.Width(), w->Client.Height()};
  const Rect area = IntersectRects(scroll ? *scroll : all, all);
  const Rect limit = IntersectRects(clip ? *clip : all, all);
  Win* root = Root(w);
  const Point ro = ScreenOrigin(root), co = ClientScreenOrigin(w);
  // ox and oy turn client coordinates into positions on the root's surface, and sw is the length
  // of its rows.
  const int32_t ox = co.X - ro.X, oy = co.Y - ro.Y, sw = root->Frame.Width();
  // Moves the pixels of the area inside the clip, as a copy that overlaps safely.
  const Rect dest = IntersectRects(area.Offset(dx, dy), limit);
  // Reading from a snapshot keeps overlapping moves right whatever the loop direction; otherwise a
  // pixel could be overwritten before it is read.
  std::vector<uint32_t> copy = root->Pixels;
  for (int32_t y = dest.Top; y < dest.Bottom; ++y)
    for (int32_t x = dest.Left; x < dest.Right; ++x) {
      // The loop runs over destinations and looks back to the source: with dy = -10, row 5 takes
      // its pixel from row 15.
      const int32_t sx = x - dx + ox, sy = y - dy + oy, tx = x + ox, ty = y + oy;
      // Columns need their own check, as an index past a row's end would still be valid but land
      // in the next row. Rows below the surface are caught by the size test.
      if (sx < 0 || sy < 0 || sx >= sw || tx < 0 || ty < 0 || tx >= sw) continue;
      const size_t si = static_cast<size_t>(sy) * sw + sx, ti = static_cast<size_t>(ty) * sw + tx;
      if (si < copy.size() && ti < root->Pixels.size()) root->Pixels[ti] = copy[si];
    }
  DamageSurface(w, dest.Offset(ox, oy));
  // What the move vacated needs painting: an area of rows 0 to 100 scrolled by dy = -10 fills rows
  // 0 to 90 and leaves 90 to 100.
  Region uncovered(IntersectRects(area, limit));
  uncovered.Subtract(dest);
  // Pixels still awaiting paint were copied along with the rest, so their part of the update
  // region is repeated at the new place.
  Region moved = w->Update;
  moved.Intersect(area).Offset(dx, dy).Intersect(limit);
  w->Update.Union(uncovered).Union(moved);
  return true;
}

namespace headless::world {

// The caller owns the section and gives it back through ReleaseDC. Its Surface only borrows the
// root's pixels, so it holds just as long as that vector isn't reallocated.
TGdiSection* MakeDC(Win* w, bool clientOnly) {
  Win* root = Root(w);
  auto* dc = new TGdiSection;
  dc->Surface = root->Pixels.data();
  dc->SurfaceWidth = root->Frame.Width();
  dc->SurfaceHeight = root->Frame.Height();
  const Point ro = ScreenOrigin(root);
  const Point o = clientOnly ? ClientScreenOrigin(w) : ScreenOrigin(w);
  dc->Origin = {o.X - ro.X, o.Y - ro.Y};
  dc->Visible = VisibleArea(w, clientOnly);
  dc->Window = w;
  if (root->Pixels.empty()) dc->Surface = nullptr;
  return dc;
}

}  // namespace headless::world

DeviceContext BeginWindowPaint(WindowHandle window, PaintInfo& info) {
  Win* w = LiveWin(window);
  if (!w) return nullptr;
  if (w->NcPaintDue) {
    // Cleared before sending, so a paint begun inside the WM_NCPAINT handler doesn't send it
    // again.
    w->NcPaintDue = false;
    Send(w, WM_NCPAINT, 1, 0);
  }
  // The WM_NCPAINT handler may have destroyed the window.
  if (!LiveWin(w)) return nullptr;
  const Region update = w->Update;
  // Emptied before the erase and the painting, so anything invalidated during them is kept for the
  // next paint.
  w->Update = Region();
  info.Area = update.Bounds();
  TGdiSection* dc = MakeDC(w, true);
  Region clip = update;
  // The update region is in client coordinates, the section's visible region in surface
  // coordinates.
  clip.Offset(dc->Origin.X, dc->Origin.Y);
  dc->Visible.Intersect(clip);
  info.Erase = w->EraseDue;
  if (w->EraseDue) {
    w->EraseDue = false;
    // A zero answer means the handler did not erase, which leaves the erasing to the painter
    // through info.Erase.
    info.Erase = Send(w, WM_ERASEBKGND, reinterpret_cast<uintptr_t>(dc), 0) == 0;
  }
  return dc;
}

namespace {
// What a window's device context may have drawn is what a display must show again.
void ReleaseDC(DeviceContext dc) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return;
  // Damage is the bounding box of the whole effective clip, whether or not anything was drawn
  // there. For a window that is gone only the section is deleted.
  if (Win* w = LiveWin(s->Window); w && s->Surface) DamageSurface(w, s->Effective().Bounds());
  delete s;
}
}  // namespace

void EndWindowPaint(WindowHandle, DeviceContext dc) { ReleaseDC(dc); }

DeviceContext ClientDC(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? MakeDC(w, true) : nullptr;
}

DeviceContext WholeWindowDC(WindowHandle window) {
  Win* w = LiveWin(window);
  return w ? MakeDC(w, false) : nullptr;
}

void ReleaseWindowDC(WindowHandle, DeviceContext dc) { ReleaseDC(dc); }

Rect DCClipBox(DeviceContext dc) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return {};
  return s->Effective().Bounds().Offset(-s->Origin.X, -s->Origin.Y);
}

Region DCClipRegion(DeviceContext dc) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return {};
  Region r = s->Effective();
  return r.Offset(-s->Origin.X, -s->Origin.Y);
}

bool SetDCClip(DeviceContext dc, const Region* clip) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s) return false;
  // A null clip removes the earlier one; a given clip is stored in surface coordinates.
  s->HasClip = clip != nullptr;
  if (clip) {
    s->Clip = *clip;
    s->Clip.Offset(s->Origin.X, s->Origin.Y);
  }
  return true;
}

bool FillDCRect(DeviceContext dc, const Rect& rect, uint32_t colorRef) {
  auto* s = static_cast<TGdiSection*>(dc);
  if (!s || !s->Surface) return false;
  // Swaps red and blue and sets full alpha: 0x00102030 becomes 0xFF302010.
  const uint32_t pixel = 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  Region r = s->Effective();
  r.Intersect(rect.Offset(s->Origin.X, s->Origin.Y));
  for (const Rect& part : r.Rects())
    for (int32_t y = std::max(0, part.Top); y < std::min(s->SurfaceHeight, part.Bottom); ++y)
      for (int32_t x = std::max(0, part.Left); x < std::min(s->SurfaceWidth, part.Right); ++x)
        s->Surface[static_cast<size_t>(y) * s->SurfaceWidth + x] = pixel;
  return true;
}

bool NcPaintRegion(uintptr_t wParam, Region& region) {
  // The values 0 and 1 carry no region, 1 being what BeginWindowPaint sends; region is then left
  // untouched. Any other value must point to a live Region.
  if (wParam <= 1) return false;
  region = *reinterpret_cast<const Region*>(wParam);
  return true;
}

bool SetWindowOpacity(WindowHandle window, uint8_t opacity) {
  Win* w = LiveWin(window);
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED)) return false;
  w->Opacity = opacity;
  // Without per-pixel contents the window shows its ordinary Pixels again, under the one opacity.
  w->LayeredPixels.clear();
  DamageSurface(w, Rect{0, 0, w->Frame.Width(), w->Frame.Height()});
  return true;
}

bool UpdateLayeredFromDC(WindowHandle window, Point screenPosition, int32_t width, int32_t height, DeviceContext source,
                         uint8_t opacity) {
  Win* w = LiveWin(window);
  auto* src = static_cast<TGdiSection*>(source);
  if (!w || w->Parent || !(w->ExStyle & WS_EX_LAYERED) || !src || width <= 0 || height <= 0) return false;
  SetWindowPosition(window, nullptr, screenPosition.X, screenPosition.Y, width, height,
                    SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  // Reads the section's 32-bit pixels (top-down or bottom-up) into the window's contents.
  std::vector<uint8_t> info(40 + 12);
  int32_t bits = 0, sw = 0, sh = 0;
  const uint8_t* base = nullptr;
  bool topDown = true;
  if (src->IsWindowDC()) {
    sw = src->SurfaceWidth, sh = src->SurfaceHeight, bits = 32;
    base = reinterpret_cast<const uint8_t*>(src->Surface);
  } else {
    int32_t h;
    std::memcpy(&sw, src->Info.data() + 4, 4);
    std::memcpy(&h, src->Info.data() + 8, 4);
    bits = src->Info[14] | (src->Info[15] << 8);
    // A negative height in the bitmap header marks rows stored top-down.
    topDown = h < 0;
    sh = h < 0 ? -h : h;
    base = src->Pixels.data();
  }
  if (bits != 32) return false;
  // Zero filled, so parts of the window beyond a smaller source stay fully transparent.
  w->LayeredPixels.assign(static_cast<size_t>(width) * height, 0);
  for (int32_t y = 0; y < std::min(height, sh); ++y) {
    // In a bottom-up source of 10 rows, window row 0 is source row 9.
    const uint8_t* row = base + static_cast<size_t>(topDown ? y : sh - 1 - y) * sw * 4;
    std::memcpy(&w->LayeredPixels[static_cast<size_t>(y) * width], row, static_cast<size_t>(std::min(width, sw)) * 4);
  }
  w->Opacity = opacity;
  DamageSurface(w, Rect{0, 0, width, height});
  return true;
}

}  // namespace zelko::platform
