#include "dsp_ippv2/renderer/path.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zelko::vector_renderer {
namespace {

// Enough for any curve on a screen; also bounds the work of absurd input.
constexpr int kMaxCurveSegments = 4096;

int SegmentCount(double n) {
  if (!(n > 1)) return 1;
  return n >= kMaxCurveSegments ? kMaxCurveSegments : static_cast<int>(std::ceil(n));
}

double Length(double x, double y) { return std::sqrt(x * x + y * y); }

// By the bits, so that -0 and 0 stay apart; a few numbers, where a call to memcmp costs more.
bool SameBits(const double* a, const double* b, int n) {
  for (int i = 0; i < n; ++i) {
    uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void TPath::Reset() {
  Data.Points.clear();
  Data.Subpaths.clear();
  HasCurrent = Open = false;
}

void TPath::SetTolerance(double pixels) {
  if (std::isfinite(pixels)) Tolerance = std::clamp(pixels, 0.005, 8.0);
}

void TPath::BeginIfNeeded() {
  if (Open) return;
  Data.Subpaths.push_back(
      {static_cast<uint32_t>(Data.Points.size()), static_cast<uint32_t>(Data.Points.size()), false});
  Data.Points.push_back(Current);
  Data.Subpaths.back().End++;
  Start = Current;
  Open = true;
}

void TPath::AddDevice(TPoint d) {
  BeginIfNeeded();
  Data.Points.push_back(d);
  Data.Subpaths.back().End++;
  Current = d;
}

void TPath::MoveTo(TPoint p) {
  Current = Transform.Apply(p);
  HasCurrent = true;
  Open = false;
  BeginIfNeeded();
}

void TPath::LineTo(TPoint p) {
  if (!HasCurrent) return MoveTo(p);
  AddDevice(Transform.Apply(p));
}

void TPath::QuadTo(TPoint c, TPoint p) {
  if (!HasCurrent) MoveTo(c);
  const TPoint p0 = Current, p1 = Transform.Apply(c), p2 = Transform.Apply(p);
  // Uniform steps of 1/n stay within |p0 - 2 p1 + p2| / (4 n^2) of the curve.
  const double dd = Length(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y);
  const int n = SegmentCount(std::sqrt(dd / (4 * Tolerance)));
  // The chords' middles lie h^2 / 8 of the second derivative off the curve; the inner points
  // move h^2 / 16 the other way, so the chords cross the curve: half the deviation and
  // almost no loss of area.
  const double h2 = -1.0 / (16.0 * n * n);
  const double ox = 2 * (p0.X - 2 * p1.X + p2.X) * h2, oy = 2 * (p0.Y - 2 * p1.Y + p2.Y) * h2;
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    AddDevice(
        {u * u * p0.X + 2 * u * t * p1.X + t * t * p2.X + ox, u * u * p0.Y + 2 * u * t * p1.Y + t * t * p2.Y + oy});
  }
  AddDevice(p2);
}

void TPath::CubicTo(TPoint c1, TPoint c2, TPoint p) {
  if (!HasCurrent) MoveTo(c1);
  const TPoint p0 = Current, p1 = Transform.Apply(c1), p2 = Transform.Apply(c2), p3 = Transform.Apply(p);
  // The second derivative is at most 6 max(|p0 - 2 p1 + p2|, |p1 - 2 p2 + p3|); a chord of
  // parameter length h stays within h^2 / 8 of that bound.
  const double dd = std::max(Length(p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y),
                             Length(p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y));
  const int n = SegmentCount(std::sqrt(6 * dd / (8 * Tolerance)));
  // Inner points offset as for the quadratic, by h^2 / 16 of the local second derivative.
  const double h2 = -6.0 / (16.0 * n * n);
  const TPoint d0{p0.X - 2 * p1.X + p2.X, p0.Y - 2 * p1.Y + p2.Y};
  const TPoint d1{p1.X - 2 * p2.X + p3.X, p1.Y - 2 * p2.Y + p3.Y};
  for (int i = 1; i < n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    const double ox = (u * d0.X + t * d1.X) * h2, oy = (u * d0.Y + t * d1.Y) * h2;
    AddDevice({a * p0.X + b * p1.X + c * p2.X + d * p3.X + ox, a * p0.Y + b * p1.Y + c * p2.Y + d * p3.Y + oy});
  }
  AddDevice(p3);
}

TPoint TPath::SinCos(double angle) const {
  // By the bits, so that -0 and 0 stay apart.
  uint64_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  for (const TRecentSinCos& r : Recent)
    if (r.AngleBits == bits) return r.Value;
  TRecentSinCos& r = Recent[NextRecent];
  NextRecent = (NextRecent + 1) % 8;
  r.AngleBits = bits;
  DetSinCos(angle, r.Value.X, r.Value.Y);
  return r.Value;
}

TPoint TPath::ArcPoint(const TArc& arc, double cx, double cy, double angle, double grow) const {
  return ArcPoint(arc, cx, cy, SinCos(angle), grow);
}

TPoint TPath::ArcPoint(const TArc& arc, double cx, double cy, TPoint sinCos, double grow) const {
  const double x = arc.Rx * sinCos.Y * grow, y = arc.Ry * sinCos.X * grow;
  return Transform.Apply({cx + arc.Cos * x - arc.Sin * y, cy + arc.Sin * x + arc.Cos * y});
}

const TPoint* TPath::ArcAngles(double start, double sweep, int n) {
  for (const TAngles& a : Angles)
    if (a.N == n && a.Start == start && a.Sweep == sweep) return a.SinCos.data();
  TAngles& a = Angles[NextAngles];
  NextAngles = (NextAngles + 1) % 4;
  a.Start = start, a.Sweep = sweep, a.N = n;
  a.SinCos.resize(static_cast<size_t>(n));
  for (int i = 1; i < n; ++i) DetSinCos(start + sweep * i / n, a.SinCos[i].X, a.SinCos[i].Y);
  return a.SinCos.data();
}

TPath::TArc TPath::Arc(double rx, double ry, double axisAngle, double sweep, bool closed) const {
  const double key[9] = {rx,           ry,           axisAngle,    std::fabs(sweep), Tolerance,
                         Transform.XX, Transform.YX, Transform.XY, Transform.YY};
  for (const TLastArc& last : LastArcs)
    if (last.Valid && last.Closed == closed && SameBits(last.Key, key, 9)) return last.Value;
  TArc arc{rx, ry, 0, 1, 1, 1};
  const TPoint axis = SinCos(axisAngle);
  arc.Sin = axis.X, arc.Cos = axis.Y;
  // A chord of angle a on radius r departs r a^2 / 8 from the arc.
  const double r = std::max(rx, ry) * Transform.MaxScale();
  const double step = r > 0 ? std::sqrt(8 * Tolerance / r) : kPi;
  arc.Segments = SegmentCount(std::fabs(sweep) / std::min(step, kPi / 2));
  // Inner points sit outside the arc, chords' middles inside it: the factor g is chosen so that
  // the polygon's area from the centre, sum(rho_i rho_i+1 sin a) / 2, equals the sector's,
  // n a r^2 / 2. On a closed loop every point grows; an open arc keeps its two ends on the arc.
  const int n = arc.Segments;
  const double a = std::fabs(sweep) / n;
  const double s = SinCos(a).X;
  const double ratio = s > 0 ? a / s : 1;
  if (closed)
    arc.Grow = std::sqrt(ratio);
  else if (n > 2)
    arc.Grow = (std::sqrt(1 + (n - 2) * n * ratio) - 1) / (n - 2);
  else if (n == 2)
    arc.Grow = ratio;
  TLastArc& last = LastArcs[NextArc];
  NextArc ^= 1;
  std::memcpy(last.Key, key, sizeof key);
  last.Closed = closed, last.Valid = true, last.Value = arc;
  return arc;
}

void TPath::AddUserArc(TPoint centre, double rx, double ry, double axisAngle, double start, double sweep) {
  const TArc arc = Arc(rx, ry, axisAngle, sweep, false);
  const TPoint* angles = ArcAngles(start, sweep, arc.Segments);
  for (int i = 1; i < arc.Segments; ++i) AddDevice(ArcPoint(arc, centre.X, centre.Y, angles[i], arc.Grow));
  AddDevice(ArcPoint(arc, centre.X, centre.Y, start + sweep, 1));
}

bool TPath::CurrentUser(TPoint& out) const {
  TAffine inverse;
  if (!Transform.Inverse(inverse)) return false;
  out = inverse.Apply(Current);
  return true;
}

void TPath::ArcTo(double rx, double ry, double axisAngle, bool largeArc, bool sweep, TPoint p) {
  if (!HasCurrent) return MoveTo(p);
  TPoint p0;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  if (!CurrentUser(p0) || !(rx > 0) || !(ry > 0) || !std::isfinite(axisAngle)) return LineTo(p);
  if (p0.X == p.X && p0.Y == p.Y) return;
  double sa, ca;
  DetSinCos(axisAngle, sa, ca);
  // The chord's half in the ellipse's own axes.
  const double hx = (p0.X - p.X) / 2, hy = (p0.Y - p.Y) / 2;
  const double x1 = ca * hx + sa * hy, y1 = -sa * hx + ca * hy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  if (lambda > 1) {
    const double k = std::sqrt(lambda);
    rx *= k;
    ry *= k;
  }
  const double rx2 = rx * rx, ry2 = ry * ry;
  const double den = rx2 * y1 * y1 + ry2 * x1 * x1;
  if (!(den > 0)) return LineTo(p);
  double coef = std::sqrt(std::max(0.0, (rx2 * ry2 - den) / den));
  if (largeArc == sweep) coef = -coef;
  const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
  const TPoint centre{ca * cx1 - sa * cy1 + (p0.X + p.X) / 2, sa * cx1 + ca * cy1 + (p0.Y + p.Y) / 2};
  const double start = DetAtan2((y1 - cy1) / ry, (x1 - cx1) / rx);
  const double end = DetAtan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
  double delta = end - start;
  if (sweep && delta < 0) delta += 2 * kPi;
  if (!sweep && delta > 0) delta -= 2 * kPi;
  const TPoint endDevice = Transform.Apply(p);
  AddUserArc(centre, rx, ry, axisAngle, start, delta);
  // The last point lands on the given end exactly.
  if (Open && Data.Points.size() > Data.Subpaths.back().Begin) {
    Data.Points.back() = endDevice;
    Current = endDevice;
  }
}

void TPath::AddEllipse(TPoint c, double rx, double ry, bool reverse) {
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // A closed loop has no end point to keep: every point grows.
  const double sweep = reverse ? -2 * kPi : 2 * kPi;
  const TArc arc = Arc(rx, ry, 0, sweep, true);
  Current = ArcPoint(arc, c.X, c.Y, 0, arc.Grow);
  HasCurrent = true;
  Open = false;
  BeginIfNeeded();
  const TPoint* angles = ArcAngles(0, sweep, arc.Segments);
  for (int i = 1; i < arc.Segments; ++i) AddDevice(ArcPoint(arc, c.X, c.Y, angles[i], arc.Grow));
  Close();
}

void TPath::AddRoundRect(double l, double t, double r, double b, double radius) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  double k = std::min(r - l, b - t) / 2;
  k = std::isfinite(radius) ? std::clamp(radius, 0.0, std::max(k, 0.0)) : 0.0;
  MoveTo({l + k, t});
  LineTo({r - k, t});
  if (k > 0) AddUserArc({r - k, t + k}, k, k, 0, -kPi / 2, kPi / 2);
  LineTo({r, b - k});
  if (k > 0) AddUserArc({r - k, b - k}, k, k, 0, 0, kPi / 2);
  LineTo({l + k, b});
  if (k > 0) AddUserArc({l + k, b - k}, k, k, 0, kPi / 2, kPi / 2);
  LineTo({l, t + k});
  if (k > 0) AddUserArc({l + k, t + k}, k, k, 0, kPi, kPi / 2);
  Close();
}

void TPath::Close() {
  if (!Open) return;
  Data.Subpaths.back().Closed = true;
  Open = false;
  Current = Start;
}

}  // namespace zelko::vector_renderer
