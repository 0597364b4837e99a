// Painting of the Win32 window layer: update regions, paint and window device contexts, clips
// and layered windows, on USER32 and GDI32.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "base/os/module_end.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_support.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

Region FromHrgn(HRGN rgn) {
  Region out;
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  if (!size) return out;
  std::vector<uint8_t> buffer(size);
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  if (!GetRegionData(rgn, size, data)) return out;
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  std::vector<Rect> rects;
  for (DWORD i = 0; i < data->rdh.nCount; ++i) rects.push_back(Rect{r[i].left, r[i].top, r[i].right, r[i].bottom});
  return Region::FromRects(rects);
}

// A platform region only where the system asks for one.
HRGN ToHrgn(const Region& region) {
  const auto& rects = region.Rects();
  std::vector<uint8_t> buffer(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = static_cast<DWORD>(rects.size());
  data->rdh.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  const Rect b = region.Bounds();
  data->rdh.rcBound = RECT{b.Left, b.Top, b.Right, b.Bottom};
  std::memcpy(data->Buffer, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data);
}

std::map<HDC, PAINTSTRUCT>& Paints() {
  static auto& paints = KeepToModuleUnload(new std::map<HDC, PAINTSTRUCT>);
  return paints;
}

}  // namespace

// ---- Painting ----

bool InvalidateWindowRect(WindowHandle window, const Rect* rect, bool erase) {
  return InvalidateRect(Hwnd(window), reinterpret_cast<const RECT*>(rect), erase) != 0;
}

bool InvalidateWindowRegion(WindowHandle window, const Region& region, bool erase) {
  HRGN rgn = ToHrgn(region);
  const bool ok = rgn && InvalidateRgn(Hwnd(window), rgn, erase);
  if (rgn) DeleteObject(rgn);
  return ok;
}

bool ValidateWindowRect(WindowHandle window, const Rect* rect) {
  return ValidateRect(Hwnd(window), reinterpret_cast<const RECT*>(rect)) != 0;
}

Region WindowUpdateRegion(WindowHandle window) {
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  Region r;
  if (GetUpdateRgn(Hwnd(window), rgn, FALSE) > NULLREGION) r = FromHrgn(rgn);
  DeleteObject(rgn);
  return r;
}

bool UpdateWindowNow(WindowHandle window) { return UpdateWindow(Hwnd(window)) != 0; }

namespace {
// The system keeps no query for it; this process's own lock is all that is asked about.
HWND gUpdateLock = nullptr;

// The system keeps the lock of a window that is gone; it is given up here.
void DropStaleUpdateLock() {
  if (gUpdateLock && !IsWindow(gUpdateLock)) {
    LockWindowUpdate(nullptr);
    gUpdateLock = nullptr;
  }
}
}  // namespace

bool LockWindowUpdates(WindowHandle window) {
  DropStaleUpdateLock();
  if (!window && !gUpdateLock) return false;
  if (!LockWindowUpdate(Hwnd(window))) return false;
  // As on the headless desktop, the tree that was held back paints whole again.
  if (!window) RedrawWindow(gUpdateLock, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  gUpdateLock = Hwnd(window);
  return true;
}

WindowHandle WindowUpdateLock() {
  DropStaleUpdateLock();
  return gUpdateLock;
}

bool ScrollWindowArea(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip) {
  return ScrollWindowEx(Hwnd(window), dx, dy, reinterpret_cast<const RECT*>(scroll),
                        reinterpret_cast<const RECT*>(clip), nullptr, nullptr, SW_INVALIDATE) != ERROR;
}

DeviceContext BeginWindowPaint(WindowHandle window, PaintInfo& info) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(Hwnd(window), &ps);
  if (!dc) return nullptr;
  info.Area = Rect{ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom};
  info.Erase = ps.fErase != 0;
  Paints()[dc] = ps;
  return dc;
}

void EndWindowPaint(WindowHandle window, DeviceContext dc) {
  auto it = Paints().find(static_cast<HDC>(dc));
  if (it == Paints().end()) return;
  EndPaint(Hwnd(window), &it->second);
  Paints().erase(it);
}

DeviceContext ClientDC(WindowHandle window) { return GetDC(Hwnd(window)); }
DeviceContext WholeWindowDC(WindowHandle window) { return GetWindowDC(Hwnd(window)); }
void ReleaseWindowDC(WindowHandle window, DeviceContext dc) { ReleaseDC(Hwnd(window), static_cast<HDC>(dc)); }

Rect DCClipBox(DeviceContext dc) {
  RECT r{};
  if (GetClipBox(static_cast<HDC>(dc), &r) == ERROR) return {};
  return {r.left, r.top, r.right, r.bottom};
}

Region DCClipRegion(DeviceContext dc) {
  HDC h = static_cast<HDC>(dc);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  Region r;
  // The system region is in screen coordinates; the device context's origin brings it home.
  if (GetRandomRgn(h, rgn, SYSRGN) == 1) {
    POINT origin{};
    GetDCOrgEx(h, &origin);
    r = FromHrgn(rgn);
    r.Offset(-origin.x, -origin.y);
    if (GetClipRgn(h, rgn) == 1) r.Intersect(FromHrgn(rgn));
  }
  DeleteObject(rgn);
  return r;
}

bool SetDCClip(DeviceContext dc, const Region* clip) {
  if (!clip) return SelectClipRgn(static_cast<HDC>(dc), nullptr) != ERROR;
  HRGN rgn = ToHrgn(*clip);
  if (!rgn) return false;
  const bool ok = SelectClipRgn(static_cast<HDC>(dc), rgn) != ERROR;
  DeleteObject(rgn);
  return ok;
}

bool FillDCRect(DeviceContext dc, const Rect& rect, uint32_t colorRef) {
  HBRUSH brush = CreateSolidBrush(colorRef);
  if (!brush) return false;
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  const bool ok = FillRect(static_cast<HDC>(dc), &r, brush) != 0;
  DeleteObject(brush);
  return ok;
}

bool NcPaintRegion(uintptr_t wParam, Region& region) {
  if (wParam <= 1) return false;
  region = FromHrgn(reinterpret_cast<HRGN>(wParam));
  return true;
}

bool SetWindowOpacity(WindowHandle window, uint8_t opacity) {
  return SetLayeredWindowAttributes(Hwnd(window), 0, opacity, LWA_ALPHA) != 0;
}

bool UpdateLayeredFromDC(WindowHandle window, Point screenPosition, int32_t width, int32_t height, DeviceContext source,
                         uint8_t opacity) {
  POINT pos{screenPosition.X, screenPosition.Y}, origin{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, opacity, AC_SRC_ALPHA};
  return UpdateLayeredWindow(Hwnd(window), nullptr, &pos, &size, static_cast<HDC>(source), &origin, 0, &blend,
                             ULW_ALPHA) != 0;
}

}  // namespace zelko::platform
