// The slider's model: layout along its track, click-to-position, increment zones beside the
// handle, the handle invalidation, the cursor put on the handle after a drag, the automatic
// length and scaling. The picture comes from the slider painter.
#include "controls/vector_slider.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "controls/relative_drag.h"
#include "graphics/color_math.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

// Maps slider values to pixels along a track and back, and keeps the look record the painter draws
// from. LayoutChanged turns that record into LayoutValue and then measures the picture; HandleU,
// HandleRect, ValueAtPoint and IncZone all read LayoutValue, so it has to be current before they
// are used. Painting and measuring share RunPainter, which differs only in surface, cache use and
// whether the box is handed back.
std::mt19937& Random() {
  static std::mt19937 engine(std::random_device{}());
  return engine;
}
int RandomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random()); }
float RandomFloat(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Random()); }

// Scales in 64 bits, then puts back the lowest bit of v, so odd sizes stay odd and even ones even:
// 5 at 3/2 gives 7, and 6 at 3/2 gives 9, which becomes 8. The divisor must not be zero;
// ChangeScale checks that.
int ScaleKeepingBit(int v, int m, int d) {
  const int s = int(int64_t(v) * m / d);
  return (s & ~1) | (v & 1);
}

}  // namespace

TVectorSlider::TVectorSlider(TComponent* owner) : TBaseVectorWheel(owner) {
  SetQuickFlags(QuickFlags() | qfNoFlicker | qfSurfaceOnly | qfTransparent);
  // Both copies of the options are assigned directly, so no layout runs until the orientation and
  // OutsideRect below are set.
  VectorOptionsValue = LookValue.VectorOptions = graphics::vwSnapRuler | graphics::vwSnapHandle | graphics::vwFillRail;
  RailRingColorValue = vcl::clNone;
  FXWhen = FX_OnDemand;
  Orientation = graphics::trVertical;
  OutsideRect = {0, 0, Width(), Height()};
  LayoutChanged();
}

TVectorSlider::~TVectorSlider() { ReleaseImageCache(); }

// LayoutChanged invalidates only when the outside rectangle changes, so UpdateView is needed even
// after a relayout.
void TVectorSlider::LookChanged(bool relayout) {
  if (relayout) LayoutChanged();
  UpdateView();
}

void TVectorSlider::SetOrientation(graphics::TTrackBarOrientation o) {
  if (Orientation == o) return;
  Orientation = o;
  LookValue.Orientation = o;
  LookChanged(true);
}

void TVectorSlider::SetRailColor(vcl::TColor color) {
  TBaseVectorWheel::SetRailColor(color);
  LookValue.RailColor = uint32_t(color);
}

void TVectorSlider::SetRailRingColor(vcl::TColor color) { TBaseVectorWheel::SetRailRingColor(color); }

void TVectorSlider::SetVectorOptions(TVectorWheelOptions options) {
  // The look's copy is written first, since the base setter runs LayoutChanged, which reads it.
  LookValue.VectorOptions = options;
  TBaseVectorWheel::SetVectorOptions(options);
}

void TVectorSlider::LayoutChanged() {
  LookValue.Orientation = graphics::TTrackBarOrientation(Orientation);
  LayoutValue = graphics::SliderLayout(LookValue, Width(), Height(), PaintMetrics().OutlineWidth);
  TRect r{0, 0, Width(), Height()};
  RunPainter(nullptr, true, &r);
  // The measured box is joined with the control's bounds, so a shadow or ruler may enlarge the
  // rectangle but nothing can make it smaller than the control.
  r = {std::min(r.Left, 0), std::min(r.Top, 0), std::max(r.Right, Width()), std::max(r.Bottom, Height())};
  if (r == OutsideRect) return;
  // Invalidate runs once with the old rectangle in place and once with the new one, so a shrinking
  // picture has its former area covered too.
  Invalidate();
  OutsideRect = r;
  if (Parent()) InvalidatePaintList(Parent());
  Invalidate();
}

void TVectorSlider::RulerChanged() {
  TBaseVectorWheel::RulerChanged();
  LayoutChanged();
  // AutoSize reads the second ruler step and the current track length, hence the size check and
  // its place after LayoutChanged.
  if (OptionsValue.Has(wwAutoSize) && !Loading() && RulerSteps.size() >= 2) AutoSize();
}

void TVectorSlider::AutoSize() {
  // SetBounds below can lead back here through the bounds and layout notifications; the flag stops
  // the recursion.
  if (Sizing) return;
  const double p = RulerSteps[1].Pos;
  if (p <= 0) return;
  const int l = RoundToInt(std::fabs(double(LayoutValue.TrackLength)));
  // The pixel change that makes each interval whole. With 32 intervals on a track of 150, p * l is
  // 4.69, rounded to 5, so the track should be 160 and e is 10; the control then grows by 10 and
  // moves back by 5.
  const int e = RoundToInt(1 / p) * RoundToInt(p * l) - l;
  if (e == 0) return;
  // Every ruler interval becomes a whole number of pixels; the control stays centred.
  Sizing = true;
  const int shift = RoundToInt(-e / 2.0);
  if (Orientation == 0)
    SetBounds(Left() + shift, Top(), Width() + e, Height());
  else
    SetBounds(Left(), Top() + shift, Width(), Height() + e);
  Sizing = false;
}

double TVectorSlider::HandleU(double t) const {
  const double u = LayoutValue.TrackStart + t * LayoutValue.TrackLength;
  return (LookValue.VectorOptions & graphics::vwSnapHandle) ? std::nearbyint(u) : u;
}

TRect TVectorSlider::HandleRect(double t) const {
  const int u = int(std::floor(HandleU(t)));
  const int u0 = u - LayoutValue.HandleBefore, u1 = u + LayoutValue.HandleAfter;
  const int across = int(std::ceil(LayoutValue.HandleAcross));
  const int c0 = (LayoutValue.Cross - across) / 2, c1 = c0 + across;
  // U runs from right to left here, so the ends swap: in a width of 200, U 50 to 70 becomes X 130
  // to 150.
  if (Orientation == 0) return {Width() - u1, c0, Width() - u0, c1};
  return {c0, u0, c1, u1};
}

// The inverse of HandleU: with start 190 and length -180, U 145 is position 0.25, or 25 in a range
// of 0 to 100. Points past either end give the end value, and a track of zero length gives
// MinValue.
int TVectorSlider::ValueAtPoint(int x, int y, int32_t& value) {
  const double len = LayoutValue.TrackLength;
  const double t = len != 0 ? std::clamp((UAt(x, y) - double(LayoutValue.TrackStart)) / len, 0.0, 1.0) : 0.0;
  value = RoundToInt(MinValue + (double(MaxValue) - MinValue) * t);
  return kJumpToValue | kKeepDragging;
}

// Outside wwSliderIncMode, and for a point on the handle, the base result stands. Otherwise the
// sign tells the side of the handle: positive towards the maximum, negative towards the minimum.
int32_t TVectorSlider::IncZone(int coordinate) {
  int32_t r = TBaseVectorWheel::IncZone(coordinate);
  if (!OptionsValue.Has(wwSliderIncMode)) return r;
  // The coordinate is along the primary axis; turn it into U.
  const int u = Orientation == 0 ? Width() - 1 - coordinate : coordinate;
  const double hu = HandleU(TargetPos());
  double start = hu - LayoutValue.HandleBefore, end = hu + LayoutValue.HandleAfter;
  // At rest the handle's zone is widened by a fifth at both ends, so a handle covering 90 to 110
  // holds 86 to 114.
  const double grow = 0.2 * (end - start);
  start -= grow, end += grow;
  if (DragState != dsIdle) {
    const double len = LayoutValue.TrackLength;
    const double t = len != 0 ? std::clamp((u - double(LayoutValue.TrackStart)) / len, 0.0, 1.0) : 0.0;
    // Once a press is under way, the value under the pointer is recorded and the handle's zone
    // shrinks to its centre, so only a point exactly there keeps the base result.
    ValueAtPress = RoundToInt(MinValue + (double(MaxValue) - MinValue) * t);
    start = end = hu;
  }
  // Along the rail the result is 1, and it grows with the distance past the rail's end: with
  // RailTop 10, U 4 gives 7. The next line mirrors this with negative numbers.
  if (u < start) return std::max(1, LayoutValue.RailTop - u + 1);
  if (u > end) return -(std::max(0, u - LayoutValue.RailBottom) + 1);
  return r;
}

void TVectorSlider::IncStep(int32_t& interval) {
  TBaseVectorWheel::IncStep(interval);
  if (DragState < dsIncButton || !OptionsValue.Has(wwSliderIncMode)) return;
  // The zone follows the moving handle.
  const TPoint at = ScreenToClient(vcl::window_calls::CursorPos());
  // Feeds the current cursor position in as a mouse move, so a mouse held still is judged again
  // after the handle has moved.
  MouseMove(vcl::window_calls::KeyboardShift(), at.X, at.Y);
}

void TVectorSlider::SetDisplayPos(double pos) {
  if (!OptionsValue.Has(wwInvalidateHandle)) {
    TBaseVectorWheel::SetDisplayPos(pos);
    return;
  }
  // Both rectangles are taken before DisplayPos changes. HandleRect rounds down to whole pixels,
  // so a move within one pixel invalidates nothing, although OnChange may still fire.
  const TRect before = HandleRect(DisplayPos), after = HandleRect(pos);
  DisplayPos = pos;
  if (OptionsValue.Has(wwUpdateOnSmooth)) OnChange(this);
  if (Orientation == 0) {
    if (before.Left != after.Left)
      InvalidateRect(
          {std::min(before.Left, after.Left), before.Top, std::max(before.Right, after.Right), before.Bottom});
  } else if (before.Top != after.Top) {
    // Vertical sliders: the strip spanning both handles along the track.
    InvalidateRect({before.Left, std::min(before.Top, after.Top), before.Right, std::max(before.Bottom, after.Bottom)});
  }
}

void TVectorSlider::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  // MouseUp needs the press point for the coordinate across the track, which the handle's position
  // does not supply.
  PressPoint = {x, y};
  TBaseVectorWheel::MouseDown(button, shift, x, y);
}

void TVectorSlider::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  if (DragState == dsDrag && !OptionsValue.Has(wwNoMouseRelocation) && RelativeDragActive()) {
    // The cursor comes back on the handle, not where the press began.
    const int u = RoundToInt(LayoutValue.TrackStart + TargetPos() * LayoutValue.TrackLength);
    const TPoint at = Orientation == 0 ? TPoint{Width() - 1 - u, PressPoint.Y} : TPoint{PressPoint.X, u};
    SetRelativeDragStart(this, ClientToScreen(at));
  }
  // Comes last, because the drag state and the relative drag are tested above and the base handler
  // may end them.
  TBaseVectorWheel::MouseUp(button, shift, x, y);
}

// Replaces the lowest bit with that of the outline width: with outline 1, both 20 and 21 give 21;
// with outline 2, both give 20.
int TVectorSlider::HandleSizeParity(int v) const { return (v & ~1) | (PaintMetrics().OutlineWidth & 1); }

void TVectorSlider::SetHandleSize(int v) {
  v = HandleSizeParity(v);
  // Compared after the parity step, so asking for 20 when 21 is the adjusted size changes nothing.
  if (LookValue.HandleSize == v) return;
  LookValue.HandleSize = v;
  LookChanged(true);
}

void TVectorSlider::ChangeScale(int m, int d) {
  if (m != d && d != 0) {
    LookValue.HandleSize = HandleSizeParity(int(int64_t(LookValue.HandleSize) * m / d));
    LookValue.RailSize = ScaleKeepingBit(LookValue.RailSize, m, d);
    LookValue.RailPressedSize = ScaleKeepingBit(LookValue.RailPressedSize, m, d);
  }
  // The size across the track keeps its parity, read before the base scales it: a width of 25
  // doubled to 50 becomes 51.
  const int parity = (Orientation == 0 ? Height() : Width()) & 1;
  TBaseVectorWheel::ChangeScale(m, d);
  if (Orientation == 0) {
    if ((Height() & 1) != parity) SetHeight(Height() + 1);
  } else if ((Width() & 1) != parity) {
    SetWidth(Width() + 1);
  }
  RulerChanged();
}

void TVectorSlider::RunPainter(graphics::TDIB* surface, bool measuring, TRect* outside) {
  // OnAdjustParams gets a copy, so its changes last for this run only. It is called when measuring
  // as well as when painting, which lets them count in OutsideRect too.
  graphics::TSliderLook look = LookValue;
  OnAdjustParams(this, look);
  const std::vector<float> pauses = PausePositions();
  graphics::TSliderPaintContext ctx;
  FillPaintContext(ctx, surface, pauses);
  graphics::TRect box;
  FinishPaintContext(ctx, look.PointerStyle, graphics::VSP_None, measuring, box);
  // Measuring runs and still images bypass PaintCache, leaving the picture kept for normal
  // repaints alone.
  if (measuring || CachingImage)
    graphics::PaintSlider(look, ctx);
  else
    graphics::PaintSliderCached(look, ctx, PaintCache);
  if (outside) *outside = {box.Left, box.Top, box.Right, box.Bottom};
}

void TVectorSlider::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (!canvas->Surface) return;
  RunPainter(canvas->Surface, false, nullptr);
}

void TVectorSlider::Randomize() {
  using namespace graphics;
  LookValue.PauseStepStyle = TVectorSliderPauseStepStyle(RandomInt(0, 5));
  LookValue.RulerStyle = TVectorSliderRulerStyle(RandomInt(0, 5));
  LookValue.RailStyle = TVectorSliderRailStyle(RandomInt(1, 6));
  LookValue.HandleStyle = TVectorSliderHandleStyle(RandomInt(1, 10));
  LookValue.PointerStyle = TVectorSliderPointerStyle(RandomInt(0, 12));
  LookValue.HandleSizeAspect = RandomFloat(0.4f, 1.0f);
  LookValue.HandlePinch = RandomFloat(0, 0.5f);
  LookValue.HandleMiddle = RandomFloat(0.5f, 0.9f);
  LookValue.HandleCornerSize = RandomFloat(0, 0.3f);
  // The product is 2, 4 or 6, and the old lowest bit is added, so an odd rail becomes 3, 5 or 7.
  LookValue.RailSize = RandomInt(1, 3) * 2 | (LookValue.RailSize & 1);
  const TRGBF fill = HSLToRGB(RandomFloat(0, 1), 0.9f, RandomFloat(0.5f, 0.8f));
  auto byte = [](float v) { return uint32_t(std::clamp(RoundToInt(v * 255), 0, 255)); };
  LookValue.FillColor = byte(fill.R) | (byte(fill.G) << 8) | (byte(fill.B) << 16);
  LookValue.FillPressedColor = ShiftColor(LookValue.FillColor, 64);
  SetRulerSteps(RandomInt(0, 8), RandomInt(0, 5), RandomInt(0, 3));
  LookChanged(true);
}

}  // namespace zelko::controls
