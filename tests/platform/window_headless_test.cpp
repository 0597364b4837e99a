// What only the headless desktop can show: exact times from the test clock, coalesced input
// before it is taken, several monitors, and the composed virtual screen.
#include <filesystem>
#include <fstream>

#include "graphics/dib.h"
#include "platform/display.h"
#include "platform/headless/display_testing.h"
#include "platform/headless/timer_testing.h"
#include "window_fixture.h"

namespace zelko::platform::test {
namespace {

using headless::AdvanceClock;

// Every window has been settled by TopLevel or Child, so no paint is due at the start and the
// three small invalidations below are all that waits.
TEST_F(WindowTest, a_locked_window_tree_does_not_paint_until_the_lock_goes_and_then_repaints_whole) {
  WindowHandle top = TopLevel(0, 0, 200, 100);
  WindowHandle child = Child(top, 10, 10, 50, 40);
  WindowHandle other = TopLevel(0, 120, 60, 40);
  ASSERT_TRUE(LockWindowUpdates(top));
  const Rect part{0, 0, 5, 5};
  InvalidateWindowRect(child, &part, false);
  InvalidateWindowRect(top, &part, false);
  InvalidateWindowRect(other, &part, false);
  // An explicit update is refused by the lock as well; the child is asked directly here and its
  // parent only through the loop.
  UpdateWindowNow(child);
  Pump();
  EXPECT_FALSE(Got(top, WM_PAINT));
  EXPECT_FALSE(Got(child, WM_PAINT));
  EXPECT_TRUE(Got(other, WM_PAINT));                   // windows outside the tree paint as usual
  EXPECT_EQ(WindowUpdateRegion(child), Region(part));  // what waits is kept
  // Drops the paint that the outside window received during the lock, so the last check proves
  // that unlocking gives it no second one.
  Log.clear();
  ASSERT_TRUE(LockWindowUpdates(nullptr));
  // The 5x5 part that waited has grown to the whole 50x40 client area, because unlocking
  // invalidates the full tree. This is read before Pump, since painting empties the region.
  EXPECT_EQ(WindowUpdateRegion(child), Region(Rect{0, 0, 50, 40}));
  Pump();
  EXPECT_TRUE(Got(top, WM_PAINT));
  EXPECT_TRUE(Got(child, WM_PAINT));
  EXPECT_FALSE(Got(other, WM_PAINT));
}

// As on Win32, a destroyed window's handle value does not come back for the next windows, so a
// stale handle names no window (the desktop's allocator would otherwise hand out the address).
TEST_F(WindowTest, a_destroyed_windows_handle_names_none_of_the_next_windows) {
  const WindowHandle stale = TopLevel(0, 0, 40, 40);
  ASSERT_TRUE(DestroyWindowHandle(stale));
  for (int i = 0; i < 100; ++i) {
    // Same size and place each time, with the previous window already destroyed, which gives an
    // allocator every chance to reuse the address. TopLevel also adds each handle to Made, and
    // TearDown skips those that no longer exist.
    const WindowHandle next = TopLevel(0, 0, 40, 40);
    ASSERT_NE(next, stale) << i;
    EXPECT_FALSE(WindowExists(stale)) << i;
    ASSERT_TRUE(DestroyWindowHandle(next));
  }
}

// Both limits are tested from each side: 500 ms still pairs and 501 does not, an offset of (2, -2)
// still pairs and one of (3, 0) does not.
TEST_F(WindowTest, double_click_within_time_and_distance_only) {
  struct Case {
    const char* name;
    uint32_t gapMs;
    Point second;
    bool dbl;
  };
  const Case cases[] = {
      {"same place at once", 0, {10, 10}, true},   {"at the time limit", 500, {10, 10}, true},
      {"one ms too late", 501, {10, 10}, false},   {"two pixels away", 100, {12, 8}, true},
      {"three pixels away", 100, {13, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The class must have CS_DBLCLKS; without that style a window receives plain presses however
    // fast they follow. Creating the window also clears the log, so Got sees this case alone.
    WindowHandle w = TopLevel(0, 0, 80, 60, kClickClass);
    ClickAt(w, Point{10, 10});
    Pump();
    // The gap runs on the test clock, so a case at exactly 500 ms does not depend on how fast the
    // machine is.
    AdvanceClock(c.gapMs);
    ClickAt(w, c.second);
    Pump();
    EXPECT_EQ(Got(w, WM_LBUTTONDBLCLK), c.dbl);
    DestroyWindowHandle(w);
    // Goes well past the 500 ms limit, so the last press of this case cannot pair with the first
    // press of the next one, which lands on the same spot.
    AdvanceClock(1000);
  }
}

// A double click uses up both of its presses, so the third one starts a new pair instead of
// forming another double click with the second.
TEST_F(WindowTest, third_press_after_a_double_click_is_a_plain_press) {
  WindowHandle w = TopLevel(0, 0, 80, 60, kClickClass);
  // The clock is not advanced, so all three presses fall within the time and distance limits and
  // only the pairing rule can tell them apart.
  for (int i = 0; i < 3; ++i) ClickAt(w, Point{10, 10});
  Pump();
  EXPECT_EQ(Sequence(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN}));
}

TEST_F(WindowTest, mouse_moves_waiting_together_arrive_as_the_last_one) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  // There is no Pump between the moves, so all five would be waiting if they were not merged. The
  // one that remains must carry x = 5, the newest position.
  for (int x = 1; x <= 5; ++x) MoveTo(w, Point{x, 2});
  EXPECT_EQ(headless::QueuedMessageCount(), 1u);
  Pump();
  ASSERT_EQ(Sequence(w, {WM_MOUSEMOVE}).size(), 1u);
  EXPECT_EQ(LowSigned(First(w, WM_MOUSEMOVE)->LParam), 5);
  // A click between moves keeps them apart.
  Log.clear();
  MoveTo(w, Point{6, 2});
  SendMouseButton(MouseButton::Left, true);
  // This move must not merge with the one at x = 6, because the press queued between them has to
  // keep its place in the order.
  MoveTo(w, Point{7, 2});
  Pump();
  EXPECT_EQ(Sequence(w, {WM_MOUSEMOVE, WM_LBUTTONDOWN}),
            (std::vector<uint32_t>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
}

TEST_F(WindowTest, message_times_come_from_the_test_clock) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  AdvanceClock(1234);
  // Read after the advance and before posting, as the message is stamped with the clock at that
  // moment. Message times have 32 bits, hence the cast.
  const uint32_t now = static_cast<uint32_t>(headless::ClockMs());
  PostWindowMessage(w, WM_APP, 0, 0);
  WindowMessage m;
  // Takes the message by hand instead of through Pump, so its Time field can be seen. Settle left
  // the queue empty, so the first message found is the posted one.
  ASSERT_EQ(PeekWindowMessage(m, nullptr, 0, 0, PM_REMOVE), MessageResult::Message);
  EXPECT_EQ(m.Time, now);
  EXPECT_EQ(LastMessageTime(), now);
}

TEST_F(WindowTest, hover_arrives_after_the_mouse_rests) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  MoveTo(w, Point{10, 10});
  // Delivers the move before tracking starts, so that the 300 ms of rest are counted from the
  // request.
  Pump();
  TrackMouse(w, TME_HOVER, 300);
  AdvanceClock(299);
  EXPECT_FALSE(Got(w, WM_MOUSEHOVER));
  AdvanceClock(1);
  // AdvanceClock delivers what falls due by itself, so no Pump is needed. The pointer leads into
  // Log and may dangle once another message is recorded, so it is used before the clock moves
  // again.
  const Received* h = First(w, WM_MOUSEHOVER);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LowSigned(h->LParam), 10);
  AdvanceClock(1000);
  EXPECT_EQ(Sequence(w, {WM_MOUSEHOVER}).size(), 1u);  // once per request
}

TEST_F(WindowTest, window_timer_fires_at_its_period_on_the_clock) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  SetWindowTimer(w, 9, 50);
  AdvanceClock(49);
  EXPECT_FALSE(Got(w, WM_TIMER));
  AdvanceClock(1);
  EXPECT_EQ(Sequence(w, {WM_TIMER}).size(), 1u);
  // From 50 ms to 150 ms the timer falls due at 100 and at 150. Both ticks arrive singly instead
  // of merging into one, which makes three in total.
  AdvanceClock(100);
  EXPECT_EQ(Sequence(w, {WM_TIMER}).size(), 3u);
  KillWindowTimer(w, 9);
  AdvanceClock(100);
  EXPECT_EQ(Sequence(w, {WM_TIMER}).size(), 3u);
}

TEST_F(WindowTest, nearest_monitor_and_its_work_area_on_two_screens) {
  // The second screen differs from the first in height, work area and density, and its raw density
  // (150) differs from its effective one (144), so mixed-up values would show.
  headless::SetMonitors(
      {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96}, {{1920, 0, 3200, 1024}, {1920, 24, 3200, 1024}, 144, 150, 140}});
  // Right and bottom edges are exclusive: x = 1919 is on the first screen and x = 1920 on the
  // second. The point (2500, 1070) is on neither; it lies 47 pixels below the last row of the
  // second but 581 to the right of the first, so the second is nearest.
  const struct {
    Point p;
    int monitor;
  } cases[] = {{{10, 10}, 0}, {{1919, 1079}, 0}, {{1920, 0}, 1}, {{5000, 500}, 1}, {{-50, 500}, 0}, {{2500, 1070}, 1}};
  const auto monitors = Monitors();
  ASSERT_EQ(monitors.size(), 2u);
  for (const auto& c : cases) EXPECT_EQ(MonitorAtPoint(c.p, MONITOR_DEFAULTTONEAREST), monitors[c.monitor]);
  MonitorInfo second;
  ASSERT_TRUE(ReadMonitorInfo(monitors[1], second));
  EXPECT_FALSE(second.Primary);
  EXPECT_EQ(second.WorkArea, (Rect{1920, 24, 3200, 1024}));
  EXPECT_EQ(second.DpiX, 144u);
  EXPECT_EQ(second.RawDpiX, 150u);
  // The virtual screen spans both monitors, from 0 to 3200, which is 1920 + 1280.
  EXPECT_EQ(SystemMetric(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(SystemMetric(SM_CMONITORS), 2);
}

TEST_F(WindowTest, a_uniform_density_is_answered_by_every_density_query) {
  for (const uint32_t ppi : {96u, 120u, 192u}) {
    SCOPED_TRACE(ppi);
    headless::SetUniformDensity(ppi);
    MonitorInfo primary;
    ASSERT_TRUE(ReadMonitorInfo(Monitors().front(), primary));
    EXPECT_EQ(primary.DpiX, ppi);
    EXPECT_EQ(primary.RawDpiX, ppi);
    EXPECT_EQ(ScreenPixelsPerInch(), static_cast<int>(ppi));
    const auto raw = PrimaryMonitorRawDensity();
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(raw->X, ppi);
    EXPECT_EQ(raw->Y, ppi);
  }
  // Puts the display back to its defaults, since the last density of the loop would otherwise stay
  // set.
  headless::ResetDisplay();
}

TEST_F(WindowTest, hidden_cursor_clip_keeps_the_mouse_inside) {
  const Rect clip{100, 100, 200, 200};
  ClipCursorTo(&clip);
  SendMouseMove(Point{500, 50});
  Point p;
  ASSERT_TRUE(CursorPosition(p));
  // Each axis is clamped on its own. The right edge is exclusive, so x = 500 becomes 199 and not
  // 200, while y = 50 is raised to 100.
  EXPECT_EQ(p, (Point{199, 100}));
  ClipCursorTo(nullptr);
  Rect free;
  CursorClip(free);
  // With the clip lifted, the reported clip is the whole screen rather than an empty rectangle.
  EXPECT_EQ(free, (Rect{0, 0, 1920, 1080}));
}

TEST_F(WindowTest, touch_contacts_arrive_for_registered_windows_and_are_read_by_handle) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  TouchInput contact;
  contact.X = 1234;
  contact.Y = 5678;
  contact.Id = 3;
  contact.Flags = TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY;
  EXPECT_FALSE(headless::InjectTouch(w, {contact}));  // not registered
  ASSERT_TRUE(TouchFunctionsPresent());
  ASSERT_TRUE(RegisterTouch(w, 0));
  // Starts at 1 so that the 0 checked below must have been written by the call.
  uint32_t flags = 1;
  EXPECT_TRUE(IsTouchRegistered(w, &flags));
  EXPECT_EQ(flags, 0u);
  ASSERT_TRUE(headless::InjectTouch(w, {contact, contact}));
  Pump();
  const Received* t = First(w, WM_TOUCH);
  ASSERT_NE(t, nullptr);
  // The low word of WParam is the number of contacts in the message, which a reader needs to size
  // its buffer.
  EXPECT_EQ(LowWord(t->WParam), 2u);
  TouchInput read[2];
  // The window has no reaction, so the message has already been through the default procedure; its
  // handle still reads here and stays open until CloseTouchHandle.
  ASSERT_TRUE(ReadTouchInputs(t->LParam, 2, read));
  EXPECT_EQ(read[1].X, 1234);
  EXPECT_EQ(read[1].Id, 3u);
  EXPECT_FALSE(ReadTouchInputs(t->LParam, 3, read));  // more than the message holds
  EXPECT_TRUE(CloseTouchHandle(t->LParam));
  EXPECT_FALSE(ReadTouchInputs(t->LParam, 1, read));
  EXPECT_EQ(headless::OpenTouchHandles(), 0u);
  EXPECT_TRUE(UnregisterTouch(w));
  EXPECT_FALSE(IsTouchRegistered(w));
}

// Touch frames as a touch screen makes them: each finger stays with the window under its
// touch-down; a registered window gets its fingers as WM_TOUCH and no gesture messages; the
// mouse follows the primary finger, marked as made from touch.
TEST_F(WindowTest, injected_touch_frames_reach_registered_windows_and_the_mouse_follows_the_first_finger) {
  WindowHandle reg = TopLevel(0, 0, 80, 60), plain = TopLevel(100, 0, 80, 60);
  ASSERT_TRUE(RegisterTouch(reg, 0));
  std::vector<uintptr_t> downInfo;
  // The extra info belongs to the message being handled, so it must be read inside the reaction
  // and not after Pump. Returning false leaves the default handling in place.
  Of(reg).React = [&](WindowHandle, uint32_t m, uintptr_t, intptr_t, intptr_t&) {
    if (m == WM_LBUTTONDOWN) downInfo.push_back(LastMessageExtraInfo());
    return false;
  };
  const Point inReg = ClientToScreen(reg, {10, 10}), inPlain = ClientToScreen(plain, {10, 10});
  // Gathers the contacts from all touch messages of one window and then clears the whole log, so
  // each call returns only what came since the last. Checks on other windows must therefore come
  // before it.
  auto inputs = [&](WindowHandle w) {
    std::vector<TouchInput> all;
    for (const Received& r : Log) {
      if (r.Window != w || r.Message != WM_TOUCH) continue;
      std::vector<TouchInput> read(LowWord(r.WParam));
      EXPECT_TRUE(ReadTouchInputs(r.LParam, static_cast<uint32_t>(read.size()), read.data()));
      all.insert(all.end(), read.begin(), read.end());
    }
    Log.clear();
    return all;
  };
  ASSERT_TRUE(SendTouchContacts({{1, inReg, TouchAction::Down}, {2, inPlain, TouchAction::Down}}));
  Pump();
  EXPECT_FALSE(Got(plain, WM_TOUCH));
  auto got = inputs(reg);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Id, 1u);
  // Touch coordinates are in hundredths of a pixel: a screen x of 110 arrives as 11000.
  EXPECT_EQ(got[0].X, inReg.X * 100);
  EXPECT_EQ(got[0].Flags, uint32_t{TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY});
  ASSERT_EQ(downInfo.size(), 1u);
  EXPECT_EQ(PointerOriginOf(downInfo[0]), PointerOrigin::Touch);
  // A finger moved off its window stays with it; every finger on it comes along.
  ASSERT_TRUE(SendTouchContacts({{1, inPlain, TouchAction::Move}, {3, inReg, TouchAction::Down}}));
  Pump();
  got = inputs(reg);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Flags, uint32_t{TOUCHEVENTF_MOVE | TOUCHEVENTF_INRANGE | TOUCHEVENTF_PRIMARY});
  EXPECT_EQ(got[0].X, inPlain.X * 100);
  EXPECT_EQ(got[1].Flags, uint32_t{TOUCHEVENTF_DOWN | TOUCHEVENTF_INRANGE});
  // Frames that do not fit the fingers down are refused whole.
  for (const std::vector<TouchContactInput>& bad :
       std::vector<std::vector<TouchContactInput>>{{{1, inReg, TouchAction::Down}},
                                                   {{9, inReg, TouchAction::Move}},
                                                   {{3, inReg, TouchAction::Move}, {3, inReg, TouchAction::Up}},
                                                   {{4, inReg, TouchAction::Down}, {9, inReg, TouchAction::Up}},
                                                   {}})
    EXPECT_FALSE(SendTouchContacts(bad));
  Pump();
  // Not even the valid part of a refused frame arrives: finger 4 could have gone down, but finger
  // 9 in the same frame was never down.
  EXPECT_TRUE(inputs(reg).empty());
  ASSERT_TRUE(
      SendTouchContacts({{1, inPlain, TouchAction::Up}, {2, inPlain, TouchAction::Up}, {3, inReg, TouchAction::Up}}));
  Pump();
  got = inputs(reg);
  // Fingers 1 and 3 belong to the registered window although finger 1 is lifted over the other
  // one; finger 2 went down on the plain window and is not reported here.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Flags & TOUCHEVENTF_UP, uint32_t{TOUCHEVENTF_UP});
  EXPECT_EQ(got[1].Flags & TOUCHEVENTF_UP, uint32_t{TOUCHEVENTF_UP});
  // The registered window gets no gestures; the other one does.
  GestureInfo zoom;
  zoom.Id = GID_ZOOM;
  zoom.Flags = GF_BEGIN | GF_END;
  zoom.Location = inReg;
  // The result counts the gesture messages delivered, so 0 means that the registration for touch
  // kept them away.
  EXPECT_EQ(headless::InjectGesture(reg, {zoom}), 0u);
  zoom.Location = inPlain;
  EXPECT_EQ(headless::InjectGesture(plain, {zoom}), 1u);
  Pump();
  EXPECT_FALSE(Got(reg, WM_GESTURENOTIFY));
  EXPECT_TRUE(Got(plain, WM_GESTURE));
  // Without the injection functions (as under Wine) nothing goes.
  headless::VirtualTouchHardware hw;
  hw.Injection = false;
  headless::SetTouchHardware(hw);
  EXPECT_FALSE(TouchInjectionPresent());
  EXPECT_FALSE(SendTouchContacts({{1, inReg, TouchAction::Down}}));
}

TEST_F(WindowTest, dropped_files_arrive_at_accepting_windows_and_are_read_once_by_handle) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  const std::vector<std::u16string> files{u"C:\\a.wav", u"D:\\M\u00fcsik\\b.wav"};
  EXPECT_FALSE(headless::DropFiles(w, files));  // not accepting
  ASSERT_TRUE(AcceptDroppedFiles(w, true));
  // An empty list is refused even by an accepting window, so a drop message always stands for at
  // least one file.
  EXPECT_FALSE(headless::DropFiles(w, {}));
  ASSERT_TRUE(headless::DropFiles(w, files));
  ASSERT_TRUE(headless::DropFiles(w, {u"E:\\c.wav"}));
  Pump();
  std::vector<uintptr_t> drops;
  for (const Received& r : Log)
    if (r.Window == w && r.Message == WM_DROPFILES) drops.push_back(r.WParam);
  ASSERT_EQ(drops.size(), 2u);
  EXPECT_EQ(headless::OpenDrops(), 2u);
  // The later drop is read first to show that each handle keeps its own list, whatever the order
  // of reading.
  EXPECT_EQ(ReadDroppedFiles(drops[1]), std::vector<std::u16string>{u"E:\\c.wav"});
  EXPECT_EQ(ReadDroppedFiles(drops[0]), files);
  // The first read released the drop, so a second one finds nothing and the count of open drops
  // returns to zero.
  EXPECT_TRUE(ReadDroppedFiles(drops[0]).empty());
  EXPECT_EQ(headless::OpenDrops(), 0u);
}

void SavePng(const headless::ScreenImage& image, const std::string& name) {
  graphics::TDIB dib(image.Bounds.Width(), image.Bounds.Height(), 32, true);
  // The image is addressed in screen coordinates and the bitmap from 0, so the bounds' corner is
  // added. Captured pixels have a zero top byte, which is filled with 0xFF to make the PNG opaque.
  for (int y = 0; y < image.Bounds.Height(); ++y)
    for (int x = 0; x < image.Bounds.Width(); ++x)
      dib.Pixel32(x, y) = 0xFF000000u | image.At(image.Bounds.Left + x, image.Bounds.Top + y);
  const auto png = dib.SaveToPNG(true);
  std::filesystem::create_directories(ZELKO_ARTIFACTS);
  std::ofstream(std::string(ZELKO_ARTIFACTS) + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST_F(WindowTest, virtual_screen_composes_windows_in_z_order) {
  // Makes a reaction that fills the client area with one colour. The colour is captured by value
  // because the reaction outlives this call. Fill colours are 0x00BBGGRR while captured pixels are
  // 0x00RRGGBB, so 0x000000FF is drawn and reads back as 0x00FF0000, red.
  auto painter = [](uint32_t color) {
    return [color](WindowHandle win, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
      if (m != WM_PAINT) return false;
      PaintInfo info;
      DeviceContext dc = BeginWindowPaint(win, info);
      FillDCRect(dc, ClientRect(win), color);
      EndWindowPaint(win, dc);
      return result = 0, true;
    };
  };
  // The windows overlap from (30, 20) to (60, 40), and the later one lies on top. The probe at
  // (50, 35) is inside that overlap, so its colour tells which window is in front.
  WindowHandle back = TopLevel(0, 0, 60, 40), front = TopLevel(30, 20, 60, 40);
  Of(back).React = painter(0x000000FF);
  Of(front).React = painter(0x00FF0000);
  WindowHandle child = Child(front, 5, 5, 10, 10);
  Of(child).React = painter(0x0000FF00);
  // The windows were already painted while they had no reaction, so they must be invalidated for
  // the new painters to run.
  InvalidateWindowRect(back, nullptr, false);
  InvalidateWindowRect(front, nullptr, false);
  InvalidateWindowRect(child, nullptr, false);
  Pump();
  const Rect area{Origin.X - 10, Origin.Y - 10, Origin.X + 100, Origin.Y + 70};
  const auto image = headless::CaptureScreen(&area);
  SavePng(image, "virtual_screen_z_order.png");
  EXPECT_EQ(image.At(Origin.X + 5, Origin.Y + 5), 0x00FF0000u);    // back: red
  EXPECT_EQ(image.At(Origin.X + 50, Origin.Y + 35), 0x000000FFu);  // front over back: blue
  EXPECT_EQ(image.At(Origin.X + 37, Origin.Y + 27), 0x0000FF00u);  // the child: green
  EXPECT_EQ(image.At(Origin.X - 5, Origin.Y - 5), headless::kDesktopColor);
  // Bringing the back window to the top shows it over the other.
  SetWindowPosition(back, kInsertTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Pump();
  EXPECT_EQ(headless::CaptureScreen(&area).At(Origin.X + 50, Origin.Y + 35), 0x00FF0000u);
}

TEST_F(WindowTest, layered_window_blends_with_its_opacity) {
  WindowHandle under = TopLevel(0, 0, 20, 20);
  // Created by hand because TopLevel offers no extended style. It covers the first window exactly
  // and is added to Made so that TearDown destroys it.
  WindowHandle glass = CreateWindowOfClass(
      WindowCreation{kPlainClass, u"", WS_POPUP, WS_EX_LAYERED, Origin.X, Origin.Y, 20, 20, nullptr, New()});
  Made.push_back(glass);
  ShowWindowAs(glass, SW_SHOWNOACTIVATE);
  auto fill = [](WindowHandle w, uint32_t color) {
    DeviceContext dc = ClientDC(w);
    FillDCRect(dc, ClientRect(w), color);
    ReleaseWindowDC(w, dc);
  };
  // Pending paints are delivered first, as the fills below draw straight to the client area
  // outside WM_PAINT and a later paint could cover them.
  Pump();
  fill(under, 0x00000000);
  fill(glass, 0x00FFFFFF);
  // White at 128 of 255 over black gives 255 * 128 / 255 = 128, or 0x80, in each channel.
  ASSERT_TRUE(SetWindowOpacity(glass, 128));
  const auto image = headless::CaptureScreen();
  EXPECT_EQ(image.At(Origin.X + 5, Origin.Y + 5), 0x00808080u);
}

}  // namespace
}  // namespace zelko::platform::test
