// The X11 presenter, on the X server of $DISPLAY (tests/host/on_display.sh starts an Xvfb of its
// own): the desktop's windows as X windows, their pixels, and the server's input and requests
// coming back as the desktop's messages. The test talks to the server on a connection of its
// own, as another program would.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/display.h"
#include "platform/headless/window_testing.h"
#include "platform/idle.h"
#include "platform/messages.h"
#include "platform/presenter.h"
#include "platform/window.h"

namespace zelko::platform {
namespace {

// Checks the presenter from both ends: windows made and painted through the desktop's calls are
// looked up with X requests on a second connection, and input sent there has to come back as
// messages recorded by Proc. The server keeps no order between two connections, so each side is
// brought up to date before the other looks. PumpPresenter or a message loop carries the desktop's
// state out, and a get-input-focus round trip makes sure the server has handled the test's own
// requests. Display state such as held buttons, root properties and selections outlives a test, so
// tests undo what they set.
const std::u16string kClass = u"ZelkoPresenterTest";

// The window is not kept, so a test with several windows can't tell from this which one got the
// message.
struct Seen {
  uint32_t Message;
  uintptr_t WParam;
  intptr_t LParam;
};
// Global because the window procedure is a plain function. It also collects what creating and
// showing a window sends, so tests clear it before a step whose messages they check.
std::vector<Seen> gSeen;

// Returning 0 for WM_CLOSE keeps the default handling away from it, so the window is still there
// when the test looks.
intptr_t Proc(void*, WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
  gSeen.push_back({m, wp, lp});
  if (m == WM_CLOSE) return 0;  // recorded; the test decides
  return DefaultWindowProc(w, m, wp, lp);
}

class Presenter : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::ResetDesktop();
    gSeen.clear();
    // A null name means $DISPLAY. The result is never null; a failed connection is told only by
    // xcb_connection_has_error.
    X = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(X), 0);
    Root = xcb_setup_roots_iterator(xcb_get_setup(X)).data->root;
    // Registered anew for each test, after the desktop has been reset.
    RegisterWindowClass(WindowClass{kClass, 0, Proc, SystemCursor(IDC_ARROW)});
  }
  // The presenter stops first, while the desktop's windows it shows still exist. This also runs
  // after a failed SetUp and after tests that stopped the presenter themselves, so stopping it
  // twice has to be harmless.
  void TearDown() override {
    StopPresenter();
    headless::ResetDesktop();
    xcb_disconnect(X);
  }

  // The rect is in screen coordinates and gives the size by its edges: 50, 60, 250, 160 makes a
  // window of 200 by 100. The window is visible from the start, and an owner goes in as Parent.
  WindowHandle Make(uint32_t style, uint32_t exStyle, Rect r, WindowHandle owner = nullptr) {
    WindowCreation c;
    c.ClassName = kClass;
    c.Style = style | WS_VISIBLE;
    c.ExStyle = exStyle;
    c.X = r.Left, c.Y = r.Top, c.Width = r.Width(), c.Height = r.Height();
    c.Parent = owner;
    return CreateWindowOfClass(c);
  }

  // The colour has red in its low byte, while PixelAt gives red in the high one: 0x0000FF painted
  // here reads back as 0xFF0000. The X window shows it only after the next pump.
  void Paint(WindowHandle w, const Rect& r, uint32_t colorRef) {
    DeviceContext dc = ClientDC(w);
    FillDCRect(dc, r, colorRef);
    ReleaseWindowDC(w, dc);
  }

  // Runs the desktop's loop until a message arrives (a bounded wait, not a measure).
  bool Await(uint32_t message) {
    xcb_flush(X);
    // The reply comes only after the server has handled everything sent before it on this
    // connection, so faked input is already on its way to the presenter.
    std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
    // False after five seconds without the message. One that is already recorded ends the wait at
    // once, so clear gSeen first when a new one is meant.
    return RunMessagesUntil(
        [&] {
          for (const Seen& s : gSeen)
            if (s.Message == message) return true;
          return false;
        },
        5000);
  }

  // The first match, or null. The pointer goes into gSeen and is good only until the next message
  // is recorded.
  const Seen* Find(uint32_t message) {
    for (const Seen& s : gSeen)
      if (s.Message == message) return &s;
    return nullptr;
  }

  // Gives 0 for a failed request as well as for black, so expected colours should not be black.
  // The window has to be viewable, or the server refuses the request.
  uint32_t PixelAt(uint64_t window, int16_t x, int16_t y) {
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        X, xcb_get_image(X, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window), x, y, 1, 1, ~0u), nullptr);
    uint32_t p = 0;
    if (r && xcb_get_image_data_length(r) >= 4) std::memcpy(&p, xcb_get_image_data(r), 4);
    std::free(r);
    // The top byte of a pixel may hold anything, so only the colour is compared.
    return p & 0xFFFFFF;
  }

  xcb_atom_t AtomNamed(const char* name) {
    // The 0 asks the server to create the name if nobody has used it yet.
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(X, xcb_intern_atom(X, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
  }

  xcb_connection_t* X = nullptr;
  xcb_window_t Root = 0;
};

TEST_F(Presenter, headless_when_asked_whatever_the_display) {
  setenv("ZELKO_HEADLESS", "1", 1);
  EXPECT_FALSE(StartPresenter());
  EXPECT_EQ(PresenterEventHandle(), -1);
  // Taken back before the first ASSERT, which could leave the test early and keep later tests in
  // this process headless.
  unsetenv("ZELKO_HEADLESS");
  ASSERT_TRUE(StartPresenter());
  EXPECT_TRUE(StartPresenter());  // again: nothing changes
  EXPECT_GE(PresenterEventHandle(), 0);
}

TEST_F(Presenter, a_window_shows_at_its_place_with_what_was_painted_and_then_what_changed) {
  ASSERT_TRUE(StartPresenter());
  const WindowHandle w = Make(WS_POPUP, 0, Rect{50, 60, 250, 160});
  Paint(w, Rect{0, 0, 200, 100}, 0x0000FF);  // red
  PumpPresenter();
  // Kept in a variable because the desktop gives 0 for the window once it is destroyed, and the
  // server is asked about the old id after that.
  const uint64_t id = NativeWindowOf(w);
  ASSERT_NE(id, 0u);
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(X, xcb_get_geometry(X, static_cast<xcb_window_t>(id)), nullptr);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->x, 50);
  EXPECT_EQ(g->y, 60);
  EXPECT_EQ(g->width, 200);
  EXPECT_EQ(g->height, 100);
  std::free(g);
  EXPECT_EQ(PixelAt(id, 10, 10), 0xFF0000u);
  Paint(w, Rect{100, 50, 110, 60}, 0xFF0000);  // a blue square
  PumpPresenter();
  EXPECT_EQ(PixelAt(id, 105, 55), 0x0000FFu);
  // Just left of the blue square the red must still be there: a later paint changes its own area
  // only.
  EXPECT_EQ(PixelAt(id, 95, 55), 0xFF0000u);
  // Moved and resized, hidden: the X window follows.
  SetWindowPosition(w, nullptr, 70, 80, 120, 40, SWP_NOZORDER);
  ShowWindowAs(w, SW_HIDE);
  PumpPresenter();
  // The server gives the geometry of a hidden window too, so the new place can be checked although
  // the window is no longer shown.
  g = xcb_get_geometry_reply(X, xcb_get_geometry(X, static_cast<xcb_window_t>(id)), nullptr);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->x, 70);
  EXPECT_EQ(g->width, 120);
  std::free(g);
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(X, xcb_get_window_attributes(X, static_cast<xcb_window_t>(id)), nullptr);
  ASSERT_TRUE(a);
  EXPECT_NE(a->map_state, XCB_MAP_STATE_VIEWABLE);
  std::free(a);
  // Destroyed: the X window goes.
  DestroyWindowHandle(w);
  PumpPresenter();
  EXPECT_EQ(NativeWindowOf(w), 0u);
  a = xcb_get_window_attributes_reply(X, xcb_get_window_attributes(X, static_cast<xcb_window_t>(id)), nullptr);
  // Asking about a window that is gone gives an error and so a null reply.
  EXPECT_FALSE(a);
  std::free(a);
}

TEST_F(Presenter, a_hosts_idle_call_that_pumps_the_messages_shows_what_they_painted) {
  ASSERT_TRUE(StartPresenter());
  const WindowHandle w = Make(WS_POPUP, 0, Rect{20, 20, 60, 60});
  PumpMessages();
  const uint64_t id = NativeWindowOf(w);
  PostWindowMessage(w, WM_USER, 0, 0);
  Paint(w, Rect{0, 0, 40, 40}, 0x00FF00);
  // No PumpPresenter follows: pumping the messages alone must bring the painting to the server.
  PumpMessages();
  EXPECT_EQ(PixelAt(id, 5, 5), 0x00FF00u);
  ASSERT_TRUE(Find(WM_USER));
}

TEST_F(Presenter, menus_place_themselves_and_windows_of_their_own_belong_to_the_window_manager) {
  ASSERT_TRUE(StartPresenter());
  const WindowHandle host = Make(WS_POPUP, 0, Rect{10, 10, 110, 60});
  const WindowHandle framed = Make(WS_OVERLAPPEDWINDOW, 0, Rect{10, 100, 110, 160});
  const WindowHandle menu = Make(WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, Rect{30, 30, 90, 90}, host);
  PumpPresenter();
  // Override-redirect tells the window manager to leave a window alone. The owned topmost tool
  // window has it and stays where the program put it; the plain popup and the framed window do
  // not.
  const struct {
    WindowHandle Window;
    bool OverrideRedirect;
  } cases[] = {{host, false}, {framed, false}, {menu, true}};
  for (const auto& c : cases) {
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
        X, xcb_get_window_attributes(X, static_cast<xcb_window_t>(NativeWindowOf(c.Window))), nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->override_redirect != 0, c.OverrideRedirect);
    std::free(a);
  }
}

TEST_F(Presenter, the_servers_pointer_wheel_and_keys_become_the_desktops_messages) {
  ASSERT_TRUE(StartPresenter());
  const WindowHandle w = Make(WS_POPUP, 0, Rect{100, 100, 300, 200});
  PumpPresenter();
  // The server treats these events as coming from real devices. They wait in the connection's
  // buffer until Await flushes it.
  auto fake = [&](uint8_t type, uint8_t detail) {
    xcb_test_fake_input(X, type, detail, XCB_CURRENT_TIME, Root, 0, 0, 0);
  };
  xcb_test_fake_input(X, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root, 130, 140, 0);
  ASSERT_TRUE(Await(WM_MOUSEMOVE));
  // The pointer goes to 130, 140 on the root and the window stands at 100, 100, so the message
  // carries 30, 40.
  EXPECT_EQ(Find(WM_MOUSEMOVE)->LParam, MakeParam(30, 40));
  const struct {
    uint8_t Type, Detail;
    uint32_t Message;
    // X reports the wheel as buttons: 4 and 5 up and down, 6 and 7 left and right. A delta of -120
    // in 16 bits is 0xFF88.
    uintptr_t WParamHigh;  // the wheel's delta or the side button's number
  } cases[] = {
      {XCB_BUTTON_PRESS, 1, WM_LBUTTONDOWN, 0},        {XCB_BUTTON_RELEASE, 1, WM_LBUTTONUP, 0},
      {XCB_BUTTON_PRESS, 3, WM_RBUTTONDOWN, 0},        {XCB_BUTTON_PRESS, 2, WM_MBUTTONDOWN, 0},
      {XCB_BUTTON_PRESS, 4, WM_MOUSEWHEEL, 120},       {XCB_BUTTON_PRESS, 5, WM_MOUSEWHEEL, 0xFF88},
      {XCB_BUTTON_PRESS, 7, WM_MOUSEHWHEEL, 120},      {XCB_BUTTON_PRESS, 6, WM_MOUSEHWHEEL, 0xFF88},
      {XCB_BUTTON_PRESS, 8, WM_XBUTTONDOWN, XBUTTON1}, {XCB_BUTTON_PRESS, 9, WM_XBUTTONDOWN, XBUTTON2},
  };
  for (const auto& c : cases) {
    gSeen.clear();
    fake(c.Type, c.Detail);
    // A wheel notch is a press and a release together. The other pressed buttons stay down until
    // after the loop.
    if (c.Type == XCB_BUTTON_PRESS && c.Detail >= 4 && c.Detail <= 7) fake(XCB_BUTTON_RELEASE, c.Detail);
    ASSERT_TRUE(Await(c.Message)) << int(c.Detail);
    // The low word is dropped, as it can hold the buttons still down from earlier cases.
    EXPECT_EQ(Find(c.Message)->WParam >> 16, c.WParamHigh) << int(c.Detail);
  }
  // A button left down would keep the pointer grabbed by the window, and the later move to the
  // bare screen would not count as leaving.
  for (uint8_t b : {3, 2, 8, 9}) fake(XCB_BUTTON_RELEASE, b);
  // Keys through the keyboard map: the letter a is the virtual key 'A', with shift or not.
  const xcb_setup_t* setup = xcb_get_setup(X);
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      X,
      xcb_get_keyboard_mapping(X, setup->min_keycode,
                               static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
      nullptr);
  ASSERT_TRUE(map);
  // The map is one flat list with a fixed number of symbols for each key code, and only the first,
  // unshifted one is looked at. With a lowest code of 8 and 7 symbols each, index 210 is code 8 +
  // 30 = 38. 0 means not found, as real codes start at 8.
  auto codeOf = [&](xcb_keysym_t sym) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(map); i += map->keysyms_per_keycode)
      if (syms[i] == sym) return static_cast<uint8_t>(setup->min_keycode + i / map->keysyms_per_keycode);
    return uint8_t{0};
  };
  const struct {
    xcb_keysym_t Sym;
    uint32_t Vk;
  } keys[] = {{'a', 'A'}, {'7', '7'}, {0xFF0D, VK_RETURN}, {0xFF1B, VK_ESCAPE}, {0xFF52, VK_UP}, {0xFFE1, VK_SHIFT}};
  for (const auto& k : keys) {
    const uint8_t code = codeOf(k.Sym);
    ASSERT_NE(code, 0) << k.Sym;
    gSeen.clear();
    fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_RELEASE, code);
    // The release comes after the press, so once it is seen the key-down message has been recorded
    // too.
    ASSERT_TRUE(Await(WM_KEYUP)) << k.Sym;
    ASSERT_TRUE(Find(WM_KEYDOWN)) << k.Sym;
    EXPECT_EQ(Find(WM_KEYDOWN)->WParam, k.Vk);
  }
  std::free(map);
  // Leaving for the bare screen: the desktop sees the pointer go.
  TrackMouse(w, TME_LEAVE, 0);
  gSeen.clear();
  // Well outside the window, which ends at 300, 200.
  xcb_test_fake_input(X, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, Root, 600, 600, 0);
  ASSERT_TRUE(Await(WM_MOUSELEAVE));
}

TEST_F(Presenter, closing_from_the_window_manager_asks_the_window_to_close) {
  ASSERT_TRUE(StartPresenter());
  const WindowHandle w = Make(WS_OVERLAPPEDWINDOW, 0, Rect{10, 10, 110, 110});
  PumpPresenter();
  auto atom = [&](const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(X, xcb_intern_atom(X, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r->atom;
    std::free(r);
    return a;
  };
  // Zeroed first, so the fields not set below, such as the time stamp, go out as 0.
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = static_cast<xcb_window_t>(NativeWindowOf(w));
  e.type = atom("WM_PROTOCOLS");
  e.data.data32[0] = atom("WM_DELETE_WINDOW");
  // With an empty event mask the server delivers the event to the program that created the window,
  // which is the presenter.
  xcb_send_event(X, 0, e.window, 0, reinterpret_cast<const char*>(&e));
  EXPECT_TRUE(Await(WM_CLOSE));
  EXPECT_TRUE(WindowExists(w));  // the window's own procedure decides
}

TEST_F(Presenter, a_window_embeds_in_another_programs_window_and_a_bad_parent_is_refused) {
  ASSERT_TRUE(StartPresenter());
  const xcb_window_t parent = xcb_generate_id(X);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X)).data;
  xcb_create_window(X, XCB_COPY_FROM_PARENT, parent, Root, 300, 200, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_map_window(X, parent);
  // The parent must exist on the server before the presenter asks about it on its own connection.
  std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
  const WindowHandle w = Make(WS_POPUP, 0, Rect{0, 0, 100, 50});
  // Each refused call has to leave the window as it was, since the same one is embedded right
  // after.
  EXPECT_FALSE(EmbedInNativeWindow(w, 0));
  EXPECT_FALSE(EmbedInNativeWindow(w, 0x7FFFFFF));  // no such window
  EXPECT_FALSE(EmbedInNativeWindow(nullptr, parent));
  ASSERT_TRUE(EmbedInNativeWindow(w, parent));
  PumpPresenter();
  const uint64_t id = NativeWindowOf(w);
  ASSERT_NE(id, 0u);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(X, xcb_query_tree(X, static_cast<xcb_window_t>(id)), nullptr);
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->parent, parent);
  std::free(tree);
  // The desktop's window stands where the parent shows, so its menus open beside it.
  EXPECT_EQ(WindowRect(w).Left, 300);
  EXPECT_EQ(WindowRect(w).Top, 200);
  // The host destroys its window first: ours stays on the desktop, unshown, and closes no one.
  xcb_destroy_window(X, parent);
  // Cleared before the flush: the destroy request is still in the buffer, so no message it causes
  // can be lost here.
  gSeen.clear();
  xcb_flush(X);
  std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
  // The condition is never true, so the loop runs its full 50 ms and gives an unwanted WM_CLOSE
  // time to arrive.
  RunMessagesUntil([] { return false; }, 50);
  EXPECT_TRUE(WindowExists(w));
  EXPECT_EQ(NativeWindowOf(w), 0u);
  for (const Seen& s : gSeen) EXPECT_NE(s.Message, WM_CLOSE);
}

TEST_F(Presenter, a_layered_windows_opacity_shows_where_a_compositing_manager_runs) {
  const xcb_atom_t opacityAtom = AtomNamed("_NET_WM_WINDOW_OPACITY");
  // The result is 64 bits wide so that -1, for no property, can't be mistaken for any 32-bit
  // opacity.
  auto opacityOf = [&](uint64_t id) -> int64_t {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        X, xcb_get_property(X, 0, static_cast<xcb_window_t>(id), opacityAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    int64_t v = -1;
    if (r && xcb_get_property_value_length(r) == 4) v = *static_cast<uint32_t*>(xcb_get_property_value(r));
    std::free(r);
    return v;
  };
  for (const bool composited : {false, true}) {
    // A compositing manager announces itself by owning this selection.
    const xcb_window_t manager = xcb_generate_id(X);
    if (composited) {
      xcb_create_window(X, XCB_COPY_FROM_PARENT, manager, Root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                        XCB_COPY_FROM_PARENT, 0, nullptr);
      xcb_set_selection_owner(X, manager, AtomNamed("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
      // The selection must have its owner before the presenter starts and looks for a compositing
      // manager.
      std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
    }
    ASSERT_TRUE(StartPresenter());
    EXPECT_EQ(CompositionEnabled(), std::optional<bool>(composited));
    const WindowHandle w = Make(WS_POPUP, WS_EX_LAYERED | WS_EX_TOOLWINDOW, Rect{0, 0, 50, 50});
    ASSERT_TRUE(SetWindowOpacity(w, 0x80));
    PumpPresenter();
    // The opacity byte fills all four bytes of the property: 0x80 becomes 0x80808080. Without a
    // compositing manager no property is set.
    EXPECT_EQ(opacityOf(NativeWindowOf(w)), composited ? int64_t{0x80808080} : int64_t{-1});
    ASSERT_TRUE(SetWindowOpacity(w, 255));
    PumpPresenter();
    // A fully opaque window carries no property at all, rather than one with the highest value.
    EXPECT_EQ(opacityOf(NativeWindowOf(w)), -1);
    DestroyWindowHandle(w);
    StopPresenter();
    // The manager still runs at this point in the second round, so the answer depends on the
    // presenter being started.
    EXPECT_EQ(CompositionEnabled(), std::optional<bool>(false));
    // Destroying the owner's window also gives the selection up, so later tests find no
    // compositing manager.
    if (composited) xcb_destroy_window(X, manager);
  }
}

TEST_F(Presenter, timers_run_on_the_real_clock) {
  ASSERT_TRUE(StartPresenter());
  const WindowHandle w = Make(WS_POPUP, 0, Rect{0, 0, 10, 10});
  SetWindowTimer(w, 7, 20);
  bool fired = false;
  // Due once after 30 ms, as the period is 0.
  QueueTimer t = CreateQueueTimer([](void* c) noexcept { *static_cast<bool*>(c) = true; }, &fired, 30, 0);
  EXPECT_TRUE(RunMessagesUntil([&] { return fired; }, 5000));
  // The window's timer, due at 20 ms, has usually been recorded during the wait above, and then
  // this returns at once.
  EXPECT_TRUE(Await(WM_TIMER));
  // Deleted before fired goes out of scope, since the callback writes to it.
  DeleteQueueTimer(t);
}

TEST_F(Presenter, the_density_is_the_displays_xft_dpi) {
  // The density stands on the second line, so the reader has to search the entries and not just
  // take the first.
  const char db[] = "Xcursor.size:\t24\nXft.dpi:\t144\n";
  // The length leaves out the closing zero of the array, which is no part of the property.
  xcb_change_property(X, XCB_PROP_MODE_REPLACE, Root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8, sizeof db - 1, db);
  std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
  ASSERT_TRUE(StartPresenter());
  EXPECT_EQ(ScreenPixelsPerInch(), 144);
  // A root property stays after the connection closes, and later tests would find 144 in it.
  xcb_delete_property(X, Root, XCB_ATOM_RESOURCE_MANAGER);
  std::free(xcb_get_input_focus_reply(X, xcb_get_input_focus(X), nullptr));
  StopPresenter();
  ASSERT_TRUE(StartPresenter());
  // Without it, the screen's size in millimetres.
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(X)).data;
  // 25.4 mm make an inch: a screen 1280 pixels and 338 mm wide gives 96.2, rounded to 96.
  EXPECT_EQ(ScreenPixelsPerInch(), std::lround(screen->width_in_pixels * 25.4 / screen->width_in_millimeters));
}

}  // namespace
}  // namespace zelko::platform
