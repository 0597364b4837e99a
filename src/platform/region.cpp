// Region arithmetic by bands: the y edges of both operands cut the plane into horizontal
// bands; inside a band each operand is a sorted list of x spans, combined span by span. The
// result is then normalised so that equal areas have equal rectangle lists.
#include "platform/region.h"

#include <algorithm>

namespace zelko::platform {
namespace {

struct Span {
  int32_t Left, Right;
};

enum class Op { Union, Intersect, Subtract };

// The x spans of a canonical region inside the band starting at y (bands never straddle).
std::vector<Span> SpansAt(const std::vector<Rect>& rects, int32_t y) {
  std::vector<Span> spans;
  for (const Rect& r : rects)
    if (r.Top <= y && y < r.Bottom) spans.push_back({r.Left, r.Right});
  return spans;
}

std::vector<Span> Combine(const std::vector<Span>& a, const std::vector<Span>& b, Op op) {
  // Sweep over every x edge; inside each piece both memberships are known.
  std::vector<int32_t> xs;
  for (const Span& s : a) xs.insert(xs.end(), {s.Left, s.Right});
  for (const Span& s : b) xs.insert(xs.end(), {s.Left, s.Right});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  auto inside = [](const std::vector<Span>& spans, int32_t x) {
    for (const Span& s : spans)
      if (s.Left <= x && x < s.Right) return true;
    return false;
  };
  std::vector<Span> out;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const bool ia = inside(a, xs[i]), ib = inside(b, xs[i]);
    const bool keep = op == Op::Union ? (ia || ib) : op == Op::Intersect ? (ia && ib) : (ia && !ib);
    if (!keep) continue;
    if (!out.empty() && out.back().Right == xs[i])
      out.back().Right = xs[i + 1];
    else
      out.push_back({xs[i], xs[i + 1]});
  }
  return out;
}

std::vector<Rect> Apply(const std::vector<Rect>& a, const std::vector<Rect>& b, Op op) {
  std::vector<int32_t> ys;
  for (const Rect& r : a) ys.insert(ys.end(), {r.Top, r.Bottom});
  for (const Rect& r : b) ys.insert(ys.end(), {r.Top, r.Bottom});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<Rect> out;
  std::vector<Span> previous;
  size_t previousStart = 0;  // first rectangle of the previous band in out
  int32_t previousBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const int32_t top = ys[i], bottom = ys[i + 1];
    std::vector<Span> spans = Combine(SpansAt(a, top), SpansAt(b, top), op);
    if (spans.empty()) {
      previous.clear();
      continue;
    }
    // A band that repeats the one right above it grows that one instead.
    const bool same = !previous.empty() && previousBottom == top && previous.size() == spans.size() &&
                      std::equal(spans.begin(), spans.end(), previous.begin(),
                                 [](const Span& x, const Span& y) { return x.Left == y.Left && x.Right == y.Right; });
    if (same) {
      for (size_t k = previousStart; k < out.size(); ++k) out[k].Bottom = bottom;
    } else {
      previousStart = out.size();
      for (const Span& s : spans) out.push_back({s.Left, top, s.Right, bottom});
      previous = std::move(spans);
    }
    previousBottom = bottom;
  }
  return out;
}

}  // namespace

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
  return r.Empty() ? Rect{} : r;
}

Region::Region(const Rect& r) {
  if (!r.Empty()) Rects_.push_back(r);
}

Region Region::FromRects(const std::vector<Rect>& rects) {
  Region out;
  for (const Rect& r : rects) out.Union(r);
  return out;
}

Rect Region::Bounds() const {
  if (Rects_.empty()) return {};
  Rect b = Rects_.front();
  for (const Rect& r : Rects_) {
    b.Left = std::min(b.Left, r.Left);
    b.Top = std::min(b.Top, r.Top);
    b.Right = std::max(b.Right, r.Right);
    b.Bottom = std::max(b.Bottom, r.Bottom);
  }
  return b;
}

bool Region::Contains(Point p) const {
  return std::any_of(Rects_.begin(), Rects_.end(), [&](const Rect& r) { return r.Contains(p); });
}

long long Region::Area() const {
  long long a = 0;
  for (const Rect& r : Rects_) a += static_cast<long long>(r.Width()) * r.Height();
  return a;
}

bool Region::Intersects(const Rect& rect) const {
  return std::any_of(Rects_.begin(), Rects_.end(), [&](const Rect& r) { return !IntersectRects(r, rect).Empty(); });
}

Region& Region::Union(const Region& other) {
  if (other.Empty()) return *this;
  if (Empty()) return *this = other;
  Rects_ = Apply(Rects_, other.Rects_, Op::Union);
  return *this;
}

Region& Region::Intersect(const Region& other) {
  Rects_ = Empty() || other.Empty() ? std::vector<Rect>{} : Apply(Rects_, other.Rects_, Op::Intersect);
  return *this;
}

Region& Region::Subtract(const Region& other) {
  if (!Empty() && !other.Empty()) Rects_ = Apply(Rects_, other.Rects_, Op::Subtract);
  return *this;
}

Region& Region::Offset(int32_t dx, int32_t dy) {
  for (Rect& r : Rects_) r = r.Offset(dx, dy);
  return *this;
}

}  // namespace zelko::platform
