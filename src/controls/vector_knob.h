#pragma once
// TBaseVectorWheel adds a ruler and rail colours to the knob engine; TVectorWheel is the
// rotary knob drawn by the knob painter from the look record it keeps. This side holds every
// behaviour that is not drawing: ruler and pauses, the interaction geometry, hit test,
// click-to-position, increment zones, the outside rectangle and random styles.
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/knob_engine.h"
#include "graphics/dib.h"
#include "graphics/knob_look.h"
#include "graphics/paint_cache.h"

namespace zelko::controls {

using graphics::TVectorWheelOptions;

struct TRulerStep {
  float Pos = 0;   // 0..1
  float Size = 1;  // negative: a big step
};

// Scales ruler sizes: bit 0 by the position, bit 1 by the distance from the middle.
inline constexpr int rsGrowWithPos = 1, rsGrowFromMiddle = 2;

class TBaseVectorWheel : public TCustomWheel {
 public:
  explicit TBaseVectorWheel(TComponent* owner);

  TVectorWheelOptions VectorOptions() const { return VectorOptionsValue; }
  virtual void SetVectorOptions(TVectorWheelOptions options);
  int RulerBigSteps() const { return RulerBig; }
  int RulerSmallSteps() const { return RulerSmall; }
  void SetRulerBigSteps(int n) { SetRulerSteps(n, RulerSmall, 0); }
  void SetRulerSmallSteps(int n) { SetRulerSteps(RulerBig, n, 0); }
  void SetRulerSteps(int big, int small, int flags);
  std::vector<TRulerStep> RulerSteps;
  vcl::TColor RailColor() const { return RailColorValue; }
  vcl::TColor RailRingColor() const { return RailRingColorValue; }
  // Not stored in forms while the rail colour follows the parent's.
  bool RailColorStored() const { return !(VectorOptionsValue & graphics::vwAutoRailColor); }

  virtual void SetRailColor(vcl::TColor color);
  virtual void SetRailRingColor(vcl::TColor color);
  virtual void RulerChanged();
  virtual void Randomize() = 0;
  virtual void LayoutChanged() {}
  void SetPauseSteps(const std::vector<int32_t>& values) override;
  void SetPressed(bool pressed) override;
  void UpdateView() override;

  // Pause positions 0..1, for the painters.
  std::vector<float> PausePositions() const;
  // The value rests on one of the pauses.
  bool ValueOnPause() const;
  // An image of the control at rest into a fresh 32-bit bitmap of its outside size: pause
  // marks, highlight (full for the pressed variant) and pointer off. Kept until destruction.
  graphics::TDIBmp* CacheImage(bool pressed);
  void ReleaseImageCache();
  // The last picture Paint drew, copied back when nothing it depends on changed.
  const graphics::TPaintImageCache& PaintImageCache() const { return PaintCache; }
  // While the cache image is made.
  bool Caching() const { return CachingImage; }

 protected:
  // The metrics of the window the control paints in, the fixed 96 ones before it has any.
  const TDispMetrics& PaintMetrics() const;
  // What the knob and the slider painters both take from the control.
  template <class Context>
  void FillPaintContext(Context& ctx, graphics::TDIB* surface, const std::vector<float>& pauses) const {
    ctx.Surface = surface;
    ctx.Width = Width();
    ctx.Height = Height();
    const TDispMetrics& m = PaintMetrics();
    ctx.PixelScale = m.PixelScaleF;
    ctx.OutlineWidth = m.OutlineWidthF;
    ctx.Position = float(DisplayPos);
    ctx.FXLevel = HighlightLevel;
    ctx.Flags = {OptionsValue.Has(wwEndless), OptionsValue.Has(wwCentered), OptionsValue.Has(wwRight),
                 OptionsValue.Has(wwShowDisabled)};
    ctx.OnPause = ValueOnPause();
    if (PauseMarkState() > 0) {
      ctx.Pauses = pauses.data();
      ctx.PauseCount = int(pauses.size());
    }
  }
  // The rest of the context, after the control's own additions: a still image for CacheImage
  // has no pointer and no pause marks and the highlight of its variant; box is the outside
  // rectangle the painter grows while measuring.
  template <class Context, class PointerStyle>
  void FinishPaintContext(Context& ctx, PointerStyle& pointer, PointerStyle none, bool measuring,
                          graphics::TRect& box) const {
    if (CachingImage) {
      pointer = none;
      ctx.FXLevel = ImageCachePressed ? 1.0f : 0.0f;
      ctx.Pauses = nullptr;
      ctx.PauseCount = 0;
    }
    ctx.Measuring = measuring;
    box = {0, 0, Width(), Height()};
    ctx.OutsideRect = &box;
  }

  void BoundsChanged() override;
  void ParentChanged(uint32_t notification) override;
  // Bit 0 of the style: pause marks are drawn for it.
  virtual bool DrawsPauseMarks() const = 0;
  int PauseMarkState() const override;
  // The parent's colour changed.
  virtual void ParentColorChanged();

  TVectorWheelOptions VectorOptionsValue = 0;
  int RulerBig = 8, RulerSmall = 4;
  vcl::TColor RailColorValue = 0;
  vcl::TColor RailRingColorValue = 0;
  bool CachingImage = false;
  std::unique_ptr<graphics::TDIBmp> ImageCache;
  bool ImageCachePressed = false;
  graphics::TPaintImageCache PaintCache;
};

class TVectorWheel : public TBaseVectorWheel {
 public:
  explicit TVectorWheel(TComponent* owner);
  ~TVectorWheel() override;

  // Hands the look to a handler before every paint (it may change what is drawn).
  vcl::TEvent<void(TVectorWheel* Sender, graphics::TKnobLook& Look)> OnAdjustParams;
  // Asks for a second, faint range; true with its two positions.
  vcl::TEvent<bool(TVectorWheel* Sender, double& From, double& To)> OnGhostVectorCircle;

  // What the painter reads; change it through the setters so the knob repaints.
  const graphics::TKnobLook& Look() const { return LookValue; }
  graphics::TKnobLook& EditLook() { return LookValue; }
  // Everything the knob draws, in its coordinates.
  TRect OutsideRect;
  TRect GetRect_Outside() const override { return OutsideRect; }

#define ZELKO_KNOB_PROPERTY(Type, Name)        \
  Type Name() const { return LookValue.Name; } \
  void Set##Name(Type v) {                     \
    if (LookValue.Name == v) return;           \
    LookValue.Name = v;                        \
    LookChanged();                             \
  }
  ZELKO_KNOB_PROPERTY(graphics::TVectorWheelPauseStepStyle, PauseStepStyle)
  ZELKO_KNOB_PROPERTY(graphics::TVectorWheelRailStyle, RailStyle)
  ZELKO_KNOB_PROPERTY(graphics::TVectorWheelGearStyle, GearStyle)
  ZELKO_KNOB_PROPERTY(graphics::TVectorWheelGearTexture, GearTexture)
  ZELKO_KNOB_PROPERTY(graphics::TVectorWheelCapStyle, CapStyle)
  ZELKO_KNOB_PROPERTY(graphics::TVectorWheelPointerStyle, PointerStyle)
  ZELKO_KNOB_PROPERTY(uint32_t, FillColor)
  ZELKO_KNOB_PROPERTY(uint32_t, FillPressedColor)
  ZELKO_KNOB_PROPERTY(uint32_t, CapColor)
  ZELKO_KNOB_PROPERTY(uint32_t, CapPressedColor)
  ZELKO_KNOB_PROPERTY(float, GearSize)
  ZELKO_KNOB_PROPERTY(float, CapSize)
  ZELKO_KNOB_PROPERTY(float, GearShadowSize)
  ZELKO_KNOB_PROPERTY(float, CapShadowSize)
  ZELKO_KNOB_PROPERTY(float, DentSize)
  ZELKO_KNOB_PROPERTY(float, PointerDentSize)
  ZELKO_KNOB_PROPERTY(float, DentGap)
  ZELKO_KNOB_PROPERTY(float, StartAngle)
  ZELKO_KNOB_PROPERTY(float, EndAngle)
#undef ZELKO_KNOB_PROPERTY
  int DentCount() const { return LookValue.DentCount; }
  void SetDentCount(int n);
  // Stored opaque; the glow colour follows.
  uint32_t GearColor() const { return LookValue.GearColor; }
  void SetGearColor(uint32_t color);
  uint32_t GearOutColor() const { return LookValue.GearOutColor; }
  void SetGearOutColor(uint32_t color);
  uint32_t GearGlowColor() const { return GearGlow; }
  // Reads the cap colour; writing sets the rail, gear and cap colours.
  vcl::TColor KnobColor() const { return vcl::TColor(LookValue.CapColor); }
  void SetKnobColor(vcl::TColor color);
  bool PreciseHitTest() const { return (QuickFlags() & qfPreciseHitTest) != 0; }
  void SetPreciseHitTest(bool on);

  void SetRailColor(vcl::TColor color) override;
  void SetRailRingColor(vcl::TColor color) override;
  void SetVectorOptions(TVectorWheelOptions options) override;

  // The interaction geometry (not the drawing's).
  double CenterX() const { return (Width() - 1) / 2.0; }
  double CenterY() const { return CenterX(); }
  double Radius() const { return std::min((Width() - 1) / 2.0, (Height() - 1) / 2.0); }
  // A(T) for a position 0..1.
  double AngleAt(double t) const;
  bool HitsPoint(TPoint p) const override;

  int ValueAtPoint(int x, int y, int32_t& value) override;
  int32_t IncZone(int coordinate) override;
  void LayoutChanged() override;
  void Randomize() override;
  void Paint() override;
  void ChangeScale(int m, int d) override;

 protected:
  void BoundsChanged() override;
  bool DrawsPauseMarks() const override { return LookValue.PauseStepStyle > graphics::VWPS_None; }
  void ParentColorChanged() override;
  void LookChanged();
  void UpdateGlow();
  // Runs the painter; measuring records the extent only.
  void RunPainter(graphics::TDIB* surface, bool measuring, TRect* outside);

  graphics::TKnobLook LookValue;
  uint32_t GearGlow = 0;
};

}  // namespace zelko::controls
