/*
 * Answers questions about screen size and pixel density. Functions that newer or older systems may
 * lack are looked up at run time, and an empty optional means that the system gave no answer.
 */
#include <windows.h>

#include <string>

#include "platform/display.h"

namespace zelko::platform {
namespace {

template <class Fn>
Fn Symbol(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// shcore.dll from the system folder only; it does not exist before Windows 8.1.
HMODULE LoadShcore() {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  // When the buffer is too small the call returns the size it needs instead of a length, so such a
  // result must not be used as one.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  path += L"\\shcore.dll";
  return LoadLibraryW(path.c_str());
}

}  // namespace

int ScreenPixelsPerInch() {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  const int ppi = GetDeviceCaps(dc, LOGPIXELSX);
  ReleaseDC(nullptr, dc);
  return ppi;
}

int DesktopHeight() {
  int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The height spanning all monitors comes first; the primary screen's height is the fallback when
  // that is not positive.
  if (h <= 0) h = GetSystemMetrics(SM_CYSCREEN);
  return h > 0 ? h : 0;
}

std::optional<MonitorDensity> PrimaryMonitorRawDensity() {
  if (GetSystemMetrics(SM_CMONITORS) <= 0) return std::nullopt;
  HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!monitor) return std::nullopt;
  HMODULE shcore = LoadShcore();
  if (!shcore) return std::nullopt;
  // HRESULT GetDpiForMonitor(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*); type 2 is the raw density.
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  std::optional<MonitorDensity> result;
  if (auto query = Symbol<GetDpiForMonitorFn>(shcore, "GetDpiForMonitor")) {
    UINT x = 0, y = 0;
    if (SUCCEEDED(query(monitor, 2, &x, &y))) result = MonitorDensity{x, y};
  }
  // The result holds plain numbers, so the library can go before it is returned; this balances the
  // load in LoadShcore.
  FreeLibrary(shcore);
  return result;
}

std::optional<bool> ProcessDensityAware() {
  using IsProcessDPIAwareFn = BOOL(WINAPI*)();
  // GetModuleHandleW adds no reference, so nothing is released here.
  auto query = Symbol<IsProcessDPIAwareFn>(GetModuleHandleW(L"user32.dll"), "IsProcessDPIAware");
  if (!query) return std::nullopt;
  return query() != FALSE;
}

}  // namespace zelko::platform
