#pragma once
// What the display metrics need to know about the screens.
#include <cstdint>
#include <optional>

namespace zelko::platform {

// Pixels per inch of the screen's device context; 0 when it cannot be read.
int ScreenPixelsPerInch();
// Height in pixels of the whole desktop (all monitors); 0 when unknown.
int DesktopHeight();

struct MonitorDensity {
  uint32_t X = 0, Y = 0;
};
// Raw (physical) density of the primary monitor. Empty when there is no monitor, when the
// platform has no per-monitor density query, or when the query fails.
std::optional<MonitorDensity> PrimaryMonitorRawDensity();

// Whether the process is aware of the display density; empty when the platform cannot say.
std::optional<bool> ProcessDensityAware();

}  // namespace zelko::platform
