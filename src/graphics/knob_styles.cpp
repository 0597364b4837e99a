// The knob styles the editor does not use: rulers and line rails, gears with their textures,
// and the other caps and pointers. Their proportions follow the editor's knob: radii from the
// rail, Avail and CapR of the pass geometry, widths from PixelScale.
#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/knob_styles.h"
#include "graphics/pixel_modes.h"
#include "graphics/primitives.h"
#include "graphics/renderer_link.h"

namespace zelko::graphics {

using namespace painter;

namespace {

bool IsRuler(TVectorWheelRailStyle s) {
  return s == VWR_RulerIn || s == VWR_RulerOut || s == VWR_InterFillIn || s == VWR_InterFill || s == VWR_SolidRulerIn ||
         s == VWR_SolidRulerOut || s == VWR_RulerInDiriz;
}

// Tick positions 0..1 of the ruler: big ticks every RulerSmallSteps marks.
template <class Fn>
void ForEachTick(const TKnobLook& look, const Fn& fn) {
  if (look.RulerBigSteps <= 0 && look.RulerSmallSteps <= 0) return;
  // The defaults of 8 big and 4 small steps make 32 intervals, so 33 calls with every fourth tick
  // big, 9 in all. With RulerBigSteps at 0 and RulerSmallSteps at 4 there are 5 ticks, none of
  // them big. The interval count stops at 256.
  const int small = std::max(look.RulerSmallSteps, 1);
  const int n = std::min(small * std::max(look.RulerBigSteps, 1), 256);
  for (int d = 0; d <= n; ++d) fn(double(d) / n, look.RulerBigSteps > 0 && d % small == 0);
}

// An arc stroke along the rail from angle a0 to a1.
void ArcStroke(const TKnobStyleInput& in, double r, double a0, double a1, double width, uint32_t color) {
  const TKnobGeometry& g = in.G;
  TVectorPen& pen = *in.Pen;
  pen.Begin();
  // The margin lets a full turn that rounding left slightly short still become an ellipse.
  // Otherwise the order of the angles gives the direction: a1 below a0 runs clockwise, which is
  // why the rails pass EndAngle − 2π rather than EndAngle.
  if (a0 >= a1 + 2 * kPi - 1e-9) {
    pen.Ellipse(g.CX, g.CY, r, 0);
  } else {
    pen.MoveTo(Polar(g.CX, g.CY, r, a0));
    pen.ArcTo(r, a0 - a1 > kPi, a1 < a0, Polar(g.CX, g.CY, r, a1));
  }
  pen.LineColor(color);
  pen.StrokeWidths(width, width);
  pen.Stroke();
}

void Rulers(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  const bool inward = look.RailStyle == VWR_RulerIn || look.RailStyle == VWR_InterFillIn ||
                      look.RailStyle == VWR_SolidRulerIn || look.RailStyle == VWR_RulerInDiriz;
  // Ticks use 80 % of the room between the rail radius and Avail: 29 and 26 give a band of 2.4
  // pixels. The floor of two scaled pixels keeps them visible when the gear nearly fills the rail.
  const double outer = g.RailR, band = std::max(2.0 * ps, (g.RailR - g.Avail) * 0.8);
  in.Extent->AddCircle(g.CX, g.CY, outer + 1);
  if (!in.Drawing()) return;
  const uint32_t dim = ShiftColor(in.Colors.Rail, 40), lit = in.ArcColor();
  const bool fill = (look.VectorOptions & vwFillRuler) != 0;
  const bool solid = look.RailStyle == VWR_SolidRulerIn || look.RailStyle == VWR_SolidRulerOut;
  if (look.RailStyle == VWR_InterFill || look.RailStyle == VWR_InterFillIn) {
    ArcStroke(in, outer - band / 2, look.StartAngle, look.EndAngle - 2 * kPi, band * 0.35, in.Colors.RailOutline);
    ArcStroke(in, outer - band / 2, g.F0, g.F1, band * 0.35, lit);
  }
  // The base line sits where the ticks are anchored: on the outer edge when they point inward, on
  // the band's inner edge otherwise.
  if (solid)
    ArcStroke(in, inward ? outer - 0.5 * ps : outer - band + 0.5 * ps, look.StartAngle, look.EndAngle - 2 * kPi, ps,
              dim);
  const double tLo = std::min(in.Ctx->Position, 0.0f), tHi = in.Ctx->Position;
  ForEachTick(look, [&](double pos, bool big) {
    const double a = KnobAngle(look, pos);
    const double len = big ? band : band * 0.6;
    // Big ticks span the whole band in both directions; only the small ones differ. With outer 29
    // and band 2.4 a small tick is 1.44 long and runs from 27.56 to 29 inward, or from 26.6 to
    // 28.04 outward.
    const double r0 = inward ? outer - len : outer - band, r1 = inward ? outer : outer - band + len;
    const TPointD p0 = Polar(g.CX, g.CY, r0, a), p1 = Polar(g.CX, g.CY, r1, a);
    // Position is a float while pos is a double, so the margin keeps the tick right under the
    // value lit: 0.7f is slightly less than 7/10.
    const bool on = fill && pos >= tLo && pos <= tHi + 1e-6;
    LineAA(*in.Dib, on ? lit : dim, 0xff00ff00u, float(p0.X - 0.5), float(p0.Y - 0.5), float(p1.X - 0.5),
           float(p1.Y - 0.5), float((big ? 0.75 : 0.6) * ps + 0.25), in.PointerOpacity());
  });
}

void LineRail(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  // The line is set in by its own width so that the end marks, which reach w to each side, stop at
  // the rail radius. For RailR 29 at unit scale the line is centred on 27 and the marks run from
  // 25 to 29.
  const double w = 2 * ps, r = g.RailR - w;
  in.Extent->AddCircle(g.CX, g.CY, r + w);
  if (!in.Drawing()) return;
  ArcStroke(in, r, look.StartAngle, look.EndAngle - 2 * kPi, w, in.Colors.RailOutline);
  ArcStroke(in, r, g.F0, g.F1, w * 1.25, in.ArcColor());
  if (look.RailStyle == VWR_LineStartEnd) {
    for (double a : {double(look.StartAngle), double(look.EndAngle)}) {
      const TPointD p0 = Polar(g.CX, g.CY, r - w, a), p1 = Polar(g.CX, g.CY, r + w, a);
      LineAA(*in.Dib, in.Colors.RailOutline, 0xff00ff00u, float(p0.X - 0.5), float(p0.Y - 0.5), float(p1.X - 0.5),
             float(p1.Y - 0.5), float(0.6 * ps + 0.25), 1);
    }
  }
}

// Gradient tables of the gear textures: (bright shift at the top, dark shift at the bottom,
// curve); glass and glow use a two-colour table instead.
struct TTexture {
  int Light, Dark;
  float Curve;
};
// Glossy, glass and glow all land in the default; for the last two Gear builds its own table and
// ignores these numbers. VWGT_UnderColor swaps the signs, so it darkens where the others brighten.
TTexture TextureOf(TVectorWheelGearTexture t) {
  switch (t) {
    case VWGT_AltGlossy:
      return {36, -40, 0.5f};
    case VWGT_BrightGlossy:
      return {64, -24, -0.3f};
    case VWGT_HardGlossy:
      return {48, -56, 0.9f};
    case VWGT_SmoothGlossy:
      return {24, -24, 0};
    case VWGT_MidGlossy:
      return {32, -32, -0.5f};
    case VWGT_LinearGlossy:
      return {40, -40, 0};
    case VWGT_UnderColor:
      return {-24, 24, 0};
    case VWGT_Plain:
      return {0, 0, 0};
    case VWGT_BevelledGlossy:
      return {44, -32, -0.5f};
    default:
      return {40, -36, -0.5f};
  }
}

// The gear's outline as a path: DentCount teeth (smooth: a circle).
void GearPath(const TKnobStyleInput& in, double outer, double inner) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  TVectorPen& pen = *in.Pen;
  pen.Begin();
  // Dents shallower than a quarter of a pixel are drawn as a plain circle. The path is left
  // unpainted on the pen for the caller to fill and stroke.
  if (look.GearStyle == VWG_Smooth || outer - inner < 0.25) {
    pen.Ellipse(g.CX, g.CY, outer, 0);
    return;
  }
  // The loop places twice DentCount teeth, so the default 7 gives 14 steps of about 25.7 degrees
  // and the maximum 28 gives 56. The clamp also keeps the division below away from zero.
  const int teeth = std::clamp(look.DentCount, 1, 28) * 2;
  // For a cog, gap is the share of a step taken by the tooth's outer arc, so a larger DentGap
  // widens the tooth. The limits leave room for both flanks and the valley.
  const double step = 2 * kPi / teeth, gap = std::clamp(0.5 + 0.25 * double(look.DentGap), 0.2, 0.8);
  const double a0 = g.Angle;  // a tooth sits on the pointer
  for (int i = 0; i < teeth; ++i) {
    const double a = a0 + i * step;
    if (look.GearStyle == VWG_Cog) {
      // At gap 0.5 a step divides into 0.5 for the outer arc, 0.125 for the falling flank, 0.25
      // for the valley and 0.125 for the rising flank. The next tooth's LineTo draws that rising
      // flank, and Close draws the last one.
      const double half = step * gap / 2;
      const TPointD p = Polar(g.CX, g.CY, outer, a - half);
      if (i == 0)
        pen.MoveTo(p);
      else
        pen.LineTo(p);
      pen.ArcTo(outer, false, false, Polar(g.CX, g.CY, outer, a + half));
      pen.LineTo(Polar(g.CX, g.CY, inner, a + half + step * (1 - gap) * 0.25));
      pen.ArcTo(inner, false, false, Polar(g.CX, g.CY, inner, a + step - half - step * (1 - gap) * 0.25));
    } else {
      // Dented: shallow scallops cut into the rim (a sagitta of 15 % of the chord).
      const TPointD p = Polar(g.CX, g.CY, outer, a), q = Polar(g.CX, g.CY, outer, a + step);
      if (i == 0)
        pen.MoveTo(p);
      else
        pen.LineTo(p);
      // A radius of 0.9 chords stays above the half chord an arc needs. The direction is opposite
      // to the cog's arcs, which bends the curve inward; inner sets no point of this shape.
      pen.ArcTo(0.9 * std::sqrt((q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y)), false, true, q);
    }
  }
  pen.Close();
}

// The cap's radius: inside the gap ring, or inside the gear's teeth.
double CapRadius(const TKnobStyleInput& in) {
  const TKnobGeometry& g = in.G;
  // Without a gear the cap fills the gap ring. With one it keeps a scaled pixel clear of the
  // dents: CapR 26 and DentSize 0.1 give 22.4. Tiny knobs can bring the result to zero or below,
  // so callers test or clamp it.
  if (in.Look->GearStyle == VWG_None) return g.Vin;
  return g.CapR * (1 - std::clamp(double(in.Look->DentSize), 0.0, 0.5)) - in.Ctx->PixelScale;
}

uint32_t PressedMix(const TKnobStyleInput& in, uint32_t color) {
  return in.Ctx->FXLevel > 0 ? ShiftColor(color, RoundHalfEven(12 * in.Ctx->FXLevel)) : color;
}

}  // namespace

void OtherRail(const TKnobStyleInput& in) {
  const TVectorWheelRailStyle s = in.Look->RailStyle;
  // Returning here also skips the rail ring below, so this style shows none even when
  // RailRingColor is set.
  if (s == VWR_None) return;
  if (IsRuler(s))
    Rulers(in);
  else
    LineRail(in);
  // A ring round the rulers and line rails when the knob has a rail ring colour.
  const TKnobGeometry& g = in.G;
  if (in.Look->RailRingColor == kNoColor || !in.Drawing()) return;
  const double ps = in.Ctx->PixelScale;
  RingAA(*in.Dib, Opaque(in.Look->RailRingColor), 1, float(g.RailR + 0.5), float(g.RailR + 0.5 - ps), float(g.CX - 0.5),
         float(g.CY - 0.5));
}

void PauseMarks(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  const double band = std::max(2.0 * ps, g.RailR - g.Avail), mid = g.RailR - band / 2;
  in.Extent->AddCircle(g.CX, g.CY, g.RailR + ps);
  if (!in.Drawing()) return;
  const uint32_t dim = ShiftColor(in.Colors.Rail, 56);
  for (int i = 0; i < in.Ctx->PauseCount; ++i) {
    // Pauses must hold PauseCount entries. Marks at or before the value take a darkened value
    // colour, which sets them off from the value arc they lie on.
    const double pos = in.Ctx->Pauses[i], a = KnobAngle(look, pos);
    const uint32_t color = pos <= in.Ctx->Position ? ShiftColor(in.Colors.Value, -48) : dim;
    switch (look.PauseStepStyle) {
      case VWPS_Arc:
        // The higher angle comes first, so the arc runs clockwise the short way round: 0.14
        // radians, about 8 degrees.
        ArcStroke(in, mid, a + 0.07, a - 0.07, std::max(1.0, band * 0.35), color);
        break;
      case VWPS_Arrow: {
        // A small wedge on the rail's outer edge pointing at the centre.
        const double w = std::max(1.5 * ps, band * 0.45), da = w / g.RailR;
        TVectorPen& pen = *in.Pen;
        pen.Begin();
        pen.MoveTo(Polar(g.CX, g.CY, g.RailR, a - da));
        pen.LineTo(Polar(g.CX, g.CY, g.RailR - w * 1.2, a));
        pen.LineTo(Polar(g.CX, g.CY, g.RailR, a + da));
        pen.Close();
        pen.FillColor(color);
        pen.Fill();
        break;
      }
      case VWPS_Ruler: {
        const TPointD p0 = Polar(g.CX, g.CY, g.RailR - band, a), p1 = Polar(g.CX, g.CY, g.RailR, a);
        LineAA(*in.Dib, color, 0xff00ff00u, float(p0.X - 0.5), float(p0.Y - 0.5), float(p1.X - 0.5), float(p1.Y - 0.5),
               float(0.6 * ps + 0.25), 1);
        break;
      }
      default: {
        const TPointD p = Polar(g.CX, g.CY, mid, a);
        RingAA(*in.Dib, color, 1, float(std::max(1.2 * ps, band * 0.22) + 0.5), 0, float(p.X - 0.5), float(p.Y - 0.5));
        break;
      }
    }
  }
}

void Gear(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  const bool plain = look.GearTexture == VWGT_Plain;
  double outer = g.Avail, inner = g.Avail * (1 - std::clamp(double(look.DentSize), 0.0, 0.5));
  if (!plain) inner = std::round(inner);
  // The shadow draws in by up to a fifth while pressed: R 30 with GearShadowSize 0.1 gives 3
  // pixels at rest and 2.4 at full FX level.
  const double shadow = g.R * look.GearShadowSize * (in.Ctx->FXLevel > 0 ? 1 - 0.2 * in.Ctx->FXLevel : 1);
  in.Extent->AddCircle(g.CX, g.CY, outer + shadow + 1);
  if (!in.Drawing() || outer <= 1) return;
  if (shadow > 0.5)
    SoftRing(*in.Dib, 0xFF000000u, true, 0.45f, float(outer + shadow), float(outer - 1), float(g.CX - 0.5),
             float(g.CY - 0.5));
  const uint32_t gear = PressedMix(in, Opaque(look.GearColor));
  TVectorPen& pen = *in.Pen;
  // GearPath only builds the outline. Fill and Stroke below both use it, the stroke last so that
  // the fill does not cover its inner half.
  GearPath(in, outer, inner);
  const TTexture tx = TextureOf(look.GearTexture);
  if (look.GearTexture == VWGT_Glass || look.GearTexture == VWGT_Glow) {
    LinearGradient3(*in.Dib, ShiftColor(gear, 56), gear, ShiftColor(gear, look.GearTexture == VWGT_Glow ? 40 : -30), 1,
                    0, 128, -0.5f, 0.5f);
  } else {
    ShadeGradient(*in.Dib, gear, 0, 1, tx.Curve, tx.Dark, tx.Light);
  }
  pen.LinearGradient({g.CX, g.CY - outer}, {g.CX, g.CY + outer}, true);
  pen.LineColor(in.Colors.GearOut);
  pen.StrokeWidths(ps * 0.75, ps * 0.75 + std::sqrt(0.5));
  pen.Fill();
  pen.Stroke();
  if (look.PointerDentSize > 0) {
    // The pointer tooth: a notch of the value colour at the rim.
    const TPointD p = Polar(g.CX, g.CY, outer - (outer - inner) / 2, g.Angle);
    RingAA(*in.Dib, in.PointerColor(), in.PointerOpacity(), float((outer - inner) * look.PointerDentSize / 2 + 1), 0,
           float(p.X - 0.5), float(p.Y - 0.5));
  }
}

void OtherCap(TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  const TVectorWheelCapStyle s = look.CapStyle;
  if (s == VWC_Nothing) return;
  const double r = CapRadius(in);
  // This is the largest shadow the clamp below allows: 0.5 of R, halved, is 0.25 R, and its
  // downward offset of 0.3 times that is 0.075 R. The extent therefore does not depend on
  // CapShadowSize, and a change to either factor below needs a matching change here.
  in.Extent->AddCircle(g.CX, g.CY + g.R * 0.075, r + g.R * 0.25 + 1);
  if (!in.Drawing() || r <= 0.5) return;
  TDIB& dib = *in.Dib;
  TVectorPen& pen = *in.Pen;
  const float cx = float(g.CX - 0.5), cy = float(g.CY - 0.5);
  if (look.GearStyle != VWG_None && s != VWC_None && s != VWC_Flat)
    RingAA(dib, 0xFF000000u, 0.6f, float(r + ps), 0, cx, cy);
  // Without a gear the cap casts its own soft shadow on the rail, CapShadowSize of the radius.
  const double shadow = g.R * std::clamp(double(look.CapShadowSize), 0.0, 0.5) * 0.5;
  if (look.GearStyle == VWG_None && s != VWC_None && shadow > 0.5)
    SoftRing(dib, 0xFF000000u, true, 0.35f, float(r + shadow), float(r - 1), cx, cy + float(shadow) * 0.3f);
  const uint32_t cap = in.Colors.Cap;
  switch (s) {
    case VWC_None:
      RingAA(dib, 0xFF000000u, 0.5f, float(r), 0, cx, cy);
      break;
    case VWC_Flat:
      RingAA(dib, cap, 1, float(r), 0, cx, cy);
      break;
    case VWC_Chrome:
    case VWC_Chrome2:
    case VWC_Chrome3:
    case VWC_Chrome4:
    case VWC_Chrome5:
    case VWC_Chrome6:
    case VWC_GearChrome: {
      // A dark disc brushed with conical light.
      RingAA(dib, ShiftColor(cap, -24), 1, float(r), 0, cx, cy);
      // The subtraction relies on the six chrome styles being consecutive in the enum. VWC_Chrome5
      // gives variant 4: 3 repeats, ripple on, rim darkening off. VWC_GearChrome takes the same
      // values as VWC_Chrome.
      const int variant = s == VWC_GearChrome ? 0 : s - VWC_Chrome;
      const float repeats = float(2 + variant % 3);
      const uint32_t options = (variant >= 3 ? uint32_t(SO_Ripple) : 0u) | (variant % 2 ? uint32_t(SO_RimDarken) : 0u);
      // The mode stays on the surface until it is set back, and the rim below and the pointer
      // painted later need the old one.
      const int old = dib.PixelMode;
      SetPixelMode(dib, pmAdd);
      ShadedRingAA(dib, 0x60606060u, repeats, cx, cy, 0, float(r), 1, options, 0.3f, 0, 0.25f, 7);
      SetPixelMode(dib, old);
      RingAA(dib, ShiftColor(cap, -40), 0.8f, float(r), float(r - ps), cx, cy);
      break;
    }
    case VWC_ColorRing:
    case VWC_LEDRing: {
      RingAA(dib, cap, 1, float(r), 0, cx, cy);
      const double w = std::max(1.5 * ps, r * 0.14);
      RingAA(dib, in.ArcColor(), float(0.35 + 0.65 * in.Ctx->Position), float(r - ps), float(r - ps - w), cx, cy);
      if (s == VWC_LEDRing) {
        const int old = dib.PixelMode;
        SetPixelMode(dib, pmAdd);
        GlowDisc(dib, ScaleColor(in.Colors.Value, 96), 4, float(in.Ctx->Position), float(r - ps + w),
                 float(r - ps - w / 2), cx, cy);
        SetPixelMode(dib, old);
      }
      break;
    }
    default: {
      // The bumps, holes, glass and retro caps: a disc lit from the upper left, darker in a
      // hole, with a thin rim.
      const bool hole = s == VWC_GearHole || s == VWC_GearBumpIn;
      const int light = s == VWC_SofterBump ? 24 : (s == VWC_GearGlass ? 56 : 40);
      ShadeGradient(dib, cap, 0, 1, s == VWC_SoftBump2 ? 0.5f : -0.3f, hole ? light : -light, hole ? -light : light);
      pen.Begin();
      pen.Ellipse(g.CX, g.CY, r, 0);
      // The light's centre is 0.57 r from the middle, so the farthest rim point is 1.57 r away and
      // a gradient radius of 1.6 r reaches across the whole disc.
      pen.RadialGradient(g.CX - r * 0.35, g.CY - r * 0.45, r * 1.6, 0, 0, 1, true);
      pen.Fill();
      if (s == VWC_GearOutline || s == VWC_Retro || s == VWC_BevelledDiriz)
        RingAA(dib, ShiftColor(cap, s == VWC_Retro ? 48 : -36), 1, float(r), float(r - 1.2 * ps), cx, cy);
      if (s == VWC_GearGlow) {
        const int old = dib.PixelMode;
        SetPixelMode(dib, pmAdd);
        GlowDisc(dib, ScaleColor(in.Colors.Value, 64 + RoundHalfEven(64 * in.Ctx->FXLevel)), 3, 1, float(r),
                 float(r * 0.5), cx, cy);
        SetPixelMode(dib, old);
      }
      if (s == VWC_SoftBumpDbl) {
        // The inner disc has the outer one's shifts halved and reversed, 20 and −20 against −40
        // and 40, so the two bumps stay distinct.
        ShadeGradient(dib, cap, 0, 1, 0, light / 2, -light / 2);
        pen.Begin();
        pen.Ellipse(g.CX, g.CY, r * 0.6, 0);
        pen.LinearGradient({g.CX, g.CY - r * 0.6}, {g.CX, g.CY + r * 0.6}, true);
        pen.Fill();
      }
      break;
    }
  }
  // The line pointers read this and then begin at 45 % of the cap radius instead of the centre.
  if (look.VectorOptions & vwPointerOnCap) in.PointerInner = r * 0.45;
}

void OtherPointer(const TKnobStyleInput& in) {
  const TKnobLook& look = *in.Look;
  const TKnobGeometry& g = in.G;
  const double ps = in.Ctx->PixelScale;
  const TVectorWheelPointerStyle s = look.PointerStyle;
  if (s == VWP_None) return;
  // CapRadius can be very small or negative on a tiny knob; the floor keeps the sizes below
  // positive.
  const double capR = std::max(CapRadius(in), 2.0);
  const uint32_t color = in.PointerColor();
  const float opacity = in.PointerOpacity();
  if (s == VWP_Dot || s == VWP_GlowDot || s == VWP_Hole) {
    const double dotR = std::max(1.2 * ps, capR * 0.14);
    // For capR 24.26 at unit scale the dot has radius 3.4 and its centre at 19.36, which leaves
    // 1.5 pixels to the cap's edge.
    const TPointD p = Polar(g.CX, g.CY, capR - dotR - 1.5 * ps, g.Angle);
    const double glow = s == VWP_GlowDot ? dotR * 2.5 : 0;
    in.Extent->AddCircle(p.X, p.Y, dotR + glow + 1);
    if (!in.Drawing()) return;
    const float x = float(p.X - 0.5), y = float(p.Y - 0.5);
    if (s == VWP_Hole) {
      RingAA(*in.Dib, 0xFF000000u, 0.55f * opacity, float(dotR + 0.5), 0, x, y);
      RingAA(*in.Dib, ShiftColor(in.Colors.Cap, 36), opacity, float(dotR + 0.5), float(dotR - 0.3), x, y + 0.4f);
      return;
    }
    RingAA(*in.Dib, color, opacity, float(dotR + 0.5), 0, x, y);
    if (glow > 0) {
      const int old = in.Dib->PixelMode;
      SetPixelMode(*in.Dib, pmAdd);
      GlowDisc(*in.Dib, ScaleColor(color, RoundHalfEven(120 * opacity)), 3, 1, float(dotR + glow), float(dotR), x, y);
      SetPixelMode(*in.Dib, old);
    }
    return;
  }
  // Bevelled and rim-long lines.
  const double r0 = s == VWP_LongLineDiriz ? in.PointerInner : std::max(in.PointerInner, capR * 0.25);
  const double r1 = s == VWP_LongLineDiriz ? g.RailR - ps : capR - ps;
  const double hw = std::clamp(0.1 * (r1 - r0), 5.0 / 6 * ps, 7.0 / 6 * ps) + 0.5;
  const TPointD p0 = Polar(g.CX, g.CY, r0, g.Angle), p1 = Polar(g.CX, g.CY, r1, g.Angle);
  // The extra pixel covers the bevel's dark line, which is half a pixel wider and sits half a
  // pixel lower than the coloured line drawn over it.
  in.Extent->Add(std::min(p0.X, p1.X) - hw - 1, std::min(p0.Y, p1.Y) - hw - 1, std::max(p0.X, p1.X) + hw + 1,
                 std::max(p0.Y, p1.Y) + hw + 1);
  if (!in.Drawing()) return;
  if (s == VWP_BevelledLine)
    LineAA(*in.Dib, 0xFF000000u, 0xff00ff00u, float(p0.X - 0.5), float(p0.Y), float(p1.X - 0.5), float(p1.Y),
           float(hw + 0.5), 0.5f * opacity);
  LineAA(*in.Dib, color, 0xff00ff00u, float(p0.X - 0.5), float(p0.Y - 0.5), float(p1.X - 0.5), float(p1.Y - 0.5),
         float(hw), opacity);
}

}  // namespace zelko::graphics
