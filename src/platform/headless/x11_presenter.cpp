// The X11 presenter: shows the headless desktop's top-level windows on an X server and feeds
// the server's input into the desktop's queue. The desktop stays the one window system, with
// Win32's rules; each of its top-level windows gets one X window at its place and size, and
// what the desktop painted there is copied over (the changed part only, through shared memory
// where the server offers it). This file holds the connection, the presenter's interface and
// the loop's wait; the windows, cursors and input have files of their own (x11_display.h).
// Interface thread only, except WakeDisplay.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/desktop.h"
#include "platform/headless/display_testing.h"
#include "platform/headless/timer_testing.h"
#include "platform/headless/x11_display.h"
#include "platform/messages.h"
#include "platform/presenter.h"

namespace zelko::platform {
namespace headless::x11 {

Connection* gDisplay = nullptr;

namespace {

using namespace world;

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
}  // namespace headless::x11

using namespace headless::x11;
using namespace headless::world;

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
}  // namespace headless::desktop
}  // namespace zelko::platform
