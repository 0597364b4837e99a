// Monitors of the headless window layer: the virtual monitors a test sets, and the system
// metrics.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/headless/window_world.h"
#include "platform/messages.h"

namespace zelko::platform {

using namespace headless::world;

// ---- Monitors ----

std::vector<MonitorHandle> Monitors() {
  // A handle is the monitor's index plus one, so that the first monitor's handle is not null. It
  // holds only as long as the list keeps its order.
  std::vector<MonitorHandle> v;
  for (size_t i = 0; i < TheDesktop().Monitors.size(); ++i) v.push_back(reinterpret_cast<MonitorHandle>(i + 1));
  return v;
}

MonitorHandle MonitorAtPoint(Point p, uint32_t flags) {
  const auto& m = TheDesktop().Monitors;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i].Bounds.Contains(p)) return reinterpret_cast<MonitorHandle>(i + 1);
  // The point lies on no monitor here, so the flags decide. An empty list gives null whatever they
  // say.
  if (flags == MONITOR_DEFAULTTONULL || m.empty()) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return reinterpret_cast<MonitorHandle>(intptr_t{1});
  // Nearest: the smallest distance from the point to the monitor's rectangle.
  size_t best = 0;
  // Starts above any real distance, and the comparison below is strict, so of two equally near
  // monitors the earlier one wins.
  int64_t bestDistance = INT64_MAX;
  for (size_t i = 0; i < m.size(); ++i) {
    const Rect& b = m[i].Bounds;
    // Zero while the point is within the monitor's span on this axis. Right is outside the
    // monitor, hence the + 1: with Right at 1920, a point at 1920 is 1 away and one at 1925 is 6
    // away.
    const int64_t dx = p.X < b.Left ? b.Left - p.X : p.X >= b.Right ? p.X - b.Right + 1 : 0;
    const int64_t dy = p.Y < b.Top ? b.Top - p.Y : p.Y >= b.Bottom ? p.Y - b.Bottom + 1 : 0;
    // Squared distances order the same way as real ones, so no root is needed.
    if (dx * dx + dy * dy < bestDistance) bestDistance = dx * dx + dy * dy, best = i;
  }
  return reinterpret_cast<MonitorHandle>(best + 1);
}

MonitorHandle MonitorOfWindow(WindowHandle window, uint32_t flags) {
  const Rect r = WindowRect(window);
  // The monitor holding the largest part of the window, else as for its centre.
  const auto& m = TheDesktop().Monitors;
  // Starting at zero means a window that only touches a monitor's edge does not count as on it. A
  // window from 1800 to 2100 over monitors meeting at 1920 has 120 columns on the first and 180 on
  // the second, so the second is chosen.
  int64_t bestArea = 0;
  MonitorHandle best = nullptr;
  for (size_t i = 0; i < m.size(); ++i) {
    const Rect part = IntersectRects(m[i].Bounds, r);
    const int64_t area = int64_t{part.Width()} * part.Height();
    if (area > bestArea) bestArea = area, best = reinterpret_cast<MonitorHandle>(i + 1);
  }
  return best ? best : MonitorAtPoint(Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, flags);
}

bool ReadMonitorInfo(MonitorHandle monitor, MonitorInfo& info) {
  const size_t i = reinterpret_cast<size_t>(monitor);
  // Refuses null and handles past the end of the list, leaving info untouched.
  if (i == 0 || i > TheDesktop().Monitors.size()) return false;
  const auto& m = TheDesktop().Monitors[i - 1];
  // The first monitor is the primary one. Its one Dpi value serves both axes, while the raw
  // densities are kept apart.
  info = MonitorInfo{m.Bounds, m.WorkArea, i == 1, m.Dpi, m.Dpi, m.RawDpiX, m.RawDpiY};
  return true;
}

Rect PrimaryWorkArea() { return TheDesktop().Monitors.front().WorkArea; }

int32_t SystemMetric(int32_t index) {
  const auto& m = TheDesktop().Monitors;
  // Grows from the primary monitor's bounds to enclose all of them. Left and Top can be negative:
  // a 1280-wide monitor left of a 1920-wide primary at 0 gives a left of -1280 and a width of
  // 3200.
  Rect all = m.front().Bounds;
  for (const auto& x : m) {
    all.Left = std::min(all.Left, x.Bounds.Left);
    all.Top = std::min(all.Top, x.Bounds.Top);
    all.Right = std::max(all.Right, x.Bounds.Right);
    all.Bottom = std::max(all.Bottom, x.Bounds.Bottom);
  }
  switch (index) {
    case SM_CXSCREEN:
      return m.front().Bounds.Width();
    case SM_CYSCREEN:
      return m.front().Bounds.Height();
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSIZEFRAME:
    case SM_CYSIZEFRAME:
      return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_XVIRTUALSCREEN:
      return all.Left;
    case SM_YVIRTUALSCREEN:
      return all.Top;
    case SM_CXVIRTUALSCREEN:
      return all.Width();
    case SM_CYVIRTUALSCREEN:
      return all.Height();
    case SM_CMONITORS:
      return static_cast<int32_t>(m.size());
    case SM_TABLETPC:
      return TheDesktop().Touch.TabletPC;
    case SM_DIGITIZER:
      return TheDesktop().Touch.Digitizer;
    case SM_MAXIMUMTOUCHES:
      return TheDesktop().Touch.MaximumTouches;
    case SM_CONVERTIBLESLATEMODE:
      return TheDesktop().Touch.SlateModeMetric;
    case SM_SYSTEMDOCKED:
      return TheDesktop().Touch.Docked;
    default:
      // A metric not listed above reads as 0.
      return 0;
  }
}

}  // namespace zelko::platform
