#pragma once
// What the X11 presenter's files share: the connection to the X server and the X windows that
// show the desktop's top-level windows (x11_presenter.cpp: the connection and the loop;
// x11_windows.cpp: the windows and their pixels; x11_cursors.cpp; x11_input.cpp: the server's
// events and synthesised input). Interface thread only.
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/window_world.h"
#include "platform/window.h"

namespace zelko::platform::headless::x11 {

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

// The connection while a display shows the desktop; null without one.
extern Connection* gDisplay;

// Waits until the server has handled every request sent so far.
inline void RoundTrip(Connection& d) { std::free(xcb_get_input_focus_reply(d.C, xcb_get_input_focus(d.C), nullptr)); }

// ---- Windows (x11_windows.cpp) ----
Shown* Find(Connection& d, xcb_window_t id);
Shown* FindOf(Connection& d, WindowHandle w);
void DropSegment(Connection& d, Shown& s);
void Destroy(Connection& d, Shown& s);
// Makes the X windows like the desktop's: made and gone, place, size, visibility, stacking,
// title, opacity, the changed pixels, the cursor, the pointer grab and the keyboard focus.
void Sync(Connection& d);

// ---- Cursors (x11_cursors.cpp) ----
// The X cursor for the desktop's current shape (0: the parent's).
xcb_cursor_t CursorFor(Connection& d);

// ---- The server's events (x11_input.cpp) ----
void ReadKeymap(Connection& d);
// Every waiting event into the desktop's queue.
void TakeEvents(Connection& d);
// What the events asked of the windows: moves a window manager made, activation.
void FollowServer(Connection& d);

}  // namespace zelko::platform::headless::x11
