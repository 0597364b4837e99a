#pragma once
// TQuickRegion: an area as a list of disjoint rectangles, enough for the paint list's
// occlusion culling (what is still uncovered, an entry's visible part, a base clip).
#include <vector>

#include "vcl/types.h"

namespace zelko::controls {

using vcl::TRect;

class TQuickRegion {
 public:
  TQuickRegion() = default;
  explicit TQuickRegion(const TRect& rect) {
    if (!rect.IsEmpty()) Rects.push_back(rect);
  }
  static TQuickRegion FromRects(const std::vector<TRect>& rects);

  bool IsEmpty() const { return Rects.empty(); }
  const std::vector<TRect>& RectList() const { return Rects; }
  TRect BoundingBox() const;
  // One rectangle equal to rect.
  bool IsRect(const TRect& rect) const { return Rects.size() == 1 && Rects[0] == rect; }
  bool Meets(const TRect& rect) const;
  long long Area() const;

  void Subtract(const TRect& rect);
  void Subtract(const TQuickRegion& other);
  TQuickRegion Intersected(const TRect& rect) const;
  void Intersect(const TQuickRegion& other);
  void Offset(int dx, int dy);

 private:
  std::vector<TRect> Rects;
};

}  // namespace zelko::controls
