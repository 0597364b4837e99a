// The knob painter: one pass of rail, gear or gap ring, cap and pointer. Renderer paths take
// surface-span coordinates (centre (CX, CY)); the system's own primitives take pixel-centre
// coordinates, so their points are shifted by −0.5.
#include "graphics/knob_painter.h"

#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/knob_styles.h"
#include "graphics/painter_support.h"
#include "graphics/primitives.h"
#include "graphics/renderer_link.h"

namespace zelko::graphics {

using namespace painter;

// The sweep from t = 0 to 1 is 2π less the gap between the two angles. The default knob starts at
// 1.357π and ends at 1.643π, so it turns 12π/7: t = 0.5 gives π/2 and t = 1 gives −0.357π. Equal
// angles give a full turn.
double KnobAngle(const TKnobLook& look, double t) {
  const double start = look.StartAngle, end = look.EndAngle;
  return start - (start + 2 * kPi - end) * t;
}

TKnobGeometry KnobGeometry(const TKnobLook& look, const TKnobPaintContext& ctx) {
  TKnobGeometry g;
  g.R = std::min(ctx.Width, ctx.Height) / 2.0;
  g.CX = ctx.Width / 2.0;
  // CY is R, not half the height, so a control taller than wide keeps the knob at its top.
  g.CY = g.R;
  g.RailR = g.R - ctx.OutlineWidth;
  // Whole-pixel radii keep the edges still while the FX level animates.
  g.Avail = std::min<double>(RoundHalfEven(g.RailR * look.GearSize), g.RailR - 2 * ctx.PixelScale);
  g.CapR0 = RoundHalfEven(g.Avail * double(look.CapSize));
  // The dent is rounded before it is scaled, so CapR is whole at FX levels 0 and 1 and may be
  // fractional between. A 60 by 60 control with the default look and unit scale has RailR 29,
  // Avail 26, CapR0 26 and a dent of 3, so CapR runs from 26 to 23.
  g.CapR = g.CapR0 - RoundHalfEven(g.CapR0 * double(look.DentSize)) * double(ctx.FXLevel);
  g.V0 = g.CapR + 0.125;
  g.M = std::max(0.9 * ctx.PixelScale, 1.4);
  g.Vin = g.V0 - 1.0 / 6 - ctx.PixelScale - g.M / 2;
  g.Angle = KnobAngle(look, ctx.Position);
  const TWheelPaintFlags& f = ctx.Flags;
  // An endless knob with equal angles shows a window of 13.5 degrees on either side of the
  // pointer. Endless with unequal angles falls through to the filled arcs, where Centered wins
  // over Right.
  if (f.Endless && look.StartAngle == look.EndAngle) {
    g.F0 = g.Angle - 0.23561946, g.F1 = g.Angle + 0.23561946;
  } else if (f.Centered) {
    g.F0 = KnobAngle(look, 0.5), g.F1 = g.Angle;
  } else if (f.Right) {
    g.F0 = g.Angle, g.F1 = look.EndAngle - 2 * kPi;
  } else {
    g.F0 = look.StartAngle, g.F1 = g.Angle;
  }
  return g;
}

TKnobColors KnobColors(const TKnobLook& look, const TKnobPaintContext& ctx) {
  TKnobColors c;
  const int mix = RoundHalfEven(ctx.FXLevel * 256.0);
  c.Value = Opaque(look.FillColor);
  // The pressed fill colour is held back while the value rests on a pause; the pressed cap colour
  // below has no such test.
  if (ctx.FXLevel > 0 && !ctx.OnPause) c.Value = MixColors(Opaque(look.FillPressedColor), c.Value, mix);
  c.Rail = Opaque(look.RailColor);
  c.RailOutline = ShiftColor(c.Rail, LumaShift(look.RailColor, 80));
  c.Cap = Opaque(look.CapColor);
  if (look.CapPressedColor != kNoColor) c.Cap = MixColors(Opaque(look.CapPressedColor), c.Cap, mix);
  if (look.GearOutColor != kNoColor) {
    c.GearOut = Opaque(look.GearOutColor);
  } else if (look.VectorOptions & vwAutoGearOutColor) {
    if (look.GearStyle != VWG_None)
      c.GearOut = DarkenBelow(look.GearColor, ctx.BackColor, 100, 60);
    else if (look.RailStyle == VWR_Gauge || look.RailStyle == VWR_FlatGauge)
      c.GearOut = DarkenBelow(look.CapColor, look.RailColor, 60, 90);
    else
      c.GearOut = DarkenBelow(look.CapColor, ctx.BackColor, 60, 60);
  } else {
    c.GearOut = c.RailOutline;
  }
  return c;
}

namespace {

// Rail of VWR_Gauge and VWR_FlatGauge: a pie over the travel, outlined, shaded, and the value
// part filled over it.
void GaugeRail(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double railR = g.RailR, ow = in.Ctx->OutlineWidth;
  const bool fullCircle = look.EndAngle == look.StartAngle;
  // A gap of π/5 or less gets a round outline, a wider one an outline that follows the pie. The
  // default gap of 2π/7 is wider; equal angles give 0 and so the round one.
  const bool ringOutline = !(double(look.EndAngle) - look.StartAngle > kPi / 5);
  in.Extent->AddCircle(g.CX, g.CY, ringOutline ? railR + ow + 1 : railR + ow / 2);
  if (!in.Drawing()) return;
  TVectorPen& pen = *in.Pen;
  pen.Begin();
  if (fullCircle) {
    pen.Ellipse(g.CX, g.CY, railR, 0);
  } else {
    const TPointD first = Polar(g.CX, g.CY, railR, look.StartAngle);
    pen.MoveTo(first);
    pen.ArcTo(railR, double(look.EndAngle) - look.StartAngle <= kPi, true, Polar(g.CX, g.CY, railR, look.EndAngle));
    pen.LineTo({g.CX, g.CY});
    pen.LineTo(first);
    pen.Close();
  }
  if (ringOutline) {
    // With a gap left, the outline is a full disc, and the pie filled later leaves its rim and the
    // gap showing.
    const float inner = fullCircle ? float(railR + 0.5 - std::sqrt(0.5)) : 0.0f;
    RingAA(*in.Dib, in.Colors.RailOutline, 1, float(railR + ow + 0.5), inner, float(g.CX - 0.5), float(g.CY - 0.5));
  } else {
    pen.LineColor(in.Colors.RailOutline);
    pen.StrokeWidths(ow, ow + std::sqrt(0.5));
    pen.Stroke();
  }
  if (look.RailStyle == VWR_Gauge) {
    // Darker away from the rail's lower edge.
    ShadeGradient(*in.Dib, in.Colors.Rail, 1, 1, 0, -12, 0);
    pen.RadialGradient(g.CX, g.CY + railR, 2 * railR, 0, 0, 1.5, true);
  } else {
    pen.FillColor(in.Colors.Rail);
  }
  // The pen still holds the pie or circle begun above. This fill has to come before ValueArc,
  // which starts a new path over it.
  pen.Fill();
  ValueArc(in, g.F0, g.F1, in.ArcColor());
  if (in.Ctx->Ghost) ValueArc(in, in.Ctx->GhostF0, in.Ctx->GhostF1, WithAlpha(in.Colors.Value, 0x20));
}

// VWG_None: a dark ring between cap and rail.
void GapRing(const TKnobStyleInput& in) {
  const TKnobGeometry& g = in.G;
  in.Extent->AddCircle(g.CX, g.CY, g.V0 + 1.0 / 3 + 0.5);
  if (!in.Drawing()) return;
  RingAA(*in.Dib, in.Colors.GearOut, 1, float(g.V0 + 1.0 / 3), float(g.Vin), float(g.CX - 0.5), float(g.CY - 0.5));
}

// VWC_Bevelled: a disc with a bevel ring, lit from above, and a translucent segment on the
// pointer's side whose brightness follows the pointer round.
void BevelledCap(const TKnobStyleInput& in) {
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  const double vc = g.Vin - g.M / 2;
  in.Extent->AddCircle(g.CX, g.CY, vc + g.M);
  if (!in.Drawing() || vc <= 0) return;
  TDIB& dib = *in.Dib;
  TVectorPen& pen = *in.Pen;
  const uint32_t cap = in.Colors.Cap;
  // The shifts scale with the cap's luminance: at 0.27 k is 1 and they apply as written, at 0.54
  // the first gradient's −16 and 8 become −32 and 16.
  const double k = Luma01(ColorToPixel(cap)) / 0.27;
  const TPointD top{g.CX, g.CY - g.CapR}, bottom{g.CX, g.CY + g.CapR};
  ShadeGradient(dib, cap, 0, 1, -0.5f, RoundHalfEven(-16 * k), RoundHalfEven(8 * k));
  pen.LinearGradient(top, bottom, true);
  ShadeGradient(dib, cap, 0, 0, -0.5f, RoundHalfEven(-32 * k), RoundHalfEven(44 * k));
  pen.LinearGradient(top, bottom, false);
  RingPath(dib, g.CX, g.CY, vc, g.M);

  const double a = g.Angle;
  const double gg = a * 2 / kPi - 1;
  // h is −1 with the pointer at π/2 and rises towards both ends of the travel, the square
  // flattening the last part. With k = 1 the segment is shifted by 76 at π/2 and by −8 at the
  // default start angle, where gg is 1.714 and h ends at 0.918.
  double h = std::fabs(gg) - 1;
  if (h > 0) h = 1 - (1 - h) * (1 - h);
  const uint32_t hc = WithAlpha(ShiftColor(cap, 32 - RoundHalfEven(h * k * 44)), 0x60);
  // theta equals 2a − π, so the light axis turns twice as far as the pointer and in the opposite
  // direction.
  const double theta = gg * kPi;
  LinearGradient2(dib, hc, ShiftColor(hc, RoundHalfEven(-96 * k)), 1, 1, 0);
  pen.LinearGradient(Polar(g.CX, g.CY, -vc, kPi / 2 - theta), Polar(g.CX, g.CY, vc, kPi / 2 - theta), true);
  const double r = g.CapR - ps;
  pen.Begin();
  // No line goes to the centre, so closing the path gives a chord. The span of 2.5 radians is
  // below π, hence the short arc.
  pen.MoveTo(Polar(g.CX, g.CY, r, a - 1.25));
  pen.ArcTo(r, false, false, Polar(g.CX, g.CY, r, a + 1.25));
  pen.Close();
  pen.Fill();
}

// VWP_ShortLine, VWP_LongLine, VWP_LongestLine: a round-ended line along the pointer angle.
void LinePointer(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  // The cap painted before this decides PointerInner; the max keeps the line from running
  // backwards when that lies beyond Vin.
  double r0 = in.PointerInner, r1 = std::max(g.Vin, r0);
  if (look.PointerStyle == VWP_ShortLine) {
    const double span = r1 - r0;
    r0 += span / 3, r1 -= span / 24;
  }
  const double halfWidth = std::clamp(0.1 * (r1 - r0), 5.0 / 6 * ps, 7.0 / 6 * ps) + 0.5;
  const TPointD p0 = Polar(g.CX, g.CY, r0, g.Angle), p1 = Polar(g.CX, g.CY, r1, g.Angle);
  in.Extent->Add(std::min(p0.X, p1.X) - halfWidth, std::min(p0.Y, p1.Y) - halfWidth, std::max(p0.X, p1.X) + halfWidth,
                 std::max(p0.Y, p1.Y) + halfWidth);
  if (!in.Drawing()) return;
  const uint32_t trim = look.PointerStyle == VWP_LongestLine ? 0xff000000u : 0xff00ff00u;
  LineAA(*in.Dib, in.PointerColor(), trim, float(p0.X - 0.5), float(p0.Y - 0.5), float(p1.X - 0.5), float(p1.Y - 0.5),
         float(halfWidth), in.PointerOpacity());
}

}  // namespace

void ValueArc(const TKnobStyleInput& in, double f0, double f1, uint32_t color) {
  const TKnobGeometry& g = in.G;
  TVectorPen& pen = *in.Pen;
  const double railR = g.RailR;
  pen.Begin();
  // An arc between two equal points does not determine a circle, so a full turn is drawn as an
  // ellipse. The default knob spans 12π/7 at t = 1 and takes the long arc, but 6π/7 at t = 0.5 and
  // takes the short one.
  if (f0 >= f1 + 2 * kPi) {
    pen.Ellipse(g.CX, g.CY, railR, 0);
  } else {
    const TPointD first = Polar(g.CX, g.CY, railR, f0);
    pen.MoveTo(first);
    pen.ArcTo(railR, f0 - f1 > kPi, f1 < f0, Polar(g.CX, g.CY, railR, f1));
    pen.LineTo({g.CX, g.CY});
    pen.LineTo(first);
    pen.Close();
  }
  pen.FillColor(color);
  pen.Fill();
}

uint32_t TKnobStyleInput::ArcColor() const {
  return Ctx->Flags.ShowDisabled ? WithAlpha(Colors.Value, 0x60) : Colors.Value;
}
uint32_t TKnobStyleInput::PointerColor() const {
  return (Look->VectorOptions & vwPointerWithGearColor) ? Opaque(Look->GearColor) : Colors.Value;
}
float TKnobStyleInput::PointerOpacity() const { return Ctx->Flags.ShowDisabled ? 1.0f / 3 : 1.0f; }

void PaintKnob(const TKnobLook& look, const TKnobPaintContext& ctx) {
  TExtent extent;
  // Without a usable surface the pen and Dib get null, yet geometry, colours and extents are still
  // worked out, so OutsideRect is filled in either case.
  const bool drawing = ctx.Surface && !ctx.Measuring && ctx.Width > 0 && ctx.Height > 0;
  TVectorPen pen(drawing ? ctx.Surface : nullptr);
  TKnobStyleInput in;
  in.Look = &look;
  in.Ctx = &ctx;
  in.Dib = drawing ? ctx.Surface : nullptr;
  in.Pen = &pen;
  in.Extent = &extent;
  in.G = KnobGeometry(look, ctx);
  in.Colors = KnobColors(look, ctx);
  // The line pointers start at the centre unless a cap moves this outward, so the cap has to be
  // painted before the pointer.
  in.PointerInner = 0;

  if (look.RailStyle == VWR_Gauge || look.RailStyle == VWR_FlatGauge)
    GaugeRail(in);
  else
    OtherRail(in);
  // Marked over the rail rather than under it: the rail covers all but its gap.
  if (ctx.PauseCount > 0 && look.PauseStepStyle > VWPS_None) PauseMarks(in);

  if (look.GearStyle == VWG_None) {
    if (look.CapStyle != VWC_Nothing && look.CapStyle != VWC_SoftBumpDbl) GapRing(in);
  } else {
    Gear(in);
  }

  if (look.CapStyle == VWC_Bevelled) {
    BevelledCap(in);
    // BevelledCap leaves PointerInner alone, so it is set here: a CapR of 26 at unit scale gives
    // 7.75.
    if (look.GearStyle == VWG_None) in.PointerInner = 0.31 * (in.G.CapR - ctx.PixelScale);
  } else {
    OtherCap(in);
  }

  switch (look.PointerStyle) {
    case VWP_ShortLine:
    case VWP_LongLine:
    case VWP_LongestLine:
      LinePointer(in);
      break;
    default:
      OtherPointer(in);
      break;
  }
  if (ctx.OutsideRect) *ctx.OutsideRect = extent.Pixels();
}

}  // namespace zelko::graphics
