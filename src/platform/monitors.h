#pragma once
// Monitors: their areas and densities, and the system metrics. Interface thread only.
#include <cstdint>
#include <vector>

#include "base/abi.h"
#include "platform/region.h"

namespace zelko::platform {

// ---- Monitors -----------------------------------------------------------------------------

using MonitorHandle = void*;
struct MonitorInfo {
  Rect Bounds;
  Rect WorkArea;  // without the task bar and docked bars
  bool Primary = false;
  uint32_t DpiX = 96, DpiY = 96;      // effective density
  uint32_t RawDpiX = 0, RawDpiY = 0;  // physical density; 0 when unknown
};
std::vector<MonitorHandle> Monitors();  // the primary one first
// flags MONITOR_DEFAULTTONULL, ..._TOPRIMARY, ..._TONEAREST.
MonitorHandle MonitorAtPoint(Point screen, uint32_t flags);
MonitorHandle MonitorOfWindow(WindowHandle window, uint32_t flags);
bool ReadMonitorInfo(MonitorHandle monitor, MonitorInfo& info);
// The primary work area (SystemParametersInfo SPI_GETWORKAREA).
Rect PrimaryWorkArea();
int32_t SystemMetric(int32_t index);

}  // namespace zelko::platform
