// Settable in-memory screen.
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/headless/display_testing.h"

namespace zelko::platform {
namespace {

struct Screen {
  int PixelsPerInch = 96;
  int Height = 1080;
  // The outer braces make the list, the inner ones its single monitor. PixelsPerInch is a separate
  // value, so changing one does not change the other.
  std::vector<MonitorDensity> Monitors{{96, 96}};
  bool QueryAvailable = true;
  bool QueryFails = false;
  // Three states: aware, not aware, and empty when the process cannot be asked.
  std::optional<bool> Aware = true;
};

Screen& TheScreen() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static Screen& screen = *new Screen;
  return screen;
}

}  // namespace

int ScreenPixelsPerInch() { return TheScreen().PixelsPerInch; }
int DesktopHeight() { return TheScreen().Height; }

std::optional<MonitorDensity> PrimaryMonitorRawDensity() {
  const Screen& s = TheScreen();
  // No monitor, a missing query and a failing query all look the same to the caller. The emptiness
  // test also guards front() below.
  if (s.Monitors.empty() || !s.QueryAvailable || s.QueryFails) return std::nullopt;
  return s.Monitors.front();
}

std::optional<bool> ProcessDensityAware() { return TheScreen().Aware; }

namespace headless {

// Assigns a fresh Screen over the old one, so every setting returns to its default while
// references from TheScreen stay valid.
void ResetDisplay() { TheScreen() = Screen{}; }
void SetScreenPixelsPerInch(int ppi) { TheScreen().PixelsPerInch = ppi; }
void SetDesktopHeight(int pixels) { TheScreen().Height = pixels; }
void SetMonitors(std::vector<MonitorDensity> monitors) { TheScreen().Monitors = std::move(monitors); }
void SetMonitorDensityQuery(bool available, bool fails) {
  TheScreen().QueryAvailable = available;
  TheScreen().QueryFails = fails;
}
void SetProcessDensityAware(std::optional<bool> aware) { TheScreen().Aware = aware; }

}  // namespace headless
}  // namespace zelko::platform
