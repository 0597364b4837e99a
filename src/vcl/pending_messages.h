/*
 * Names the numbers of window messages, mouse key flags and the library's own notifications as
 * compile-time constants, usable as case labels. The private numbers are offsets from CM_BASE, so
 * CM_FONTCHANGED is 0xB005, well above the system messages, which end below WM_USER.
 */
#pragma once
// Message numbers the controls dispatch on, until the window layer's own list is merged.
#include <cstdint>

namespace zelko::vcl::msg {

// These values are fixed by the platform, which sends them itself, so they cannot be renumbered.
inline constexpr uint32_t WM_NULL = 0x0000, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
                          WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_PAINT = 0x000F,
                          WM_CLOSE = 0x0010, WM_QUIT = 0x0012, WM_ERASEBKGND = 0x0014, WM_SETCURSOR = 0x0020,
                          WM_MOUSEACTIVATE = 0x0021, WM_CONTEXTMENU = 0x007B, WM_NCHITTEST = 0x0084,
                          WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
                          WM_SYSKEYUP = 0x0105, WM_COMMAND = 0x0111, WM_TIMER = 0x0113, WM_MOUSEMOVE = 0x0200,
                          WM_LBUTTONDOWN = 0x0201, WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203,
                          WM_RBUTTONDOWN = 0x0204, WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206,
                          WM_MBUTTONDOWN = 0x0207, WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209,
                          WM_MOUSEWHEEL = 0x020A, WM_MOUSELEAVE = 0x02A3, WM_USER = 0x0400;
// Single bits that a mouse message combines in its wParam: left button with Shift is 1 + 4 = 5.
// Test them with a mask, not with equality.
inline constexpr uint32_t MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 0x10;

// The component library's private notifications.
inline constexpr uint32_t CM_BASE = 0xB000, CM_ENABLEDCHANGED = CM_BASE + 3, CM_COLORCHANGED = CM_BASE + 4,
                          CM_FONTCHANGED = CM_BASE + 5, CM_PARENTFONTCHANGED = CM_BASE + 8,
                          CM_PARENTCOLORCHANGED = CM_BASE + 9, CM_VISIBLECHANGED = CM_BASE + 11,
                          CM_MOUSEENTER = CM_BASE + 19, CM_MOUSELEAVE = CM_BASE + 20,
                          CM_PARENTSHOWHINTCHANGED = CM_BASE + 23;

}  // namespace zelko::vcl::msg
