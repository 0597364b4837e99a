#include "menus/menu_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/primitives.h"

namespace zelko::menus {

void TNumBar::SetPosition(int32_t position) {
  position = std::clamp(position, Min, std::max(Min, Max));
  if (position == PositionValue) return;
  PositionValue = position;
  if (OnChange) OnChange(*this);
}

void TNumBar::DragTo(int32_t position, uint32_t time) {
  StopFling();
  BeforeLast = Last;
  Last = {position, time, true};
  SetPosition(position);
}

bool TNumBar::Fling() {
  StopFling();
  // A pause before letting go leaves no speed: only the latest 100 ms count.
  const uint32_t dt = Last.Time - BeforeLast.Time;
  if (Last.Set && BeforeLast.Set && dt > 0 && dt <= 100) FlingSpeed = double(Last.Position - BeforeLast.Position) / dt;
  FlingStartSpeed = FlingSpeed;
  Last.Set = BeforeLast.Set = false;
  FlingPosition = PositionValue;
  return Flinging();
}

void TNumBar::FlingStep(double ms) {
  if (!Flinging() || ms <= 0) return;
  // Speed falls as 0.01^(t / InertiaTime); the way is the integral over the step.
  const double k = std::log(100.0) / std::max(1.0, InertiaTime);
  const double decay = std::exp(-k * ms);
  FlingPosition += FlingSpeed * (1 - decay) / k;
  FlingSpeed *= decay;
  const int32_t hi = std::max(Min, Max);
  // Done at the range's ends, after InertiaTime, or below a hundredth of a pixel a millisecond.
  const double speed = std::fabs(FlingSpeed);
  if (FlingPosition <= Min || FlingPosition >= hi || speed <= std::fabs(FlingStartSpeed) * 0.01 * 1.000001 ||
      speed < 0.01)
    FlingSpeed = 0;
  SetPosition(static_cast<int32_t>(std::lround(std::clamp(FlingPosition, double(Min), double(hi)))));
}

graphics::TRect TNumBar::Track() const {
  return {Bounds.Left + ArrowsWidth, Bounds.Top, std::max(Bounds.Left + ArrowsWidth, Bounds.Right - ArrowsWidth),
          Bounds.Bottom};
}

graphics::TRect TNumBar::Knob() const {
  const graphics::TRect t = Track();
  const int w = std::min(t.Width(), OnSetKnobWidth ? OnSetKnobWidth(t.Width()) : t.Width() / 4);
  const int range = std::max(1, Max - Min);
  const int left = t.Left + static_cast<int>(int64_t(t.Width() - w) * (PositionValue - Min) / range);
  return {left, t.Top, left + w, t.Bottom};
}

bool TNumBar::Press(vcl::TPoint p) {
  if (!Visible || p.X < Bounds.Left || p.X >= Bounds.Right || p.Y < Bounds.Top || p.Y >= Bounds.Bottom) return false;
  StopFling();
  const graphics::TRect t = Track(), k = Knob();
  if (p.X < t.Left)
    SetPosition(PositionValue - LineSize);
  else if (p.X >= t.Right)
    SetPosition(PositionValue + LineSize);
  else if (p.X < k.Left)
    SetPosition(PositionValue - PageSize);
  else if (p.X >= k.Right)
    SetPosition(PositionValue + PageSize);
  return true;
}

void TNumBar::Paint(graphics::TDIB& s) const {
  if (!Visible || Bounds.IsEmpty()) return;
  const uint32_t back = graphics::ColorToOpaquePixel(static_cast<uint32_t>(Color));
  const uint32_t text = graphics::ColorToOpaquePixel(static_cast<uint32_t>(TextColor));
  graphics::FillRectAlpha(s, Bounds, back, 256);
  const graphics::TRect k = Knob();
  graphics::RoundRectFill(s, {k.Left, k.Top + 2, k.Right, k.Bottom - 2}, (k.Height() - 4) / 2, text, 160);
  // The arrows: small triangles drawn as two lines each.
  const float cy = (Bounds.Top + Bounds.Bottom - 1) / 2.0f, h = Bounds.Height() / 5.0f;
  const float lx = Bounds.Left + ArrowsWidth / 2.0f, rx = Bounds.Right - ArrowsWidth / 2.0f;
  for (float sign : {-1.0f, 1.0f}) {
    const float x = sign < 0 ? lx : rx;
    graphics::LineAA(s, text, 0, x - sign * h / 2, cy - h, x + sign * h / 2, cy, 0.8f, 1.0f);
    graphics::LineAA(s, text, 0, x + sign * h / 2, cy, x - sign * h / 2, cy + h, 0.8f, 1.0f);
  }
}

}  // namespace zelko::menus
