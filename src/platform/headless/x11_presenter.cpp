// The X11 presenter: shows the headless desktop's top-level windows on an X server and feeds
// the server's input into the desktop's queue. The desktop stays the one window system, with
// Win32's rules; each of its top-level windows gets one X window at its place and size, and
// what the desktop painted there is copied over (the changed part only, through shared memory
// where the server offers it). Interface thread only, except WakeDisplay.
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "platform/headless/desktop.h"
#include "platform/headless/display_testing.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_world.h"
#include "platform/messages.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

using namespace headless::world;

// One X window showing one top-level window of the desktop.
struct Shown {
  WindowHandle Window = nullptr;
  xcb_window_t Id = 0;
  xcb_window_t ForeignParent = 0;  // embedded in another program's window; 0: a top-level X window
  Rect Frame;                      // where and how big the X window was made, desktop screen coordinates
  bool Mapped = false;
  bool OverrideRedirect = false;
  bool Lost = false;  // destroyed from outside: never made again
  bool AwaitingConfigure = false;
  uint8_t Opacity = 255;
  std::u16string Title;
  Rect Exposed;  // asked for again by the server, surface coordinates
  // The shared-memory copy of the window's pixels, when the server takes it.
  xcb_shm_seg_t Segment = 0;
  int SegmentId = -1;
  uint32_t* SegmentPixels = nullptr;
  size_t SegmentPixelCount = 0;
};

struct Cached {
  xcb_cursor_t Id = 0;
  int32_t SystemId = 0;
  CursorImage Image;
};

struct Connection {
  xcb_connection_t* C = nullptr;
  xcb_screen_t* Screen = nullptr;
  xcb_window_t Root = 0;
  xcb_gcontext_t Gc = 0;
  bool Shm = false, Test = false, Composited = false;
  xcb_render_pictformat_t Argb32 = 0;
  size_t MaxRequestBytes = 0;
  xcb_atom_t Protocols = 0, DeleteWindow = 0, NetWmName = 0, Utf8 = 0, Opacity = 0, MotifHints = 0;
  xcb_keycode_t MinKeycode = 8;
  uint8_t SymsPerCode = 0;
  std::vector<xcb_keysym_t> Keymap;
  std::vector<Shown> Windows;
  std::vector<Cached> Cursors;
  xcb_font_t CursorFont = 0;
  xcb_cursor_t Blank = 0;
  xcb_cursor_t ShownCursor = 0;
  std::vector<xcb_window_t> Stacking;  // mapped windows, bottom first, as last stacked
  WindowHandle Active = nullptr;
  std::map<WindowHandle, xcb_window_t> Embeds;  // asked for, by desktop window
  // What the server's events ask of the desktop's windows, done once the events are all read
  // and outside the synthesised input's calls, which may come from inside a window procedure.
  bool FocusLeft = false;               // the X focus went away from our windows
  WindowHandle FocusCame = nullptr;     // ... or came to one of them
  std::map<WindowHandle, Point> Moved;  // where the server shows a window the manager moved
  bool Pumping = false;
  xcb_window_t Grabbed = 0;  // the pointer grab that stands for the desktop's mouse capture
  uint64_t ButtonsTaken = 0, KeysTaken = 0;
  // The server reports every move of the pointer to us (it is over a window of ours, or
  // held by one): the desktop's position is the server's without asking.
  bool PointerTracked = false;
  xcb_generic_event_t* Ahead = nullptr;  // an event read to tell a key repeat from a release
};

Connection* gDisplay = nullptr;
std::atomic<int> gWakeFd{-1};
std::atomic<bool> gDisplayShown{false};  // for other threads: whether a wake is wanted
std::atomic<bool> gWaiting{false};       // the interface thread is about to wait, or waits

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : 0;
  std::free(r);
  return a;
}

void RoundTrip(Connection& d) { std::free(xcb_get_input_focus_reply(d.C, xcb_get_input_focus(d.C), nullptr)); }

// ---- Density and screen ----

// Xft.dpi of the server's resource database, else the screen's size in millimetres.
uint32_t DisplayDensity(Connection& d) {
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      d.C, xcb_get_property(d.C, 0, d.Root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16), nullptr);
  double dpi = 0;
  if (r) {
    const std::string db(static_cast<const char*>(xcb_get_property_value(r)),
                         static_cast<size_t>(xcb_get_property_value_length(r)));
    for (size_t at = db.find("Xft.dpi:"); at != std::string::npos; at = db.find("Xft.dpi:", at + 1)) {
      if (at != 0 && db[at - 1] != '\n') continue;
      dpi = std::atof(db.c_str() + at + 8);
      break;
    }
    std::free(r);
  }
  if (!(dpi >= 24 && dpi <= 960) && d.Screen->width_in_millimeters > 0)
    dpi = d.Screen->width_in_pixels * 25.4 / d.Screen->width_in_millimeters;
  if (!(dpi >= 24 && dpi <= 960)) dpi = 96;
  return static_cast<uint32_t>(std::lround(dpi));
}

void ReadKeymap(Connection& d) {
  const xcb_setup_t* setup = xcb_get_setup(d.C);
  d.MinKeycode = setup->min_keycode;
  const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* r =
      xcb_get_keyboard_mapping_reply(d.C, xcb_get_keyboard_mapping(d.C, setup->min_keycode, count), nullptr);
  d.Keymap.clear();
  d.SymsPerCode = 0;
  if (!r) return;
  d.SymsPerCode = r->keysyms_per_keycode;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r);
  d.Keymap.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(r));
  std::free(r);
}

// ---- Keys: the X keyboard map's symbols and the virtual keys the controls take ----

struct KeyName {
  xcb_keysym_t Sym;
  uint32_t Vk;
};
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},    {XK_Tab, VK_TAB},          {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN},
    {XK_Escape, VK_ESCAPE},     {XK_space, VK_SPACE},      {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},
    {XK_End, VK_END},           {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},        {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},        {XK_Insert, VK_INSERT},    {XK_Delete, VK_DELETE},
    {XK_Menu, VK_APPS},         {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},    {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},       {XK_Alt_R, VK_MENU},       {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Caps_Lock, 0x14},       {XK_Num_Lock, 0x90},       {XK_Super_L, 0x5B},        {XK_Super_R, 0x5C},
    {XK_KP_Multiply, 0x6A},     {XK_KP_Add, 0x6B},         {XK_KP_Subtract, 0x6D},    {XK_KP_Decimal, 0x6E},
    {XK_KP_Divide, 0x6F},       {XK_KP_Home, VK_HOME},     {XK_KP_Left, VK_LEFT},     {XK_KP_Up, VK_UP},
    {XK_KP_Right, VK_RIGHT},    {XK_KP_Down, VK_DOWN},     {XK_KP_Prior, VK_PRIOR},   {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},        {XK_KP_Insert, VK_INSERT}, {XK_KP_Delete, VK_DELETE}, {XK_semicolon, 0xBA},
    {XK_equal, 0xBB},           {XK_comma, 0xBC},          {XK_minus, 0xBD},          {XK_period, 0xBE},
    {XK_slash, 0xBF},           {XK_grave, 0xC0},          {XK_bracketleft, 0xDB},    {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},    {XK_apostrophe, 0xDE},
};

uint32_t VirtualKeyOf(xcb_keysym_t sym) {
  if (sym >= XK_a && sym <= XK_z) return static_cast<uint32_t>(sym - XK_a + 'A');
  if (sym >= XK_A && sym <= XK_Z) return static_cast<uint32_t>(sym);
  if (sym >= XK_0 && sym <= XK_9) return static_cast<uint32_t>(sym);
  if (sym >= XK_KP_0 && sym <= XK_KP_9) return static_cast<uint32_t>(0x60 + sym - XK_KP_0);
  if (sym >= XK_F1 && sym <= XK_F24) return static_cast<uint32_t>(VK_F1 + sym - XK_F1);
  for (const KeyName& k : kKeys)
    if (k.Sym == sym) return k.Vk;
  return 0;
}

// The symbol a key shows without modifiers.
xcb_keysym_t SymOf(const Connection& d, xcb_keycode_t code) {
  if (!d.SymsPerCode || code < d.MinKeycode) return 0;
  const size_t at = static_cast<size_t>(code - d.MinKeycode) * d.SymsPerCode;
  return at < d.Keymap.size() ? d.Keymap[at] : 0;
}

xcb_keycode_t KeycodeOf(const Connection& d, uint32_t vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) vk = VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) vk = VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) vk = VK_MENU;
  if (!d.SymsPerCode) return 0;
  // The left-hand modifier where both have one, as a hand on a keyboard takes it.
  xcb_keycode_t found = 0;
  for (size_t i = 0; i * d.SymsPerCode < d.Keymap.size(); ++i) {
    const xcb_keysym_t sym = d.Keymap[i * d.SymsPerCode];
    if (VirtualKeyOf(sym) != vk) continue;
    const auto code = static_cast<xcb_keycode_t>(d.MinKeycode + i);
    if (sym == XK_Shift_L || sym == XK_Control_L || sym == XK_Alt_L) return code;
    if (!found) found = code;
  }
  return found;
}

// ---- Windows ----

Shown* Find(Connection& d, xcb_window_t id) {
  for (Shown& s : d.Windows)
    if (s.Id == id) return &s;
  return nullptr;
}

Shown* FindOf(Connection& d, WindowHandle w) {
  for (Shown& s : d.Windows)
    if (s.Window == w) return &s;
  return nullptr;
}

void DropSegment(Connection& d, Shown& s) {
  if (!s.SegmentPixels) return;
  xcb_shm_detach(d.C, s.Segment);
  shmdt(s.SegmentPixels);
  s.SegmentPixels = nullptr;
  s.SegmentPixelCount = 0;
}

// A segment as large as the window, removed at once so it goes with the process.
void MakeSegment(Connection& d, Shown& s) {
  DropSegment(d, s);
  const size_t count = static_cast<size_t>(std::max(1, s.Frame.Width())) * std::max(1, s.Frame.Height());
  if (!d.Shm) return;
  const int id = shmget(IPC_PRIVATE, count * 4, IPC_CREAT | 0600);
  if (id < 0) return;
  void* at = shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return;
  }
  const xcb_shm_seg_t seg = xcb_generate_id(d.C);
  xcb_generic_error_t* e = xcb_request_check(d.C, xcb_shm_attach_checked(d.C, seg, static_cast<uint32_t>(id), 1));
  shmctl(id, IPC_RMID, nullptr);
  if (e) {
    // A server on another machine cannot see our memory: plain image requests from now on.
    std::free(e);
    shmdt(at);
    d.Shm = false;
    return;
  }
  s.Segment = seg;
  s.SegmentId = id;
  s.SegmentPixels = static_cast<uint32_t*>(at);
  s.SegmentPixelCount = count;
}

bool OverrideRedirect(const Win* w) {
  // Menus, hints and other popups of a window place themselves and take no focus from the
  // window manager; a window of its own (framed or not) is the window manager's.
  return (w->Style & WS_POPUP) && !(w->Style & WS_CAPTION) &&
         (w->Owner || (w->ExStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE)));
}

void SetTitle(Connection& d, Shown& s, const std::u16string& title) {
  s.Title = title;
  const std::string utf8 = Utf16ToUtf8(title);
  const auto n = static_cast<uint32_t>(utf8.size());
  xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, n, utf8.data());
  if (d.NetWmName && d.Utf8)
    xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, d.NetWmName, d.Utf8, 8, n, utf8.data());
}

void SetOpacity(Connection& d, Shown& s, uint8_t opacity) {
  s.Opacity = opacity;
  if (!d.Opacity) return;
  if (opacity == 255) {
    xcb_delete_property(d.C, s.Id, d.Opacity);
  } else {
    const uint32_t value = opacity * 0x01010101u;
    xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, d.Opacity, XCB_ATOM_CARDINAL, 32, 1, &value);
  }
}

// Fixed size and the place we asked for, for the window manager.
void SetSizeHints(Connection& d, Shown& s) {
  uint32_t hints[18] = {};
  hints[0] = 1 | 4 | 16 | 32;  // USPosition, PPosition, PMinSize, PMaxSize
  hints[1] = static_cast<uint32_t>(s.Frame.Left);
  hints[2] = static_cast<uint32_t>(s.Frame.Top);
  hints[3] = static_cast<uint32_t>(s.Frame.Width());
  hints[4] = static_cast<uint32_t>(s.Frame.Height());
  hints[5] = hints[7] = static_cast<uint32_t>(std::max(1, s.Frame.Width()));
  hints[6] = hints[8] = static_cast<uint32_t>(std::max(1, s.Frame.Height()));
  xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                      hints);
}

// The desktop's frame as X can have it: 16-bit places, at least one and at most 16384 pixels
// a side (a window larger than any screen shows its top-left part).
Rect FrameOf(const Win* w) {
  const int32_t left = std::clamp(w->Frame.Left, -32768, 32767), top = std::clamp(w->Frame.Top, -32768, 32767);
  return Rect{left, top, left + std::clamp(w->Frame.Width(), 1, 16384), top + std::clamp(w->Frame.Height(), 1, 16384)};
}

void Create(Connection& d, Win* w, xcb_window_t foreignParent) {
  Shown s;
  s.Window = w;
  s.ForeignParent = foreignParent;
  s.Frame = FrameOf(w);
  s.OverrideRedirect = !foreignParent && OverrideRedirect(w);
  s.Id = xcb_generate_id(d.C);
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                          XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_FOCUS_CHANGE |
                          XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  // Border and colour map named: a foreign parent (a toolkit's socket) may have another visual
  // than the root's, and a window whose visual differs from its parent's cannot copy them.
  const uint32_t values[] = {d.Screen->black_pixel, d.Screen->black_pixel, s.OverrideRedirect ? 1u : 0u, events,
                             d.Screen->default_colormap};
  const int16_t x = foreignParent ? 0 : static_cast<int16_t>(s.Frame.Left);
  const int16_t y = foreignParent ? 0 : static_cast<int16_t>(s.Frame.Top);
  xcb_create_window(
      d.C, d.Screen->root_depth, s.Id, foreignParent ? foreignParent : d.Root, x, y,
      static_cast<uint16_t>(s.Frame.Width()), static_cast<uint16_t>(s.Frame.Height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
      d.Screen->root_visual,
      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
  if (!s.OverrideRedirect && !foreignParent) {
    xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, d.Protocols, XCB_ATOM_ATOM, 32, 1, &d.DeleteWindow);
    const uint32_t wmHints[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};  // InputHint: it takes keys
    xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, wmHints);
    static const char kClass[] = "zelko\0Zelko";
    xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    SetSizeHints(d, s);
    if (!(w->Style & WS_CAPTION) && d.MotifHints) {
      const uint32_t motif[5] = {2, 0, 0, 0, 0};  // decorations: none
      xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, d.MotifHints, d.MotifHints, 32, 5, motif);
    }
    if (w->Owner)
      if (Shown* owner = FindOf(d, w->Owner))
        xcb_change_property(d.C, XCB_PROP_MODE_REPLACE, s.Id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &owner->Id);
  }
  SetTitle(d, s, w->Title);
  s.Opacity = 255;
  MakeSegment(d, s);
  d.ShownCursor = 0;  // the new window takes the shape too
  d.Windows.push_back(s);
}

void Destroy(Connection& d, Shown& s) {
  DropSegment(d, s);
  if (!s.Lost) xcb_destroy_window(d.C, s.Id);
}

// ---- Pixels ----

// Copies a part of the window's surface to its X window.
void CopyPixels(Connection& d, Shown& s, const Win* w, Rect part) {
  const bool perPixel = (w->ExStyle & WS_EX_LAYERED) && !w->LayeredPixels.empty();
  const std::vector<uint32_t>& src = perPixel ? w->LayeredPixels : w->Pixels;
  const int32_t width = w->Frame.Width();
  part =
      IntersectRects(part, Rect{0, 0, std::min(width, s.Frame.Width()), std::min(w->Frame.Height(), s.Frame.Height())});
  if (part.Empty() || src.size() < static_cast<size_t>(width) * w->Frame.Height()) return;
  if (s.SegmentPixels && s.SegmentPixelCount >= static_cast<size_t>(s.Frame.Width()) * s.Frame.Height()) {
    const int32_t sw = s.Frame.Width();
    for (int32_t y = part.Top; y < part.Bottom; ++y)
      std::memcpy(s.SegmentPixels + static_cast<size_t>(y) * sw + part.Left,
                  src.data() + static_cast<size_t>(y) * width + part.Left, static_cast<size_t>(part.Width()) * 4);
    xcb_shm_put_image(d.C, s.Id, d.Gc, static_cast<uint16_t>(sw), static_cast<uint16_t>(s.Frame.Height()),
                      static_cast<uint16_t>(part.Left), static_cast<uint16_t>(part.Top),
                      static_cast<uint16_t>(part.Width()), static_cast<uint16_t>(part.Height()),
                      static_cast<int16_t>(part.Left), static_cast<int16_t>(part.Top), d.Screen->root_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, s.Segment, 0);
    return;
  }
  // Plain requests, in bands of rows that fit the server's request size.
  const size_t rowBytes = static_cast<size_t>(part.Width()) * 4;
  const int32_t rowsPerBand = static_cast<int32_t>(std::max<size_t>(1, (d.MaxRequestBytes - 64) / rowBytes));
  std::vector<uint32_t> band;
  for (int32_t top = part.Top; top < part.Bottom; top += rowsPerBand) {
    const int32_t rows = std::min(rowsPerBand, part.Bottom - top);
    band.resize(static_cast<size_t>(part.Width()) * rows);
    for (int32_t y = 0; y < rows; ++y)
      std::memcpy(band.data() + static_cast<size_t>(y) * part.Width(),
                  src.data() + static_cast<size_t>(top + y) * width + part.Left, rowBytes);
    xcb_put_image(d.C, XCB_IMAGE_FORMAT_Z_PIXMAP, s.Id, d.Gc, static_cast<uint16_t>(part.Width()),
                  static_cast<uint16_t>(rows), static_cast<int16_t>(part.Left), static_cast<int16_t>(top), 0,
                  d.Screen->root_depth, static_cast<uint32_t>(band.size() * 4),
                  reinterpret_cast<const uint8_t*>(band.data()));
  }
}

// ---- Cursors ----

xcb_cursor_t GlyphCursor(Connection& d, uint16_t glyph) {
  if (!d.CursorFont) {
    d.CursorFont = xcb_generate_id(d.C);
    xcb_open_font(d.C, d.CursorFont, 6, "cursor");
  }
  const xcb_cursor_t id = xcb_generate_id(d.C);
  xcb_create_glyph_cursor(d.C, id, d.CursorFont, d.CursorFont, glyph, static_cast<uint16_t>(glyph + 1), 0, 0, 0, 0xFFFF,
                          0xFFFF, 0xFFFF);
  return id;
}

// The cursor font's glyphs closest to the system's shapes.
uint16_t GlyphOfSystemCursor(int32_t id) {
  switch (id) {
    case IDC_IBEAM:
      return 152;  // xterm
    case IDC_WAIT:
      return 150;  // watch
    case IDC_CROSS:
      return 34;  // crosshair
    case IDC_SIZENWSE:
      return 134;  // top_left_corner
    case IDC_SIZENESW:
      return 136;  // top_right_corner
    case IDC_SIZEWE:
      return 108;  // sb_h_double_arrow
    case IDC_SIZENS:
      return 116;  // sb_v_double_arrow
    case IDC_SIZEALL:
      return 52;  // fleur
    case IDC_NO:
      return 0;  // X_cursor
    case IDC_HAND:
      return 60;  // hand2
    default:
      return 68;  // left_ptr
  }
}

xcb_cursor_t PixelCursor(Connection& d, const CursorImage& image) {
  if (!d.Argb32 || image.Width <= 0 || image.Height <= 0 || image.Width > 256 || image.Height > 256) return 0;
  const xcb_pixmap_t pixmap = xcb_generate_id(d.C);
  xcb_create_pixmap(d.C, 32, pixmap, d.Root, static_cast<uint16_t>(image.Width), static_cast<uint16_t>(image.Height));
  const xcb_gcontext_t gc = xcb_generate_id(d.C);
  xcb_create_gc(d.C, gc, pixmap, 0, nullptr);
  // Premultiplied 0xAARRGGBB is the render extension's ARGB32 as it stands.
  xcb_put_image(d.C, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, static_cast<uint16_t>(image.Width),
                static_cast<uint16_t>(image.Height), 0, 0, 0, 32, static_cast<uint32_t>(image.Pixels.size() * 4),
                reinterpret_cast<const uint8_t*>(image.Pixels.data()));
  const xcb_render_picture_t picture = xcb_generate_id(d.C);
  xcb_render_create_picture(d.C, picture, pixmap, d.Argb32, 0, nullptr);
  const xcb_cursor_t id = xcb_generate_id(d.C);
  xcb_render_create_cursor(d.C, id, picture, static_cast<uint16_t>(image.HotX), static_cast<uint16_t>(image.HotY));
  xcb_render_free_picture(d.C, picture);
  xcb_free_gc(d.C, gc);
  xcb_free_pixmap(d.C, pixmap);
  return id;
}

xcb_cursor_t BlankCursor(Connection& d) {
  if (d.Blank) return d.Blank;
  const xcb_pixmap_t pixmap = xcb_generate_id(d.C);
  xcb_create_pixmap(d.C, 1, pixmap, d.Root, 1, 1);
  const xcb_gcontext_t gc = xcb_generate_id(d.C);
  const uint32_t zero = 0;
  xcb_create_gc(d.C, gc, pixmap, XCB_GC_FOREGROUND, &zero);
  const xcb_rectangle_t r{0, 0, 1, 1};
  xcb_poly_fill_rectangle(d.C, pixmap, gc, 1, &r);
  d.Blank = xcb_generate_id(d.C);
  xcb_create_cursor(d.C, d.Blank, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_gc(d.C, gc);
  xcb_free_pixmap(d.C, pixmap);
  return d.Blank;
}

// The X cursor for the desktop's current shape; made once per shape and kept.
xcb_cursor_t CursorFor(Connection& d) {
  auto& desk = TheDesktop();
  if (desk.CursorCount < 0) return BlankCursor(d);
  if (!desk.CurrentCursor) return 0;
  // Only a shape the desktop made counts; anything else shows as the arrow.
  CursorImage image;
  int32_t systemId = IDC_ARROW;
  if (!ReadCursorImage(desk.CurrentCursor, image)) {
    for (const uint32_t id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_CROSS, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZEWE,
                              IDC_SIZENS, IDC_SIZEALL, IDC_NO, IDC_HAND})
      if (SystemCursor(id) == desk.CurrentCursor) systemId = static_cast<int32_t>(id);
  } else {
    systemId = 0;
  }
  for (const Cached& k : d.Cursors)
    if (k.SystemId == systemId &&
        (systemId || (k.Image.Width == image.Width && k.Image.Height == image.Height && k.Image.HotX == image.HotX &&
                      k.Image.HotY == image.HotY && k.Image.Pixels == image.Pixels)))
      return k.Id;
  Cached k;
  k.SystemId = systemId;
  k.Id = systemId ? GlyphCursor(d, GlyphOfSystemCursor(systemId)) : PixelCursor(d, image);
  if (!k.Id) k.Id = GlyphCursor(d, GlyphOfSystemCursor(IDC_ARROW));
  k.Image = std::move(image);
  // A few dozen shapes at most; the oldest go when a session makes many.
  if (d.Cursors.size() >= 64) {
    xcb_free_cursor(d.C, d.Cursors.front().Id);
    d.Cursors.erase(d.Cursors.begin());
  }
  d.Cursors.push_back(std::move(k));
  return d.Cursors.back().Id;
}

// ---- Keeping the X windows like the desktop's ----

void Sync(Connection& d) {
  auto& desk = TheDesktop();
  // Windows gone, or no longer top-level, lose their X window.
  for (size_t i = 0; i < d.Windows.size();) {
    Win* w = LiveWin(d.Windows[i].Window);
    if (!w || w->Parent || w->Destroying) {
      Destroy(d, d.Windows[i]);
      d.Windows.erase(d.Windows.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  for (auto it = d.Embeds.begin(); it != d.Embeds.end();) it = LiveWin(it->first) ? std::next(it) : d.Embeds.erase(it);
  // Bottom first, so new windows stack in the desktop's order.
  for (auto it = desk.TopLevel.rbegin(); it != desk.TopLevel.rend(); ++it) {
    Win* w = *it;
    if (w->MessageOnly || w->Destroying) continue;
    Shown* s = FindOf(d, w);
    if (!s) {
      const auto embed = d.Embeds.find(w);
      Create(d, w, embed == d.Embeds.end() ? 0 : embed->second);
      s = &d.Windows.back();
      s->Exposed = Rect{0, 0, s->Frame.Width(), s->Frame.Height()};
    }
    if (s->Lost) continue;
    const Rect f = FrameOf(w);
    if (!(f == s->Frame)) {
      const bool resized = f.Width() != s->Frame.Width() || f.Height() != s->Frame.Height();
      s->Frame = f;
      const uint32_t values[] = {static_cast<uint32_t>(f.Left), static_cast<uint32_t>(f.Top),
                                 static_cast<uint32_t>(f.Width()), static_cast<uint32_t>(f.Height())};
      if (s->ForeignParent)
        xcb_configure_window(d.C, s->Id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values + 2);
      else
        xcb_configure_window(
            d.C, s->Id, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
            values);
      if (!s->OverrideRedirect && !s->ForeignParent) {
        SetSizeHints(d, *s);
        s->AwaitingConfigure = true;
      }
      if (resized) {
        MakeSegment(d, *s);
        s->Exposed = Rect{0, 0, f.Width(), f.Height()};
      }
    }
    if (w->Title != s->Title) SetTitle(d, *s, w->Title);
    const uint8_t opacity = (w->ExStyle & WS_EX_LAYERED) && d.Composited ? w->Opacity : 255;
    if (opacity != s->Opacity) SetOpacity(d, *s, opacity);
    const bool visible = (w->Style & WS_VISIBLE) != 0;
    if (visible != s->Mapped) {
      s->Mapped = visible;
      if (visible) {
        xcb_map_window(d.C, s->Id);
        s->Exposed = Rect{0, 0, s->Frame.Width(), s->Frame.Height()};
      } else {
        xcb_unmap_window(d.C, s->Id);
      }
    }
  }
  // Stacking: the mapped windows in the desktop's order, raised bottom first when it changed.
  std::vector<xcb_window_t> order;
  for (auto it = desk.TopLevel.rbegin(); it != desk.TopLevel.rend(); ++it)
    if (Shown* s = FindOf(d, *it); s && s->Mapped && !s->Lost && !s->ForeignParent) order.push_back(s->Id);
  if (order != d.Stacking) {
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    for (xcb_window_t id : order) xcb_configure_window(d.C, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    d.Stacking = order;
  }
  // The pixels the desktop painted, and what the server asked for again.
  bool sharedPuts = false;
  for (Shown& s : d.Windows) {
    Win* w = LiveWin(s.Window);
    if (!w || s.Lost) continue;
    Rect part = w->Damage;
    w->Damage = Rect{};
    if (!s.Mapped) continue;
    if (!s.Exposed.Empty())
      part = part.Empty() ? s.Exposed
                          : Rect{std::min(part.Left, s.Exposed.Left), std::min(part.Top, s.Exposed.Top),
                                 std::max(part.Right, s.Exposed.Right), std::max(part.Bottom, s.Exposed.Bottom)};
    s.Exposed = Rect{};
    if (part.Empty()) continue;
    CopyPixels(d, s, w, part);
    sharedPuts = sharedPuts || s.SegmentPixels;
  }
  // The cursor shape on every window of ours.
  const xcb_cursor_t cursor = CursorFor(d);
  if (cursor != d.ShownCursor) {
    d.ShownCursor = cursor;
    for (Shown& s : d.Windows)
      if (!s.Lost) xcb_change_window_attributes(d.C, s.Id, XCB_CW_CURSOR, &cursor);
  }
  // While the desktop holds the mouse captured, the server reports the pointer to us wherever
  // it is, so a click outside reaches a menu that waits for one.
  xcb_window_t grab = 0;
  if (Win* c = desk.Capture)
    if (Shown* s = FindOf(d, Root(c)); s && s->Mapped && !s->Lost) grab = s->Id;
  if (grab != d.Grabbed) {
    if (d.Grabbed) xcb_ungrab_pointer(d.C, XCB_CURRENT_TIME);
    d.Grabbed = 0;
    if (grab) {
      xcb_grab_pointer_reply_t* r = xcb_grab_pointer_reply(
          d.C,
          xcb_grab_pointer(d.C, 1, grab,
                           XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
          nullptr);
      if (r && r->status == XCB_GRAB_STATUS_SUCCESS) d.Grabbed = grab;
      std::free(r);
    }
  }
  // The keyboard goes to the window the desktop activated, as the system's keys go to it.
  if (desk.Active != d.Active) {
    d.Active = desk.Active;
    if (Shown* s = FindOf(d, desk.Active); s && s->Mapped && !s->Lost && !s->OverrideRedirect)
      xcb_set_input_focus(d.C, XCB_INPUT_FOCUS_PARENT, s->Id, XCB_CURRENT_TIME);
  }
  // Shared segments are written again next time: the server must have read them first.
  if (sharedPuts)
    RoundTrip(d);
  else
    xcb_flush(d.C);
}

// ---- Events into the desktop's queue ----

void QueueMove(Point at) {
  if (!(TheDesktop().CursorPos == at) || TheDesktop().Input.empty()) QueueInput(InputEvent{InputEvent::Move, at});
}

// The X server saw a window of ours move (a window manager's frame, a host that embeds it):
// the desktop's window moves along, so screen coordinates stay the server's.
void FollowOrigin(Connection& d, Shown& s, int16_t rootX, int16_t rootY, int16_t eventX, int16_t eventY) {
  if (s.OverrideRedirect || s.AwaitingConfigure) return;
  const Point origin{rootX - eventX, rootY - eventY};
  if (origin.X == s.Frame.Left && origin.Y == s.Frame.Top) return;
  s.Frame = s.Frame.Offset(origin.X - s.Frame.Left, origin.Y - s.Frame.Top);
  d.Moved[s.Window] = origin;
}

void Button(Connection& d, const xcb_button_press_event_t* e, bool down) {
  Shown* s = Find(d, e->event);
  if (s) FollowOrigin(d, *s, e->root_x, e->root_y, e->event_x, e->event_y);
  QueueMove({e->root_x, e->root_y});
  ++d.ButtonsTaken;
  InputEvent in{InputEvent::Button, {e->root_x, e->root_y}};
  switch (e->detail) {
    case 1:
      in.Btn = MouseButton::Left;
      break;
    case 2:
      in.Btn = MouseButton::Middle;
      break;
    case 3:
      in.Btn = MouseButton::Right;
      break;
    case 8:
      in.Btn = MouseButton::X1;
      break;
    case 9:
      in.Btn = MouseButton::X2;
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      // The wheel: one notch a press, away from the user (4) and to the right (7) positive.
      if (!down) return;
      in.What = InputEvent::Wheel;
      in.Delta = (e->detail == 4 || e->detail == 7) ? 120 : -120;
      in.Horizontal = e->detail >= 6;
      QueueInput(in);
      return;
    default:
      return;
  }
  in.Down = down;
  QueueInput(in);
}

void Key(Connection& d, const xcb_key_press_event_t* e, bool down) {
  const uint32_t vk = VirtualKeyOf(SymOf(d, e->detail));
  ++d.KeysTaken;
  if (!vk) return;
  InputEvent in{InputEvent::Key, {}};
  in.Vk = vk;
  in.Down = down;
  QueueInput(in);
}

xcb_generic_event_t* NextEvent(Connection& d) {
  if (d.Ahead) {
    xcb_generic_event_t* e = d.Ahead;
    d.Ahead = nullptr;
    return e;
  }
  return xcb_poll_for_event(d.C);
}

void Handle(Connection& d, xcb_generic_event_t* ev) {
  switch (ev->response_type & 0x7F) {
    case XCB_EXPOSE: {
      const auto* e = reinterpret_cast<xcb_expose_event_t*>(ev);
      if (Shown* s = Find(d, e->window)) {
        const Rect r{e->x, e->y, e->x + e->width, e->y + e->height};
        s->Exposed = s->Exposed.Empty()
                         ? r
                         : Rect{std::min(r.Left, s->Exposed.Left), std::min(r.Top, s->Exposed.Top),
                                std::max(r.Right, s->Exposed.Right), std::max(r.Bottom, s->Exposed.Bottom)};
      }
      break;
    }
    case XCB_MOTION_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(ev);
      d.PointerTracked = true;
      if (Shown* s = Find(d, e->event)) FollowOrigin(d, *s, e->root_x, e->root_y, e->event_x, e->event_y);
      QueueMove({e->root_x, e->root_y});
      break;
    }
    case XCB_BUTTON_PRESS:
      Button(d, reinterpret_cast<xcb_button_press_event_t*>(ev), true);
      break;
    case XCB_BUTTON_RELEASE:
      Button(d, reinterpret_cast<xcb_button_press_event_t*>(ev), false);
      break;
    case XCB_KEY_PRESS:
      Key(d, reinterpret_cast<xcb_key_press_event_t*>(ev), true);
      break;
    case XCB_KEY_RELEASE: {
      const auto* e = reinterpret_cast<xcb_key_release_event_t*>(ev);
      // A held key repeats as a release and a press at the same moment: Win32 repeats the
      // press alone.
      d.Ahead = xcb_poll_for_event(d.C);
      if (d.Ahead && (d.Ahead->response_type & 0x7F) == XCB_KEY_PRESS) {
        const auto* next = reinterpret_cast<xcb_key_press_event_t*>(d.Ahead);
        if (next->detail == e->detail && next->time == e->time) break;
      }
      Key(d, e, false);
      break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_enter_notify_event_t*>(ev);
      d.PointerTracked = (ev->response_type & 0x7F) == XCB_ENTER_NOTIFY;
      // Grabs move no pointer; the desktop judges the place itself.
      if (e->mode != XCB_NOTIFY_MODE_NORMAL) break;
      if (Shown* s = Find(d, e->event); s && (ev->response_type & 0x7F) == XCB_ENTER_NOTIFY)
        FollowOrigin(d, *s, e->root_x, e->root_y, e->event_x, e->event_y);
      QueueMove({e->root_x, e->root_y});
      break;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
      const auto* e = reinterpret_cast<xcb_focus_in_event_t*>(ev);
      if (e->mode != XCB_NOTIFY_MODE_NORMAL || e->detail == XCB_NOTIFY_DETAIL_INFERIOR ||
          e->detail == XCB_NOTIFY_DETAIL_POINTER || e->detail == XCB_NOTIFY_DETAIL_POINTER_ROOT ||
          e->detail == XCB_NOTIFY_DETAIL_NONE)
        break;
      Shown* s = Find(d, e->event);
      if (!s) break;
      if ((ev->response_type & 0x7F) == XCB_FOCUS_OUT) {
        d.FocusLeft = true;
        break;
      }
      d.FocusLeft = false;
      d.FocusCame = s->Window;
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* e = reinterpret_cast<xcb_client_message_event_t*>(ev);
      if (e->type == d.Protocols && e->data.data32[0] == d.DeleteWindow)
        if (Shown* s = Find(d, e->window)) PostWindowMessage(s->Window, WM_CLOSE, 0, 0);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
      if (Shown* s = Find(d, e->window)) s->AwaitingConfigure = false;
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(ev);
      Shown* s = Find(d, e->window);
      if (!s || s->Lost) break;
      // Destroyed from outside (the window it was embedded in went): the desktop's window
      // stays, unshown; a window of its own is closed as if the user had closed it.
      s->Lost = true;
      s->Mapped = false;
      DropSegment(d, *s);
      if (!s->ForeignParent) PostWindowMessage(s->Window, WM_CLOSE, 0, 0);
      break;
    }
    case XCB_MAPPING_NOTIFY:
      ReadKeymap(d);
      break;
    default:
      break;  // errors of requests on windows that went meanwhile, and the rest
  }
}

void TakeEvents(Connection& d) {
  while (xcb_generic_event_t* ev = NextEvent(d)) {
    Handle(d, ev);
    std::free(ev);
  }
}

// What the events asked of the windows: moves the window manager made, and activation.
void FollowServer(Connection& d) {
  const auto moved = std::move(d.Moved);
  d.Moved.clear();
  for (const auto& [window, at] : moved)
    if (LiveWin(window))
      SetWindowPosition(window, nullptr, at.X, at.Y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (WindowHandle came = std::exchange(d.FocusCame, nullptr)) {
    Win* w = LiveWin(came);
    if (w && TheDesktop().Active != w && !(w->ExStyle & WS_EX_NOACTIVATE) && (w->Style & WS_VISIBLE)) {
      d.Active = w;
      ActivateWindow(w);
    }
  }
  // The focus went to another program's window: the desktop deactivates, as Win32 does.
  if (d.FocusLeft) {
    d.FocusLeft = false;
    xcb_get_input_focus_reply_t* r = xcb_get_input_focus_reply(d.C, xcb_get_input_focus(d.C), nullptr);
    const bool ours = r && Find(d, r->focus);
    std::free(r);
    if (!ours && TheDesktop().Active) {
      ActivateWindow(nullptr);
      d.Active = nullptr;
    }
  }
}

// After synthesised input the server has made its events before it answers the next request.
void TakeInputBack(Connection& d) {
  RoundTrip(d);
  TakeEvents(d);
}

void Close(Connection& d) {
  for (Shown& s : d.Windows) Destroy(d, s);
  d.Windows.clear();
  std::free(d.Ahead);
  d.Ahead = nullptr;
  xcb_disconnect(d.C);
}

bool Open(Connection& d) {
  int screenNumber = 0;
  d.C = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(d.C)) {
    xcb_disconnect(d.C);
    return false;
  }
  const xcb_setup_t* setup = xcb_get_setup(d.C);
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  d.Screen = it.data;
  // The desktop's pixels are 32-bit 0x00RRGGBB words: the screen must take them as they are.
  bool fits = d.Screen && d.Screen->root_depth == 24 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
  if (fits) {
    bool bits32 = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
      if (f.data->depth == 24) bits32 = f.data->bits_per_pixel == 32;
    bool rgb = false;
    for (auto dep = xcb_screen_allowed_depths_iterator(d.Screen); dep.rem; xcb_depth_next(&dep))
      for (auto v = xcb_depth_visuals_iterator(dep.data); v.rem; xcb_visualtype_next(&v))
        if (v.data->visual_id == d.Screen->root_visual)
          rgb = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
    fits = bits32 && rgb;
  }
  if (!fits) {
    xcb_disconnect(d.C);
    return false;
  }
  d.Root = d.Screen->root;
  d.MaxRequestBytes = static_cast<size_t>(xcb_get_maximum_request_length(d.C)) * 4;
  d.Gc = xcb_generate_id(d.C);
  const uint32_t noExposures = 0;
  xcb_create_gc(d.C, d.Gc, d.Root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  d.Protocols = Atom(d.C, "WM_PROTOCOLS");
  d.DeleteWindow = Atom(d.C, "WM_DELETE_WINDOW");
  d.NetWmName = Atom(d.C, "_NET_WM_NAME");
  d.Utf8 = Atom(d.C, "UTF8_STRING");
  d.Opacity = Atom(d.C, "_NET_WM_WINDOW_OPACITY");
  d.MotifHints = Atom(d.C, "_MOTIF_WM_HINTS");
  // A compositing manager owns this selection; only then do window opacities show.
  if (const xcb_atom_t cm = Atom(d.C, ("_NET_WM_CM_S" + std::to_string(screenNumber)).c_str())) {
    xcb_get_selection_owner_reply_t* r = xcb_get_selection_owner_reply(d.C, xcb_get_selection_owner(d.C, cm), nullptr);
    d.Composited = r && r->owner != XCB_NONE;
    std::free(r);
  }
  if (const auto* ext = xcb_get_extension_data(d.C, &xcb_shm_id); ext && ext->present) {
    xcb_shm_query_version_reply_t* r = xcb_shm_query_version_reply(d.C, xcb_shm_query_version(d.C), nullptr);
    d.Shm = r != nullptr;
    std::free(r);
  }
  if (const auto* ext = xcb_get_extension_data(d.C, &xcb_test_id); ext && ext->present) d.Test = true;
  if (const auto* ext = xcb_get_extension_data(d.C, &xcb_render_id); ext && ext->present) {
    xcb_render_query_pict_formats_reply_t* r =
        xcb_render_query_pict_formats_reply(d.C, xcb_render_query_pict_formats(d.C), nullptr);
    if (r) {
      for (auto f = xcb_render_query_pict_formats_formats_iterator(r); f.rem; xcb_render_pictforminfo_next(&f))
        if (f.data->type == XCB_RENDER_PICT_TYPE_DIRECT && f.data->depth == 32 && f.data->direct.alpha_shift == 24 &&
            f.data->direct.alpha_mask == 0xFF && f.data->direct.red_shift == 16 && f.data->direct.green_shift == 8 &&
            f.data->direct.blue_shift == 0)
          d.Argb32 = f.data->id;
      std::free(r);
    }
  }
  ReadKeymap(d);
  return true;
}

}  // namespace

bool StartPresenter() {
  if (gDisplay) return true;
  const char* headlessAsked = std::getenv("ZELKO_HEADLESS");
  if (headlessAsked && std::strcmp(headlessAsked, "1") == 0) return false;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  auto* d = new Connection;
  if (!Open(*d)) {
    delete d;
    return false;
  }
  gDisplay = d;
  // Made once and kept: another thread may be about to wake the loop at any moment.
  if (gWakeFd.load() < 0) gWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // The desktop takes the screen's size and density, and its clock real time.
  const Rect screen{0, 0, d->Screen->width_in_pixels, d->Screen->height_in_pixels};
  DisplayBounds() = screen;
  const uint32_t dpi = DisplayDensity(*d);
  headless::SetUniformDensity(dpi);
  headless::SetDesktopHeight(screen.Height());
  headless::desktop::FollowRealClock(true);
  // A compositing manager is what Win32 calls desktop composition: translucent windows show.
  // Its refresh is not asked for (that needs RandR): the common 60 Hz.
  if (d->Composited) headless::SetCompositionTiming(true, headless::kTestCounterFrequency / 60, 0);
  gDisplayShown = true;
  return true;
}

bool PresenterActive() { return gDisplay != nullptr; }

void StopPresenter() {
  if (!gDisplay) return;
  gDisplayShown = false;
  const bool composited = gDisplay->Composited;
  Close(*gDisplay);
  delete gDisplay;
  gDisplay = nullptr;
  DisplayBounds().reset();
  headless::desktop::FollowRealClock(false);
  if (composited) headless::SetCompositionTiming(false);
}

int PresenterEventHandle() { return gDisplay ? xcb_get_file_descriptor(gDisplay->C) : -1; }

void PumpPresenter() { headless::desktop::PumpDisplay(); }

bool EmbedInNativeWindow(WindowHandle window, uint64_t parent) {
  if (!gDisplay) return false;
  Connection& d = *gDisplay;
  Win* w = LiveWin(window);
  if (!w || w->Parent || w->MessageOnly || parent == 0 || parent > 0xFFFFFFFFu) return false;
  const auto id = static_cast<xcb_window_t>(parent);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(d.C, xcb_get_geometry(d.C, id), nullptr);
  if (!g) return false;
  std::free(g);
  // The desktop's window stands where the parent shows on the screen.
  xcb_translate_coordinates_reply_t* t =
      xcb_translate_coordinates_reply(d.C, xcb_translate_coordinates(d.C, id, d.Root, 0, 0), nullptr);
  if (Shown* s = FindOf(d, w)) {
    Destroy(d, *s);
    d.Windows.erase(d.Windows.begin() + (s - d.Windows.data()));
  }
  d.Embeds[w] = id;
  if (t) {
    SetWindowPosition(w, nullptr, t->dst_x, t->dst_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    std::free(t);
  }
  Sync(d);
  return true;
}

uint64_t NativeWindowOf(WindowHandle window) {
  if (!gDisplay) return 0;
  Win* w = LiveWin(window);
  if (!w || w->Parent || w->MessageOnly) return 0;
  Sync(*gDisplay);
  const Shown* s = FindOf(*gDisplay, w);
  return s && !s->Lost ? s->Id : 0;
}

namespace headless::desktop {

bool DisplayShown() { return gDisplay != nullptr; }

void PumpDisplay() {
  if (!gDisplay || gDisplay->Pumping) return;
  Connection& d = *gDisplay;
  d.Pumping = true;
  FireDueTimers();
  TakeEvents(d);
  FollowServer(d);
  Sync(d);
  d.Pumping = false;
  if (xcb_connection_has_error(d.C)) {
    // The server went away: the desktop carries on headless, and its windows close.
    StopPresenter();
    for (Win* w : std::vector<Win*>(TheDesktop().TopLevel))
      if (!w->MessageOnly) PostWindowMessage(w, WM_CLOSE, 0, 0);
  }
}

void WaitForDisplay(std::optional<uint64_t> untilUs) {
  if (!gDisplay) return;
  Connection& d = *gDisplay;
  // Events already read from the socket wait in the connection's own queue.
  if (d.Ahead) return;
  if (xcb_generic_event_t* e = xcb_poll_for_queued_event(d.C)) {
    d.Ahead = e;
    return;
  }
  int timeoutMs = -1;
  if (untilUs) {
    const uint64_t now = NowUs();
    timeoutMs = *untilUs <= now ? 0 : static_cast<int>(std::min<uint64_t>((*untilUs - now + 999) / 1000, 1000000));
  }
  // Posting wakes us only while we wait: a message posted before it is seen here.
  gWaiting = true;
  {
    std::lock_guard lock(TheDesktop().QueueLock);
    if (!TheDesktop().Posted.empty() || TheDesktop().QuitCode) {
      gWaiting = false;
      return;
    }
  }
  pollfd fds[2] = {{xcb_get_file_descriptor(d.C), POLLIN, 0}, {gWakeFd.load(), POLLIN, 0}};
  poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
  gWaiting = false;
  if (fds[1].fd >= 0 && (fds[1].revents & POLLIN)) {
    uint64_t count;
    (void)!read(fds[1].fd, &count, sizeof count);
  }
}

void WakeDisplay() {
  const int fd = gWakeFd.load();
  if (fd < 0 || !gDisplayShown.load(std::memory_order_relaxed) || !gWaiting.load()) return;
  const uint64_t one = 1;
  (void)!write(fd, &one, sizeof one);
}

bool DisplayMouseMove(Point screen) {
  if (!gDisplay || !gDisplay->Test) return false;
  Connection& d = *gDisplay;
  const Rect& b = *DisplayBounds();
  // The server keeps the pointer on its screen.
  screen.X = std::clamp(screen.X, b.Left, b.Right - 1);
  screen.Y = std::clamp(screen.Y, b.Top, b.Bottom - 1);
  xcb_test_fake_input(d.C, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, d.Root, static_cast<int16_t>(screen.X),
                      static_cast<int16_t>(screen.Y), 0);
  TakeInputBack(d);
  // Outside every window of ours, or where the pointer already was, the server tells us
  // nothing: the desktop hears of the move all the same, as it does of every move sent.
  const auto& input = TheDesktop().Input;
  if (input.empty() || input.back().What != InputEvent::Move || !(input.back().Pos == screen))
    QueueInput(InputEvent{InputEvent::Move, screen});
  return true;
}

bool DisplayMouseButton(MouseButton button, bool down) {
  if (!gDisplay || !gDisplay->Test) return false;
  static constexpr uint8_t kButtons[] = {1, 3, 2, 8, 9};
  Connection& d = *gDisplay;
  const uint64_t before = d.ButtonsTaken;
  xcb_test_fake_input(d.C, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, kButtons[static_cast<int>(button)],
                      XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  TakeInputBack(d);
  // Outside every window of ours: the desktop still takes the press (false: it queues it).
  return d.ButtonsTaken != before;
}

bool DisplayMouseWheel(int32_t delta) {
  if (!gDisplay || !gDisplay->Test || delta == 0 || delta % 120 != 0) return false;
  Connection& d = *gDisplay;
  const uint8_t button = delta > 0 ? 4 : 5;
  const int32_t notches = std::abs(delta / 120);
  const uint64_t before = d.ButtonsTaken;
  for (int32_t n = notches; n > 0; --n) {
    xcb_test_fake_input(d.C, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(d.C, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  TakeInputBack(d);
  if (d.ButtonsTaken - before != static_cast<uint64_t>(notches) * 2) return false;
  // The server turns notch by notch; what was sent as one turn stays one, as on Win32.
  auto& input = TheDesktop().Input;
  InputEvent turn{};
  int32_t total = 0;
  for (int32_t n = 0; n < notches && !input.empty() && input.back().What == InputEvent::Wheel; ++n) {
    turn = input.back();
    total += turn.Delta;
    input.pop_back();
  }
  turn.Delta = total;
  if (total) input.push_back(turn);
  return true;
}

bool DisplayKey(uint32_t virtualKey, bool down) {
  if (!gDisplay || !gDisplay->Test) return false;
  Connection& d = *gDisplay;
  const xcb_keycode_t code = KeycodeOf(d, virtualKey);
  if (!code) return false;
  const uint64_t before = d.KeysTaken;
  xcb_test_fake_input(d.C, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  TakeInputBack(d);
  // The server's keyboard went to another program's window: the desktop still takes the key.
  return d.KeysTaken != before;
}

bool DisplayCursorPosition(Point& screen) {
  if (!gDisplay) return false;
  Connection& d = *gDisplay;
  if (d.PointerTracked) return false;
  xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(d.C, xcb_query_pointer(d.C, d.Root), nullptr);
  if (!r) return false;
  screen = {r->root_x, r->root_y};
  std::free(r);
  return true;
}

}  // namespace headless::desktop
}  // namespace zelko::platform
