// The knob engine's motion: a drag in drag units with pauses and fine mode, and increment mode
// (the zones beside the knob that step the value while the button is held).
#include <algorithm>
#include <cmath>

#include "controls/knob_engine.h"
#include "controls/quick_cursors.h"
#include "controls/relative_drag.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/shared_settings.h"
#include "vcl/win_control.h"

namespace zelko::controls {
namespace {

using vcl::TShiftState;

}  // namespace

// ---- Drag --------------------------------------------------------------------------------------

void TCustomWheel::BeginDrag() {
  // TouchPanEnd and DoGesture compare against this start value to decide whether OnRelease is due.
  ValueAtPress = ValueValue;
  DragPos = Position(ValueValue);
  OnPause = false;
  if (IgnorePauses) return;
  for (int32_t p : Pauses)
    if (Position(p) <= Position(ValueValue)) {
      // Each pause at or below the value widens the drag track by one PauseWidth, so a value
      // sitting on a pause starts at the far end of its hold.
      DragPos += PauseWidth();
      if (p == ValueValue) OnPause = true;
    }
}

void TCustomWheel::MoveBy(TShiftState shift, double delta) {
  if (delta == 0) return;
  double step = MoveSpeed * delta;
  // Without a fine modifier, one unit of delta at the default speed 32 and divisor 4 is 128 drag
  // units, or two values; with one it is 32, half a value.
  if ((shift * FineMask).Empty()) step *= SlowMotionDivValue;
  DragPos += step;
  if (OptionsValue.Has(wwEndless)) {
    double period = (double(MaxValue) - MinValue + 1) * StepUnits();
    if (!IgnorePauses) period += double(Pauses.size()) * PauseWidth();
    // floor also wraps negative positions: just below zero lands just under period.
    if (period > 0) DragPos -= std::floor(DragPos / period) * period;
  }
  if (OnPause) {
    // Leaving a pause value is immediate in both directions.
    if (step < 0) DragPos -= PauseWidth();
    OnPause = false;
  }
  // Maps the track back to values by removing the pauses passed. With MinValue 0, a pause at 10
  // and the defaults, positions 640 up to 3200 all give 10. The early break needs Pauses in
  // ascending order.
  double c = DragPos;
  if (!IgnorePauses)
    for (int32_t p : Pauses) {
      const double at = Position(p);
      if (at + PauseWidth() > c) {
        if (at <= c) c = at;
        break;
      }
      c -= PauseWidth();
    }
  const int32_t value = RoundToInt(MinValue + c / StepUnits());
  SetValueInternal(value, true, shift.Has(vcl::ssTouch) || OptionsValue.Has(wwTweakSmoothing));
  if (OptionsValue.Has(wwDelayedChange)) {
    if (!DelayTimer) {
      DelayTimer = std::make_unique<TQuickTimer>();
      DelayTimer->OnTimer = [this](vcl::TComponent*) { DelayedChangeTick(); };
    }
    // Every move re-arms the timer, so OnRelease waits for the movement to settle.
    DelayTimer->SetEnabled(false);
    DelayTimer->SetInterval(60);
    DelayTimer->SetEnabled(true);
  }
}

void TCustomWheel::DelayedChangeTick() {
  if (DelayTimer) DelayTimer->SetEnabled(false);
  OnRelease(this);
}

void TCustomWheel::StepBy(int32_t delta) { SetValueInternal(ValueValue + delta, true, true); }

// ---- Increment mode ----------------------------------------------------------------------------

int32_t TCustomWheel::IncZone(int c) {
  // The flip cancels out here, leaving Orientation == 0: a horizontal control has no zones.
  if (!OptionsValue.Has(wwIncMode) || PrimaryHorizontal() != OptionsValue.Has(wwFlipOrientation)) return 0;
  // Lifts the stop at ValueAtPress that IncStep would otherwise apply.
  ValueAtPress = kNoValue;
  const TDispMetrics* m = QuickCanvas()->Metrics ? QuickCanvas()->Metrics : UnscaledMetrics;
  const int four = m ? m->ScaleInt(4) : 4;
  const int top = HotRect.Top, bottom = HotRect.Bottom, h = bottom - top;
  const int zone = std::max(h / 3, four), inner = std::max(h / 8, four);
  const int g = DragState != dsIdle ? 1 : 0;
  const double s = MetricsScale();
  // Positive above, negative below, growing outwards: at height 48 and scale 1 the top row gives
  // 16 + 6 = 22. During an interaction g keeps the result from rounding to 0.
  if (c < top + zone) return std::max(RoundToInt((top + zone - c) / s) + RoundToInt(inner / s), g);
  if (c >= bottom - zone) return std::min(-RoundToInt((c - (bottom - zone) + 1) / s) - RoundToInt(inner / s), -g);
  return 0;
}

int32_t TCustomWheel::RepeatInterval(int index) const {
  if (int64_t(MaxValue) - MinValue + 1 >= 33) return 30;
  return index == 1 ? 240 : 60;
}

void TCustomWheel::IncStep(int32_t& interval) {
  if (IncDir == 0) return;
  int64_t step = 1;
  if (std::abs(IncDir) > 1) {
    const TDispMetrics* m = QuickCanvas()->Metrics ? QuickCanvas()->Metrics : UnscaledMetrics;
    const double scaled32 = m ? m->ScaleFloat(32) : 32.0;
    // Further out repeats faster: at |IncDir| 97 and scale 1, 30 shrinks to 3, then the loop makes
    // it 6 with step 2, keeping the rate while capping the timer.
    interval = std::max(1, int32_t(interval * std::exp2((1.0 - std::abs(IncDir)) / scaled32)));
    while (interval < 6) interval *= 2, step *= 2;
  }
  // 64-bit arithmetic lets the sum pass the int32 range before the clamp below.
  int64_t v = int64_t(ValueValue) + Sign(IncDir) * step * std::max(1, MoveSpeed / 16);
  if (ValueAtPress != kNoValue) {
    // Never across the value the mouse points at.
    if (IncDir > 0 && ValueValue <= ValueAtPress) v = std::min<int64_t>(v, ValueAtPress);
    if (IncDir < 0 && ValueValue >= ValueAtPress) v = std::max<int64_t>(v, ValueAtPress);
  }
  const bool tweak = OptionsValue.Has(wwTweakSmoothing);
  SetValueInternal(int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)), true, tweak);
  if (!tweak) StopSmoothing();
}

}  // namespace zelko::controls
