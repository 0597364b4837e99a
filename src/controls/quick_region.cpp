/*
 * Holds an area as rectangles that never overlap, so it can be cut, clipped, moved and measured
 * piece by piece. Subtract does the main work: it splits each rectangle the cut touches, and
 * FromRects relies on it to turn overlapping input into a disjoint list. Pieces are not joined
 * again, so the list can grow with each cut.
 */
#include "controls/quick_region.h"

#include <algorithm>

namespace zelko::controls {

TQuickRegion TQuickRegion::FromRects(const std::vector<TRect>& rects) {
  // Each new rectangle adds only what the earlier ones leave, so the list stays disjoint.
  TQuickRegion r;
  for (const TRect& rect : rects) {
    TQuickRegion piece(rect);
    // {0,0,10,10} followed by {5,0,15,10} adds only {10,0,15,10}.
    piece.Subtract(r);
    r.Rects.insert(r.Rects.end(), piece.Rects.begin(), piece.Rects.end());
  }
  return r;
}

TRect TQuickRegion::BoundingBox() const {
  if (Rects.empty()) return {};
  TRect b = Rects[0];
  for (const TRect& r : Rects) {
    b.Left = std::min(b.Left, r.Left);
    b.Top = std::min(b.Top, r.Top);
    b.Right = std::max(b.Right, r.Right);
    b.Bottom = std::max(b.Bottom, r.Bottom);
  }
  return b;
}

bool TQuickRegion::Meets(const TRect& rect) const {
  for (const TRect& r : Rects)
    if (!vcl::IntersectRects(r, rect).IsEmpty()) return true;
  return false;
}

long long TQuickRegion::Area() const {
  long long a = 0;
  // Disjoint rectangles let the areas simply add up; the cast widens before the multiplication, so
  // a large rectangle does not overflow int.
  for (const TRect& r : Rects) a += static_cast<long long>(r.Width()) * r.Height();
  return a;
}

void TQuickRegion::Subtract(const TRect& cut) {
  if (cut.IsEmpty()) return;
  std::vector<TRect> out;
  out.reserve(Rects.size() + 4);
  for (const TRect& r : Rects) {
    // Cutting {3,4,6,8} out of {0,0,10,10} leaves {0,0,10,4}, {0,8,10,10}, {0,4,3,8} and
    // {6,4,10,8}, an area of 88 out of 100.
    const TRect i = vcl::IntersectRects(r, cut);
    if (i.IsEmpty()) {
      out.push_back(r);
      continue;
    }
    // Bands above and below the cut, then the pieces left and right of it.
    if (r.Top < i.Top) out.push_back({r.Left, r.Top, r.Right, i.Top});
    if (i.Bottom < r.Bottom) out.push_back({r.Left, i.Bottom, r.Right, r.Bottom});
    if (r.Left < i.Left) out.push_back({r.Left, i.Top, i.Left, i.Bottom});
    if (i.Right < r.Right) out.push_back({i.Right, i.Top, r.Right, i.Bottom});
  }
  Rects.swap(out);
}

void TQuickRegion::Subtract(const TQuickRegion& other) {
  for (const TRect& r : other.Rects) Subtract(r);
}

TQuickRegion TQuickRegion::Intersected(const TRect& rect) const {
  TQuickRegion out;
  for (const TRect& r : Rects) {
    const TRect i = vcl::IntersectRects(r, rect);
    if (!i.IsEmpty()) out.Rects.push_back(i);
  }
  return out;
}

void TQuickRegion::Intersect(const TQuickRegion& other) {
  std::vector<TRect> out;
  // Both lists are disjoint, so the pairwise overlaps are too.
  for (const TRect& a : Rects)
    for (const TRect& b : other.Rects) {
      const TRect i = vcl::IntersectRects(a, b);
      if (!i.IsEmpty()) out.push_back(i);
    }
  Rects.swap(out);
}

void TQuickRegion::Offset(int dx, int dy) {
  for (TRect& r : Rects) r = r.Offset(dx, dy);
}

}  // namespace zelko::controls
