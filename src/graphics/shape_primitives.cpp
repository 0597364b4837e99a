// Anti-aliased lines, discs, rings and glows, and the rounded rectangles built from them.
// Each shape: bounding box ∩ clip first, then rows; per row only the columns that can have
// coverage are evaluated, the coverage of a run goes into an integer row first (a loop the
// compiler vectorises), and then through the writer of the surface's pixel mode.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/primitive_support.h"
#include "graphics/primitives.h"

namespace zelko::graphics {

using detail::ClipBox;
using detail::RoundI;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Row buffers: on the stack for ordinary shapes, on the heap for big ones.
class TRowBuffer {
 public:
  explicit TRowBuffer(int n) {
    if (n > kLocal) Heap_.resize(size_t(n) * 2);
    Floats_ = n > kLocal ? Heap_.data() : Local_;
    Ints_ = reinterpret_cast<int*>(n > kLocal ? Heap_.data() + n : Local_ + kLocal);
  }
  float* Floats() { return Floats_; }
  int* Ints() { return Ints_; }

 private:
  static constexpr int kLocal = 512;
  float Local_[2 * kLocal];
  std::vector<float> Heap_;
  float* Floats_;
  int* Ints_;
};

// Floor and ceiling without a library call (the coordinates are far inside the int range).
[[gnu::always_inline]] inline int FloorI(float x) {
  x = std::clamp(x, -1e9f, 1e9f);
  const int i = int(x);
  return i - (float(i) > x);
}
[[gnu::always_inline]] inline int CeilI(float x) {
  x = std::clamp(x, -1e9f, 1e9f);
  const int i = int(x);
  return i + (float(i) < x);
}

// Columns [a, b) of a row, clipped to [lo, hi).
struct TSpan {
  int A, B;
  bool Has(int x) const { return x >= A && x < B; }
};
// Columns within extent of cx, with a column of margin on each side.
[[gnu::always_inline]] inline TSpan CenteredSpan(float cx, float extent, int lo, int hi) {
  return {std::max(lo, FloorI(cx - extent)), std::min(hi, CeilI(cx + extent) + 1)};
}
// Columns strictly within extent of cx (none for extent <= 0).
[[gnu::always_inline]] inline TSpan InnerSpan(float cx, float extent, int lo, int hi) {
  if (!(extent > 0)) return {lo, lo};
  return {std::max(lo, FloorI(cx - extent) + 1), std::min(hi, CeilI(cx + extent))};
}
// InnerSpan of sqrt(e2) when e2 > 0.
[[gnu::always_inline]] inline TSpan InnerSpanSq(float cx, float e2, float less, int lo, int hi) {
  return e2 > 0 ? InnerSpan(cx, std::sqrt(e2) - less, lo, hi) : TSpan{lo, lo};
}

// Bounding box of a round shape of radius r: columns round(cx - r - 0.5) + 1 to
// round(cx + r + 0.5), rows likewise.
TRect RoundBox(float cx, float cy, float r) {
  return {RoundI(cx - r - 0.5f) + 1, RoundI(cy - r - 0.5f) + 1, RoundI(cx + r + 0.5f), RoundI(cy + r + 0.5f)};
}

// Writes the integer coverage of columns [a, b) (cov indexed from the box's left edge).
template <class W>
inline void CoverRun(const W& w, uint8_t* row, const int* cov, int a, int b) {
  uint8_t* p = row + ptrdiff_t(a) * W::Bytes;
  for (int x = a; x < b; ++x, p += W::Bytes) Cover(w, p, cov[x]);
}

// ---------------------------------------------------------------------------------------------
// Disc and ring coverage:
//   opacity x 256 x min(1, (R² − d²) / 2R) x min(1, (d² − r²) / 2r), each factor at least 0,
// with r = max(inner − 1, 1/1024); the inner factor is 1 when the ring has no inner edge.
struct TRingCoverage {
  float Scale, R2, InvTwoR, Ri2 = 0, InvTwoRi = 0;
  bool Inner;
  TRingCoverage(float scale, float outer, float inner, bool hasInner)
      : Scale(scale), R2(outer * outer), InvTwoR(1 / (2 * outer)), Inner(hasInner) {
    if (Inner) {
      const float r = std::max(inner - 1, 1.0f / 1024);
      Ri2 = r * r;
      InvTwoRi = 1 / (2 * r);
    }
  }
  float operator()(float d2) const {
    float v = std::clamp((R2 - d2) * InvTwoR, 0.0f, 1.0f);
    if (Inner) v *= std::clamp((d2 - Ri2) * InvTwoRi, 0.0f, 1.0f);
    return Scale * v;
  }
};

// Rasterises a disc or ring into box (already clipped). rowWriter(y) gives the writer of a
// row, so gradient fills can change the colour per row.
//
// Per row the columns split into: outside the outer edge or inside the hole (no coverage,
// skipped), the solid part (filled as a run) and the two edge ramps (evaluated). The span
// method's solid part of a disc is its own extent, filled at round(opacity x 256). Otherwise
// the solid part is where both factors of the formula are surely 1, filled at the value the
// formula gives there, so the result is the per-pixel one.
template <class RowWriter>
void RasterRing(const TDIB& dib, const TRect& box, const RowWriter& rowWriter, float opacity, float outer, float inner,
                float cx, float cy) {
  const bool hasInner = inner > 1;
  const TRingCoverage coverage(opacity * 256, outer, inner, hasInner);
  const bool spans = inner == 0 || inner * 1.25f > outer;
  const bool specSolid = spans && !hasInner;
  const int solidAlpha = specSolid ? RoundI(coverage.Scale) : int(coverage.Scale);
  const float solidR2 = specSolid ? (outer - 1) * (outer - 1) : coverage.R2 - 2 * outer - 0.5f;
  const float ri = std::max(inner - 1, 1.0f / 1024);
  // Beyond this the inner factor is surely 1 (half a unit of d² as margin).
  const float innerFull2 = hasInner ? ri * ri + 2 * ri + 0.5f : 0;

  TRowBuffer buffer(box.Width());
  float* dx2 = buffer.Floats();
  int* cov = buffer.Ints() - box.Left;
  for (int x = box.Left; x < box.Right; ++x) dx2[x - box.Left] = (x - cx) * (x - cx);

  for (int y = box.Top; y < box.Bottom; ++y) {
    const float dy = y - cy, dy2 = dy * dy;
    if (!(coverage.R2 > dy2)) continue;
    const TSpan o = InnerSpan(cx, std::sqrt(coverage.R2 - dy2), box.Left, box.Right);
    if (o.B <= o.A) continue;
    const TSpan solid = InnerSpanSq(cx, solidR2 - dy2, specSolid ? 0.5f : 0, o.A, o.B);
    const TSpan hole = hasInner ? InnerSpanSq(cx, coverage.Ri2 - dy2, 0, o.A, o.B) : TSpan{o.A, o.A};
    const TSpan notFull =
        hasInner && innerFull2 > dy2 ? CenteredSpan(cx, std::sqrt(innerFull2 - dy2), o.A, o.B) : TSpan{o.A, o.A};
    const auto w = rowWriter(y);
    constexpr int bytes = std::decay_t<decltype(w)>::Bytes;
    uint8_t* row = dib.PixelPtr(0, y);
    auto evaluate = [&](int a, int b) {
      for (int x = a; x < b; ++x) cov[x] = int(coverage(dx2[x - box.Left] + dy2));
      CoverRun(w, row, cov, a, b);
    };
    if (!hasInner) {
      // A disc: ramp, solid run, ramp.
      if (solid.B <= solid.A) {
        evaluate(o.A, o.B);
      } else {
        evaluate(o.A, solid.A);
        w.Fill(row + ptrdiff_t(solid.A) * bytes, solid.B - solid.A, solidAlpha);
        evaluate(solid.B, o.B);
      }
      continue;
    }
    // A ring: cut points of the row, each piece classified by its first column.
    int cuts[8] = {o.A, o.B, solid.A, solid.B, hole.A, hole.B, notFull.A, notFull.B};
    std::sort(cuts, cuts + 8);
    for (int i = 0; i < 7; ++i) {
      const int a = std::max(cuts[i], o.A), b = std::min(cuts[i + 1], o.B);
      if (b <= a || hole.Has(a)) continue;
      if (solid.Has(a) && !notFull.Has(a))
        w.Fill(row + ptrdiff_t(a) * bytes, b - a, solidAlpha);
      else
        evaluate(a, b);
    }
  }
}

void RingIn(TDIB& dib, const TRect& clip, uint32_t color, float opacity, float outer, float inner, float cx, float cy) {
  if (!(outer > 0) || !(opacity > 0) || !detail::InRange(outer, inner, cx, cy)) return;
  TRect box = RoundBox(cx, cy, outer);
  if (!ClipBox(dib, box, clip)) return;
  WithPixelWriter(dib, color, [&](const auto& w) {
    RasterRing(
        dib, box, [&](int) { return w; }, opacity, outer, inner, cx, cy);
  });
}

// ---------------------------------------------------------------------------------------------
// Rounded rectangles: straight bands as rectangle fills, each rounded corner a disc (or ring,
// for frames) of radius Radius + 1 clipped to its Radius x Radius square. frameWidth 0 fills.

// The top and bottom bands of a filled rounded rectangle, a row at a time within clip: each
// round corner's edge ramp evaluated as RasterRing evaluates its disc of radius k + 1 in the
// corner's square (cut by the clip), and one run from the left corner's first solid column to
// the right corner's last. RasterRing would fill the same solid columns at the same alpha, so
// the pixels are those of the bands and corners drawn one by one, with a third of the runs.
template <class RowWriter>
void FilledBands(const TDIB& dib, const TRect& rect, int k, TCorners corners, int alpha, const TRect& clip,
                 const RowWriter& rowWriter) {
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  const int left = std::max(l, clip.Left), right = std::min(r, clip.Right);
  if (left >= right) return;
  const float outer = float(k + 1);
  const TRingCoverage coverage(alpha / 256.0f * 256, outer, 0, false);
  const float solidR2 = (outer - 1) * (outer - 1);
  TRowBuffer buffer(k);
  int* cov = buffer.Ints();
  for (int band = 0; band < 2; ++band) {
    const bool roundL = band == 0 ? corners.TopLeft : corners.BottomLeft;
    const bool roundR = band == 0 ? corners.TopRight : corners.BottomRight;
    const float cy = band == 0 ? float(t + k) : float(b - k - 1);
    const int y0 = band == 0 ? t : b - k;
    for (int y = std::max(y0, clip.Top); y < std::min(y0 + k, clip.Bottom); ++y) {
      const auto w = rowWriter(y);
      constexpr int bytes = std::decay_t<decltype(w)>::Bytes;
      uint8_t* row = dib.PixelPtr(0, y);
      const float dy = y - cy, dy2 = dy * dy;
      // The corner squares are [l, l + k) and [r - k, r); the discs' centres sit on their inner
      // columns' far side, so each square holds one ramp and then solid columns (or only ramp).
      int solidFrom = left, solidTo = right;
      auto ramp = [&](float cx, int a, int e) {
        for (int x = a; x < e; ++x) cov[x - a] = int(coverage((x - cx) * (x - cx) + dy2));
        CoverRun(w, row, cov - a, a, e);
      };
      // Both corners of a row share their extents (the spans of InnerSpan and InnerSpanSq).
      const float extent = std::sqrt(coverage.R2 - dy2), solid2 = solidR2 - dy2;
      const float solidExtent = solid2 > 0 ? std::sqrt(solid2) - 0.5f : 0.0f;
      auto spans = [&](float cx, int lo, int hi, TSpan& o, TSpan& solid) {
        o = InnerSpan(cx, extent, lo, hi);
        solid = solid2 > 0 ? InnerSpan(cx, solidExtent, o.A, o.B) : TSpan{o.A, o.A};
      };
      if (roundL && left < std::min(l + k, right)) {
        const float cx = float(l + k);
        TSpan o, solid;
        spans(cx, left, std::min(l + k, right), o, solid);
        solidFrom = solid.B <= solid.A ? o.B : solid.A;
        ramp(cx, o.A, solidFrom);
      }
      if (roundR && std::max(r - k, left) < right) {
        const float cx = float(r - k - 1);
        TSpan o, solid;
        spans(cx, std::max(r - k, left), right, o, solid);
        solidTo = solid.B <= solid.A ? o.A : solid.B;
        ramp(cx, solidTo, o.B);
      }
      if (solidTo > solidFrom) w.Fill(row + ptrdiff_t(solidFrom) * bytes, solidTo - solidFrom, alpha);
    }
  }
}

template <class ColorOfRow>
void RoundRectShape(TDIB& dib, const TRect& rect, int radius, TCorners corners, int frameWidth, int alpha,
                    uint32_t baseColor, const ColorOfRow& colorOfRow) {
  if (rect.IsEmpty() || alpha <= 0) return;
  const int side = std::min(rect.Width(), rect.Height());
  radius = std::clamp(radius, 0, side / 2);
  const TRect clip = detail::DrawableRect(dib);
  if (Intersect(clip, rect).IsEmpty()) return;
  const int l = rect.Left, t = rect.Top, r = rect.Right, b = rect.Bottom;
  const TRect hole = frameWidth > 0 ? TRect{l + frameWidth, t + frameWidth, r - frameWidth, b - frameWidth} : TRect{};
  WithPixelWriter(dib, baseColor, [&](const auto& w) {
    using W = std::decay_t<decltype(w)>;
    auto rowWriter = [&](int y) {
      W wc = w;
      wc.C = colorOfRow(y);
      return wc;
    };
    // Fills part of the shape row by row, so gradients take the colour of each row.
    auto fill = [&](const TRect& part) {
      detail::ForEachRectMinus(part, hole, [&](TRect piece) {
        if (!ClipBox(dib, piece, clip)) return;
        // The row address steps by the stride: the writes could alias the surface's fields.
        uint8_t* p = dib.PixelPtr(piece.Left, piece.Top);
        const ptrdiff_t stride = dib.WidthBytes();
        const int n = piece.Width();
        for (int y = piece.Top; y < piece.Bottom; ++y, p += stride) rowWriter(y).Fill(p, n, alpha);
      });
    };
    fill({l, t + radius, r, b - radius});
    if (frameWidth == 0) return FilledBands(dib, rect, radius, corners, alpha, clip, rowWriter);
    // Frames: the bands' pieces beside the hole, and rings clipped to the corner squares.
    fill({l + radius, t, r - radius, t + radius});
    fill({l + radius, b - radius, r - radius, b});
    const float outer = float(radius + 1);
    const float inner = float(radius + 1 - frameWidth);
    const struct {
      bool Round;
      TRect Square;
      float CX, CY;
    } corner[4] = {
        {corners.TopLeft, {l, t, l + radius, t + radius}, float(l + radius), float(t + radius)},
        {corners.TopRight, {r - radius, t, r, t + radius}, float(r - radius - 1), float(t + radius)},
        {corners.BottomLeft, {l, b - radius, l + radius, b}, float(l + radius), float(b - radius - 1)},
        {corners.BottomRight, {r - radius, b - radius, r, b}, float(r - radius - 1), float(b - radius - 1)},
    };
    for (const auto& c : corner) {
      if (!c.Round) {
        fill(c.Square);
        continue;
      }
      TRect box = Intersect(RoundBox(c.CX, c.CY, outer), c.Square);
      if (!ClipBox(dib, box, clip)) continue;
      RasterRing(dib, box, rowWriter, alpha / 256.0f, outer, inner <= 1 ? 0.0f : inner, c.CX, c.CY);
    }
  });
}

}  // namespace

void RingAA(TDIB& dib, uint32_t color, float opacity, float outerRadius, float innerRadius, float cx, float cy) {
  RingIn(dib, dib.GetClipRect(), color, opacity, outerRadius, innerRadius, cx, cy);
}

void RoundRectFill(TDIB& dib, const TRect& rect, int radius, uint32_t color, int alpha, TCorners corners) {
  RoundRectShape(dib, rect, radius, corners, 0, alpha, color, [&](int) { return color; });
}

void RoundRectGradient(TDIB& dib, const TRect& rect, int radius, TCorners corners, uint32_t color1, uint32_t color2,
                       int alpha) {
  RoundRectShape(dib, rect, radius, corners, 0, alpha, color1,
                 [&](int y) { return detail::GradientColor(color1, color2, y - rect.Top, rect.Height()); });
}

void RoundRectFrame(TDIB& dib, const TRect& rect, int radius, uint32_t color, int alpha, TCorners corners, int width) {
  const int side = std::min(rect.Width(), rect.Height());
  if (side <= 1 || width <= 0) return;
  // A frame as wide as half the rectangle is the filled shape.
  const int frame = 2 * width >= side ? 0 : width;
  RoundRectShape(dib, rect, radius, corners, frame, alpha, color, [&](int) { return color; });
}

// ---------------------------------------------------------------------------------------------
// LineAA coverage: round(min(S, (halfWidth − distance) × S)) with S = opacity × 256, the
// distance taken to the segment A–B (to the nearer end point beyond either end).

namespace {

// Squared distance to the segment: to the projection point when it falls on the segment
// (0 < t <= |B − A|²), else to the nearer end point. Without branches, so rows vectorise.
struct TSegmentDistance {
  float AX, AY, BX, BY, EX, EY, Len2, InvLen2;
  float Squared(float x, float y) const {
    const float px = x - AX, py = y - AY, qx = x - BX, qy = y - BY;
    const float t = px * EX + py * EY;
    const float ends = std::min(px * px + py * py, qx * qx + qy * qy);
    const float u = t * InvLen2;
    const float rx = px - EX * u, ry = py - EY * u;
    return t <= 0 || t > Len2 ? ends : rx * rx + ry * ry;
  }
};

// Round to nearest, ties to even, for |v| < 2^22 in plain float arithmetic (vectorises).
inline float RoundEven(float v) {
  constexpr float magic = 12582912.0f;  // 1.5 x 2^23
  return (v + magic) - magic;
}

}  // namespace

void LineAA(TDIB& dib, uint32_t color, uint32_t endTrim, float x1, float y1, float x2, float y2, float halfWidth,
            float opacity) {
  if (!(opacity > 0) || !(halfWidth > 0) || !detail::InRange(x1, y1, x2, y2, halfWidth)) return;
  if (endTrim != 0) {
    const float ex = x2 - x1, ey = y2 - y1, length = std::sqrt(ex * ex + ey * ey);
    if (length > 0) {
      const float trim1 = std::min(float((endTrim >> 8) & 255) / 255 * halfWidth, length / 2);
      const float trim2 = std::min(float(endTrim >> 24) / 255 * halfWidth, length / 2);
      const float ux = ex / length, uy = ey / length;
      x1 += ux * trim1, y1 += uy * trim1;
      x2 -= ux * trim2, y2 -= uy * trim2;
    }
  }
  const float reach = halfWidth + 0.5f;
  TRect box = {RoundI(std::min(x1, x2) - reach) + 1, RoundI(std::min(y1, y2) - reach) + 1,
               RoundI(std::max(x1, x2) + reach), RoundI(std::max(y1, y2) + reach)};
  if (!ClipBox(dib, box)) return;
  const float len2 = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
  const TSegmentDistance seg = {x1, y1, x2, y2, x2 - x1, y2 - y1, len2, len2 > 0 ? 1 / len2 : 0};
  const float s = opacity * 256;
  // Horizontal reach of the line's band on a row: halfWidth / sin(angle), plus a pixel.
  const bool slanted = std::fabs(seg.EY) > 1e-6f;
  const float xPerY = slanted ? seg.EX / seg.EY : 0;
  const float bandHalf = slanted ? halfWidth * std::sqrt(seg.Len2) / std::fabs(seg.EY) + 1 : 0;
  // The body where the distance is surely at most halfWidth − 1 has coverage S throughout:
  // it is filled as a run. Margins of 1/20 pixel keep float error out of it.
  const float length = std::sqrt(seg.Len2), margin = 0.05f;
  const float solidHalf = halfWidth - 1 - margin;
  const bool hasSolid = solidHalf > 0 && length > 1;
  const float solidBand = slanted ? solidHalf * length / std::fabs(seg.EY) : 0;
  const int solidAlpha = RoundI(s);
  auto solidSpan = [&](int y, TSpan span) -> TSpan {
    const TSpan none = {span.A, span.A};
    if (!hasSolid) return none;
    float lo = -1e9f, hi = 1e9f;
    if (slanted) {
      const float xc = x1 + (y - y1) * xPerY;
      lo = xc - solidBand, hi = xc + solidBand;
    } else if (std::fabs(y - y1) > solidHalf) {
      return none;
    }
    // Between the two end caps: margin x length < t(x) < Len2 − margin x length.
    const float ty = (y - y1) * seg.EY, t0 = margin * length, t1 = seg.Len2 - margin * length;
    if (std::fabs(seg.EX) > 1e-6f) {
      float a = (t0 - ty) / seg.EX + x1, b = (t1 - ty) / seg.EX + x1;
      if (seg.EX < 0) std::swap(a, b);
      lo = std::max(lo, a), hi = std::min(hi, b);
    } else if (!(ty > t0 && ty < t1)) {
      return none;
    }
    if (!(hi > lo)) return none;
    TSpan solid = {std::max(span.A, FloorI(lo) + 1), std::min(span.B, CeilI(hi))};
    if (solid.B < solid.A) solid.B = solid.A;
    return solid;
  };
  TRowBuffer buffer(box.Width());
  int* cov = buffer.Ints() - box.Left;
  WithPixelWriter(dib, color, [&](const auto& w) {
    constexpr int bytes = std::decay_t<decltype(w)>::Bytes;
    auto evaluate = [&](uint8_t* row, int y, int a, int b) {
      // Coverage: round(min(S, (halfWidth − distance) × S)); anything at or below 0 is left.
      for (int x = a; x < b; ++x)
        cov[x] = int(
            RoundEven(std::max(-1024.0f, std::min(s, (halfWidth - std::sqrt(seg.Squared(float(x), float(y)))) * s))));
      CoverRun(w, row, cov, a, b);
    };
    for (int y = box.Top; y < box.Bottom; ++y) {
      TSpan span = {box.Left, box.Right};
      if (slanted) span = CenteredSpan(x1 + (y - y1) * xPerY, bandHalf, box.Left, box.Right);
      if (span.B <= span.A) continue;
      const TSpan solid = solidSpan(y, span);
      uint8_t* row = dib.PixelPtr(0, y);
      if (solid.B <= solid.A) {
        evaluate(row, y, span.A, span.B);
        continue;
      }
      evaluate(row, y, span.A, solid.A);
      w.Fill(row + ptrdiff_t(solid.A) * bytes, solid.B - solid.A, solidAlpha);
      evaluate(row, y, solid.B, span.B);
    }
  });
}

// ---------------------------------------------------------------------------------------------
// Shaded, glowing and soft rings: evaluated per pixel between the outer extent of each row and
// the extent inside which they have no coverage.

namespace {

// Calls pixel(x, y, d2) for every pixel of a round shape's box within the outer radius and
// outside holeRadius (0 for none); pixel returns the integer coverage.
template <class W, class Pixel>
void RasterRound(const TDIB& dib, const TRect& box, const W& w, float cx, float cy, float outer, float holeRadius,
                 const Pixel& pixel) {
  TRowBuffer buffer(box.Width());
  float* dx2 = buffer.Floats();
  int* cov = buffer.Ints() - box.Left;
  for (int x = box.Left; x < box.Right; ++x) dx2[x - box.Left] = (x - cx) * (x - cx);
  const float r2 = outer * outer, h2 = holeRadius * holeRadius;
  for (int y = box.Top; y < box.Bottom; ++y) {
    const float dy = y - cy, dy2 = dy * dy;
    if (!(r2 > dy2)) continue;
    const TSpan span = CenteredSpan(cx, std::sqrt(r2 - dy2) + 0.5f, box.Left, box.Right);
    TSpan hole = {span.A, span.A};
    if (h2 > dy2) hole = InnerSpan(cx, std::sqrt(h2 - dy2) - 0.5f, span.A, span.B);
    if (hole.B < hole.A) hole.B = hole.A;
    uint8_t* row = dib.PixelPtr(0, y);
    for (int x = span.A; x < hole.A; ++x) cov[x] = pixel(x, dy, dx2[x - box.Left] + dy2);
    for (int x = hole.B; x < span.B; ++x) cov[x] = pixel(x, dy, dx2[x - box.Left] + dy2);
    CoverRun(w, row, cov, span.A, hole.A);
    CoverRun(w, row, cov, hole.B, span.B);
  }
}

// Triangle wave of an angle: 1 at multiples of 2π / repeats, 0 half-way between.
inline float Triangle(float phi, float repeats) {
  const float v = phi * repeats / (2 * kPi);
  return std::fabs(2 * (v - float(FloorI(v))) - 1);
}

// The angular shade of ShadedRingAA at angle phi and radial position u (0 inner, 1 outer edge).
struct TShade {
  float Repeats, Bias, Amount2, Freq2, InvOuter2;
  uint32_t Options;
  float operator()(float phi, float u, float d2) const {
    float s = Triangle(phi, Repeats);
    if (!(Options & SO_Linear)) s *= s;
    if (Options & SO_Square) s *= s;
    if (Bias > 0) s += Bias;
    if (Bias < 0) s /= std::max(Bias + 1, 1.0f / 64);
    if (Options & SO_Bump) s *= 16 * u * u * (1 - u) * (1 - u);
    if (Options & SO_RimDarken) s *= 1 - 0.5f * std::min(1.0f, d2 * InvOuter2);
    if (Options & SO_Ripple) s += Amount2 * (Triangle(phi, Freq2) - 0.5f);
    if (Options & SO_Invert) s = 1 - s;
    return s;
  }
};

}  // namespace

void ShadedRingAA(TDIB& dib, uint32_t color, float repeats, float cx, float cy, float innerRadius, float outerRadius,
                  float opacity, uint32_t options, float phase, float bias, float amount2, float freq2) {
  if (!(outerRadius > 0) || !(opacity > 0) || !detail::InRange(cx, cy, innerRadius, outerRadius, phase)) return;
  TRect box = RoundBox(cx, cy, outerRadius);
  if (!ClipBox(dib, box)) return;
  const TRingCoverage edge(1, outerRadius, innerRadius, innerRadius > 0);
  const TShade shade = {repeats, bias, amount2, freq2, 1 / (outerRadius * outerRadius), options};
  const float scale = opacity * 256;
  const float span = std::max(outerRadius - std::max(innerRadius, 0.0f), 1.0f / 1024);
  const float hole = innerRadius > 1 ? innerRadius - 1 : 0;
  WithPixelWriter(dib, color, [&](const auto& w) {
    float rowDY = 1e30f, inv = 0, base = 0;
    RasterRound(dib, box, w, cx, cy, outerRadius, hole, [&](int x, float dy, float d2) {
      if (dy != rowDY) {
        // Angle around the centre: atan(dx / dy) with a half-turn between the two halves.
        rowDY = dy;
        inv = std::fabs(dy) < 1.0f / 65536 ? (dy < 0 ? -65536.0f : 65536.0f) : 1 / dy;
        base = phase + 1.5f * kPi + (dy < 0 ? 0.5f * kPi : -0.5f * kPi);
      }
      const float phi = AtanF((x - cx) * inv) + base;
      const float u = std::clamp((std::sqrt(d2) - std::max(innerRadius, 0.0f)) / span, 0.0f, 1.0f);
      return int(std::clamp(edge(d2) * shade(phi, u, d2) * scale, 0.0f, 256.0f));
    });
  });
}

// GlowDisc: v = clamp(d − r + 1, 0, 1) × clamp(((k + 1)^((R − d) / (R − r)) − 1) / k, 0, 1).
void GlowDisc(TDIB& dib, uint32_t color, float steepness, float opacity, float outerRadius, float innerRadius, float cx,
              float cy) {
  const float R = outerRadius, r = innerRadius, k = steepness;
  if (!(R > r) || !(opacity > 0) || !(R > 0) || !detail::InRange(R, r, k, cx, cy)) return;
  TRect box = RoundBox(cx, cy, R);
  if (!ClipBox(dib, box)) return;
  const bool curved = k > 1e-6f || k < -1e-6f;
  const float log2Base = curved && k > -1 ? float(DetLog2(double(k) + 1)) : 0;
  const float invSpan = 1 / (R - r), invK = curved ? 1 / k : 0;
  const float scale = opacity * 256;
  WithPixelWriter(dib, color, [&](const auto& w) {
    RasterRound(dib, box, w, cx, cy, R, std::max(r - 1, 0.0f), [&](int, float, float d2) {
      const float d = std::sqrt(d2);
      const float u = (R - d) * invSpan;
      const float fall = curved && k > -1 ? (FastExp2(u * log2Base) - 1) * invK : u;
      const float v = std::clamp(d - r + 1, 0.0f, 1.0f) * std::clamp(fall, 0.0f, 1.0f);
      return RoundI(v * scale);
    });
  });
}

// SoftRing: q = (d − r) / (R − r) (q⁴ when squared), v = q × min(1, R − d).
void SoftRing(TDIB& dib, uint32_t color, bool squared, float opacity, float outerRadius, float innerRadius, float cx,
              float cy) {
  const float R = outerRadius, r = innerRadius;
  if (!(R > r) || !(opacity > 0) || !(R > 0) || !detail::InRange(R, r, cx, cy)) return;
  TRect box = RoundBox(cx, cy, R);
  if (!ClipBox(dib, box)) return;
  const float invSpan = 1 / (R - r), scale = opacity * 256;
  WithPixelWriter(dib, color, [&](const auto& w) {
    RasterRound(dib, box, w, cx, cy, R, std::max(r, 0.0f), [&](int, float, float d2) {
      const float d = std::sqrt(d2);
      float q = (d - r) * invSpan;
      if (squared) q = (q * q) * (q * q);
      if (!(d > r)) return 0;
      return RoundI(q * std::min(1.0f, R - d) * scale);
    });
  });
}

}  // namespace zelko::graphics
