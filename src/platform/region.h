#pragma once
// Points, rectangles and regions of the window layer. A region is a list of rectangles kept
// in one canonical banded form (rows of equal top and bottom, sorted by x, no overlaps, bands
// merged when they repeat), so equal areas compare equal. The same type serves both
// backends; the Win32 backend converts it to a platform region only where the system asks.
#include <cstdint>
#include <vector>

namespace zelko::platform {

struct Point {
  int32_t X = 0, Y = 0;
  bool operator==(const Point&) const = default;
};

// Right and bottom are exclusive, as in Win32.
struct Rect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(Point p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  Rect Offset(int32_t dx, int32_t dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  bool operator==(const Rect&) const = default;
};

// The common part; empty (all 0) when there is none.
Rect IntersectRects(const Rect& a, const Rect& b);

class Region {
 public:
  Region() = default;
  explicit Region(const Rect& r);
  // Any rectangles, overlapping or not; empty ones are dropped.
  static Region FromRects(const std::vector<Rect>& rects);

  bool Empty() const { return Rects_.empty(); }
  // The smallest rectangle holding the region; all 0 when empty.
  Rect Bounds() const;
  // Top to bottom, left to right, disjoint.
  const std::vector<Rect>& Rects() const { return Rects_; }
  bool Contains(Point p) const;
  bool Intersects(const Rect& r) const;
  // True when the region is exactly one rectangle (or empty).
  bool IsRect() const { return Rects_.size() <= 1; }
  // Pixels covered; wide, as a whole screen's worth would overflow 32 bits in a sum.
  long long Area() const;

  Region& Union(const Region& other);
  Region& Intersect(const Region& other);
  Region& Subtract(const Region& other);
  Region& Union(const Rect& r) { return Union(Region(r)); }
  Region& Intersect(const Rect& r) { return Intersect(Region(r)); }
  Region& Subtract(const Rect& r) { return Subtract(Region(r)); }
  Region& Offset(int32_t dx, int32_t dy);

  bool operator==(const Region&) const = default;

 private:
  std::vector<Rect> Rects_;
};

}  // namespace zelko::platform
