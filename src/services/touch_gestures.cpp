/*
 * Turns one control's touch contacts into zoom, rotate, two-finger tap and double tap with a state
 * machine that advances once per call. Feed reads the engine's current contacts, moves the phase
 * on from idle through one finger or a pair, and passes the pair's steps to Deliver, which sends
 * them to the control that takes the gesture; a double tap is only reported in the result. Phase
 * and start values stay in the recogniser between calls, so it has to see the inputs in order,
 * touch-down included.
 */
#include "services/touch_gestures.h"

#include <cmath>

#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/touch_engine.h"
#include "vcl/gestures.h"
#include "vcl/win_control.h"

namespace zelko {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Pixels of the interface per 96-per-inch unit.
float UnitScale() { return MainMetrics ? MainMetrics->TrueScale : 1.0f; }

float Apart(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }

// The pair is followed by identifier, not by index. Null means the control's run holds no such
// record, which Feed treats like a lifted finger.
TTouchContact* FindContact(TTouchEngine& engine, uint32_t id) {
  for (int i = 0; i < engine.ContactCount(); ++i)
    if (engine.Contact(i).Id == id) return &engine.Contact(i);
  return nullptr;
}

// Screen y grows downwards: counter-clockwise as seen is a positive angle, as the platform's.
double LineAngle(const TTouchContact& a, const TTouchContact& b) { return std::atan2(-(b.Y - a.Y), b.X - a.X); }

// While a popup menu runs, a window other than the menu's takes no gesture, as when the
// platform's gesture notification comes (a menu that closes on any touch outside closes).
bool GesturesBlocked(vcl::TControl& control) {
  const auto& gate = GuiHooks().MenuGestures;
  if (!gate) return false;
  // The gate judges a window handle, so a control without one is judged by its nearest ancestor
  // that has one; with none at all, nothing is blocked.
  for (vcl::TControl* c = &control; c; c = c->Parent())
    if (auto* w = dynamic_cast<vcl::TWinControl*>(c); w && w->HandleAllocated())
      return gate(w->Handle()) == TMenuGestures::Blocked;
  return false;
}

}  // namespace

TTouchGestures::TResult TTouchGestures::Feed(vcl::TControl& control, TTouchEngine& engine) {
  TResult r;
  const int count = engine.ContactCount();
  if (count <= 0) return r;
  int down = 0;  // fingers still on the glass after this input
  bool anyNew = false;
  for (int i = 0; i < count; ++i) {
    if (!engine.Contact(i).IsUp()) ++down;
    if (engine.Contact(i).IsDown()) anyNew = true;
  }
  // In pixels: at a scale of 1.5, the 8 units become 12.
  const float slop = kTapSlop * UnitScale();
  const uint32_t tapTime = platform::DoubleClickTime();
  TTouchContact& first = engine.Contact(0);

  // Needs at least two contacts and follows the first two; further fingers only count towards
  // down.
  auto startPair = [&] {
    TTouchContact& a = engine.Contact(0);
    TTouchContact& b = engine.Contact(1);
    FirstId = a.Id, SecondId = b.Id;
    FirstX = a.X, FirstY = a.Y, SecondX = b.X, SecondY = b.Y;
    StartDistance = Distance = Apart(a.X, a.Y, b.X, b.Y);
    StartAngle = RawAngle = LineAngle(a, b);
    Turn = 0;
    Centre = {static_cast<int>(std::lround((a.X + b.X) / 2)), static_cast<int>(std::lround((a.Y + b.Y) / 2))};
    PairTime = std::max(a.Time, b.Time);
    PairMoved = false;
    LastTapValid = false;
    // A blocked pair is still taken, so its fingers do not fall back to the control's one-finger
    // handling.
    Phase = GesturesBlocked(control) ? TPhase::Finished : TPhase::TwoFingers;
    r.Taken = true;
  };

  switch (Phase) {
    case TPhase::Idle:
      if (!anyNew) {
        // Fingers this recogniser never saw go down: nothing of theirs is a gesture.
        Phase = down > 0 ? TPhase::Finished : TPhase::Idle;
        r.Taken = true;
      } else if (count >= 2) {
        startPair();
      } else {
        // Both times are touch-downs, and the unsigned subtraction survives a wrap of the clock:
        // 0x10 - 0xFFFFFFF0 is 0x20.
        const bool twice = LastTapValid && first.Time - LastTapTime <= tapTime &&
                           Apart(LastTapX, LastTapY, first.X, first.Y) <= kDoubleTapDistance * UnitScale();
        // Used up either way, so a third quick tap counts as a first one again.
        LastTapValid = false;
        if (twice) {
          r.DoubleTap = r.Taken = true;
          Phase = first.IsUp() ? TPhase::Idle : TPhase::Finished;
          break;
        }
        TapX = first.X, TapY = first.Y, TapTime = first.Time;
        TapMoved = false;
        Phase = TPhase::OneFinger;
        if (first.IsUp()) Phase = TPhase::Idle;  // down and up in one message: too quick to be anything
      }
      break;

    case TPhase::OneFinger:
      if (count >= 2) {
        startPair();
        break;
      }
      // Stays set until the next touch-down: a finger that wanders off and comes back is no tap.
      if (Apart(TapX, TapY, first.X, first.Y) > slop) TapMoved = true;
      if (first.IsUp()) {
        LastTapValid = !TapMoved && first.Time - TapTime <= tapTime;
        LastTapX = TapX, LastTapY = TapY, LastTapTime = TapTime;
        Phase = TPhase::Idle;
      }
      break;

    case TPhase::TwoFingers:
    case TPhase::Zooming:
    case TPhase::Rotating: {
      r.Taken = true;
      TTouchContact* a = FindContact(engine, FirstId);
      TTouchContact* b = FindContact(engine, SecondId);
      if (a && b) {
        Distance = Apart(a->X, a->Y, b->X, b->Y);
        const double raw = LineAngle(*a, *b);
        // The angle jumps at half a turn: from 3.1 to -3.1 the raw step is -6.2, and adding 2 pi
        // gives the real 0.083. Summing such steps lets Turn grow past half a turn.
        double step = raw - RawAngle;
        if (step > kPi) step -= 2 * kPi;
        if (step < -kPi) step += 2 * kPi;
        Turn += step;
        RawAngle = raw;
        Centre = {static_cast<int>(std::lround((a->X + b->X) / 2)), static_cast<int>(std::lround((a->Y + b->Y) / 2))};
        // Checked per finger, because two fingers sliding in parallel keep their distance and
        // angle and yet are no tap.
        if (Apart(FirstX, FirstY, a->X, a->Y) > slop || Apart(SecondX, SecondY, b->X, b->Y) > slop) PairMoved = true;
      }
      const bool lifted = !a || !b || a->IsUp() || b->IsUp();
      if (Phase == TPhase::TwoFingers && a && b) {
        // Apart or together, or round: whichever has gone farther past its start decides.
        const double zoomWay = std::fabs(Distance - StartDistance) / slop, turnWay = std::fabs(Turn) / kTurnStart;
        // At scale 1, a distance going from 100 to 112 gives 12 / 8 = 1.5 and a turn of 0.12 gives
        // 1.2, so it zooms; a tie zooms too. The choice then holds for the rest of the gesture.
        if (std::max(zoomWay, turnWay) > 1) {
          Phase = zoomWay >= turnWay ? TPhase::Zooming : TPhase::Rotating;
          const int32_t id = Phase == TPhase::Zooming ? platform::GID_ZOOM : platform::GID_ROTATE;
          // The begin step carries the start values, so the current ones follow at once in a
          // second step, which also ends the gesture if a finger lifted in this input.
          Deliver(control, id, true, false);
          Deliver(control, id, false, lifted);
        }
      } else if (Phase != TPhase::TwoFingers) {
        Deliver(control, Phase == TPhase::Zooming ? platform::GID_ZOOM : platform::GID_ROTATE, false, lifted);
      }
      if (lifted) {
        const uint32_t now = (a ? a->Time : b ? b->Time : PairTime);
        if (Phase == TPhase::TwoFingers && !PairMoved && now - PairTime <= tapTime)
          Deliver(control, platform::GID_TWOFINGERTAP, true, true);
        // A finger left behind must not become a one-finger tap; Finished waits until it lifts.
        Phase = down > 0 ? TPhase::Finished : TPhase::Idle;
      }
      break;
    }

    case TPhase::Finished:
      r.Taken = true;
      if (down == 0) Phase = TPhase::Idle;
      break;
  }
  return r;
}

void TTouchGestures::Deliver(vcl::TControl& control, int32_t id, bool begin, bool end) {
  const vcl::TInteractiveGesture kind = id == platform::GID_ZOOM     ? vcl::igZoom
                                        : id == platform::GID_ROTATE ? vcl::igRotate
                                                                     : vcl::igTwoFingerTap;
  vcl::TControl* target = vcl::GestureTarget(&control, kind);
  if (!target) return;
  vcl::TGestureEventInfo info;
  info.GestureID = id;
  // The target can be another control than the touched one, so the point goes by way of the
  // screen.
  info.Location = target->ScreenToClient(control.ClientToScreen(Centre));
  if (begin) info.Flags += vcl::gfBegin;
  if (end) info.Flags += vcl::gfEnd;
  // As the platform's steps: zoom and tap carry the distance; rotate its angle at the begin and
  // the turn since then afterwards.
  info.Distance = static_cast<int32_t>(std::lround(begin ? StartDistance : Distance));
  if (id == platform::GID_ROTATE) info.Angle = begin ? StartAngle : Turn;
  target->DoGesture(info);
}

}  // namespace zelko
