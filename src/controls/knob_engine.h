#pragma once
// TCustomWheel: the interaction engine of every knob and slider. Relative mouse movement, the
// wheel, touch pans and gestures become value changes in drag units (one value step is
// 16 x SlowMotionDiv units), with a fine mode, pause values a drag holds at, an endless mode,
// an auto-repeating increment mode, a display position that glides towards the value on the
// shared ticker, and a highlight that fades and blinks.
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/quick_cursors.h"
#include "controls/value_model.h"
#include "services/timing/timers.h"
#include "services/touch_gestures.h"

namespace zelko::controls {

// -1, 0 or 1: the direction of a step count.
inline int Sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

enum TWheelOption : uint8_t {
  wwAutoSize,
  wwCentered,
  wwRight,
  wwEndless,
  wwPause,
  wwRulerPauses,
  wwRulerPauses_Small,
  wwShowDisabled,
  wwNoMouseRelocation,
  wwSmoothing,
  wwTweakSmoothing,
  wwBorder,
  wwNoPress,
  wwIncMode,
  wwSliderIncMode,
  wwNeedRelease,
  wwDelayedChange,
  wwNoVisSmoothing,
  wwInvalidateHandle,
  wwKnobBeforeMask,
  wwFixedMoveSpeed,
  wwFlipOrientation,
  wwNoRightClick,
  wwBigLine,
  wwShadow,
  wwUpdateOnSmooth,
  wwReversedLink
};
using TWheelOptions = vcl::TSet<TWheelOption>;

enum TFXWhen : uint8_t { FX_OnPress, FX_OnOver, FX_OnDemand };
enum TFXBlink : uint8_t { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };

// DragState values.
enum : int32_t { dsTouchPan = -1, dsIdle = 0, dsDrag = 1, dsIncButton = 2, dsIncExtra = 3 };

// Flags answered by ValueAtPoint.
inline constexpr int kJumpToValue = 1;
inline constexpr int kKeepDragging = 2;

// Platform gesture identifiers (WM_GESTURE).
enum : int32_t { GID_BEGIN = 1, GID_END = 2, GID_ZOOM = 3, GID_PAN = 4, GID_ROTATE = 5, GID_TWOFINGERTAP = 6 };

// One touch contact as the touch engine hands it to a control, in the control's client
// coordinates (logical units).
struct TTouchPoint {
  float X = 0, Y = 0;
  float StartX = 0, StartY = 0;  // at touch-down
  bool Down = false, Up = false;
};

class TCustomWheel : public TCustomSelector {
 public:
  explicit TCustomWheel(TComponent* owner);
  ~TCustomWheel() override;

  TCustomWheel* LinkedWheel = nullptr;  // not owned
  int32_t HotSideX() const { return HotSideXValue; }
  int32_t HotSideY() const { return HotSideYValue; }
  void SetHotSideX(int32_t v);
  void SetHotSideY(int32_t v);
  vcl::TNotifyEvent OnPressedChange;
  const std::vector<int32_t>& PauseSteps() const { return Pauses; }
  double DisplayPos = 0;
  int32_t DragState = dsIdle;
  int32_t IncDir = 0;
  int32_t ValueAtPress = 0;
  float HighlightLevel = 0;
  vcl::TCursor SavedCursor = vcl::crDefault;
  double PosScale = 0;
  double DragPos = 0;
  int32_t MoveSpeed = 32;
  int32_t WheelShiftFactor = 2;
  uint8_t Orientation = 1;  // 0 horizontal, 1 vertical
  int32_t SlowMotionDiv() const { return SlowMotionDivValue; }
  void SetSlowMotionDiv(int32_t v);
  TWheelOptions Options() const { return OptionsValue; }
  virtual void SetOptions(TWheelOptions options);
  bool OnPause = false;
  bool Pressed = false;
  bool IgnorePauses = false;
  bool Hovered = false;
  bool HighlightOn = false;
  bool BlinkRequest = false;
  TFXWhen FXWhen = FX_OnPress;
  TFXBlink FXBlink = FX_NoBlink;
  vcl::TShiftState FineMask;
  vcl::TMouseButton MouseButton() const { return MouseButtonValue; }
  void SetMouseButton(vcl::TMouseButton button);
  int32_t LastValue = 0;

  // Drag units.
  int32_t StepUnits() const { return 16 * SlowMotionDivValue; }
  int32_t PauseWidth() const { return MoveSpeed * 20 * SlowMotionDivValue; }
  double Position(int32_t v) const { return (double(v) - MinValue) * StepUnits(); }
  double TargetPos() const { return (double(ValueValue) - MinValue) * PosScale; }

  virtual void BeginDrag();
  virtual void MoveBy(vcl::TShiftState shift, double delta);
  virtual void SetDisplayPos(double pos);
  // 0 here; knobs and sliders: whether pause marks are drawn (1 while pauses are ignored).
  virtual int PauseMarkState() const { return 0; }
  virtual void UpdateView() { Invalidate(); }
  virtual void SetPressed(bool pressed);
  virtual int32_t RepeatInterval(int index) const;
  virtual void IncStep(int32_t& interval);
  virtual int32_t IncZone(int coordinate);
  virtual void WheelStep(int32_t steps);
  // Bit 0: jump to value; bit 1: then keep dragging.
  virtual int ValueAtPoint(int x, int y, int32_t& value) { return 0; }
  virtual void StepBy(int32_t delta);
  virtual void SetPauseSteps(const std::vector<int32_t>& values);

  void ChangeValue(int32_t value, bool notify) override;
  void SetLimit(int index, int32_t value) override;
  void SetDefaultValue(int32_t value) override;
  void UpdateHotRect() override;
  void ChangeScale(int m, int d) override;
  bool DoMouseWheel(vcl::TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void SetCursor(vcl::TCursor cursor) override;
  void Loaded() override;

  void SetValueInternal(int32_t value, bool notify, bool smooth);
  void StopSmoothing();
  bool Smoothing() const { return SmoothingRunning; }
  void JumpToPause(int dir);
  // Turns the highlight towards on or off.
  void Highlight(bool on);

  // Touch: a pan of one finger, in the control's client coordinates (logical units).
  void TouchPanBegin(vcl::TShiftState shift);
  void TouchPanMove(float x, float y, float previousX, float previousY, float sideDistance);
  void TouchPanEnd();
  // The contacts of this control (the engine's DoTouch passes them on): the first one pans,
  // from its touch-down to its lift.
  void TouchContacts(const TTouchPoint* contacts, int count, vcl::TShiftState shift);
  // The touch engine's contacts of this control: one finger pans, a double tap resets, two
  // fingers zoom, rotate or tap (the gestures made from them, as a window registered for raw
  // touch gets none from the platform).
  void DoTouch() override;
  // A gesture step (the platform's or one made from raw contacts); true when handled. Zoom
  // and rotate turn the knob, a two-finger tap resets it; others go to OnGesture.
  bool DoGesture(const vcl::TGestureEventInfo& info) override;

  // Ticker and timer steps.
  void SmoothStep();
  void HighlightStep();
  void RepeatTick();
  void DelayedChangeTick();

 protected:
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseMove(vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  // A mouse message the system made from a touch, on a control that takes touch itself.
  bool TouchMadeMouse(vcl::TShiftState shift) const;
  void UpdateDisplay();
  void UpdatePosScale();
  // Unrounded scale of the control's display metrics.
  double MetricsScale() const;
  // A press of the first or second extra button (1 or 2).
  void ExtraButtonDown(int which, vcl::TShiftState shift, int x, int y);
  // Ends any interaction: the release path without the inherited event.
  void EndInteraction(bool fromTouch, bool mouseOver);
  // Whether the primary axis is horizontal (orientation and its flip).
  bool PrimaryHorizontal() const { return (Orientation == 0) != OptionsValue.Has(wwFlipOrientation); }
  void ShowIncCursor();
  void BeginIncrementMode(bool extra, vcl::TShiftState shift, int x, int y);

  std::vector<int32_t> Pauses;
  TWheelOptions OptionsValue{wwAutoSize};
  int32_t SlowMotionDivValue = 4;
  vcl::TMouseButton MouseButtonValue = vcl::mbLeft;
  int32_t HotSideXValue = 0, HotSideYValue = 0;
  double TouchSide = 0;  // the touch drag's summed cross movement
  float TouchLastX = 0, TouchLastY = 0;
  bool SmoothingRunning = false;
  bool SettingOwnCursor = false;
  bool IncModeRan = false;
  std::unique_ptr<TQuickTimer> RepeatTimer;
  std::unique_ptr<TQuickTimer> DelayTimer;
  // Gesture state.
  TTouchGestures TouchGestures;
  int32_t GestureDistance = 0;
  double GestureAngle = 0;
  bool GestureRunning = false;
};

}  // namespace zelko::controls
