// The slider styles the editor does not use: rulers beside the rail, handles and the marks
// on them. Sizes follow the layout (handle reach and width) and PixelScale.
#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_styles.h"

namespace zelko::graphics {

using namespace painter;

namespace {

// The handle's point along the track.
double HandleU(const TSliderPass& in) {
  // The added 0.5 below moves the point to a pixel's centre. With a track from 184 over -170,
  // position 0.333 gives 127.39: snapped it becomes 127.5, unsnapped 127.89. Snapping keeps the
  // handle's ends on whole pixels while it moves.
  const double u = in.Layout.TrackStart + double(in.Ctx->Position) * in.Layout.TrackLength;
  return (in.Look->VectorOptions & vwSnapHandle) ? RoundHalfEven(u) + 0.5 : u + 0.5;
}

uint32_t HandleColor(const TSliderPass& in) {
  const TSliderLook& look = *in.Look;
  uint32_t c = Opaque(look.HandleColor);
  // kNoColor means that pressing leaves the colour alone; otherwise FXLevel sets the weight of the
  // pressed colour, from 0 to 256.
  if (look.HandlePressedColor != kNoColor && in.Ctx->FXLevel > 0)
    c = MixColors(Opaque(look.HandlePressedColor), c, RoundHalfEven(in.Ctx->FXLevel * 256.0));
  return c;
}

// Replaces the pen's current path and fills it at once, so a caller that still needs its own path
// must finish with it first.
void Rect(const TSliderPass& in, double l, double t, double r, double b, uint32_t color) {
  in.Pen->Begin();
  in.Pen->MoveTo({in.OffX + l, in.OffY + t});
  in.Pen->LineTo({in.OffX + r, in.OffY + t});
  in.Pen->LineTo({in.OffX + r, in.OffY + b});
  in.Pen->LineTo({in.OffX + l, in.OffY + b});
  in.Pen->Close();
  in.Pen->FillColor(color);
  in.Pen->Fill();
}

// Builds the path without filling it; the caller picks the paint, which lets the handle's body use
// a gradient and the dots a plain colour.
void Disc(const TSliderPass& in, double c, double u, double r) {
  in.Pen->Begin();
  in.Pen->Ellipse(in.OffX + c, in.OffY + u, r, 0);
}

// The marks on a handle of the given extent (across l..r, along t..b, point at u).
void HandlePointer(const TSliderPass& in, double l, double r, double t, double b, double u) {
  const TSliderLook& look = *in.Look;
  const double ps = in.Ctx->PixelScale, mid = (l + r) / 2, w = r - l;
  const uint32_t dark = ShiftColor(HandleColor(in), -48), light = ShiftColor(HandleColor(in), 40);
  switch (look.PointerStyle) {
    case VSP_None:
      return;
    case VSP_CarvedLine:
    case VSP_FullCarvedLine:
    case VSP_CarvedLine2: {
      const double inset = look.PointerStyle == VSP_FullCarvedLine ? 0 : w * 0.2;
      Rect(in, l + inset, u - ps, r - inset, u, dark);
      Rect(in, l + inset, u, r - inset, u + ps, light);
      if (look.PointerStyle == VSP_CarvedLine2) {
        // The extra lines leave a gap of one PixelScale on either side of the groove.
        Rect(in, l + inset, u - 3 * ps, r - inset, u - 2 * ps, dark);
        Rect(in, l + inset, u + 2 * ps, r - inset, u + 3 * ps, dark);
      }
      return;
    }
    case VSP_Band:
    case VSP_FullBand: {
      const double inset = look.PointerStyle == VSP_FullBand ? 0 : w * 0.15;
      Rect(in, l + inset, u - 1.5 * ps, r - inset, u + 1.5 * ps, in.Colors.Value);
      return;
    }
    case VSP_Opening:
    case VSP_Opening2:
      Rect(in, mid - w * 0.3, u - ps, mid + w * 0.3, u + ps, ShiftColor(HandleColor(in), -80));
      // The value stripe is half as thick as the slot, so a dark edge remains along both sides.
      if (look.PointerStyle == VSP_Opening2)
        Rect(in, mid - w * 0.3, u - ps / 2, mid + w * 0.3, u + ps / 2, in.Colors.Value);
      return;
    case VSP_SideDots:
    case VSP_ColorDots:
      for (double c : {l + w * 0.18, r - w * 0.18}) {
        Disc(in, c, u, 1.2 * ps);
        in.Pen->FillColor(look.PointerStyle == VSP_ColorDots ? in.Colors.Value : dark);
        in.Pen->Fill();
      }
      return;
    case VSP_Grid:
      // Five lines at a pitch of two PixelScale, each 0.7 thick; at scale 1 they start at u - 4, u
      // - 2, u, u + 2 and u + 4.
      for (int i = -2; i <= 2; ++i) Rect(in, l + w * 0.2, u + i * 2 * ps, r - w * 0.2, u + i * 2 * ps + ps * 0.7, dark);
      return;
    case VSP_Holes:
      for (double c : {mid - w * 0.22, mid, mid + w * 0.22}) {
        Disc(in, c, u, 1.1 * ps);
        in.Pen->FillColor(dark);
        in.Pen->Fill();
      }
      return;
    case VSP_ColorLine:
      Rect(in, l + w * 0.1, u - ps * 0.75, r - w * 0.1, u + ps * 0.75, in.Colors.Value);
      return;
  }
  (void)t, (void)b;
}

// A handle's outline: corners of radius `radius` along the track (HandleCornerAspect across),
// the long sides pinched inwards by HandlePinch at HandleMiddle of the length; the point-up
// handle has a roof instead of its top corners.
void HandlePath(const TSliderPass& in, double l, double t, double r, double b, double radius) {
  const TSliderLook& look = *in.Look;
  TVectorPen& pen = *in.Pen;
  const double ox = in.OffX, oy = in.OffY;
  // Both radii stop at half the side they lie on, so opposite corners can meet but not cross on a
  // small handle.
  const double ra = std::min(radius, (b - t) / 2);
  const double rc = std::min(radius * std::clamp(double(look.HandleCornerAspect), 0.25, 4.0), (r - l) / 2);
  const bool classic = look.HandleStyle <= VSH_Mixer;
  // Relies on the enum order: the styles up to VSH_Mixer can be pinched, the later ones get
  // straight sides. At the limit of 0.9 each control point lies 0.45 of the width inwards, so the
  // two sides cannot touch.
  const double pinch = classic ? std::clamp(double(look.HandlePinch), 0.0, 0.9) * (r - l) * 0.25 : 0;
  const double waist = t + (b - t) * std::clamp(double(look.HandleMiddle), 0.1, 0.9);
  pen.Begin();
  // The roof takes the upper 35% of the length, with its tip in the middle at t. The radius is not
  // used here.
  if (look.HandleStyle == VSH_PointUp) {
    pen.MoveTo({ox + l, oy + b});
    pen.LineTo({ox + l, oy + t + (b - t) * 0.35});
    pen.LineTo({ox + (l + r) / 2, oy + t});
    pen.LineTo({ox + r, oy + t + (b - t) * 0.35});
    pen.LineTo({ox + r, oy + b});
    pen.Close();
    return;
  }
  // Sides as quadratic curves through the waist: the control point lies twice as far in.
  pen.MoveTo({ox + l + rc, oy + t});
  pen.LineTo({ox + r - rc, oy + t});
  pen.ArcTo(rc, ra, false, true, {ox + r, oy + t + ra});
  // With HandlePinch 0.5 on a handle 18 wide, pinch is 2.25: the control point lies 4.5 inwards
  // and the curve comes 2.25 in at its halfway point. With no pinch the control point is on the
  // side itself and the curve is a straight line.
  pen.CurveTo3(ox + r - 2 * pinch, oy + waist, ox + r, oy + b - ra);
  pen.ArcTo(rc, ra, false, true, {ox + r - rc, oy + b});
  pen.LineTo({ox + l + rc, oy + b});
  pen.ArcTo(rc, ra, false, true, {ox + l, oy + b - ra});
  pen.CurveTo3(ox + l + 2 * pinch, oy + waist, ox + l, oy + t + ra);
  pen.ArcTo(rc, ra, false, true, {ox + l + rc, oy + t});
  pen.Close();
}

}  // namespace

void SliderPauseMarks(const TSliderPass& in) {
  const TSliderLook& look = *in.Look;
  const TSliderLayout& lay = in.Layout;
  const double ps = in.Ctx->PixelScale, mid = (lay.RailLeft + lay.RailRight) / 2;
  // Marks reach 2.5 PixelScale beyond the rail's edge: a rail 2 wide at scale 1 gives 1 + 2.5 =
  // 3.5 from its middle.
  const double reach = std::max(2.5 * ps, (lay.RailRight - lay.RailLeft) / 2 + 2.5 * ps);
  in.AddExtent(mid - reach - ps, lay.RailTop - ps, mid + reach + ps, lay.RailBottom + ps);
  if (!in.Drawing()) return;
  const uint32_t dim = ShiftColor(Opaque(look.RailColor), 56);
  for (int i = 0; i < in.Ctx->PauseCount; ++i) {
    const double u = lay.TrackStart + 0.5 + double(in.Ctx->Pauses[i]) * lay.TrackLength;
    // A pause inside the filled span takes a shifted value colour, so that it stands out from the
    // fill; the others use a shade of the rail.
    const uint32_t color = u >= in.Span.V0 && u <= in.Span.V1 ? ShiftColor(in.Colors.Value, -48) : dim;
    switch (look.PauseStepStyle) {
      case VSPS_Bar:
        Rect(in, mid - reach, u - ps / 2, mid + reach, u + ps / 2, color);
        break;
      case VSPS_Ruler:
        // Each bar starts one PixelScale away from the rail and is 2.5 PixelScale long, hence the
        // extra ps in the extent above.
        Rect(in, mid - reach - ps, u - ps / 2, lay.RailLeft - ps, u + ps / 2, color);
        Rect(in, lay.RailRight + ps, u - ps / 2, mid + reach + ps, u + ps / 2, color);
        break;
      case VSPS_HorseShoe: {
        // An open ring around the rail at the pause.
        in.Pen->Begin();
        // Both ellipses belong to one path that is filled once; their radii differ by one
        // PixelScale, the thickness of the ring.
        in.Pen->Ellipse(in.OffX + mid, in.OffY + u, reach, 0);
        in.Pen->Ellipse(in.OffX + mid, in.OffY + u, reach - ps, 1);
        in.Pen->FillColor(color);
        in.Pen->Fill();
        break;
      }
      // Serves VSPS_Dot, with a dot on each side of the rail; PaintSlider does not call this
      // function for VSPS_InRuler or VSPS_None.
      default:
        for (double c : {mid - reach, mid + reach}) {
          Disc(in, c, u, 1.1 * ps);
          in.Pen->FillColor(color);
          in.Pen->Fill();
        }
        break;
    }
  }
}

void SliderRuler(const TSliderPass& in) {
  const TSliderLook& look = *in.Look;
  const TSliderLayout& lay = in.Layout;
  if (look.RulerStyle == VSRU_None || (look.RulerBigSteps <= 0 && look.RulerSmallSteps <= 0)) return;
  const double ps = in.Ctx->PixelScale;
  const bool inward = look.RulerStyle == VSRU_RulerIn || look.RulerStyle == VSRU_InterFillIn;
  // With vwAltRulerPan the ruler moves across on its own, the rail stays.
  const double shift = (look.VectorOptions & vwAltRulerPan) ? lay.RulerShift : 0;
  // The narrower of the two strips beside the rail limits both sides, so the ticks stay equal and
  // inside the control. For Cross 40 with the rail from 19 to 21 at scale 1, room is 18; a handle
  // 18 wide then gives len 4.5. A rail panned fully to one edge leaves no room and no ticks are
  // drawn.
  const double room = std::max(0.0, std::min(lay.RailLeft + shift, lay.Cross - lay.RailRight - shift) - ps);
  const double len = std::min(room, std::max(3.0 * ps, lay.HandleAcross * 0.25));
  in.AddExtent(0, lay.RailTop - ps, lay.Cross, lay.RailBottom + ps);
  if (!in.Drawing() || len <= 0) return;
  // At least 1, since it divides d below; together with the minimum for the big steps it also
  // keeps n above zero.
  const int small = std::max(look.RulerSmallSteps, 1);
  // The default 8 big and 4 small steps give n = 32, so 33 ticks, of which every fourth, 9 in all,
  // is long. When the cap of 256 applies, the ticks still spread over the whole track.
  const int n = std::min(small * std::max(look.RulerBigSteps, 1), 256);
  const uint32_t color = look.RulerStyle == VSRU_Transparent ? WithAlpha(in.Colors.RailOutline, 0x80)
                                                             : ShiftColor(Opaque(look.RailColor), 48);
  for (int d = 0; d <= n; ++d) {
    const double u = lay.TrackStart + 0.5 + double(d) / n * lay.TrackLength;
    const bool big = look.RulerBigSteps > 0 && d % small == 0;
    const double l = big ? len : len * 0.6;
    const bool lit = (look.VectorOptions & vwFillRuler) && u >= in.Span.V0 && u <= in.Span.V1;
    const uint32_t c = lit ? in.Colors.Value : color;
    // Ticks on both sides: outward rulers grow away from the rail, inward ones towards it.
    const double leftEdge = lay.RailLeft + shift - ps, rightEdge = lay.RailRight + shift + ps;
    // Long ticks are the same in both branches; the short ones differ. With leftEdge 18 and len
    // 4.5, a short tick runs from 15.3 to 18 here, against the rail, and from 13.5 to 16.2 in the
    // other branch, level with the outer ends.
    if (inward) {
      Rect(in, leftEdge - l, u - ps / 2, leftEdge, u + ps / 2, c);
      Rect(in, rightEdge, u - ps / 2, rightEdge + l, u + ps / 2, c);
    } else {
      Rect(in, leftEdge - len, u - ps / 2, leftEdge - len + l, u + ps / 2, c);
      Rect(in, rightEdge + len - l, u - ps / 2, rightEdge + len, u + ps / 2, c);
    }
  }
}

void SliderHandle(const TSliderPass& in) {
  const TSliderLook& look = *in.Look;
  const TSliderLayout& lay = in.Layout;
  if (look.HandleStyle == VSH_None) return;
  const double ps = in.Ctx->PixelScale;
  const double u = HandleU(in);
  const double mid = (lay.RailLeft + lay.RailRight) / 2, half = lay.HandleAcross / 2;
  // Taking off the half pixel that HandleU added gives whole-pixel ends for a snapped handle: u =
  // 184.5 with reaches 14 and 16 spans 170 to 200, exactly HandleSize.
  const double t = u - lay.HandleBefore - 0.5, b = u + lay.HandleAfter - 0.5;
  const double l = mid - half, r = mid + half;
  const double shadow = look.ShadowSize * lay.HandleBefore;
  // Twice the shadow is allowed after b because the shadow is shifted along U and reaches 1.5
  // times its size there.
  in.AddExtent(l - shadow, t - shadow, r + shadow, b + shadow * 2);
  if (!in.Drawing()) return;
  TVectorPen& pen = *in.Pen;
  const uint32_t color = HandleColor(in);
  // VSH_PointUp comes after the knobs in the enum but has an outline of its own, so it is taken
  // out here.
  const bool knob = look.HandleStyle >= VSH_SoftBumpKnob && look.HandleStyle != VSH_PointUp;
  // A knob's radius makes it a full disc. The other styles get a small fixed rounding on top of
  // HandleCornerSize, so their corners are not quite sharp even at 0: a short side of 18 with
  // corner size 0.1 at scale 1 gives 1.8 + 1.5 = 3.3.
  const double radius = knob ? std::min(r - l, b - t) / 2
                             : std::min(r - l, b - t) * std::clamp(double(look.HandleCornerSize), 0.0, 0.5) +
                                   (look.HandleStyle == VSH_Flat ? ps : 1.5 * ps);
  if (shadow > 0.25) {
    in.RoundedRect(l - shadow / 2, t + shadow / 2, r + shadow / 2, b + shadow * 1.5, radius + shadow);
    pen.FillColor(0x50000000u);
    pen.Fill();
  }
  const bool chrome = look.HandleStyle == VSH_ClassicChromed || look.HandleStyle == VSH_ChromeKnob ||
                      look.HandleStyle == VSH_ChromeKnob2;
  // The body: a disc for the knob-like handles, else the handle's outline with its corners and
  // pinched sides; with a border, the border colour first and the body inset by it.
  const double border = std::clamp(double(look.HandleBorder), 0.0, 0.5) * half;
  // Leaves a path for the caller to paint. The radius shrinks with the inset, which keeps the
  // border equally wide around the corners.
  auto body = [&](double inset) {
    if (knob) return Disc(in, mid, u, radius - inset);
    HandlePath(in, l + inset, t + inset, r - inset, b - inset, std::max(0.0, radius - inset));
  };
  if (border > 0.25) {
    body(0);
    pen.FillColor(ShiftColor(color, 28));
    pen.Fill();
  }
  body(border > 0.25 ? border : 0);
  // Lit from above; the chrome styles get a sharper, brighter table.
  const int light = chrome ? 72 : (look.HandleStyle == VSH_Flat ? 0 : 36);
  // The colour ramp goes to the surface first; the pen then lays it along the handle from t to b
  // before filling. Flat passes a swing of 0, so its ramp neither lightens nor darkens.
  if (chrome)
    LinearGradient3(*in.Dib, ShiftColor(color, light), ShiftColor(color, -30), ShiftColor(color, 24), 1, 0, 128, 0.5f,
                    -0.5f);
  else
    ShadeGradient(*in.Dib, color, 0, 1, -0.5f, -light, light);
  pen.LinearGradient({in.OffX + mid, in.OffY + t}, {in.OffX + mid, in.OffY + b}, true);
  pen.Fill();
  // A handle without a visible border gets a thin outline instead. The stroke uses the path that
  // body() built, so it must come before the Mixer band and the marks, which begin new paths.
  if (border <= 0.25) {
    pen.LineColor(ShiftColor(color, -56));
    pen.StrokeWidths(ps, ps);
    pen.Stroke();
  }
  // The band covers 24% of the length around u, 7.2 of 30, and goes under the pointer marks.
  if (look.HandleStyle == VSH_Mixer) Rect(in, l, u - (b - t) * 0.12, r, u + (b - t) * 0.12, ShiftColor(color, -24));
  HandlePointer(in, l, r, t, b, u);
}

}  // namespace zelko::graphics
