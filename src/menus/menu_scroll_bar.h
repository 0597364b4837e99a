#pragma once
// TNumBar: the horizontal scroll bar a menu level shows when its columns are wider than the
// screen. Only what the menu window needs: a range, a line and a page, arrows at both ends, a
// knob, and a change event; the window paints it and hands it the presses on it.
#include <cstdint>
#include <functional>

#include "graphics/dib.h"
#include "vcl/types.h"

namespace zelko::menus {

class TNumBar {
 public:
  bool Visible = false;
  int32_t Min = 0, Max = 100;
  int32_t LineSize = 50, PageSize = 100;
  int32_t ArrowsWidth = 23;
  vcl::TColor Color = 0x808080, TextColor = 0;
  graphics::TRect Bounds;  // in the window's client coordinates
  std::function<void(TNumBar&)> OnChange;
  // The knob's width for a track width; the default is a quarter of the track.
  std::function<int(int trackWidth)> OnSetKnobWidth;

  int32_t Position() const { return PositionValue; }
  // Clamped to Min..Max; OnChange fires when the position moved.
  void SetPosition(int32_t position);
  // The track (between the arrows) and the knob on it.
  graphics::TRect Track() const;
  graphics::TRect Knob() const;
  // A press at a client point: the arrows step a line, the track a page towards the point.
  // False when the point is not on the bar.
  bool Press(vcl::TPoint p);
  void Paint(graphics::TDIB& surface) const;

  // Inertia: a drag that lets go keeps moving at its latest speed, which falls to a hundredth
  // over InertiaTime milliseconds.
  double InertiaTime = 1500;
  // Moves the bar as a drag does, at the time (milliseconds) of the input; stops a fling.
  void DragTo(int32_t position, uint32_t time);
  // Lets go: true when the latest drag steps leave a speed to go on with.
  bool Fling();
  bool Flinging() const { return FlingSpeed != 0; }
  // A press or a wheel turn takes over from a fling.
  void StopFling() { FlingSpeed = 0; }
  // The fling, ms milliseconds on; it ends at a standstill or at either end of the range.
  void FlingStep(double ms);

 private:
  int32_t PositionValue = 0;
  // The two latest drag samples, and the fling's speed (pixels per millisecond) and place.
  struct TSample {
    int32_t Position = 0;
    uint32_t Time = 0;
    bool Set = false;
  } Last, BeforeLast;
  double FlingSpeed = 0, FlingStartSpeed = 0, FlingPosition = 0;
};

}  // namespace zelko::menus
