#pragma once
// Gestures made from one control's raw touch contacts. A window registered for raw touch gets
// no gesture messages from the platform, so two fingers on a control are read here instead: a
// change of their distance zooms, a turn of the line between them rotates, and two fingers put
// down and lifted again without moving are a two-finger tap. The steps go to the control that
// takes the gesture (vcl::GestureTarget) as the platform's would. One finger's double tap is
// recognised here too. One recogniser per control; user-interface thread only.
#include <cstdint>

#include "vcl/control.h"

namespace zelko {

class TTouchEngine;

// How far a tap's finger may move, and how far apart the two taps of a double tap may land,
// in 96-per-inch units. Two fingers zoom once their distance has changed by more than a tap's
// way, and rotate once the line between them has turned by more than kTurnStart radians;
// whichever comes first, relative to its start, decides.
inline constexpr float kTapSlop = 8;
inline constexpr float kDoubleTapDistance = 24;
inline constexpr double kTurnStart = 0.1;

class TTouchGestures {
 public:
  struct TResult {
    // The contacts belong to a gesture (two fingers, or the finger of a double tap) until every
    // finger has lifted: the control's own one-finger handling leaves them alone.
    bool Taken = false;
    bool DoubleTap = false;  // this touch-down is the second tap of a double tap
  };
  // Inside control's DoTouch: reads the engine's contacts of the control, delivers the steps of
  // a two-finger gesture and says what the contacts are.
  TResult Feed(vcl::TControl& control, TTouchEngine& engine);

 private:
  enum class TPhase { Idle, OneFinger, TwoFingers, Zooming, Rotating, Finished };
  void Deliver(vcl::TControl& control, int32_t id, bool begin, bool end);

  TPhase Phase = TPhase::Idle;
  // One finger: where and when it went down, whether it moved too far for a tap.
  float TapX = 0, TapY = 0;
  uint32_t TapTime = 0;
  bool TapMoved = false;
  // The last tap, which a second one close enough in place and time makes a double tap.
  bool LastTapValid = false;
  float LastTapX = 0, LastTapY = 0;
  uint32_t LastTapTime = 0;
  // Two fingers: their identifiers and places at the start; their distance and the angle of
  // the line between them (counter-clockwise on the screen), at the start and now.
  uint32_t FirstId = 0, SecondId = 0;
  float FirstX = 0, FirstY = 0, SecondX = 0, SecondY = 0;
  double StartDistance = 0, StartAngle = 0;
  double Distance = 0;
  double Turn = 0;      // the angle's change since the start, unwrapped
  double RawAngle = 0;  // the latest angle, for unwrapping
  vcl::TPoint Centre;   // between the fingers, control coordinates
  uint32_t PairTime = 0;
  bool PairMoved = false;  // a finger went farther than a tap's from its start
};

}  // namespace zelko
