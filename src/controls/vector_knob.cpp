// The ruler, pauses and colours shared by vector knobs and sliders, and the rotary knob's
// model: interaction geometry, click-to-position, increment zones, outside rectangle, image
// cache and random styles. The picture itself comes from the knob painter.
#include "controls/vector_knob.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "graphics/color_math.h"
#include "graphics/knob_painter.h"
#include "platform/messages.h"
#include "services/display_metrics.h"

namespace zelko::controls {
namespace {

// Turns ruler steps, look settings and mouse points into the values, angles and extents that the
// knob painter and the wheel engine use. LookChanged measures the picture again through
// LayoutChanged and then asks for a repaint. Measuring and painting both go through RunPainter, so
// the outside rectangle comes from the same look and context as the picture. The base class keeps
// the ruler, the pauses and the still image; the knob adds its look record, which has to be up to
// date before a base method measures.
constexpr double kPi = 3.14159265358979323846;

// Luma 0..255 of a VCL colour (0x00BBGGRR), in whole steps.
int Luma(uint32_t c) { return int((299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF)) / 1000); }
// Shifted by amount x L / 256: bright colours move most.
uint32_t Shifted(uint32_t c, int amount) {
  // For white, luma 255, an amount of -8 gives 8 * 255 / 256 = 7, so a shift of -7; black has luma
  // 0 and gets a shift of 0.
  const int shift = std::abs(amount) * Luma(c) / 256;
  return graphics::ShiftColor(c & 0xFFFFFF, amount < 0 ? -shift : shift);
}
// A pixel (0xAARRGGBB) back to a VCL colour.
uint32_t PixelToColor(uint32_t pixel) { return graphics::ColorToPixel(pixel) & 0xFFFFFF; }

// Seeded once, on the first call; later calls go on with the same sequence.
std::mt19937& Random() {
  static std::mt19937 engine(std::random_device{}());
  return engine;
}
// Both ends are included, so RandomInt(0, 1) is a coin toss; lo must not exceed hi.
int RandomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Random()); }
float RandomFloat(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Random()); }

}  // namespace

// ---- TBaseVectorWheel --------------------------------------------------------------------------

TBaseVectorWheel::TBaseVectorWheel(TComponent* owner) : TCustomWheel(owner) { SetRulerSteps(8, 4, 0); }

void TBaseVectorWheel::SetVectorOptions(TVectorWheelOptions options) {
  if (options == VectorOptionsValue) return;
  VectorOptionsValue = options;
  LayoutChanged();
  UpdateView();
}

void TBaseVectorWheel::SetRulerSteps(int big, int small, int flags) {
  RulerBig = big;
  RulerSmall = small;
  RulerSteps.clear();
  if (big > 0 || small > 0) {
    // With big 8 and small 4, s is 4 and n is 32: 33 steps at d / 32, where every fourth one is
    // big. If both counts are 0 or less the ruler stays empty.
    const int s = std::max(small, 1);
    const int n = s * std::max(big, 1);
    RulerSteps.resize(size_t(n) + 1);
    for (int d = 0; d <= n; ++d) {
      TRulerStep& step = RulerSteps[size_t(d)];
      step.Pos = float(double(d) / n);
      step.Size = big > 0 && d % s == 0 ? -1.0f : 1.0f;
      // The factor runs from 0.1 to 1 and is never 0 or negative, so a big step keeps the minus
      // sign that RulerChanged looks for. With both flags the two factors multiply.
      if (flags & rsGrowWithPos) step.Size *= std::fabs(step.Pos) * 0.9f + 0.1f;
      if (flags & rsGrowFromMiddle) step.Size *= std::fabs(2 * step.Pos - 1) * 0.9f + 0.1f;
    }
  }
  RulerChanged();
}

void TBaseVectorWheel::RulerChanged() {
  const bool big = OptionsValue.Has(wwRulerPauses), all = OptionsValue.Has(wwRulerPauses_Small);
  if (big || all) {
    const bool endless = OptionsValue.Has(wwEndless);
    // An endless knob spreads the ruler over one value more: with 0..99 and four big steps, the
    // step at 0.25 becomes 25 and the last one 100, which is beyond the range and makes no pause.
    const double top = double(MaxValue) + (endless ? 1 : 0);
    std::vector<int32_t> pauses;
    for (TRulerStep& step : RulerSteps) {
      if (!all && step.Size >= 0) continue;
      const int32_t v = RoundToInt(MinValue + (top - MinValue) * step.Pos);
      // The mark moves to the rounded value so that it lines up with its pause: with 0..127, the
      // step at 0.125 gives 15.875, rounds to 16 and takes the position of 16.
      step.Pos = float((double(v) - MinValue) * PosScale);
      // The ends make no pauses, except that an endless knob may have one at the minimum.
      if ((MinValue < v || endless) && v < MaxValue) pauses.push_back(v);
    }
    SetPauseSteps(pauses);
  }
  UpdateView();
}

void TBaseVectorWheel::SetRailColor(vcl::TColor color) {
  RailColorValue = color;
  UpdateView();
}

void TBaseVectorWheel::SetRailRingColor(vcl::TColor color) {
  RailRingColorValue = color;
  UpdateView();
}

void TBaseVectorWheel::SetPauseSteps(const std::vector<int32_t>& values) {
  TCustomWheel::SetPauseSteps(values);
  // Pauses are handed to the painter while measuring too, so new ones can change the outside
  // rectangle.
  LayoutChanged();
}

void TBaseVectorWheel::SetPressed(bool pressed) {
  // Compared before the base call, which may update Pressed.
  const bool changed = pressed != Pressed;
  TCustomWheel::SetPressed(pressed);
  if (changed) UpdateView();
}

void TBaseVectorWheel::UpdateView() {
  if (!Destroying()) Invalidate();
}

void TBaseVectorWheel::BoundsChanged() {
  TCustomWheel::BoundsChanged();
  LayoutChanged();
}

void TBaseVectorWheel::ParentChanged(uint32_t notification) {
  TCustomWheel::ParentChanged(notification);
  if (notification == platform::CM_PARENTCOLORCHANGED) ParentColorChanged();
}

void TBaseVectorWheel::ParentColorChanged() {
  if (VectorOptionsValue & graphics::vwAutoRailColor) {
    // The call is virtual, so for the rotary knob it also updates the look record and, without
    // vwAutoGearOutColor, the outer gear colour.
    const uint32_t back = uint32_t(ParentBackColor(this)) & 0xFFFFFF;
    SetRailColor(vcl::TColor(Shifted(back, -8)));
  }
}

// 0 means no marks to draw, 1 marks whose pauses are being ignored, 2 marks whose pauses are in
// force.
int TBaseVectorWheel::PauseMarkState() const {
  if (!DrawsPauseMarks() || Pauses.empty()) return 0;
  return IgnorePauses ? 1 : 2;
}

std::vector<float> TBaseVectorWheel::PausePositions() const {
  std::vector<float> out;
  out.reserve(Pauses.size());
  for (int32_t p : Pauses) out.push_back(float((double(p) - MinValue) * PosScale));
  return out;
}

// The search is binary, so Pauses must be in ascending order.
bool TBaseVectorWheel::ValueOnPause() const { return std::binary_search(Pauses.begin(), Pauses.end(), ValueValue); }

// Reuses the image while the pressed variant and the outside size match, and returns null for an
// empty outside rectangle. The control owns the bitmap: the pointer ends with the next rebuild or
// ReleaseImageCache.
graphics::TDIBmp* TBaseVectorWheel::CacheImage(bool pressed) {
  const TRect outside = GetRect_Outside();
  if (outside.IsEmpty()) return nullptr;
  if (ImageCache && ImageCachePressed == pressed && ImageCache->Width() == outside.Width() &&
      ImageCache->Height() == outside.Height())
    return ImageCache.get();
  ImageCache = std::make_unique<graphics::TDIBmp>(outside.Width(), outside.Height(), 32, true);
  ImageCachePressed = pressed;
  // Set before painting, together with ImageCachePressed, because FinishPaintContext reads both to
  // drop the pointer and pause marks and to fix the highlight.
  CachingImage = true;
  try {
    // Moves the outside rectangle's corner to 0, 0: with Left at -3 the control is painted at x =
    // 3, and the overhang starts in column 0.
    PaintControlTo(this, *ImageCache, -outside.Left, -outside.Top);
  } catch (...) {
    // Left set, the flag would make later ordinary paints come out without pointer and pause
    // marks.
    CachingImage = false;
    throw;
  }
  CachingImage = false;
  return ImageCache.get();
}

void TBaseVectorWheel::ReleaseImageCache() {
  ImageCache.reset();
  PaintCache.Release();
}

// ---- TVectorWheel ------------------------------------------------------------------------------

TVectorWheel::TVectorWheel(TComponent* owner) : TBaseVectorWheel(owner) {
  SetQuickFlags(QuickFlags() | qfNoFlicker | qfSurfaceOnly | qfTransparent);
  RailRingColorValue = vcl::clNone;
  SetRailColor(5064767);
  // The two angles leave a gap of 2/7 pi, about 51 degrees, centred on 1.5 pi, which is straight
  // down.
  LookValue.StartAngle = float((1.5 - 1.0 / 7) * kPi);
  LookValue.EndAngle = float((1.5 + 1.0 / 7) * kPi);
  OutsideRect = {0, 0, Width(), Height()};
  UpdateGlow();
  // While the base constructor runs, virtual calls reach the base's empty LayoutChanged, so the
  // knob has to be measured here.
  LayoutChanged();
}

TVectorWheel::~TVectorWheel() { ReleaseImageCache(); }

void TVectorWheel::LookChanged() {
  LayoutChanged();
  UpdateView();
}

void TVectorWheel::SetDentCount(int n) {
  // Clamped before the comparison, so asking for 40 when the count is already 28 changes nothing.
  n = std::clamp(n, 1, 28);
  if (n == LookValue.DentCount) return;
  LookValue.DentCount = n;
  LookChanged();
}

void TVectorWheel::SetGearColor(uint32_t color) {
  LookValue.GearColor = color & 0xFFFFFF;
  UpdateGlow();
  LookChanged();
}

void TVectorWheel::SetGearOutColor(uint32_t color) {
  // Stored unmasked so that UpdateGlow can still recognise kNoColor and fall back to the gear
  // colour.
  LookValue.GearOutColor = color;
  UpdateGlow();
  UpdateView();
}

// Derives the glow from the outer gear colour by shifting it according to its luma and raising the
// saturation by half, up to 1. It does not repaint; the callers do.
void TVectorWheel::UpdateGlow() {
  const uint32_t out = LookValue.GearOutColor == graphics::kNoColor ? LookValue.GearColor : LookValue.GearOutColor;
  const uint32_t c = Shifted(out & 0xFFFFFF, 112);
  const graphics::THSL hsl =
      graphics::RGBToHSL((c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f);
  const graphics::TRGBF rgb = graphics::HSLToRGB(hsl.H, std::min(hsl.S * 1.5f, 1.0f), hsl.L);
  auto byte = [](float v) { return uint32_t(std::clamp(RoundToInt(v * 255), 0, 255)); };
  GearGlow = byte(rgb.R) | (byte(rgb.G) << 8) | (byte(rgb.B) << 16);
}

void TVectorWheel::SetKnobColor(vcl::TColor color) {
  SetRailColor(color);
  SetGearColor(uint32_t(color));
  SetCapColor(uint32_t(color));
}

void TVectorWheel::SetPreciseHitTest(bool on) {
  SetQuickFlags(on ? QuickFlags() | qfPreciseHitTest : QuickFlags() & ~qfPreciseHitTest);
}

void TVectorWheel::SetRailColor(vcl::TColor color) {
  TBaseVectorWheel::SetRailColor(color);
  LookValue.RailColor = uint32_t(color);
  // With vwAutoGearOutColor on, the outer gear colour is left to ParentColorChanged.
  if (!(VectorOptionsValue & graphics::vwAutoGearOutColor)) SetGearOutColor(Shifted(uint32_t(color) & 0xFFFFFF, -80));
}

void TVectorWheel::SetRailRingColor(vcl::TColor color) {
  TBaseVectorWheel::SetRailRingColor(color);
  LookValue.RailRingColor = uint32_t(color);
}

void TVectorWheel::SetVectorOptions(TVectorWheelOptions options) {
  // Must come before the base call, which measures from the look record.
  LookValue.VectorOptions = options;
  TBaseVectorWheel::SetVectorOptions(options);
}

void TVectorWheel::ParentColorChanged() {
  // Runs first because it may change the rail colour that the gauge case below reads.
  TBaseVectorWheel::ParentColorChanged();
  if (!(VectorOptionsValue & graphics::vwAutoGearOutColor)) return;
  const uint32_t back = uint32_t(ParentBackColor(this)) & 0xFFFFFF;
  uint32_t pixel;
  if (LookValue.GearStyle != graphics::VWG_None)
    pixel = graphics::DarkenBelow(LookValue.GearColor, back, 100, 60);
  else if (LookValue.RailStyle == graphics::VWR_Gauge || LookValue.RailStyle == graphics::VWR_FlatGauge)
    pixel = graphics::DarkenBelow(LookValue.CapColor, LookValue.RailColor & 0xFFFFFF, 60, 90);
  else
    pixel = graphics::DarkenBelow(LookValue.CapColor, back, 60, 60);
  SetGearOutColor(PixelToColor(pixel));
}

double TVectorWheel::AngleAt(double t) const {
  // The angle falls as the position grows. With the constructor's angles, t = 0.5 gives 1.357 pi -
  // 0.857 pi = 0.5 pi, straight up, and t = 1 gives EndAngle - 2 pi.
  return LookValue.StartAngle - (double(LookValue.StartAngle) + 2 * kPi - LookValue.EndAngle) * t;
}

bool TVectorWheel::HitsPoint(TPoint p) const {
  if (!PreciseHitTest()) return TBaseVectorWheel::HitsPoint(p);
  // Taking the hot sides off the distances stretches the circle into a rounded box: at width and
  // height 41 with a side of 4, a point 24 right of the centre counts as 20 and hits.
  const double a = std::max(0.0, std::fabs(p.X - CenterX()) - HotSideXValue);
  const double b = std::max(0.0, std::fabs(p.Y - CenterY()) - HotSideYValue);
  return std::sqrt(a * a + b * b) <= Radius() + 1;
}

int TVectorWheel::ValueAtPoint(int x, int y, int32_t& value) {
  if (OptionsValue.Has(wwNoRightClick)) return 0;
  // Swapped arguments plus 1.5 pi give the same angles as AngleAt: straight above the centre atan2
  // yields pi, and 2.5 pi wraps to 0.5 pi.
  double g = std::atan2(x - CenterX(), y - CenterY()) + 1.5 * kPi;
  if (g > 2 * kPi) g -= 2 * kPi;
  double d = LookValue.StartAngle - g;
  if (d < 0) d += 2 * kPi;
  const double sweep = double(LookValue.StartAngle) + 2 * kPi - LookValue.EndAngle;
  // A point in the gap below the knob belongs to the nearer end, not always to the maximum.
  double t = sweep > 0 ? d / sweep : 0.0;
  // With a sweep of 1.714 pi, d = 1.9 pi lies 0.186 pi past the maximum but 0.1 pi from the
  // minimum, so t becomes 0.
  if (t > 1) t = d - sweep <= 2 * kPi - d ? 1.0 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  value = RoundToInt(MinValue + (double(MaxValue) - MinValue) * t);
  return kJumpToValue;
}

int32_t TVectorWheel::IncZone(int y) {
  if (!OptionsValue.Has(wwIncMode)) return 0;
  ValueAtPress = kNoValue;
  const int t0 = -HotSideYValue, b0 = std::min(Height(), Width()) + HotSideYValue;
  const int span = b0 - t0;
  // For a 48 pixel knob without hot sides the zones are the top and bottom 16 rows and inner is 6.
  // Row 0 returns 6, row 47 returns -6 and the middle returns 0.
  const int zone = std::max(span / 3, 4), inner = span >= 32 ? span / 8 : 4;
  // Outside a drag, rows 6 to 15 of that example return 0; during one they return at least 1, and
  // the bottom zone mirrors this.
  const int g = DragState != dsIdle ? 1 : 0;
  if (t0 + zone - y > 0) return std::max(t0 + inner - y, g);
  if (b0 - zone - y - 1 < 0) return std::min(b0 - inner - y - 1, -g);
  return 0;
}

void TVectorWheel::BoundsChanged() {
  if (VectorOptionsValue & graphics::vwRaiseCap) {
    const int capW = RoundToInt(Width() * double(LookValue.CapSize));
    // Width 50 and cap size 0.8 give capW 40 and a dent of -10 / 40 = -0.25. This is set before
    // the base call, which measures with it.
    LookValue.DentSize = float(double(capW - Width()) / std::max(capW, 1));
  }
  TBaseVectorWheel::BoundsChanged();
}

void TVectorWheel::ChangeScale(int m, int d) {
  // Read before scaling: if 41 becomes 82, the width is raised to 83.
  const int parity = Width() & 1;
  TBaseVectorWheel::ChangeScale(m, d);
  // An odd knob keeps its centre on a pixel, an even one between two.
  if ((Width() & 1) != parity) SetWidth(Width() + 1);
}

const TDispMetrics& TBaseVectorWheel::PaintMetrics() const {
  const TQuickControlCanvasEx* canvas = QuickCanvas();
  // Measuring can run before there is a canvas, hence the two fallbacks; the last is static
  // because a reference is returned.
  if (canvas && canvas->Metrics) return *canvas->Metrics;
  static const TDispMetrics unscaled;
  return UnscaledMetrics ? *UnscaledMetrics : unscaled;
}

void TVectorWheel::RunPainter(graphics::TDIB* surface, bool measuring, TRect* outside) {
  // A copy, so neither the handler nor the pointer removal for a still image alters the stored
  // look. The handler runs while measuring too and should edit this record: a setter that changes
  // the look would come back here through LayoutChanged.
  graphics::TKnobLook look = LookValue;
  OnAdjustParams(this, look);
  // The context may keep a pointer into this vector, so it has to live until the painter returns.
  const std::vector<float> pauses = PausePositions();
  graphics::TKnobPaintContext ctx;
  FillPaintContext(ctx, surface, pauses);
  double from = 0, to = 0;
  if (OnGhostVectorCircle && OnGhostVectorCircle(this, from, to)) {
    ctx.Ghost = true;
    ctx.GhostF0 = AngleAt(from);
    ctx.GhostF1 = AngleAt(to);
  }
  ctx.BackColor = uint32_t(ParentBackColor(this));
  graphics::TRect box;
  // Comes after FillPaintContext because it overrides the highlight and pauses set there.
  FinishPaintContext(ctx, look.PointerStyle, graphics::VWP_None, measuring, box);
  // A still image for CacheImage is drawn afresh; a repaint at rest copies the last picture.
  if (measuring || CachingImage)
    graphics::PaintKnob(look, ctx);
  else
    graphics::PaintKnobCached(look, ctx, PaintCache);
  if (outside) *outside = {box.Left, box.Top, box.Right, box.Bottom};
}

void TVectorWheel::LayoutChanged() {
  TRect r{0, 0, Width(), Height()};
  RunPainter(nullptr, true, &r);
  if (r.IsEmpty()) r = {0, 0, Width(), Height()};
  // An unchanged extent asks for no repaint, which is why LookChanged calls UpdateView as well.
  if (r == OutsideRect) return;
  // GetRect_Outside still returns the old extent here; the second Invalidate runs with the new
  // one.
  Invalidate();
  OutsideRect = r;
  if (Parent()) InvalidatePaintList(Parent());
  Invalidate();
}

void TVectorWheel::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (!canvas->Surface) return;
  RunPainter(canvas->Surface, false, nullptr);
}

void TVectorWheel::Randomize() {
  using namespace graphics;
  LookValue.PauseStepStyle = TVectorWheelPauseStepStyle(RandomInt(0, 5));
  LookValue.CapStyle = TVectorWheelCapStyle(RandomInt(2, 24));
  int rail = RandomInt(1, 11);
  // This rail is kept just with the bevelled cap of the same kind, so the cap has to be drawn
  // first.
  if (rail == VWR_RulerInDiriz && LookValue.CapStyle != VWC_BevelledDiriz) rail = VWR_Gauge;
  LookValue.RailStyle = TVectorWheelRailStyle(rail);
  LookValue.GearStyle = TVectorWheelGearStyle(RandomInt(0, 3));
  LookValue.GearTexture = TVectorWheelGearTexture(RandomInt(0, 11));
  LookValue.PointerStyle = TVectorWheelPointerStyle(RandomInt(0, 8));
  TVectorWheelOptions o = VectorOptionsValue & ~(vwPointerOnCap | vwFillRuler);
  if (RandomInt(0, 1)) o |= vwPointerOnCap;
  if (RandomInt(0, 1)) o |= vwFillRuler;
  // Both copies are written together; the base class reads one and the painter the other.
  VectorOptionsValue = LookValue.VectorOptions = o;
  LookValue.GearSize = rail == VWR_Line || rail == VWR_LineStartEnd ? 1.0f : RandomFloat(0.7f, 0.9f);
  LookValue.CapSize = RandomFloat(0.8f, 1.0f);
  LookValue.DentSize = RandomFloat(0, 0.3f);
  LookValue.PointerDentSize = RandomFloat(0, 1);
  LookValue.DentGap = RandomFloat(-1, 1);
  SetRulerSteps(RandomInt(0, 8), RandomInt(0, 5), RandomInt(0, 3));
  const TRGBF fill = HSLToRGB(RandomFloat(0, 1), 0.9f, RandomFloat(0.5f, 0.8f));
  auto byte = [](float v) { return uint32_t(std::clamp(RoundToInt(v * 255), 0, 255)); };
  LookValue.FillColor = byte(fill.R) | (byte(fill.G) << 8) | (byte(fill.B) << 16);
  LookValue.FillPressedColor = ShiftColor(LookValue.FillColor, 64);
  // Here the rail and its ring take the cap's colour; SetRailColor may derive a new outer gear
  // colour as well.
  if (rail == VWR_RulerInDiriz) {
    SetRailColor(vcl::TColor(LookValue.CapColor));
    SetRailRingColor(vcl::TColor(LookValue.CapColor));
  }
  LookValue.DentCount = RandomInt(3, 12);
  // The fields above were written directly, past their setters, so the knob is measured and
  // repainted here with the complete style.
  LookChanged();
}

}  // namespace zelko::controls
