// The knob engine: settings, the value and its smoothing, the mouse and the wheel, and the
// highlight on the shared ticker. Its motion (drags in drag units with pauses and fine mode,
// increment mode) is in knob_motion.cpp, its touch pans and gestures in knob_touch.cpp.
#include "controls/knob_engine.h"

#include <algorithm>
#include <cmath>

#include "controls/quick_cursors.h"
#include "controls/relative_drag.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "services/touch_engine.h"
#include "vcl/win_control.h"

namespace zelko::controls {
namespace {

using vcl::TShiftState;

// The ticker takes a plain function and a data pointer. Steps are added and removed by this same
// pair, so the control must be gone from the ticker before it is destroyed.
void ZELKO_STDCALL SmoothTrampoline(void* data) { static_cast<TCustomWheel*>(data)->SmoothStep(); }
void ZELKO_STDCALL HighlightTrampoline(void* data) { static_cast<TCustomWheel*>(data)->HighlightStep(); }

// The button that drags is left out of its own mask: a left drag gets Ctrl and the right button, a
// drag with another button gets Ctrl and the left one.
TShiftState DefaultFineMask(vcl::TMouseButton button) {
  return button == vcl::mbLeft ? TShiftState{vcl::ssCtrl, vcl::ssRight} : TShiftState{vcl::ssCtrl, vcl::ssLeft};
}

}  // namespace

TCustomWheel::TCustomWheel(TComponent* owner) : TCustomSelector(owner) {
  SetQuickFlags(QuickFlags() | qfNoFlicker);
  SetBounds(Left(), Top(), 29, 29);
  SetLimit(1, 65536);
  FineMask = DefaultFineMask(MouseButtonValue);
  SetParentColor(true);
  // Touch comes as pans through DoTouch, not as mouse messages.
  ControlStyle += vcl::csTouch;
  Touch.InteractiveGestures = {vcl::igZoom, vcl::igRotate, vcl::igTwoFingerTap};
  Touch.InteractiveGestureOptions = {vcl::igoParentPassthrough};
  Touch.TabletOptions = {vcl::toPressAndHold};
  Touch.ParentTabletOptions = false;
}

TCustomWheel::~TCustomWheel() {
  // A drag must not outlive its control: the release runs first, then nothing may tick into it.
  if (DragState != dsIdle) EndInteraction(DragState == dsTouchPan, false);
  RemoveAnimStep(&SmoothTrampoline, this);
  RemoveAnimStep(&HighlightTrampoline, this);
  RepeatTimer.reset();
  DelayTimer.reset();
}

// ---- Settings ----------------------------------------------------------------------------------

void TCustomWheel::SetHotSideX(int32_t v) {
  HotSideXValue = v;
  UpdateHotRect();
}

void TCustomWheel::SetHotSideY(int32_t v) {
  HotSideYValue = v;
  UpdateHotRect();
}

void TCustomWheel::SetSlowMotionDiv(int32_t v) { SlowMotionDivValue = std::clamp(v, 1, 256); }

void TCustomWheel::SetMouseButton(vcl::TMouseButton button) {
  MouseButtonValue = button;
  FineMask = DefaultFineMask(button);
}

void TCustomWheel::SetOptions(TWheelOptions options) {
  // Compared before the new options are stored; afterwards the change could not be seen.
  const bool pauseChanged = options.Has(wwPause) != OptionsValue.Has(wwPause);
  OptionsValue = options;
  if (pauseChanged) {
    if (options.Has(wwPause))
      SetDefaultValue(DefaultValueValue);
    else if (HasDefault() && Pauses == std::vector<int32_t>{DefaultValueValue})
      // The pause came from the default: it goes with the option.
      SetPauseSteps({});
  }
  UpdatePosScale();
  UpdateView();
}

void TCustomWheel::UpdatePosScale() {
  // An endless range has one more step, the one from the maximum back to the minimum: 0 to 359
  // gives 1/360 when endless and 1/359 otherwise. The subtraction is done in double, so wide
  // limits do not overflow.
  const double span = double(MaxValue) - MinValue + (OptionsValue.Has(wwEndless) ? 1 : 0);
  PosScale = span > 0 ? 1.0 / span : 0.0;
}

void TCustomWheel::SetLimit(int index, int32_t value) {
  TCustomSelector::SetLimit(index, value);
  UpdatePosScale();
}

void TCustomWheel::SetDefaultValue(int32_t value) {
  TCustomSelector::SetDefaultValue(value);
  // With wwPause the default replaces the whole list: pauses {0, 50, 100} and a default of 64
  // leave {64}.
  if (OptionsValue.Has(wwPause) && HasDefault()) SetPauseSteps({DefaultValueValue});
}

void TCustomWheel::SetPauseSteps(const std::vector<int32_t>& values) {
  Pauses = values;
  // WheelStep takes the first match in this order and JumpToPause searches by bisection, so the
  // list must stay sorted and without duplicates.
  std::sort(Pauses.begin(), Pauses.end());
  Pauses.erase(std::unique(Pauses.begin(), Pauses.end()), Pauses.end());
  UpdateView();
}

void TCustomWheel::UpdateHotRect() {
  TCustomSelector::UpdateHotRect();
  HotRect.Left -= HotSideXValue;
  HotRect.Right += HotSideXValue;
  HotRect.Top -= HotSideYValue;
  HotRect.Bottom += HotSideYValue;
}

void TCustomWheel::ChangeScale(int m, int d) {
  if (m != d && d != 0) {
    // The product is formed in 64 bits so that a large margin does not overflow. The hot rectangle
    // is rebuilt once the base class has scaled the control.
    HotSideXValue = int32_t(int64_t(HotSideXValue) * m / d);
    HotSideYValue = int32_t(int64_t(HotSideYValue) * m / d);
  }
  TCustomSelector::ChangeScale(m, d);
  UpdateHotRect();
}

void TCustomWheel::SetCursor(vcl::TCursor cursor) {
  // Remembers only cursors set from outside. Those that ShowIncCursor sets would otherwise replace
  // the one it has to restore.
  if (!SettingOwnCursor) SavedCursor = cursor;
  TCustomSelector::SetCursor(cursor);
}

void TCustomWheel::Loaded() {
  TCustomSelector::Loaded();
  // Limits of 0 and 33 switch smoothing on, 0 and 32 do not. The display is then put straight on
  // the value, so a loaded control does not start with a glide.
  if (int64_t(MaxValue) - MinValue >= 33) OptionsValue += wwSmoothing;
  StopSmoothing();
  SetDisplayPos(TargetPos());
}

double TCustomWheel::MetricsScale() const {
  const TQuickControlCanvasEx* canvas = QuickCanvas();
  const TDispMetrics* m = canvas && canvas->Metrics ? canvas->Metrics : UnscaledMetrics;
  return m ? m->PPI / 96.0 : 1.0;
}

// ---- Value and display -------------------------------------------------------------------------

void TCustomWheel::ChangeValue(int32_t value, bool notify) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; with reversed limits the result is MinValue.
  value = std::clamp(value, MinValue, std::max(MinValue, MaxValue));
  if (value == ValueValue) {
    // An unchanged value can still have a display that lags behind it, for example when a jump
    // interrupts a glide.
    UpdateDisplay();
  } else {
    ValueValue = value;
    UpdateDisplay();
    if (notify) OnChange(this);
  }
  // Set after OnChange, so the handler still sees the previous LastValue. Reading ValueValue takes
  // in a value that the handler itself has set.
  LastValue = ValueValue;
}

void TCustomWheel::UpdateDisplay() {
  const double target = TargetPos();
  if (DisplayPos == target) return;
  // A glide needs all of this and a ticker that accepts the step; if one is missing the display
  // jumps, so it never waits for a step that will not come.
  if (OptionsValue.Has(wwSmoothing) && SharedSettings.SmoothingFactor > 0 && ControlShowing(this)) {
    if (AddAnimStep(false, &SmoothTrampoline, this)) {
      SmoothingRunning = true;
      return;
    }
  }
  SetDisplayPos(target);
}

void TCustomWheel::SetDisplayPos(double pos) {
  DisplayPos = pos;
  // With wwUpdateOnSmooth this fires for each displayed position, even when ValueValue was set
  // without notification.
  if (OptionsValue.Has(wwUpdateOnSmooth)) OnChange(this);
  UpdateView();
}

void TCustomWheel::SmoothStep() {
  // One pass for each elapsed tick, so a late call catches up and the glide does not depend on how
  // often it runs.
  const int n = std::max(AnimElapsedTicks(), 1);
  const double k = SmoothingCoefficient();
  for (int i = 0; i < n; ++i) {
    double d = TargetPos() - DisplayPos;
    // From 0.9 to 0.1 the difference is -0.8; taking off the nearest whole number, -1, gives 0.2,
    // and the floor below wraps the position past 1.
    if (OptionsValue.Has(wwEndless)) d -= std::nearbyint(d);  // the short way round
    // Each pass covers only a share of the remaining distance and would not arrive exactly, so the
    // last bit is closed by StopSmoothing, which sets the target itself.
    if (std::fabs(d) < 5e-4) {
      StopSmoothing();
      return;
    }
    double p = DisplayPos + d * k;
    if (OptionsValue.Has(wwEndless))
      p -= std::floor(p);
    else
      p = std::clamp(p, 0.0, 1.0);
    SetDisplayPos(p);
  }
}

void TCustomWheel::StopSmoothing() {
  // The removal stands left of the || so that it always runs. SmoothingRunning is cleared before
  // SetDisplayPos, whose OnChange may lead back here.
  const bool was = RemoveAnimStep(&SmoothTrampoline, this) || SmoothingRunning;
  SmoothingRunning = false;
  if (was) SetDisplayPos(TargetPos());
}

void TCustomWheel::SetValueInternal(int32_t value, bool notify, bool smooth) {
  if (OptionsValue.Has(wwEndless)) {
    const int64_t span = int64_t(MaxValue) + 1 - MinValue;
    if (span > 0) {
      // In a range of 0 to 359, 360 becomes 0. The remainder of a negative number is negative in
      // C++, so -1 stays -1 and gets the span added: 359.
      int64_t v = (int64_t(value) - MinValue) % span;
      if (v < 0) v += span;
      value = int32_t(MinValue + v);
    }
  }
  if (smooth || !OptionsValue.Has(wwSmoothing)) {
    ChangeValue(value, notify);
    return;
  }
  // The display jumps: a glide still running is ended at the new value.
  OptionsValue -= wwSmoothing;
  // OnChange may throw; the option has to come back on that path too, or smoothing would stay off.
  try {
    ChangeValue(value, notify);
  } catch (...) {
    OptionsValue += wwSmoothing;
    throw;
  }
  OptionsValue += wwSmoothing;
  if (SmoothingRunning) StopSmoothing();
}

// ---- Mouse -------------------------------------------------------------------------------------

bool TCustomWheel::TouchMadeMouse(TShiftState shift) const {
  // Without csTouch in ControlStyle, mouse messages made from touch are handled like any others.
  return shift.Has(vcl::ssTouch) && ControlStyle.Has(vcl::csTouch);
}

void TCustomWheel::MouseDown(vcl::TMouseButton button, TShiftState shift, int x, int y) {
  // The touch path handles what the system made of a touch.
  if (TouchMadeMouse(shift)) return;
  shift = WithKeyboardAlt(shift);
  TCustomSelector::MouseDown(button, shift, x, y);
  if (DragState != dsIdle) return;
  if (button == vcl::mbRight && PopupMenu()) return;
  // The reset is complete with the press: no drag starts, so the base class gets its MouseUp at
  // once and both kinds of capture are given up.
  if (button == vcl::mbMiddle || (HasDefault() && shift.Has(vcl::ssAlt))) {
    ResetToDefault();
    TCustomSelector::MouseUp(button, shift, x, y);
    if (vcl::CaptureControl() == this) vcl::SetCaptureControl(nullptr);
    EndCapture(this);
    return;
  }
  if (button == vcl::mbExtra1 || button == vcl::mbExtra2) {
    ExtraButtonDown(button == vcl::mbExtra1 ? 1 : 2, shift, x, y);
    return;
  }
  IgnorePauses = shift.Has(vcl::ssShift) || shift.Has(vcl::ssCtrl);
  // Ctrl alone is not enough for a jump with the left button: the pointer must also be in an
  // increment zone, or it must be the right Ctrl key.
  const bool jump =
      button == vcl::mbRight || (shift.Has(vcl::ssCtrl) && (IncDir != 0 || KeyDown(platform::VK_RCONTROL)));
  if (jump) {
    int32_t v = ValueValue;
    const int flags = ValueAtPoint(x, y, v);
    if (flags & kJumpToValue) {
      SetValueInternal(v, true, false);
      MouseMove({}, x, y);
      IgnorePauses = false;
      // A jump without a drag never reaches EndInteraction, so the release is reported here.
      OnRelease(this);
      if (!(flags & kKeepDragging)) return;
      // The key or button that caused the jump is still down and must not act as the fine modifier
      // in the drag that follows. EndInteraction restores the mask.
      FineMask = {};
      IncDir = 0;
    }
  }
  if (button != vcl::mbLeft) BeginCapture(this);
  if (IgnorePauses && PauseMarkState() > 0) UpdateView();
  SetPressed(true);
  TouchSide = 0;
  // Shift turns a press in an increment zone into an ordinary drag.
  if (shift.Has(vcl::ssShift) || (shift.Has(vcl::ssTouch) && Touch.TabletOptions.Has(vcl::toPressAndHold))) IncDir = 0;
  if (IncDir != 0) {
    BeginIncrementMode(false, shift, x, y);
    return;
  }
  if (!BeginRelativeDrag(this, ClientToScreen({x, y}), shift)) {
    SetPressed(false);
    return;
  }
  if (OptionsValue.Has(wwFixedMoveSpeed)) SetRelativeDragFactor(1);
  DragState = dsDrag;
  ControlStyle += vcl::csDoubleClicks;
  BeginDrag();
  if (LinkedWheel) LinkedWheel->BeginDrag();
  if (FXWhen == FX_OnOver) Highlight(true);
}

void TCustomWheel::ExtraButtonDown(int which, TShiftState shift, int x, int y) {
  if (DragState != dsIdle) return;
  IgnorePauses = shift.Has(vcl::ssShift) || shift.Has(vcl::ssCtrl);
  BeginCapture(this);
  SetPressed(true);
  // Shift makes the step larger in the same direction: at 96 PPI the buttons give -33 and 33
  // instead of -1 and 1.
  IncDir = which == 1 ? -1 : 1;
  if (shift.Has(vcl::ssShift)) IncDir += RoundToInt((which == 1 ? -32.0 : 32.0) * MetricsScale());
  DragState = dsDrag;
  BeginIncrementMode(true, shift, x, y);
}

void TCustomWheel::BeginIncrementMode(bool extra, TShiftState shift, int x, int y) {
  IgnorePauses = true;
  // Added, not assigned: an extra button arrives with dsDrag already set and keeps both. MouseMove
  // therefore matches neither of its branches, and the direction stays as pressed wherever the
  // pointer goes.
  DragState += dsIncButton;
  ControlStyle -= vcl::csDoubleClicks;
  IncModeRan = true;
  if (extra)
    BeginRelativeDrag(this, ClientToScreen({x, y}), shift);
  else
    ShowIncCursor();
  int32_t interval = RepeatInterval(1);
  // The first step runs with the press itself; the timer only repeats it.
  IncStep(interval);
  if (!RepeatTimer) {
    RepeatTimer = std::make_unique<TQuickTimer>();
    RepeatTimer->OnTimer = [this](vcl::TComponent*) { RepeatTick(); };
  }
  RepeatTimer->SetInterval(std::max(interval, 1));
  RepeatTimer->SetEnabled(true);
}

void TCustomWheel::RepeatTick() {
  // A tick that arrives after the interaction has ended switches the timer off instead of changing
  // the value.
  if (DragState < dsIncButton) {
    if (RepeatTimer) RepeatTimer->SetEnabled(false);
    return;
  }
  int32_t interval = RepeatInterval(0);
  IncStep(interval);
  if (RepeatTimer && RepeatTimer->Interval() != std::max(interval, 1)) RepeatTimer->SetInterval(std::max(interval, 1));
}

void TCustomWheel::MouseMove(TShiftState shift, int x, int y) {
  if (TouchMadeMouse(shift)) return;
  if (DragState == dsDrag) {
    const vcl::TPoint d = ReadRelativeDelta();
    const double s = MetricsScale();
    // Pixels are divided by the scale, so the same movement in logical units counts alike on each
    // display: 30 pixels at 144 PPI are 20 units. A horizontal control swaps the two axes.
    double across = -d.X / s, along = d.Y / s;
    if (PrimaryHorizontal()) std::swap(across, along);
    const bool touchOrPen = shift.Has(vcl::ssTouch) || shift.Has(vcl::ssPen);
    if (touchOrPen && !LinkedWheel) {
      // Moving the finger sideways makes the control finer.
      TouchSide += across;
      // Up to 36 units sideways nothing changes. At 336 units, side is 112 and the exponent -1, so
      // the movement counts half. With a linked wheel this is left out, since there the sideways
      // movement drives the other control.
      const double side = std::fabs(TouchSide / 3);
      if (side > 12) along *= std::exp2(-(side - 12) / 100);
    }
    MoveBy(shift, along);
    if (LinkedWheel) LinkedWheel->MoveBy(shift, OptionsValue.Has(wwReversedLink) ? along : across);
  } else if (DragState == dsIdle || DragState == dsIncButton) {
    IncDir = IncZone(PrimaryHorizontal() ? x : y);
    ShowIncCursor();
  }
  TCustomSelector::MouseMove(shift, x, y);
}

void TCustomWheel::ShowIncCursor() {
  vcl::TCursor c = SavedCursor;
  if (IncDir != 0) {
    if (PrimaryHorizontal())
      c = IncDir > 0 ? crIncHorzIncrease : crIncHorzDecrease;
    else
      c = IncDir > 0 ? crIncVertIncrease : crIncVertDecrease;
  }
  if (c == Cursor()) return;
  SettingOwnCursor = true;
  SetQuickCursor(this, c);
  SettingOwnCursor = false;
}

void TCustomWheel::EndInteraction(bool fromTouch, bool mouseOver) {
  if (DragState == dsIdle) return;
  // The mode and, below, the change of value are read before DragState is reset and OnRelease
  // runs. By then DragState is idle, so a handler that leads back here returns at once.
  const bool incMode = DragState >= dsIncButton;
  if (DragState > dsIdle) EndRelativeDrag();
  if (incMode) {
    if (RepeatTimer) RepeatTimer->SetEnabled(false);
    // With no direction left, ShowIncCursor restores the saved cursor.
    IncDir = 0;
    ShowIncCursor();
  }
  if (DelayTimer) DelayTimer->SetEnabled(false);
  const bool changed = ValueValue != ValueAtPress;
  DragState = dsIdle;
  if (incMode || OptionsValue.Has(wwNeedRelease) || changed) OnRelease(this);
  SetPressed(false);
  if (IgnorePauses && PauseMarkState() > 0) UpdateView();
  IgnorePauses = false;
  IncModeRan = false;
  FineMask = DefaultFineMask(MouseButtonValue);
  if (FXWhen == FX_OnOver && (fromTouch || !mouseOver)) Highlight(false);
  EndCapture(this);
}

void TCustomWheel::MouseUp(vcl::TMouseButton button, TShiftState shift, int x, int y) {
  // The system has one set of buttons: a release it made from a touch also ends a press of the
  // mouse (and takes the capture with it), so only a touch's own press is left to the touch path.
  if (TouchMadeMouse(shift) && DragState <= dsIdle) return;
  if (DragState > dsIdle) EndInteraction(shift.Has(vcl::ssTouch), HotRect.Contains({x, y}));
  TCustomSelector::MouseUp(button, shift, x, y);
}

bool TCustomWheel::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  // During a drag, or while a window holds the mouse capture, the wheel is swallowed: it is
  // reported as handled and changes nothing.
  if (DragState != dsIdle || platform::MouseCapture()) return true;
  int dir = wheelDelta >= 0 ? 1 : -1;
  if (Orientation == 0) dir = -dir;
  if (TCustomSelector::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  shift = WithKeyboardAlt(shift);
  if (shift.Has(vcl::ssAlt)) {
    JumpToPause(dir);
  } else {
    // The base is 8 steps a notch, 4 with Ctrl, and WheelShiftFactor times as many with Shift.
    // Each notch is a finished change, so OnRelease follows it directly.
    int32_t steps = 8 * dir;
    if (shift.Has(vcl::ssCtrl))
      steps /= 2;
    else if (shift.Has(vcl::ssShift))
      steps *= WheelShiftFactor;
    WheelStep(steps);
  }
  OnRelease(this);
  return true;
}

void TCustomWheel::WheelStep(int32_t steps) {
  if (steps == 0) return;
  const int sign = Sign(steps);
  // With MoveSpeed 100, 8 steps move by 50. With MoveSpeed 1 the division gives 0, and the lower
  // bound of 1 keeps the wheel from having no effect.
  const int64_t amount = std::max<int64_t>(1, int64_t(std::abs(steps)) * MoveSpeed / 16);
  int64_t d = int64_t(ValueValue) + sign * amount;
  // The nearest pause on the way stops the step.
  if (sign > 0) {
    // From 40 with an amount of 50 and pauses at 64 and 80, the step ends at 64. The comparison
    // with the current value is strict, so the next notch leaves 64 and stops at 80.
    for (int32_t p : Pauses)
      if (p > ValueValue && p <= d) {
        d = p;
        break;
      }
  } else {
    for (auto it = Pauses.rbegin(); it != Pauses.rend(); ++it)
      if (*it < ValueValue && *it >= d) {
        d = *it;
        break;
      }
  }
  // Cut to the 32-bit range before the cast; SetValueInternal then applies the limits or wraps.
  SetValueInternal(int32_t(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX)), true, true);
}

// The searches skip a pause equal to the current value, so repeated jumps move on: with {0, 64,
// 100} and a value of 64, up gives 100 and down gives 0. Past the last pause an endless control
// wraps to the other end of the list, while another goes to its limit.
void TCustomWheel::JumpToPause(int dir) {
  int32_t target;
  if (OptionsValue.Has(wwEndless)) {
    // No pause to wrap to: nothing to jump to.
    if (Pauses.empty()) return;
    if (dir > 0) {
      auto it = std::upper_bound(Pauses.begin(), Pauses.end(), ValueValue);
      target = it != Pauses.end() ? *it : Pauses.front();
    } else {
      auto it = std::lower_bound(Pauses.begin(), Pauses.end(), ValueValue);
      target = it != Pauses.begin() ? *(it - 1) : Pauses.back();
    }
  } else if (dir > 0) {
    auto it = std::upper_bound(Pauses.begin(), Pauses.end(), ValueValue);
    target = it != Pauses.end() ? *it : MaxValue;
  } else {
    auto it = std::lower_bound(Pauses.begin(), Pauses.end(), ValueValue);
    target = it != Pauses.begin() ? *(it - 1) : MinValue;
  }
  SetValueInternal(target, true, true);
}

// ---- Pressed and highlight ---------------------------------------------------------------------

void TCustomWheel::SetPressed(bool pressed) {
  if (pressed == Pressed) return;
  Pressed = pressed;
  if (FXWhen != FX_OnDemand && (FXWhen == FX_OnPress || FXBlink != FX_NoBlink)) Highlight(pressed);
  OnPressedChange(this);
}

void TCustomWheel::MouseEnter() {
  Hovered = Enabled();
  // While another control holds the capture, passing over this one does not light it.
  if (FXWhen == FX_OnOver && (!CapturedControl() || CapturedControl() == this)) Highlight(Hovered);
  TCustomSelector::MouseEnter();
}

void TCustomWheel::MouseLeave() {
  Hovered = false;
  if (FXWhen == FX_OnOver) {
    UpdateView();
    // A drag that leaves the control keeps its highlight; EndInteraction takes it away on release
    // if the pointer is elsewhere.
    Highlight(Pressed);
  }
  IncDir = 0;
  TCustomSelector::MouseLeave();
}

void TCustomWheel::Highlight(bool on) {
  // wwShowDisabled blocks only switching on, so a highlight that is already lit can still go out.
  if ((on && OptionsValue.Has(wwShowDisabled)) || on == HighlightOn) return;
  HighlightOn = on;
  if (SharedSettings.FancyAnimations <= 0) {
    RemoveAnimStep(&HighlightTrampoline, this);
    HighlightLevel = on ? 1.0f : 0.0f;
    UpdateView();
    return;
  }
  AddAnimStep(true, &HighlightTrampoline, this);
}

void TCustomWheel::HighlightStep() {
  bool done = false;
  if (HighlightOn) {
    // The distance to 1 shrinks by the decay factor at each call: with a factor of 0.9 the level
    // runs 0, 0.1, 0.19.
    HighlightLevel = float((HighlightLevel - 1) * DecayFactor(300) + 1);
    if (HighlightLevel >= 63.0f / 64) {
      // A blink turns round at 63/64 without waiting for the full level. BlinkRequest is used up
      // by one turn, whereas the FXBlink conditions can keep the cycle going. Otherwise the level
      // climbs on to 2047/2048 and is set to exactly 1.
      const bool blink = (FXBlink != FX_NoBlink && (!Pressed || FXWhen == FX_OnDemand)) || BlinkRequest;
      if (blink) {
        BlinkRequest = false;
        HighlightOn = false;
      } else if (HighlightLevel >= 0.99951171875f) {
        HighlightLevel = 1;
        done = true;
      }
    }
  } else {
    HighlightLevel = float(HighlightLevel * DecayFactor(900));
    if (HighlightLevel <= 1.0f / 64) {
      const bool again = !OptionsValue.Has(wwShowDisabled) &&
                         ((FXBlink == FX_BlinkOnOver && Hovered) || (Pressed && FXWhen != FX_OnDemand));
      if (again) {
        HighlightOn = true;
      } else if (HighlightLevel <= 1.0f / 2048) {
        HighlightLevel = 0;
        done = true;
      }
    }
  }
  // A turn only flips HighlightOn and leaves the step on the ticker; it is removed once the level
  // rests at 0 or 1.
  if (done) RemoveAnimStep(&HighlightTrampoline, this);
  UpdateView();
}

}  // namespace zelko::controls
