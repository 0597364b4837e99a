// The renderer object behind the export "A": its state, its table of operations and the
// boundary functions that turn table calls into method calls.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>

#include "dsp_ippv2/renderer/paint.h"
#include "dsp_ippv2/renderer/path.h"
#include "dsp_ippv2/renderer/raster.h"
#include "dsp_ippv2/renderer_abi.h"

namespace zelko::vector_renderer {
namespace {

// Creates vector renderers for callers that see only a pointer to a table of functions, and keeps
// the drawing state between their calls. A() builds the renderer and returns the object inside its
// handle; each table function named in Table() finds the renderer again through Of() and changes
// or reads its state. Transform, path, paints, gradient tables and clip are set by separate calls
// and come together in DrawPath, which hands the flattened path to the rasteriser and the coverage
// to a painter. Order matters: Attach resets the clip, and a gradient takes the table and the
// transform current when it is set.
class TVectorRenderer;

// What the caller holds: the table pointer first, then the way back to the renderer.
struct THandle {
  // Must stay the first member: Of() casts the address of Object back to THandle.
  TRendererObject Object;
  // Spares Of() from relying on where the handle sits inside the renderer. It holds the renderer's
  // own address, so a copied or moved renderer would still lead back to the old one.
  TVectorRenderer* Self;
};

class TVectorRenderer {
 public:
  explicit TVectorRenderer(const TRendererEntry* table) : Handle{{table}, this} {
    // The arrays have no initialiser of their own, so without this a gradient drawn before its
    // table is written would read indeterminate colours.
    std::memset(Tables, 0, sizeof Tables);
    // Both power tables start out built for exponent 0, matching the initial FillExponent and
    // LineExponent; RadialGradient relies on that match when it skips a rebuild.
    BuildPowerTable(0, FillPower.data());
    BuildPowerTable(0, LinePower.data());
  }
  THandle Handle;

  // The surface keeps the caller's pointer, so the pixels must outlive the drawing. Arguments that
  // fail the check detach the renderer, and DrawPath then does nothing.
  void Attach(uint32_t* pixels, int32_t width, int32_t height, int32_t strideBytes) {
    const int64_t rowBytes = static_cast<int64_t>(width) * 4;
    const int64_t stride = strideBytes;
    // A negative stride is accepted for images whose rows run backwards in memory. With width 100
    // a row needs 400 bytes, so 400 and -400 pass and 396 does not. The 64-bit values keep the
    // product and the negation from overflowing.
    if (pixels && width > 0 && height > 0 && (stride >= rowBytes || -stride >= rowBytes)) {
      Surface = {reinterpret_cast<uint8_t*>(pixels), width, height, static_cast<intptr_t>(stride)};
      Clip = {0, 0, width, height};
    } else {
      Surface = {};
      Clip = {};
    }
  }

  void SetClipBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // Replaces the previous clip instead of intersecting with it, and keeps the box inside the
    // image: (-5, 0, 50, 20) on a 40 x 30 surface becomes (0, 0, 40, 20). While detached, width
    // and height are 0 and the box stays empty.
    Clip = {std::max(left, 0), std::max(top, 0), std::min(right, Surface.Width), std::min(bottom, Surface.Height)};
  }

  void Apply(const TAffine& next) { Path.Transform = Path.Transform.Then(next); }

  TPath Path;
  TPaint Fill, Line;
  double LineWidth = 1;

  uint32_t* GradientTable(int32_t index) {
    // Remembered for the next gradient call, which binds its paint to this table. Index 7 selects
    // table 3, -1 selects table 0.
    LastTable = std::clamp(index, 0, kGradientTables - 1);
    return Tables[LastTable];
  }

  void LinearGradient(double x1, double y1, double x2, double y2, bool forFill) {
    TPaint& p = GradientPaint(TPaintKind::Linear, forFill);
    const double dx = x2 - x1, dy = y2 - y1, len2 = dx * dx + dy * dy;
    p.Origin = {x1, y1};
    // Dividing by the squared length makes the dot product of (point - Origin) with Axis equal t:
    // from (0, 0) to (10, 0) the axis is (0.1, 0), and x = 5 gives 0.5. Coinciding end points get
    // a zero axis, which avoids dividing by zero and gives t = 0 everywhere.
    p.Axis = len2 > 0 ? TPoint{dx / len2, dy / len2} : TPoint{0, 0};
  }

  void RadialGradient(double cx, double cy, double radius, double focusDX, double focusDY, double exponent,
                      bool forFill) {
    TPaint& p = GradientPaint(TPaintKind::Radial, forFill);
    p.Origin = {cx + focusDX, cy + focusDY};
    // A radius of zero puts every pixel at the table's end.
    p.Radius = radius > 0 ? radius : 0;
    // Negative and NaN exponents become 0; a NaN kept here would never equal the cached value and
    // would force a rebuild on each call.
    p.Exponent = exponent > 0 ? exponent : 0;
    // Fill and line have separate power tables, each with the exponent it was last built for, so
    // setting one gradient leaves the other's table intact.
    double& cached = forFill ? FillExponent : LineExponent;
    if (cached != p.Exponent) {
      BuildPowerTable(p.Exponent, forFill ? FillPower.data() : LinePower.data());
      cached = p.Exponent;
    }
  }

  void DrawPath(int32_t mode) {
    if (!Surface.Pixels || Clip.Empty()) return;
    const bool line = mode != 0;
    const TPaint& paint = line ? Line : Fill;
    // The colour table is looked up at draw time, so colours the caller writes into it after
    // setting the gradient still take effect.
    TPainter painter(Surface, paint, Tables[paint.Table], line ? LinePower.data() : FillPower.data());
    // Mode 3 fills the shape but with the line paint chosen above. Modes other than 0, 1 and 3
    // draw nothing.
    if (mode == 0 || mode == 3)
      Raster.Fill(Path.Flat(), Clip, painter);
    else if (mode == 1)
      Raster.Stroke(Path.Flat(), LineWidth, Clip, painter);
  }

 private:
  TPaint& GradientPaint(TPaintKind kind, bool forFill) {
    TPaint& p = forFill ? Fill : Line;
    p.Kind = kind;
    p.Table = LastTable;
    // The inverse is taken now, so later transform calls do not move the gradient. Valid records
    // whether Inverse succeeded.
    p.Valid = Path.Transform.Inverse(p.ToUser);
    return p;
  }

  TSurface Surface;
  TIntBox Clip;
  TRasterizer Raster;
  uint32_t Tables[kGradientTables][kGradientTableSize];
  int32_t LastTable = 1;
  std::array<uint8_t, kPowerSteps> FillPower, LinePower;
  double FillExponent = 0, LineExponent = 0;
};

TVectorRenderer& Of(TRendererObject* o) { return *reinterpret_cast<THandle*>(o)->Self; }

// Nothing escapes into the caller: a failure (out of memory) leaves the call without effect.
template <class F>
int32_t Guarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
  // Success and a swallowed failure both return 0, so the caller cannot tell them apart.
  return 0;
}

// Starts from a default paint, so assigning the result drops any gradient set before. The cached
// exponents live in the renderer and still describe the power tables.
TPaint SolidPaint(uint32_t pixel) {
  TPaint p;
  p.Color = pixel;
  return p;
}

int32_t ZELKO_STDCALL Stub(TRendererObject*) { return 0; }

int32_t ZELKO_STDCALL Release(TRendererObject* o) {
  // The handle is part of the renderer, so this also ends the object the caller holds and any
  // pointer obtained from GradientTable.
  delete &Of(o);
  return 0;
}
int32_t ZELKO_STDCALL Attach(TRendererObject* o, uint32_t* pixels, int32_t width, int32_t height, int32_t stride) {
  Of(o).Attach(pixels, width, height, stride);
  return 0;
}
int32_t ZELKO_STDCALL SetFillColor(TRendererObject* o, uint32_t pixel) {
  Of(o).Fill = SolidPaint(pixel);
  return 0;
}
int32_t ZELKO_STDCALL SetLineColor(TRendererObject* o, uint32_t pixel) {
  Of(o).Line = SolidPaint(pixel);
  return 0;
}
int32_t ZELKO_STDCALL SetLineWidth(TRendererObject* o, double width) {
  Of(o).LineWidth = width;
  return 0;
}
int32_t ZELKO_STDCALL ResetTransform(TRendererObject* o) {
  Of(o).Path.Transform = TAffine{};
  return 0;
}
int32_t ZELKO_STDCALL Rotate(TRendererObject* o, double radians) {
  Of(o).Apply(TAffine::Rotation(radians));
  return 0;
}
int32_t ZELKO_STDCALL Scale(TRendererObject* o, double sx, double sy) {
  Of(o).Apply(TAffine::Scaling(sx, sy));
  return 0;
}
int32_t ZELKO_STDCALL Translate(TRendererObject* o, double dx, double dy) {
  Of(o).Apply(TAffine::Translation(dx, dy));
  return 0;
}
int32_t ZELKO_STDCALL AddRoundRect(TRendererObject* o, double l, double t, double r, double b, double radius) {
  return Guarded([&] { Of(o).Path.AddRoundRect(l, t, r, b, radius); });
}
int32_t ZELKO_STDCALL ResetPath(TRendererObject* o) {
  Of(o).Path.Reset();
  return 0;
}
int32_t ZELKO_STDCALL MoveTo(TRendererObject* o, double x, double y) {
  return Guarded([&] { Of(o).Path.MoveTo({x, y}); });
}
int32_t ZELKO_STDCALL LineTo(TRendererObject* o, double x, double y) {
  return Guarded([&] { Of(o).Path.LineTo({x, y}); });
}
int32_t ZELKO_STDCALL ArcTo(TRendererObject* o, double rx, double ry, double axisAngle, int32_t largeArc, int32_t sweep,
                            double x, double y) {
  return Guarded([&] { Of(o).Path.ArcTo(rx, ry, axisAngle, largeArc != 0, sweep != 0, {x, y}); });
}
int32_t ZELKO_STDCALL CurveTo3(TRendererObject* o, double cx, double cy, double x, double y) {
  return Guarded([&] { Of(o).Path.QuadTo({cx, cy}, {x, y}); });
}
int32_t ZELKO_STDCALL CurveTo4(TRendererObject* o, double c1x, double c1y, double c2x, double c2y, double x, double y) {
  return Guarded([&] { Of(o).Path.CubicTo({c1x, c1y}, {c2x, c2y}, {x, y}); });
}
int32_t ZELKO_STDCALL AddEllipse(TRendererObject* o, double cx, double cy, double rx, double ry, int32_t direction) {
  return Guarded([&] { Of(o).Path.AddEllipse({cx, cy}, rx, ry, direction != 0); });
}
int32_t ZELKO_STDCALL ClosePath(TRendererObject* o) {
  Of(o).Path.Close();
  return 0;
}
int32_t ZELKO_STDCALL DrawPath(TRendererObject* o, int32_t mode) {
  return Guarded([&] { Of(o).DrawPath(mode); });
}
uint32_t* ZELKO_STDCALL GradientTable(TRendererObject* o, int32_t index) { return Of(o).GradientTable(index); }
int32_t ZELKO_STDCALL LinearGradient(TRendererObject* o, double x1, double y1, double x2, double y2, int32_t forFill) {
  Of(o).LinearGradient(x1, y1, x2, y2, forFill != 0);
  return 0;
}
int32_t ZELKO_STDCALL RadialGradient(TRendererObject* o, double cx, double cy, double radius, double focusDX,
                                     double focusDY, double exponent, int32_t forFill) {
  Of(o).RadialGradient(cx, cy, radius, focusDX, focusDY, exponent, forFill != 0);
  return 0;
}
int32_t ZELKO_STDCALL SetClipBox(TRendererObject* o, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Of(o).SetClipBox(left, top, right, bottom);
  return 0;
}
int32_t ZELKO_STDCALL SetScaleHint(TRendererObject* o, double hint) {
  // A hint of 2 gives a tolerance of 0.4; zero, negative and NaN hints leave the current one in
  // place.
  if (hint > 0) Of(o).Path.SetTolerance(0.2 * hint);
  return 0;
}
// An exact-coverage rasteriser needs no extent beyond the width: the outline's anti-aliased
// fringe is already part of the coverage.
int32_t ZELKO_STDCALL SetStrokeWidths(TRendererObject* o, double width, double /*extent*/) {
  Of(o).LineWidth = width;
  return 0;
}

template <int Pos>
void Put(std::array<TRendererEntry, kRendererSlots>& table, typename TRendererOp<Pos>::Type op) {
  // The parameter type comes from TRendererOp<Pos>, so a function with the wrong signature for its
  // position fails to compile before the cast can hide it.
  table[Pos] = reinterpret_cast<TRendererEntry>(op);
}

const TRendererEntry* Table() {
  // Built once, on first use, and shared by all renderers.
  static const std::array<TRendererEntry, kRendererSlots> table = [] {
    std::array<TRendererEntry, kRendererSlots> t;
    // Must come before the Put calls, which overwrite the stubs at their positions.
    t.fill(reinterpret_cast<TRendererEntry>(&Stub));
    Put<RP_Release>(t, Release);
    Put<RP_Attach>(t, Attach);
    Put<RP_SetFillColor>(t, SetFillColor);
    Put<RP_SetLineColor>(t, SetLineColor);
    Put<RP_SetLineWidth>(t, SetLineWidth);
    Put<RP_ResetTransform>(t, ResetTransform);
    Put<RP_Rotate>(t, Rotate);
    Put<RP_Scale>(t, Scale);
    Put<RP_Translate>(t, Translate);
    Put<RP_AddRoundRect>(t, AddRoundRect);
    Put<RP_ResetPath>(t, ResetPath);
    Put<RP_MoveTo>(t, MoveTo);
    Put<RP_LineTo>(t, LineTo);
    Put<RP_ArcTo>(t, ArcTo);
    Put<RP_CurveTo3>(t, CurveTo3);
    Put<RP_CurveTo4>(t, CurveTo4);
    Put<RP_AddEllipse>(t, AddEllipse);
    Put<RP_ClosePath>(t, ClosePath);
    Put<RP_DrawPath>(t, DrawPath);
    Put<RP_GradientTable>(t, GradientTable);
    Put<RP_LinearGradient>(t, LinearGradient);
    Put<RP_RadialGradient>(t, RadialGradient);
    Put<RP_SetClipBox>(t, SetClipBox);
    Put<RP_SetScaleHint>(t, SetScaleHint);
    Put<RP_SetStrokeWidths>(t, SetStrokeWidths);
    return t;
  }();
  return table.data();
}

}  // namespace
}  // namespace zelko::vector_renderer

extern "C" ZELKO_EXPORT void* ZELKO_STDCALL A() {
  using namespace zelko::vector_renderer;
  // Running out of memory here yields null instead of an exception crossing the C boundary.
  auto* renderer = new (std::nothrow) TVectorRenderer(Table());
  return renderer ? &renderer->Handle.Object : nullptr;
}
