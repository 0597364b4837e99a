// The X windows of the X11 presenter: one per top-level window of the desktop, made, placed,
// stacked and shown as the desktop's, with the pixels the desktop painted copied over (the
// changed part only, through shared memory where the server offers it).
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/text.h"
#include "platform/headless/x11_display.h"
#include "platform/messages.h"

namespace zelko::platform::headless::x11 {

using namespace world;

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

namespace {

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

}  // namespace

void Destroy(Connection& d, Shown& s) {
  DropSegment(d, s);
  if (!s.Lost) xcb_destroy_window(d.C, s.Id);
}

namespace {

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

}  // namespace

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

}  // namespace zelko::platform::headless::x11
