// The slider painter: rail (outline, body), value fill, handle and pointer, drawn in slider
// coordinates through the renderer; a horizontal slider turns the renderer by π/2 about the
// control's centre first.
#include "graphics/slider_painter.h"

#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/painter_support.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_styles.h"

namespace zelko::graphics {

using namespace painter;

namespace {

// True for the styles that are as wide as HandleSize. It relies on the enum order: the styles from
// VSH_SoftBumpKnob on, VSH_PointUp among them, skip HandleSizeAspect in SliderLayout.
bool KnobLikeHandle(TVectorSliderHandleStyle h) { return h == VSH_None || h >= VSH_SoftBumpKnob; }

}  // namespace

// A 40 by 200 vertical slider with the default look and outlineWidth 1 gets HandleBefore 14,
// HandleAfter 16, RailTop 14, RailBottom 185, TrackStart 184 and TrackLength -170. The length is
// negative because U grows downwards while the position grows upwards: position 0 sits at 184 and
// position 1 at 14, where the handle just touches the control's ends.
TSliderLayout SliderLayout(const TSliderLook& look, int width, int height, int outlineWidth) {
  TSliderLayout l;
  const bool vertical = look.Orientation == trVertical;
  l.Cross = vertical ? width : height;
  l.Length = vertical ? height : width;
  const int hs = look.HandleSize;
  int across = hs;
  // The width takes the parity of Cross, so on an unpanned rail the handle's edges fall on whole
  // pixels: 30 × 0.6 = 18 stays 18 for Cross 40 and becomes 19 for Cross 41.
  if (!KnobLikeHandle(look.HandleStyle))
    across = (RoundHalfEven(hs * double(look.HandleSizeAspect)) & ~1) | (l.Cross & 1);
  l.HandleAcross = across;
  const int p = outlineWidth & 1;
  l.HandleBefore = (hs - p) / 2;
  l.HandleAfter = hs - l.HandleBefore;
  l.RailLeft = (l.Cross - look.RailSize) / 2.0;
  l.RailRight = l.RailLeft + look.RailSize;
  if (look.RulerPan != 0) {
    // Needs the centred RailLeft, so it comes before the move below: a pan of 1 brings the rail's
    // right edge to Cross, -1 its left edge to 0.
    l.RulerShift = std::clamp(double(look.RulerPan), -1.0, 1.0) * l.RailLeft;
    if (!(look.VectorOptions & vwAltRulerPan)) l.RailLeft += l.RulerShift, l.RailRight += l.RulerShift;
  }
  const int inset = look.RailStyle == VSR_Carved ? std::max(0, RoundHalfEven(0.15 * l.Cross)) : 0;
  l.RailTop = inset + l.HandleBefore;
  l.RailBottom = l.Length - l.HandleAfter + 1 - inset;
  l.TrackStart = l.RailBottom - 1;
  l.TrackLength = l.RailTop - l.TrackStart;
  return l;
}

TSpan ValueSpan(const TSliderLook& look, const TSliderLayout& layout, const TWheelPaintFlags& flags, double t) {
  const double start = layout.TrackStart, length = layout.TrackLength;
  const double s = t * length + start;
  double a = start, b = s;
  // The fill starts at position 0 unless a flag moves it to the middle or to position 1; Centered
  // wins when both are set.
  if (flags.Centered)
    a = start + 0.5 * length;
  else if (flags.Right)
    a = start + length;
  if (look.VectorOptions & vwSnapRuler) a = RoundHalfEven(a), b = RoundHalfEven(b);
  // The extra 1 takes in the last pixel: with a track from 184 to 14, position 0 still fills 184
  // to 185, and position 1 fills 14 to 185, the whole rail.
  return {std::min(a, b), std::max(a, b) + 1};
}

TSliderColors SliderColors(const TSliderLook& look, const TSliderPaintContext& ctx) {
  TSliderColors c;
  c.Value = Opaque(look.FillColor);
  if (ctx.Flags.ShowDisabled) c.Value = ShiftColor(c.Value, -96);
  // Mixed after the disabled shift, so the pressed colour itself is not shifted. The weight runs
  // from 0 to 256, 128 at FXLevel 0.5; on a pause the resting colour stays.
  if (ctx.FXLevel > 0 && !ctx.OnPause)
    c.Value = MixColors(Opaque(look.FillPressedColor), c.Value, RoundHalfEven(ctx.FXLevel * 256.0));
  const uint32_t rail = Opaque(look.RailColor);
  const int n = look.RailStyle == VSR_GaugeDarkCenter ? 255 : (look.RailStyle == VSR_GaugeDarkCenterAlt ? 170 : 32);
  c.RailOutline = ShiftColor(rail, LumaShift(look.RailColor, 80));
  c.RailBody = ShiftColor(rail, LumaShift(look.RailColor, n));
  return c;
}

void TSliderPass::ToSurface(double c, double u, double& x, double& y) const {
  if (Look->Orientation == trVertical) {
    x = c, y = u;
  } else {
    x = Ctx->Width - u, y = c;  // the turn by π/2: the slider's top ends on the right
  }
}

// The turn reverses x, so the two corners can arrive swapped and are put in order here. OffX and
// OffY are left out because ToSurface already gives turned coordinates.
void TSliderPass::AddExtent(double l, double t, double r, double b) const {
  double x0, y0, x1, y1;
  ToSurface(l, t, x0, y0);
  ToSurface(r, b, x1, y1);
  Extent->Add(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void TSliderPass::ConvexRect(double l, double t, double r, double b) const {
  const double k = Ctx->PixelScale;
  Pen->Begin();
  Pen->MoveTo({OffX + l, OffY + t});
  // A quadratic curve reaches half way to its control point, so k beyond the edge gives a bulge of
  // k / 2.
  Pen->CurveTo3(OffX + (l + r) / 2, OffY + t - k, OffX + r, OffY + t);
  Pen->LineTo({OffX + r, OffY + b});
  Pen->CurveTo3(OffX + (l + r) / 2, OffY + b + k, OffX + l, OffY + b);
  Pen->Close();
}

void TSliderPass::RoundedRect(double l, double t, double r, double b, double radius) const {
  Pen->Begin();
  Pen->RoundRect(OffX + l, OffY + t, OffX + r, OffY + b, radius);
}

namespace {

// Rails of the convex-ended kind (VSR_AltGauge and most others), VSR_Gauge (rounded) and
// VSR_Line (thin).
void Rail(const TSliderPass& in) {
  const TSliderLook& look = *in.Look;
  const TSliderLayout& lay = in.Layout;
  if (look.RailStyle == VSR_None) return;
  const double ps = in.Ctx->PixelScale;
  // Half the growth goes to each side, which keeps the rail centred: from size 2 to 6 at FXLevel
  // 0.5 each side gains 1.
  const double grow = (look.RailPressedSize - look.RailSize) * double(in.Ctx->FXLevel) / 2;
  double l = lay.RailLeft - grow, r = lay.RailRight + grow;
  if (look.RailStyle == VSR_Line) {
    const double w = std::min(r - l, 4 * ps), mid = (l + r) / 2;
    l = mid - w / 2, r = mid + w / 2;
  }
  const double t = lay.RailTop, b = lay.RailBottom;
  const double w = look.RailOutline * ps;
  // Recorded before the drawing check, so that measuring gets the same extent; ps / 2 is room for
  // the convex ends.
  in.AddExtent(l - w, t - w - ps / 2, r + w, b + w + ps / 2);
  if (!in.Drawing()) return;
  const bool rounded = look.RailStyle == VSR_Gauge || look.RailStyle == VSR_Line;
  auto shape = [&](double sl, double st, double sr, double sb) {
    if (rounded)
      in.RoundedRect(sl, st, sr, sb, (sr - sl) / 2);
    else
      in.ConvexRect(sl, st, sr, sb);
  };
  TVectorPen& pen = *in.Pen;
  if (w > 0) {
    shape(l - w, t - w, r + w, b + w);
    pen.FillColor(in.Colors.RailOutline);
    pen.Fill();
  }
  if (b > t) {
    shape(l, t, r, b);
    pen.FillColor(in.Colors.RailBody);
    pen.Fill();
  }
  // Painted last and as wide as the body, so the outline stays visible beside it.
  if (look.VectorOptions & vwFillRail) {
    shape(l, in.Span.V0, r, in.Span.V1);
    pen.FillColor(in.Colors.Value);
    pen.Fill();
  }
}

}  // namespace

void PaintSlider(const TSliderLook& look, const TSliderPaintContext& ctx) {
  TExtent extent;
  const bool drawing = ctx.Surface && !ctx.Measuring && ctx.Width > 0 && ctx.Height > 0;
  TVectorPen pen(drawing ? ctx.Surface : nullptr);
  TSliderPass in;
  in.Look = &look;
  in.Ctx = &ctx;
  // A null Dib turns the whole pass into measuring: the steps below still add their extents but
  // draw nothing.
  in.Dib = drawing && pen.Ready() ? ctx.Surface : nullptr;
  in.Pen = &pen;
  in.Extent = &extent;
  in.Layout = SliderLayout(look, ctx.Width, ctx.Height, RoundHalfEven(ctx.OutlineWidth));
  in.Span = ValueSpan(look, in.Layout, ctx.Flags, ctx.Position);
  in.Colors = SliderColors(look, ctx);
  const bool horizontal = look.Orientation == trHorizontal;
  if (horizontal) {
    // The vertical picture is centred on the control's centre, then turned about it.
    in.OffX = (ctx.Width - in.Layout.Cross) / 2.0;
    in.OffY = (ctx.Height - in.Layout.Length) / 2.0;
    if (in.Drawing()) RotateAbout(*ctx.Surface, ctx.Width / 2.0, ctx.Height / 2.0, kPi / 2, 0, 0);
  }
  Rail(in);
  if (ctx.PauseCount > 0 && look.PauseStepStyle > VSPS_None) SliderPauseMarks(in);
  SliderRuler(in);
  SliderHandle(in);
  // Sets the surface's turn back to zero, so that later drawing on it is not rotated.
  if (horizontal && in.Drawing()) RotateAbout(*ctx.Surface, 0, 0, 0, 0, 0);
  // The slider's outside starts as the control itself.
  extent.Add(0, 0, ctx.Width, ctx.Height);
  if (ctx.OutsideRect) *ctx.OutsideRect = extent.Pixels();
}

}  // namespace zelko::graphics
