// The knob engine's touch: a finger pans the knob, two fingers zoom, rotate or tap, a double
// tap resets it.
#include <algorithm>
#include <cmath>

#include "controls/knob_engine.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/shared_settings.h"
#include "services/touch_engine.h"
#include "vcl/win_control.h"

namespace zelko::controls {
namespace {

using vcl::TShiftState;

}  // namespace

// ---- Touch -------------------------------------------------------------------------------------

void TCustomWheel::TouchPanBegin(TShiftState shift) {
  if (DragState != dsIdle) return;
  if (WithKeyboardAlt(shift).Has(vcl::ssAlt) && HasDefault()) {
    ResetToDefault();
    return;
  }
  SetPressed(true);
  DragState = dsTouchPan;
  BeginDrag();
  if (LinkedWheel) LinkedWheel->BeginDrag();
  if (FXWhen == FX_OnOver) Highlight(true);
}

void TCustomWheel::TouchPanMove(float x, float y, float previousX, float previousY, float sideDistance) {
  if (DragState != dsTouchPan) return;
  const double s = MetricsScale();
  // A finger moves twice as far as the mouse.
  double along = (double(previousY) - y) * 2 / s, across = (double(x) - previousX) * 2 / s;
  if (PrimaryHorizontal()) std::swap(across, along);
  if (!LinkedWheel && sideDistance > 12) along *= std::exp2(-(sideDistance - 12) / 200.0);
  MoveBy({vcl::ssTouch}, along);
  if (LinkedWheel) LinkedWheel->MoveBy({vcl::ssTouch}, across);
}

void TCustomWheel::TouchPanEnd() {
  if (DragState != dsTouchPan) return;
  DragState = dsIdle;
  if (ValueValue != ValueAtPress || OptionsValue.Has(wwNeedRelease)) OnRelease(this);
  SetPressed(false);
  if (FXWhen == FX_OnOver) Highlight(false);
}

void TCustomWheel::TouchContacts(const TTouchPoint* contacts, int count, TShiftState shift) {
  if (!contacts || count <= 0) return;
  const TTouchPoint& c = contacts[0];
  if (c.Down && DragState == dsIdle) {
    TouchLastX = c.X, TouchLastY = c.Y;
    TouchPanBegin(shift);
    return;
  }
  if (DragState != dsTouchPan) return;
  // How far the finger went across the control's primary axis.
  const float side = PrimaryHorizontal() ? std::fabs(c.Y - c.StartY) : std::fabs(c.X - c.StartX);
  if (c.X != TouchLastX || c.Y != TouchLastY) TouchPanMove(c.X, c.Y, TouchLastX, TouchLastY, side);
  TouchLastX = c.X, TouchLastY = c.Y;
  if (c.Up) TouchPanEnd();
}

void TCustomWheel::DoTouch() {
  TTouchEngine* engine = TouchEngine();
  if (!engine || engine->ContactCount() <= 0) return;
  TTouchContact& c = engine->Contact(0);
  if (c.IsDown()) c.StartFromCurrent();
  const TTouchGestures::TResult made = TouchGestures.Feed(*this, *engine);
  if (made.Taken) {
    // A second finger or a double tap ends the pan the first finger began.
    if (DragState == dsTouchPan) TouchPanEnd();
    if (made.DoubleTap && HasDefault()) ResetToDefault();
    return;
  }
  const TTouchPoint point{c.X, c.Y, c.StartX, c.StartY, c.IsDown(), c.IsUp()};
  TouchContacts(&point, 1, WithKeyboardAlt({vcl::ssTouch}));
}

bool TCustomWheel::DoGesture(const vcl::TGestureEventInfo& info) {
  const bool begin = info.Flags.Has(vcl::gfBegin), end = info.Flags.Has(vcl::gfEnd);
  switch (info.GestureID) {
    case GID_ZOOM:
    case GID_ROTATE:
      if (begin) {
        SetPressed(true);
        BeginDrag();
        // Zoom steps carry the fingers' distance; rotate steps after the first carry the turn
        // since it, so the first one's angle is not a reference.
        GestureDistance = info.Distance;
        GestureAngle = 0;
        GestureRunning = true;
      } else if (GestureRunning) {
        if (info.GestureID == GID_ZOOM) {
          MoveBy({}, (info.Distance - GestureDistance) * 0.5);
          GestureDistance = info.Distance;
        } else {
          MoveBy({}, (GestureAngle - info.Angle) * 64);
          GestureAngle = info.Angle;
        }
      }
      if (end && GestureRunning) {
        GestureRunning = false;
        if (ValueValue != ValueAtPress || OptionsValue.Has(wwNeedRelease)) OnRelease(this);
        SetPressed(false);
        // As a pan's end: the mouse leaving meanwhile kept the highlight for the press.
        if (FXWhen == FX_OnOver) Highlight(false);
      }
      return true;
    case GID_TWOFINGERTAP:
      ResetToDefault();
      return true;
    default:
      return TCustomSelector::DoGesture(info);
  }
}

}  // namespace zelko::controls
