#pragma once
// QuickFlags: the option word of every control of the control library.
#include <cstdint>

namespace zelko::controls {

inline constexpr uint32_t qfNoFlicker = 0x0001;          // paint through an off-screen surface
inline constexpr uint32_t qfClipByRects = 0x0002;        // Paint once per clip rectangle
inline constexpr uint32_t qfSurfaceOnly = 0x0004;        // the canvas gets no device context
inline constexpr uint32_t qfTransparent = 0x0008;        // the parent's background goes first
inline constexpr uint32_t qfPaintRoot = 0x0010;          // windowed: paints all quick descendants
inline constexpr uint32_t qfNoBackground = 0x0020;       // not a paint-list entry / no own background
inline constexpr uint32_t qfPaintOverChildren = 0x0040;  // painted again above the children
inline constexpr uint32_t qfEraseBackground = 0x0080;    // windowed: the platform may erase
inline constexpr uint32_t qfSolid = 0x0200;              // answers the hit test, gets the mouse
inline constexpr uint32_t qfTouchTarget = 0x0400;        // with Solid: touch proximity target
inline constexpr uint32_t qfPreciseHitTest = 0x0800;
inline constexpr uint32_t qfNoScroll = 0x1000;    // not moved by scrolling, not in content bounds
inline constexpr uint32_t qfHotMargins = 0x2000;  // the mouse area includes the margins

inline constexpr uint32_t kGraphicControlQuickFlags = qfSolid | qfTouchTarget;  // 0x600
inline constexpr uint32_t kWinControlQuickFlags = qfSolid;                      // 0x200

}  // namespace zelko::controls
