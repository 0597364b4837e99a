/*
 * Supplies the numeric vocabulary of the window layer in two stages. Macro lists pair names with
 * values, and one expansion per list turns the pairs into typed constants in zelko::platform. The
 * code after the lists builds on those constants: a mouse message test, CN_ numbers that add a
 * window message to a base, and ZM_ numbers that add an offset to WM_APP, so the expansions must
 * come first. The last helpers pack two 16-bit halves into a message parameter and take them out
 * again. Constants and functions are constexpr and hold no state, so they can serve as case
 * labels.
 */
#pragma once
// Message numbers, hit-test codes, virtual keys and flags of the window layer, with Win32's
// names and values so that both backends and everything above them speak one language. The
// Win32 backend checks every value against the system headers at compile time, which is why
// the values sit in lists: a file that includes <windows.h> defines ZELKO_MESSAGE_LISTS_ONLY
// and gets the lists without the constants (whose names are macros there).
#include <cstdint>

// ---- Window messages ----------------------------------------------------------------------
#define ZELKO_WINDOW_MESSAGES(X)  \
  X(WM_NULL, 0x0000)              \
  X(WM_CREATE, 0x0001)            \
  X(WM_DESTROY, 0x0002)           \
  X(WM_MOVE, 0x0003)              \
  X(WM_SIZE, 0x0005)              \
  X(WM_ACTIVATE, 0x0006)          \
  X(WM_SETFOCUS, 0x0007)          \
  X(WM_KILLFOCUS, 0x0008)         \
  X(WM_ENABLE, 0x000A)            \
  X(WM_SETTEXT, 0x000C)           \
  X(WM_PAINT, 0x000F)             \
  X(WM_CLOSE, 0x0010)             \
  X(WM_QUIT, 0x0012)              \
  X(WM_ERASEBKGND, 0x0014)        \
  X(WM_SHOWWINDOW, 0x0018)        \
  X(WM_ACTIVATEAPP, 0x001C)       \
  X(WM_CANCELMODE, 0x001F)        \
  X(WM_SETCURSOR, 0x0020)         \
  X(WM_GETMINMAXINFO, 0x0024)     \
  X(WM_MOUSEACTIVATE, 0x0021)     \
  X(WM_WINDOWPOSCHANGING, 0x0046) \
  X(WM_WINDOWPOSCHANGED, 0x0047)  \
  X(WM_HELP, 0x0053)              \
  X(WM_CONTEXTMENU, 0x007B)       \
  X(WM_NCCREATE, 0x0081)          \
  X(WM_NCDESTROY, 0x0082)         \
  X(WM_NCCALCSIZE, 0x0083)        \
  X(WM_NCHITTEST, 0x0084)         \
  X(WM_NCPAINT, 0x0085)           \
  X(WM_NCACTIVATE, 0x0086)        \
  X(WM_GETDLGCODE, 0x0087)        \
  X(WM_NCMOUSEMOVE, 0x00A0)       \
  X(WM_NCLBUTTONDOWN, 0x00A1)     \
  X(WM_NCLBUTTONUP, 0x00A2)       \
  X(WM_NCLBUTTONDBLCLK, 0x00A3)   \
  X(WM_NCRBUTTONDOWN, 0x00A4)     \
  X(WM_NCRBUTTONUP, 0x00A5)       \
  X(WM_NCRBUTTONDBLCLK, 0x00A6)   \
  X(WM_NCMBUTTONDOWN, 0x00A7)     \
  X(WM_NCMBUTTONUP, 0x00A8)       \
  X(WM_NCMBUTTONDBLCLK, 0x00A9)   \
  X(WM_NCXBUTTONDOWN, 0x00AB)     \
  X(WM_NCXBUTTONUP, 0x00AC)       \
  X(WM_NCXBUTTONDBLCLK, 0x00AD)   \
  X(WM_KEYDOWN, 0x0100)           \
  X(WM_KEYUP, 0x0101)             \
  X(WM_CHAR, 0x0102)              \
  X(WM_SYSKEYDOWN, 0x0104)        \
  X(WM_SYSKEYUP, 0x0105)          \
  X(WM_SYSCHAR, 0x0106)           \
  X(WM_KEYLAST, 0x0109)           \
  X(WM_GESTURE, 0x0119)           \
  X(WM_GESTURENOTIFY, 0x011A)     \
  X(WM_COMMAND, 0x0111)           \
  X(WM_TIMER, 0x0113)             \
  X(WM_MOUSEMOVE, 0x0200)         \
  X(WM_LBUTTONDOWN, 0x0201)       \
  X(WM_LBUTTONUP, 0x0202)         \
  X(WM_LBUTTONDBLCLK, 0x0203)     \
  X(WM_RBUTTONDOWN, 0x0204)       \
  X(WM_RBUTTONUP, 0x0205)         \
  X(WM_RBUTTONDBLCLK, 0x0206)     \
  X(WM_MBUTTONDOWN, 0x0207)       \
  X(WM_MBUTTONUP, 0x0208)         \
  X(WM_MBUTTONDBLCLK, 0x0209)     \
  X(WM_MOUSEWHEEL, 0x020A)        \
  X(WM_XBUTTONDOWN, 0x020B)       \
  X(WM_XBUTTONUP, 0x020C)         \
  X(WM_XBUTTONDBLCLK, 0x020D)     \
  X(WM_MOUSEHWHEEL, 0x020E)       \
  X(WM_SIZING, 0x0214)            \
  X(WM_CAPTURECHANGED, 0x0215)    \
  X(WM_DROPFILES, 0x0233)         \
  X(WM_TOUCH, 0x0240)             \
  X(WM_TOUCHHITTESTING, 0x024D)   \
  X(WM_MOUSEHOVER, 0x02A1)        \
  X(WM_MOUSELEAVE, 0x02A3)        \
  X(WM_DPICHANGED, 0x02E0)        \
  X(WM_PRINTCLIENT, 0x0318)       \
  X(WM_USER, 0x0400)              \
  X(WM_APP, 0x8000)

// ---- Hit-test codes (answers to WM_NCHITTEST; negative ones are signed) -------------------
#define ZELKO_HIT_TEST_CODES(X) \
  X(HTERROR, -2)                \
  X(HTTRANSPARENT, -1)          \
  X(HTNOWHERE, 0)               \
  X(HTCLIENT, 1)                \
  X(HTCAPTION, 2)               \
  X(HTLEFT, 10)                 \
  X(HTRIGHT, 11)                \
  X(HTTOP, 12)                  \
  X(HTTOPLEFT, 13)              \
  X(HTTOPRIGHT, 14)             \
  X(HTBOTTOM, 15)               \
  X(HTBOTTOMLEFT, 16)           \
  X(HTBOTTOMRIGHT, 17)          \
  X(HTBORDER, 18)

// ---- Virtual keys -------------------------------------------------------------------------
// Letters and digits are their upper-case characters ('A', '0').
#define ZELKO_VIRTUAL_KEYS(X) \
  X(VK_LBUTTON, 0x01)         \
  X(VK_RBUTTON, 0x02)         \
  X(VK_MBUTTON, 0x04)         \
  X(VK_XBUTTON1, 0x05)        \
  X(VK_XBUTTON2, 0x06)        \
  X(VK_BACK, 0x08)            \
  X(VK_TAB, 0x09)             \
  X(VK_RETURN, 0x0D)          \
  X(VK_SHIFT, 0x10)           \
  X(VK_CONTROL, 0x11)         \
  X(VK_MENU, 0x12)            \
  X(VK_ESCAPE, 0x1B)          \
  X(VK_SPACE, 0x20)           \
  X(VK_PRIOR, 0x21)           \
  X(VK_NEXT, 0x22)            \
  X(VK_END, 0x23)             \
  X(VK_HOME, 0x24)            \
  X(VK_LEFT, 0x25)            \
  X(VK_UP, 0x26)              \
  X(VK_RIGHT, 0x27)           \
  X(VK_DOWN, 0x28)            \
  X(VK_INSERT, 0x2D)          \
  X(VK_DELETE, 0x2E)          \
  X(VK_APPS, 0x5D)            \
  X(VK_F1, 0x70)              \
  X(VK_F10, 0x79)             \
  X(VK_LSHIFT, 0xA0)          \
  X(VK_RSHIFT, 0xA1)          \
  X(VK_LCONTROL, 0xA2)        \
  X(VK_RCONTROL, 0xA3)        \
  X(VK_LMENU, 0xA4)           \
  X(VK_RMENU, 0xA5)

// ---- Flags and small codes ----------------------------------------------------------------
#define ZELKO_WINDOW_FLAGS(X)                                                   \
  /* key and button state in mouse messages */                                  \
  X(MK_LBUTTON, 0x0001)                                                         \
  X(MK_RBUTTON, 0x0002)                                                         \
  X(MK_SHIFT, 0x0004)                                                           \
  X(MK_CONTROL, 0x0008)                                                         \
  X(MK_MBUTTON, 0x0010)                                                         \
  X(MK_XBUTTON1, 0x0020)                                                        \
  X(MK_XBUTTON2, 0x0040)                                                        \
  /* which extra button, in the high word of wParam of the X button messages */ \
  X(XBUTTON1, 0x0001)                                                           \
  X(XBUTTON2, 0x0002)                                                           \
  X(WHEEL_DELTA, 120)                                                           \
  /* answers to WM_MOUSEACTIVATE */                                             \
  X(MA_ACTIVATE, 1)                                                             \
  X(MA_ACTIVATEANDEAT, 2)                                                       \
  X(MA_NOACTIVATE, 3)                                                           \
  X(MA_NOACTIVATEANDEAT, 4)                                                     \
  /* WM_ACTIVATE */                                                             \
  X(WA_INACTIVE, 0)                                                             \
  X(WA_ACTIVE, 1)                                                               \
  X(WA_CLICKACTIVE, 2)                                                          \
  /* mouse tracking */                                                          \
  X(TME_HOVER, 0x00000001)                                                      \
  X(TME_LEAVE, 0x00000002)                                                      \
  X(TME_CANCEL, 0x80000000)                                                     \
  X(HOVER_DEFAULT, 0xFFFFFFFF)                                                  \
  /* window styles */                                                           \
  X(WS_POPUP, 0x80000000)                                                       \
  X(WS_CHILD, 0x40000000)                                                       \
  X(WS_VISIBLE, 0x10000000)                                                     \
  X(WS_DISABLED, 0x08000000)                                                    \
  X(WS_CLIPSIBLINGS, 0x04000000)                                                \
  X(WS_CLIPCHILDREN, 0x02000000)                                                \
  X(WS_CAPTION, 0x00C00000)                                                     \
  X(WS_BORDER, 0x00800000)                                                      \
  X(WS_THICKFRAME, 0x00040000)                                                  \
  X(WS_TABSTOP, 0x00010000)                                                     \
  X(WS_OVERLAPPEDWINDOW, 0x00CF0000)                                            \
  X(WS_EX_TOPMOST, 0x00000008)                                                  \
  X(WS_EX_ACCEPTFILES, 0x00000010)                                              \
  X(WS_EX_TRANSPARENT, 0x00000020)                                              \
  X(WS_EX_TOOLWINDOW, 0x00000080)                                               \
  X(WS_EX_WINDOWEDGE, 0x00000100)                                               \
  X(WS_EX_CONTROLPARENT, 0x00010000)                                            \
  X(WS_EX_LAYERED, 0x00080000)                                                  \
  X(WS_EX_NOACTIVATE, 0x08000000)                                               \
  /* class styles */                                                            \
  X(CS_VREDRAW, 0x0001)                                                         \
  X(CS_HREDRAW, 0x0002)                                                         \
  X(CS_DBLCLKS, 0x0008)                                                         \
  X(CS_SAVEBITS, 0x0800)                                                        \
  X(CS_DROPSHADOW, 0x00020000)                                                  \
  /* ShowWindow commands */                                                     \
  X(SW_HIDE, 0)                                                                 \
  X(SW_SHOWNORMAL, 1)                                                           \
  X(SW_SHOWMINIMIZED, 2)                                                        \
  X(SW_SHOWMAXIMIZED, 3)                                                        \
  X(SW_SHOWNOACTIVATE, 4)                                                       \
  X(SW_SHOW, 5)                                                                 \
  X(SW_MINIMIZE, 6)                                                             \
  X(SW_SHOWNA, 8)                                                               \
  X(SW_RESTORE, 9)                                                              \
  /* SetWindowPos flags */                                                      \
  X(SWP_NOSIZE, 0x0001)                                                         \
  X(SWP_NOMOVE, 0x0002)                                                         \
  X(SWP_NOZORDER, 0x0004)                                                       \
  X(SWP_NOREDRAW, 0x0008)                                                       \
  X(SWP_NOACTIVATE, 0x0010)                                                     \
  X(SWP_FRAMECHANGED, 0x0020)                                                   \
  X(SWP_SHOWWINDOW, 0x0040)                                                     \
  X(SWP_HIDEWINDOW, 0x0080)                                                     \
  X(SWP_NOCOPYBITS, 0x0100)                                                     \
  X(SWP_NOOWNERZORDER, 0x0200)                                                  \
  /* WM_SIZE kinds */                                                           \
  X(SIZE_RESTORED, 0)                                                           \
  X(SIZE_MINIMIZED, 1)                                                          \
  X(SIZE_MAXIMIZED, 2)                                                          \
  X(WMSZ_LEFT, 1)                                                               \
  X(WMSZ_RIGHT, 2)                                                              \
  X(WMSZ_TOP, 3)                                                                \
  X(WMSZ_TOPLEFT, 4)                                                            \
  X(WMSZ_TOPRIGHT, 5)                                                           \
  X(WMSZ_BOTTOM, 6)                                                             \
  X(WMSZ_BOTTOMLEFT, 7)                                                         \
  X(WMSZ_BOTTOMRIGHT, 8)                                                        \
  /* PeekMessage */                                                             \
  X(PM_NOREMOVE, 0x0000)                                                        \
  X(PM_REMOVE, 0x0001)                                                          \
  /* MonitorFromPoint / MonitorFromWindow */                                    \
  X(MONITOR_DEFAULTTONULL, 0)                                                   \
  X(MONITOR_DEFAULTTOPRIMARY, 1)                                                \
  X(MONITOR_DEFAULTTONEAREST, 2)                                                \
  /* thread hooks */                                                            \
  X(WH_CALLWNDPROC, 4)                                                          \
  X(WH_MOUSE, 7)                                                                \
  /* touch registration and input flags */                                      \
  X(TWF_FINETOUCH, 0x00000001)                                                  \
  X(TWF_WANTPALM, 0x00000002)                                                   \
  X(TOUCHEVENTF_MOVE, 0x0001)                                                   \
  X(TOUCHEVENTF_DOWN, 0x0002)                                                   \
  X(TOUCHEVENTF_UP, 0x0004)                                                     \
  X(TOUCHEVENTF_INRANGE, 0x0008)                                                \
  X(TOUCHEVENTF_PRIMARY, 0x0010)                                                \
  X(TOUCHEVENTF_NOCOALESCE, 0x0020)                                             \
  X(TOUCHEVENTF_PEN, 0x0040)                                                    \
  X(TOUCHEVENTF_PALM, 0x0080)                                                   \
  X(TOUCH_HIT_TESTING_DEFAULT, 0x0)                                             \
  X(TOUCH_HIT_TESTING_CLIENT, 0x1)                                              \
  X(TOUCH_HIT_TESTING_NONE, 0x2)                                                \
  X(TOUCH_HIT_TESTING_PROXIMITY_CLOSEST, 0x0)                                   \
  X(TOUCH_HIT_TESTING_PROXIMITY_FARTHEST, 0xFFF)                                \
  X(TOUCHINPUTMASKF_TIMEFROMSYSTEM, 0x0001)                                     \
  X(TOUCHINPUTMASKF_EXTRAINFO, 0x0002)                                          \
  X(TOUCHINPUTMASKF_CONTACTAREA, 0x0004)                                        \
  /* gestures: identifiers, step flags and configuration bits */                \
  X(GID_BEGIN, 1)                                                               \
  X(GID_END, 2)                                                                 \
  X(GID_ZOOM, 3)                                                                \
  X(GID_PAN, 4)                                                                 \
  X(GID_ROTATE, 5)                                                              \
  X(GID_TWOFINGERTAP, 6)                                                        \
  X(GID_PRESSANDTAP, 7)                                                         \
  X(GF_BEGIN, 0x01)                                                             \
  X(GF_INERTIA, 0x02)                                                           \
  X(GF_END, 0x04)                                                               \
  X(GC_ALLGESTURES, 0x01)                                                       \
  X(GC_ZOOM, 0x01)                                                              \
  X(GC_PAN, 0x01)                                                               \
  X(GC_PAN_WITH_SINGLE_FINGER_VERTICALLY, 0x02)                                 \
  X(GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY, 0x04)                               \
  X(GC_PAN_WITH_GUTTER, 0x08)                                                   \
  X(GC_PAN_WITH_INERTIA, 0x10)                                                  \
  X(GC_ROTATE, 0x01)                                                            \
  X(GC_TWOFINGERTAP, 0x01)                                                      \
  X(GC_PRESSANDTAP, 0x01)                                                       \
  /* SM_DIGITIZER bits */                                                       \
  X(NID_INTEGRATED_TOUCH, 0x01)                                                 \
  X(NID_EXTERNAL_TOUCH, 0x02)                                                   \
  X(NID_INTEGRATED_PEN, 0x04)                                                   \
  X(NID_EXTERNAL_PEN, 0x08)                                                     \
  X(NID_MULTI_INPUT, 0x40)                                                      \
  X(NID_READY, 0x80)                                                            \
  /* system metrics */                                                          \
  X(SM_CXSCREEN, 0)                                                             \
  X(SM_CYSCREEN, 1)                                                             \
  X(SM_CXCURSOR, 13)                                                            \
  X(SM_CYCURSOR, 14)                                                            \
  X(SM_CXSIZEFRAME, 32)                                                         \
  X(SM_CYSIZEFRAME, 33)                                                         \
  X(SM_CXDOUBLECLK, 36)                                                         \
  X(SM_CYDOUBLECLK, 37)                                                         \
  X(SM_XVIRTUALSCREEN, 76)                                                      \
  X(SM_YVIRTUALSCREEN, 77)                                                      \
  X(SM_CXVIRTUALSCREEN, 78)                                                     \
  X(SM_CYVIRTUALSCREEN, 79)                                                     \
  X(SM_CMONITORS, 80)                                                           \
  X(SM_CXDRAG, 68)                                                              \
  X(SM_CYDRAG, 69)                                                              \
  X(SM_TABLETPC, 86)                                                            \
  X(SM_DIGITIZER, 94)                                                           \
  X(SM_MAXIMUMTOUCHES, 95)                                                      \
  X(SM_CONVERTIBLESLATEMODE, 0x2003)                                            \
  X(SM_SYSTEMDOCKED, 0x2004)

// ---- System cursors (identifiers of LoadCursor) -------------------------------------------
#define ZELKO_SYSTEM_CURSORS(X) \
  X(IDC_ARROW, 32512)           \
  X(IDC_IBEAM, 32513)           \
  X(IDC_WAIT, 32514)            \
  X(IDC_CROSS, 32515)           \
  X(IDC_SIZENWSE, 32642)        \
  X(IDC_SIZENESW, 32643)        \
  X(IDC_SIZEWE, 32644)          \
  X(IDC_SIZENS, 32645)          \
  X(IDC_SIZEALL, 32646)         \
  X(IDC_NO, 32648)              \
  X(IDC_HAND, 32649)

#if !defined(ZELKO_MESSAGE_LISTS_ONLY)
namespace zelko::platform {

// The entries of a list have no separators between them, so the macro brings its own semicolon:
// X(WM_SIZE, 0x0005) becomes one complete definition. Being inline, the constant may appear in
// many translation units without a duplicate symbol at link time. The unsigned type is needed for
// values with the top bit set, such as WS_POPUP (0x80000000) and HOVER_DEFAULT (0xFFFFFFFF), which
// do not fit in int32_t.
#define ZELKO_DECLARE_U32(name, value) inline constexpr uint32_t name = value;
// Hit-test codes need a signed type because HTERROR is -2 and HTTRANSPARENT is -1. As uint32_t, -1
// would become 4294967295, and after widening to a 64-bit result it would no longer equal a window
// procedure's answer of -1.
#define ZELKO_DECLARE_I32(name, value) inline constexpr int32_t name = value;
// The five expansions share one namespace, so a name may occur once across all the lists; a second
// entry of the same name fails to compile as a redefinition. Equal values are fine: GC_ZOOM,
// GC_PAN and GC_ROTATE are all 0x01. The order of entries has no effect on the values, since each
// carries its own number, and the lists are not strictly ascending (WM_GETMINMAXINFO, 0x0024,
// stands before WM_MOUSEACTIVATE, 0x0021). The helper macros are undefined right afterwards so
// that they do not leak into files that include this header.
ZELKO_WINDOW_MESSAGES(ZELKO_DECLARE_U32)
ZELKO_HIT_TEST_CODES(ZELKO_DECLARE_I32)
ZELKO_VIRTUAL_KEYS(ZELKO_DECLARE_U32)
ZELKO_WINDOW_FLAGS(ZELKO_DECLARE_U32)
ZELKO_SYSTEM_CURSORS(ZELKO_DECLARE_U32)
#undef ZELKO_DECLARE_U32
#undef ZELKO_DECLARE_I32

// A move or a button press, release or double click of the mouse over a client area (the wheel
// is not one: it goes to the focus, not to the window under the mouse).
constexpr bool IsClientMouseMessage(uint32_t message) {
  // The test relies on the numbering. 0x0201 to 0x0209 holds down, up and double click for the
  // left, right and middle buttons, and 0x020B to 0x020D holds the same three for the X buttons.
  // Two ranges are needed because WM_MOUSEWHEEL (0x020A) sits between them; a single range up to
  // WM_XBUTTONDBLCLK would let the wheel in. WM_MOUSEHWHEEL (0x020E) falls just past the end, and
  // the WM_NC mouse messages (0x00A0 to 0x00AD) lie far below, so both give false.
  return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK);
}

// ---- Private messages: every number the system defines for itself, in one place ----------
// The component library's own numbers: control messages (CM_) pass between controls;
// notification messages (CN_) are window messages reflected back to the control they concern,
// numbered CN_BASE + the window message, so a range of window messages maps to a range.
inline constexpr uint32_t CM_BASE = 0xB000;
// The library's messages count up from CM_BASE + 1, so this one is 0xB001 and the base itself
// names no message. The block lies above the ZM_ numbers, which end at 0x810A, and below CN_BASE,
// so one switch can handle all three families without duplicate case labels.
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 1;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 2;
inline constexpr uint32_t CM_MOUSEWHEEL = CM_BASE + 3;
// Offsets are written in decimal while the base is hexadecimal, which matters when reading a
// message number in a debugger: + 4 is 0xB004, but + 10 further down is 0xB00A, not 0xB010.
inline constexpr uint32_t CM_DIALOGKEY = CM_BASE + 4;
inline constexpr uint32_t CM_WANTSPECIALKEY = CM_BASE + 5;
inline constexpr uint32_t CM_VISIBLECHANGED = CM_BASE + 6;
inline constexpr uint32_t CM_ENABLEDCHANGED = CM_BASE + 7;
inline constexpr uint32_t CM_COLORCHANGED = CM_BASE + 8;
inline constexpr uint32_t CM_FONTCHANGED = CM_BASE + 9;
// The PARENT variants have numbers of their own, so a handler can tell them from the plain ones.
// Their distance is not uniform: colour and font lie two apart (+ 8 and + 10, + 9 and + 11), while
// the show-hint pair is adjacent (+ 12 and + 13). Use the names; one cannot be computed from the
// other by a fixed step.
inline constexpr uint32_t CM_PARENTCOLORCHANGED = CM_BASE + 10;
inline constexpr uint32_t CM_PARENTFONTCHANGED = CM_BASE + 11;
inline constexpr uint32_t CM_SHOWHINTCHANGED = CM_BASE + 12;
inline constexpr uint32_t CM_PARENTSHOWHINTCHANGED = CM_BASE + 13;
inline constexpr uint32_t CM_HITTEST = CM_BASE + 14;
// The highest offset assigned in this block, 0xB00F. A further library message would continue at
// CM_BASE + 16 (0xB010); reusing a lower offset would make two names share one number and break
// any switch that lists both.
inline constexpr uint32_t CM_HINTSHOW = CM_BASE + 15;
// Works out to 0xB3FF, so the library's block spans 1024 numbers from CM_BASE. It is an inclusive
// limit: a range test has to use <= here. The block ends well before CN_BASE, so a message cannot
// belong to both the CM_ and the CN_ range.
inline constexpr uint32_t CM_LAST = CM_BASE + 0x3FF;  // numbers up to here are the library's
// Reflection is plain addition, so subtracting CN_BASE gives the window message back. The room
// above the base is limited: Win32 hands out registered messages from 0xC000 up, and 0xBC00 +
// 0x3FF is 0xBFFF. Messages below WM_USER (0x0400) therefore fit, while WM_USER itself would
// already land on 0xC000.
inline constexpr uint32_t CN_BASE = 0xBC00;
// 0xBC00 + 0x0111 = 0xBD11. This lies above CN_KEYLAST, so a range test for reflected keyboard
// messages does not pick up commands.
inline constexpr uint32_t CN_COMMAND = CN_BASE + WM_COMMAND;
// First number of the reflected keyboard range, 0xBC00 + 0x0100 = 0xBD00. Together with CN_KEYLAST
// it lets one comparison pair cover the keyboard messages, in the same way as WM_KEYDOWN and
// WM_KEYLAST do for the originals.
inline constexpr uint32_t CN_KEYDOWN = CN_BASE + WM_KEYDOWN;
inline constexpr uint32_t CN_KEYUP = CN_BASE + WM_KEYUP;
inline constexpr uint32_t CN_CHAR = CN_BASE + WM_CHAR;
// Win32 uses the SYS forms for keys pressed with Alt held and for F10, so code that handles
// CN_KEYDOWN alone does not see those keys. The three SYS numbers run from 0xBD04 to 0xBD06 and
// stay inside the keyboard range, because the addition keeps the order of the window messages.
inline constexpr uint32_t CN_SYSKEYDOWN = CN_BASE + WM_SYSKEYDOWN;
inline constexpr uint32_t CN_SYSKEYUP = CN_BASE + WM_SYSKEYUP;
inline constexpr uint32_t CN_SYSCHAR = CN_BASE + WM_SYSCHAR;
// Inclusive upper end of the keyboard range, 0xBD09. The range from CN_KEYDOWN to here spans ten
// numbers, more than the six named above, so code that tests the range must cope with a number
// that has no CN_ name, such as 0xBD03.
inline constexpr uint32_t CN_KEYLAST = CN_BASE + WM_KEYLAST;

// What Windows posts for the F1 key (no header names it); its default handling sends WM_HELP.
inline constexpr uint32_t WM_KEYF1 = 0x004D;

// Our own window messages, above WM_APP so no system or library number can meet them.
inline constexpr uint32_t ZM_TIMER_TICK = WM_APP + 0x100;      // a timer-queue tick reaches its window
// Equals 0x8101. The private numbers start 0x100 above WM_APP and stay below CM_BASE (0xB000); a
// new one has to keep to that gap, or it would run into the component library's block.
inline constexpr uint32_t ZM_ANIMATION = WM_APP + 0x101;       // the shared ticker's step
// For the delay to hold, the message has to be posted rather than sent: in Win32, a send to a
// window of the same thread runs its window procedure at once, while the handler is still on the
// stack and still using the control.
inline constexpr uint32_t ZM_RELEASE = WM_APP + 0x102;         // release a control after its handler returned
// Equals 0x8103, the last of the four consecutive offsets from 0x100 to 0x103.
inline constexpr uint32_t ZM_MENU_COMMAND = WM_APP + 0x103;    // the popup list runs an item's command
// The offset is hexadecimal, so this is 0x810A, and it does not follow directly on
// ZM_MENU_COMMAND: 0x8104 to 0x8109 have no name here. Code should compare against the single
// names and not treat the ZM_ numbers as one unbroken run.
inline constexpr uint32_t ZM_UNLOCK_UPDATES = WM_APP + 0x10A;  // a sized form lets its parent paint again

// Parts of message parameters, as Win32's macros take them.
constexpr int32_t LowSigned(intptr_t v) { return static_cast<int16_t>(static_cast<uint32_t>(v) & 0xFFFF); }
// The cast to int16_t restores the sign, which both screen coordinates and wheel steps need. A y
// of -10, on a monitor above the primary one, arrives as 0xFFF6; read unsigned it would be 65526.
// The first cast drops the upper half of a 64-bit parameter, so whatever stands there has no
// influence, and it makes the shift an unsigned one.
constexpr int32_t HighSigned(intptr_t v) { return static_cast<int16_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF); }
// The unsigned counterpart of LowSigned, for flags, identifiers and sizes: 0xFFF6 stays 65526
// here. For a wheel message with wParam 0xFF880008 it gives 0x0008, which is MK_CONTROL. Do not
// use it for coordinates, which can be negative with several monitors.
constexpr uint32_t LowWord(uintptr_t v) { return static_cast<uint32_t>(v) & 0xFFFF; }
// Suits codes such as the extra button: wParam 0x00020040 gives 2, XBUTTON2, while its low word is
// the MK_XBUTTON2 state bit. The wheel distance needs HighSigned instead, since 0xFF88 is 65416
// here but -120 there, one WHEEL_DELTA backwards.
constexpr uint32_t HighWord(uintptr_t v) { return (static_cast<uint32_t>(v) >> 16) & 0xFFFF; }
// Two 16-bit halves as a parameter (MAKELPARAM).
constexpr intptr_t MakeParam(int32_t low, int32_t high) {
  // Masking the low half is essential for negative values: -5 is 0xFFFFFFFB as 32 bits, and
  // without the mask its upper ones would overwrite the high half. MakeParam(-5, 10) combines
  // 0xFFFB and 0x000A0000 into 0x000AFFFB, from which LowSigned and HighSigned return -5 and 10.
  // Halves outside -32768 to 32767 do not survive the signed readers: 40000 comes back as -25536.
  // Going through int32_t extends the sign on 64-bit targets, which does not disturb the readers,
  // as they look at the lower 32 bits.
  return static_cast<intptr_t>(
      static_cast<int32_t>((static_cast<uint32_t>(low) & 0xFFFF) | ((static_cast<uint32_t>(high) & 0xFFFF) << 16)));
}

}  // namespace zelko::platform
#endif
