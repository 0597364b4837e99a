#pragma once
// The renderer's path: built from user coordinates, transformed when each point is added and
// flattened at once into polylines in device pixels.
#include <cstdint>
#include <vector>

#include "dsp_ippv2/renderer/geometry.h"

namespace zelko::vector_renderer {

struct TSubpath {
  uint32_t Begin = 0, End = 0;  // range in TFlatPath::Points
  bool Closed = false;
};

struct TFlatPath {
  std::vector<TPoint> Points;
  std::vector<TSubpath> Subpaths;
};

class TPath {
 public:
  void Reset();
  void MoveTo(TPoint p);
  void LineTo(TPoint p);
  void QuadTo(TPoint c, TPoint p);
  void CubicTo(TPoint c1, TPoint c2, TPoint p);
  // Elliptical arc from the current point to p with SVG's endpoint rules: radii too small
  // for the chord are scaled up, zero radii give a line, an arc to the current point nothing.
  void ArcTo(double rx, double ry, double axisAngle, bool largeArc, bool sweep, TPoint p);
  // A closed ellipse; reverse runs it the other way round.
  void AddEllipse(TPoint centre, double rx, double ry, bool reverse);
  void AddRoundRect(double left, double top, double right, double bottom, double radius);
  void Close();

  // Device pixels of deviation allowed between a curve and its polyline (clamped sensibly).
  void SetTolerance(double pixels);
  TAffine Transform;
  const TFlatPath& Flat() const { return Data; }

 private:
  void BeginIfNeeded();
  void AddDevice(TPoint device);
  // The centre goes to ArcPoint as two numbers: a point taken whole from the registers went
  // through the stack, where the load waited for the stores.
  struct TArc {
    double Rx, Ry, Sin, Cos, Grow;
    int Segments;
  };
  TArc Arc(double rx, double ry, double axisAngle, double sweep, bool closed) const;
  // The last two arcs' step counts, growths and axes for the same radii, axis angle, size of sweep, tolerance
  // and linear part of the transformation (by the bits): a rounded rectangle's four corners and
  // the knobs drawn on every frame ask for the same arc again.
  struct TLastArc {
    double Key[9] = {};
    bool Closed = false, Valid = false;
    TArc Value;
  };
  mutable TLastArc LastArcs[2];  // a ring's two circles alternate
  mutable int NextArc = 0;
  TPoint ArcPoint(const TArc& arc, double cx, double cy, double angle, double grow) const;
  TPoint ArcPoint(const TArc& arc, double cx, double cy, TPoint sinCos, double grow) const;
  // DetSinCos through a few recent results (sine X, cosine Y): every arc asks for its axis
  // angle, its step and its end, and a rounded rectangle's four corners share most of them.
  TPoint SinCos(double angle) const;
  // Sine (X) and cosine (Y) of start + sweep * i / n for i = 1 .. n - 1, kept for the last few
  // arcs: knobs and discs draw the same arcs again on every frame.
  const TPoint* ArcAngles(double start, double sweep, int n);
  // Adds the arc's points after the current one, the last exactly at start + sweep.
  void AddUserArc(TPoint centre, double rx, double ry, double axisAngle, double start, double sweep);
  // Current point in user coordinates under the current transformation.
  bool CurrentUser(TPoint& out) const;

  TFlatPath Data;
  struct TAngles {
    double Start = 0, Sweep = 0;
    int N = 0;
    std::vector<TPoint> SinCos;
  };
  TAngles Angles[4];
  int NextAngles = 0;
  struct TRecentSinCos {
    uint64_t AngleBits = ~uint64_t{0};  // a NaN, which no lookup matches
    TPoint Value;
  };
  mutable TRecentSinCos Recent[8];
  mutable int NextRecent = 0;
  double Tolerance = 0.2;
  bool HasCurrent = false;
  bool Open = false;      // the last subpath still takes points
  TPoint Current, Start;  // device coordinates
};

}  // namespace zelko::vector_renderer
