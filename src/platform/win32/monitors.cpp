// Monitors of the Win32 window layer: their areas and densities, and the system metrics.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_support.h"
#include "platform/window.h"

namespace zelko::platform {

// ---- Monitors ----

namespace {
// Puts the primary monitor at the front of the list. One whose information cannot be read is still
// listed, at the end. TRUE keeps the enumeration going.
BOOL CALLBACK CollectMonitor(HMONITOR m, HDC, LPRECT, LPARAM p) {
  auto& list = *reinterpret_cast<std::vector<MonitorHandle>*>(p);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (GetMonitorInfoW(m, &info) && (info.dwFlags & MONITORINFOF_PRIMARY))
    list.insert(list.begin(), m);
  else
    list.push_back(m);
  return TRUE;
}
}  // namespace

std::vector<MonitorHandle> Monitors() {
  std::vector<MonitorHandle> v;
  // The callback runs before this call returns, so passing the address of the local vector is
  // enough.
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&v));
  return v;
}

MonitorHandle MonitorAtPoint(Point screen, uint32_t flags) {
  return MonitorFromPoint(POINT{screen.X, screen.Y}, flags);
}
MonitorHandle MonitorOfWindow(WindowHandle window, uint32_t flags) { return MonitorFromWindow(Hwnd(window), flags); }

bool ReadMonitorInfo(MonitorHandle monitor, MonitorInfo& info) {
  MONITORINFO m{};
  m.cbSize = sizeof(m);
  // On failure info is left as the caller had it; past this point every field is reset first.
  if (!monitor || !GetMonitorInfoW(static_cast<HMONITOR>(monitor), &m)) return false;
  info = MonitorInfo{};
  info.Bounds = {m.rcMonitor.left, m.rcMonitor.top, m.rcMonitor.right, m.rcMonitor.bottom};
  info.WorkArea = {m.rcWork.left, m.rcWork.top, m.rcWork.right, m.rcWork.bottom};
  info.Primary = (m.dwFlags & MONITORINFOF_PRIMARY) != 0;
  // Densities from the shell's per-monitor query (shcore), else the screen's device context.
  using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const Fn dpi = Lookup<Fn>("shcore.dll", "GetDpiForMonitor");
  UINT x = 0, y = 0;
  if (dpi && dpi(static_cast<HMONITOR>(monitor), 0, &x, &y) == S_OK) {
    info.DpiX = x, info.DpiY = y;
  } else {
    // The screen's device context gives one density for the whole desktop, so on this path
    // monitors do not differ from each other.
    HDC screen = GetDC(nullptr);
    info.DpiX = static_cast<uint32_t>(GetDeviceCaps(screen, LOGPIXELSX));
    info.DpiY = static_cast<uint32_t>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  // The raw density is a separate query that may fail alone; the fields then keep the values
  // MonitorInfo starts with.
  if (dpi && dpi(static_cast<HMONITOR>(monitor), 2, &x, &y) == S_OK) info.RawDpiX = x, info.RawDpiY = y;
  return true;
}

Rect PrimaryWorkArea() {
  // Starts at zero, so a failed query gives an empty rectangle at the origin.
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return {r.left, r.top, r.right, r.bottom};
}

int32_t SystemMetric(int32_t index) { return GetSystemMetrics(index); }

}  // namespace zelko::platform
