#pragma once
// Controls of the headless screen for tests. The defaults are a single 96-pixels-per-inch
// monitor on a 1920 x 1080 desktop, with both density queries present.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display.h"

namespace zelko::platform::headless {

void ResetDisplay();
void SetScreenPixelsPerInch(int ppi);
void SetDesktopHeight(int pixels);
// The monitors' raw densities, the primary one first; empty means no monitor.
void SetMonitors(std::vector<MonitorDensity> monitors);
// Whether the per-monitor query exists, and whether it fails when asked.
void SetMonitorDensityQuery(bool available, bool fails = false);
// Empty: the awareness query is missing.
void SetProcessDensityAware(std::optional<bool> aware);

}  // namespace zelko::platform::headless
