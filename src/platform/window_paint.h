#pragma once
// Painting of the window layer: update regions, paint and window device contexts, their
// clips, and layered windows. Interface thread only.
#include <cstdint>

#include "base/abi.h"
#include "platform/region.h"

namespace zelko::platform {

// ---- Painting -----------------------------------------------------------------------------

using DeviceContext = void*;  // accepted by the transfers of gdi_surface.h

// Adds to the update region (null: the whole client area); erase marks WM_ERASEBKGND due.
bool InvalidateWindowRect(WindowHandle window, const Rect* rect, bool erase);
bool InvalidateWindowRegion(WindowHandle window, const Region& region, bool erase);
bool ValidateWindowRect(WindowHandle window, const Rect* rect);
// The update region in client coordinates; empty when nothing waits.
Region WindowUpdateRegion(WindowHandle window);
// Sends WM_PAINT now when the update region is not empty (UpdateWindow).
bool UpdateWindowNow(WindowHandle window);
// The one process-wide window-update lock (LockWindowUpdate): while a window holds it, neither
// it nor any window inside it paints; releasing it (null) repaints that window tree. False
// when another window holds the lock, or the window is gone.
bool LockWindowUpdates(WindowHandle window);
// The window that holds the update lock; null when none does.
WindowHandle WindowUpdateLock();
// Scrolls part of the client area and invalidates what is uncovered (ScrollWindowEx without
// child moves); scroll null: the whole client area; clip null: the client area.
bool ScrollWindowArea(WindowHandle window, int32_t dx, int32_t dy, const Rect* scroll, const Rect* clip);

struct PaintInfo {
  Rect Area;           // the update region's bounds, client coordinates
  bool Erase = false;  // the background still needs erasing
};
// BeginPaint: the device context is clipped to the update region, which becomes empty; sends
// WM_ERASEBKGND first when it is due. Null when the window is gone.
DeviceContext BeginWindowPaint(WindowHandle window, PaintInfo& info);
void EndWindowPaint(WindowHandle window, DeviceContext dc);
// A device context of the client area (GetDC) or of the whole window (GetWindowDC); release it.
DeviceContext ClientDC(WindowHandle window);
DeviceContext WholeWindowDC(WindowHandle window);
void ReleaseWindowDC(WindowHandle window, DeviceContext dc);
// The clip of a window device context in its own coordinates: its bounds (GetClipBox) and the
// rectangles of the visible part (the system region, moved to the device context's origin).
Rect DCClipBox(DeviceContext dc);
Region DCClipRegion(DeviceContext dc);
// Narrows the clip (the intersection with what is visible); null restores the full clip.
bool SetDCClip(DeviceContext dc, const Region* clip);
// Opaque fill with a colour 0x00BBGGRR, inside the clip.
bool FillDCRect(DeviceContext dc, const Rect& rect, uint32_t colorRef);
// The update region of WM_NCPAINT (in screen coordinates); false when it means "all" (wParam 1).
bool NcPaintRegion(uintptr_t wParam, Region& region);

// Layered (WS_EX_LAYERED) windows: one opacity for the window (SetLayeredWindowAttributes), or
// its contents from a 32-bit premultiplied section with per-pixel alpha (UpdateLayeredWindow).
bool SetWindowOpacity(WindowHandle window, uint8_t opacity);
bool UpdateLayeredFromDC(WindowHandle window, Point screenPosition, int32_t width, int32_t height, DeviceContext source,
                         uint8_t opacity);

}  // namespace zelko::platform
