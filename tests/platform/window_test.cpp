// The window layer on both backends: the same cases on the headless desktop and on real
// windows under Wine with an X server.
#include <atomic>
#include <cstring>
#include <thread>

#include "platform/display.h"
#include "platform/gdi_surface.h"
#include "platform/idle.h"
#include "window_fixture.h"

namespace zelko::platform::test {
namespace {

// Real windows wait in real time, while the headless desktop has its clock moved on by the same
// number of milliseconds. A test can thus make a timer due or let the double-click interval run
// out on either backend.
void LetTimePass(uint32_t ms) {
#ifdef _WIN32
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#else
  headless::AdvanceClockWhileBusy(ms);
#endif
}

// Windows leaves the numbers from WM_APP upward to applications, so the system sends neither of
// these by itself and a log entry with one of them comes from the test.
constexpr uint32_t kFirst = WM_APP + 1, kSecond = WM_APP + 2;

TEST_F(WindowTest, posted_messages_come_before_paint_and_paint_before_timer) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  SetWindowTimer(w, 1, 10);
  PostWindowMessage(w, kFirst, 0, 0);
  InvalidateWindowRect(w, nullptr, false);
  LetTimePass(40);  // the timer is due as well
  // Posted last, after the paint is due and the timer has run out, yet expected second: the order
  // follows the kind of message, not the moment at which it arose.
  PostWindowMessage(w, kSecond, 0, 0);
  // The wait ends at the first WM_TIMER because the comparison below is exact, and a timer that
  // goes on repeating every 10 ms would add further entries.
  ASSERT_TRUE(PumpUntil([&] { return Got(w, WM_TIMER); }));
  KillWindowTimer(w, 1);
  EXPECT_EQ(Sequence(w, {kFirst, kSecond, WM_PAINT, WM_TIMER}),
            (std::vector<uint32_t>{kFirst, kSecond, WM_PAINT, WM_TIMER}));
}

TEST_F(WindowTest, sent_message_runs_at_once_inside_the_sender) {
  WindowHandle a = TopLevel(0, 0, 50, 50), b = TopLevel(60, 0, 50, 50);
  // A handler returns true when it has answered the message through result, and false to leave the
  // message to the usual handling.
  Of(a).React = [&](WindowHandle, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    if (m != kFirst) return false;
    result = SendWindowMessage(b, kSecond, 0, 0) + 1;
    return true;
  };
  // A full-width result comes back unchanged.
  Of(b).React = [](WindowHandle, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    if (m != kSecond) return false;
    result = -0x12345678;
    return true;
  };
  // b answers -0x12345678 while a's handler is still running, and a adds 1, giving -0x12345677.
  // The value can only be right if the nested send finished before a returned. It is also negative
  // and wider than 16 bits, so a shortened result would show.
  EXPECT_EQ(SendWindowMessage(a, kFirst, 0, 0), -0x12345677);
  EXPECT_EQ(Sequence(a, {kFirst}).size() + Sequence(b, {kSecond}).size(), 2u);
}

// Two windows that keep sending a message to each other (a host that forwards wheels to its
// child, whose default handling gives them back) end: the nested call past the limit is
// answered 0 without reaching a procedure.
TEST_F(WindowTest, window_procedures_nest_only_so_deep) {
  WindowHandle a = TopLevel(0, 0, 50, 50), b = TopLevel(60, 0, 50, 50);
  int calls = 0;
  // The returned handler holds other by value, since that parameter ends when bounce returns, and
  // calls by reference, so that both windows count into the same variable.
  auto bounce = [&](WindowHandle other) {
    return [&calls, other](WindowHandle, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
      if (m != kFirst) return false;
      ++calls;
      result = SendWindowMessage(other, kFirst, 0, 0) + 1;
      return true;
    };
  };
  Of(a).React = bounce(b);
  Of(b).React = bounce(a);
  // Each handled call adds 1 to what the call inside it returned. The refused call gives 0, the
  // innermost handler 1, the next one out 2, and so on, so the outermost result equals the number
  // of handlers that ran.
  const intptr_t depth = SendWindowMessage(a, kFirst, 0, 0);
  EXPECT_EQ(depth, calls);
  // 65 calls reach a handler, and the 66th is the one answered 0.
  EXPECT_EQ(calls, 65);
}

TEST_F(WindowTest, messages_posted_from_another_thread_arrive_in_order) {
  WindowHandle w = TopLevel(0, 0, 50, 50);
  std::atomic<bool> posted{false};
  std::thread poster([w, &posted] {
    // The loop index travels in WParam, so the receiving side can tell a lost, doubled or
    // misplaced message from a good one.
    for (uintptr_t i = 0; i < 200; ++i) PostWindowMessage(w, kFirst, i, 0);
    posted = true;
  });
  while (!posted) Pump();  // taking messages while they are being posted
  poster.join();
  // The flag only says that the last message was posted, not that it was handled, so the rest of
  // the queue still has to be pumped before counting.
  ASSERT_TRUE(PumpUntil([&] { return Sequence(w, {kFirst}).size() == 200; }));
  uintptr_t expected = 0;
  for (const Received& r : Log) {
    if (r.Message == kFirst) {
      EXPECT_EQ(r.WParam, expected++);
    }
  }
}

TEST_F(WindowTest, quit_is_reported_with_its_exit_code) {
  PostQuit(7);
  WindowMessage m;
  ASSERT_EQ(GetWindowMessage(m), MessageResult::Quit);
  EXPECT_EQ(m.Message, WM_QUIT);
  EXPECT_EQ(m.WParam, 7u);
  // A loop that is not the thread's own hands it back.
  PostQuit(3);
  PumpMessages();
  // PumpMessages has already met this quit message. Had it kept it, the peek would find nothing
  // and the thread's own loop would never learn that it should end.
  ASSERT_EQ(PeekWindowMessage(m, nullptr, 0, 0, PM_REMOVE), MessageResult::Quit);
  EXPECT_EQ(m.WParam, 3u);
}

TEST_F(WindowTest, idle_hook_runs_when_the_queue_runs_empty) {
  // The hook takes a plain function without captures, so the counter reaches it through the
  // context pointer. Being static, the counter keeps its value if the test is repeated in one
  // process, hence the reset to 0.
  static int idles;
  idles = 0;
  StartIdleHook([](void* context) noexcept { ++*static_cast<int*>(context); }, &idles);
  PumpMessages();
  StopIdleHook();
  // At least one run is asked for, not exactly one, because the queue may run empty more than once
  // during a single pump.
  EXPECT_GE(idles, 1);
  const int before = idles;
  PumpMessages();
  // With the hook stopped, another pump that empties the queue must leave the counter alone.
  EXPECT_EQ(idles, before);
}

TEST_F(WindowTest, hit_test_and_cursor_come_before_the_button_message) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  ClickAt(w, Point{20, 30});
  ASSERT_TRUE(PumpUntil([&] { return Got(w, WM_LBUTTONUP); }));
  const auto s = Sequence(w, {WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_GE(s.size(), 4u);
  const auto down = std::find(s.begin(), s.end(), WM_LBUTTONDOWN);
  // The search stops at the button message, so getting down back means that the message was not
  // found before it. A hit test or cursor message that came only after the press would therefore
  // fail here.
  EXPECT_NE(std::find(s.begin(), down, WM_NCHITTEST), down);
  EXPECT_NE(std::find(s.begin(), down, WM_SETCURSOR), down);
  const Received* d = First(w, WM_LBUTTONDOWN);
  // LParam holds x in its low word and y in its high word, both as signed 16-bit numbers.
  EXPECT_EQ(LowSigned(d->LParam), 20);
  EXPECT_EQ(HighSigned(d->LParam), 30);
  EXPECT_TRUE(d->WParam & MK_LBUTTON);
}

TEST_F(WindowTest, click_on_a_child_arrives_in_its_client_coordinates) {
  WindowHandle parent = TopLevel(0, 0, 120, 80);
  WindowHandle child = Child(parent, 30, 20, 40, 30);
  ClickAt(parent, Point{35, 25});
  ASSERT_TRUE(PumpUntil([&] { return Got(child, WM_LBUTTONUP); }));
  const Received* d = First(child, WM_LBUTTONDOWN);
  ASSERT_NE(d, nullptr);
  // The point 35, 25 in the parent, less the child's corner at 30, 20, is 5, 5 in the child.
  EXPECT_EQ(LowSigned(d->LParam), 5);
  EXPECT_EQ(HighSigned(d->LParam), 5);
  EXPECT_FALSE(Got(parent, WM_LBUTTONDOWN));
}

TEST_F(WindowTest, capture_takes_the_mouse_and_tells_the_loser) {
  WindowHandle a = TopLevel(0, 0, 50, 50), b = TopLevel(100, 0, 50, 50);
  EXPECT_EQ(SetMouseCapture(a), nullptr);
  EXPECT_EQ(MouseCapture(), a);
  // The pointer is over b, but a holds the capture, so the press and the release both have to
  // arrive at a.
  ClickAt(b, Point{10, 10});
  ASSERT_TRUE(PumpUntil([&] { return Got(a, WM_LBUTTONUP); }));
  EXPECT_FALSE(Got(b, WM_LBUTTONDOWN));
  const Received* d = First(a, WM_LBUTTONDOWN);
  ASSERT_NE(d, nullptr);
  // b begins 100 to the right of a, and the click is 10 inside b, so a sees x = 100 + 10 = 110.
  EXPECT_EQ(LowSigned(d->LParam), 110);  // a's client coordinates, outside a
  // Another window takes it: the first one hears of it, with the new holder.
  EXPECT_EQ(SetMouseCapture(b), a);
  // Nothing is pumped between the change of holder and this look at the log: the loser must have
  // been told before SetMouseCapture returned.
  const Received* lost = First(a, WM_CAPTURECHANGED);
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(lost->LParam, reinterpret_cast<intptr_t>(b));
  EXPECT_TRUE(ReleaseMouseCapture());
  EXPECT_EQ(MouseCapture(), nullptr);
  // A plain release, without a new holder, is reported to the window that had the capture as well.
  EXPECT_TRUE(Got(b, WM_CAPTURECHANGED));
}

TEST_F(WindowTest, focus_moves_with_kill_and_set_naming_each_other) {
  WindowHandle parent = TopLevel(0, 0, 120, 80);
  WindowHandle one = Child(parent, 0, 0, 40, 40), two = Child(parent, 50, 0, 40, 40);
  SetKeyboardFocus(one);
  // Giving the focus to the first child has logged focus messages of its own. They must go, or
  // First could find one of those instead of the ones from the change under test.
  Log.clear();
  EXPECT_EQ(SetKeyboardFocus(two), one);
  EXPECT_EQ(KeyboardFocus(), two);
  const Received* kill = First(one, WM_KILLFOCUS);
  const Received* set = First(two, WM_SETFOCUS);
  ASSERT_TRUE(kill && set);
  // Each message names the other window: the one losing the focus is told who gets it, and the one
  // getting it is told who had it.
  EXPECT_EQ(kill->WParam, reinterpret_cast<uintptr_t>(two));
  EXPECT_EQ(set->WParam, reinterpret_cast<uintptr_t>(one));
  // Both pointers lead into the one Log, where entries stand in order of arrival, so the lower
  // address is the earlier message.
  EXPECT_LT(kill, set);
  // Destroying the focus leaves none.
  DestroyWindowHandle(two);
  EXPECT_NE(KeyboardFocus(), two);
}

TEST_F(WindowTest, keys_go_to_the_focus_with_their_character) {
  WindowHandle parent = TopLevel(0, 0, 120, 80);
  WindowHandle field = Child(parent, 0, 0, 40, 40);
  SetKeyboardFocus(field);
  Log.clear();
  struct Case {
    std::vector<uint32_t> down;
    uint32_t key;
    char16_t ch;
  };
  // The key is a virtual key code, the same for both cases of a letter: 'A' alone must give the
  // character a, and with Shift held the character A.
  const Case cases[] = {{{}, 'A', u'a'}, {{VK_SHIFT}, 'A', u'A'}, {{}, VK_RETURN, u'\r'}, {{}, '7', u'7'}};
  for (const Case& c : cases) {
    Log.clear();
    for (uint32_t k : c.down) SendKey(k, true);
    SendKey(c.key, true);
    SendKey(c.key, false);
    for (uint32_t k : c.down) SendKey(k, false);
    ASSERT_TRUE(PumpUntil([&] {
      return std::any_of(Log.begin(), Log.end(),
                         [&](const Received& r) { return r.Message == WM_KEYUP && r.WParam == c.key; });
    }));
    std::vector<const Received*> mine;
    // WM_CHAR carries a character in WParam, not a key, so it is taken whatever its value. The key
    // messages must match the case's key, which leaves out the down and up of Shift itself.
    for (const Received& r : Log)
      if (r.Window == field && (r.Message == WM_KEYDOWN || r.Message == WM_CHAR || r.Message == WM_KEYUP) &&
          (r.Message == WM_CHAR || r.WParam == c.key))
        mine.push_back(&r);
    ASSERT_EQ(mine.size(), 3u) << c.key;
    EXPECT_EQ(mine[0]->Message, WM_KEYDOWN);
    EXPECT_EQ(mine[1]->Message, WM_CHAR);
    EXPECT_EQ(mine[1]->WParam, c.ch);
    EXPECT_EQ(mine[2]->Message, WM_KEYUP);
    EXPECT_TRUE(static_cast<uint32_t>(mine[2]->LParam) & 0x80000000u);  // transition: released
    EXPECT_FALSE(static_cast<uint32_t>(mine[0]->LParam) & 0x80000000u);
  }
}

TEST_F(WindowTest, key_state_is_the_one_of_the_message_being_handled) {
  WindowHandle parent = TopLevel(0, 0, 120, 80);
  SetKeyboardFocus(parent);
  int16_t shiftAtA = 0;
  Of(parent).React = [&](WindowHandle, uint32_t m, uintptr_t wp, intptr_t, intptr_t&) {
    // All four key events are sent before the first is pumped, so Shift may already be up again
    // when this runs. KeyState must still answer for the moment of the message; a negative value,
    // with the top bit set, means down.
    if (m == WM_KEYDOWN && wp == 'A') shiftAtA = KeyState(VK_SHIFT);
    return false;
  };
  SendKey(VK_SHIFT, true);
  SendKey('A', true);
  SendKey('A', false);
  SendKey(VK_SHIFT, false);
  // Two releases are awaited, that of A and that of Shift, because the checks below need the Shift
  // release to have been handled too.
  ASSERT_TRUE(PumpUntil([&] { return Sequence(parent, {WM_KEYUP}).size() == 2; }));
  EXPECT_LT(shiftAtA, 0);  // down while the key's message ran
  EXPECT_GE(KeyState(VK_SHIFT), 0);
  EXPECT_GE(AsyncKeyState(VK_SHIFT), 0);
}

TEST_F(WindowTest, cursor_position_shape_and_count) {
  const Point p{Origin.X + 7, Origin.Y + 9};
  ASSERT_TRUE(SetCursorPosition(p));
  Pump();
  Point read;
  ASSERT_TRUE(CursorPosition(read));
  EXPECT_EQ(read, p);
  // The starting count is not known, so only the difference is checked: hiding lowers it by one
  // and showing raises it again, each call returning the new count. The pair leaves the count as
  // it was.
  const int32_t count = ShowCursorCount(false);
  EXPECT_EQ(ShowCursorCount(true), count + 1);
  CursorHandle cross = SystemCursor(IDC_CROSS);
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(SystemCursor(IDC_CROSS), cross);  // shared
  SetCursorShape(cross);
  // Setting a shape returns the one that was up before. It also leaves the arrow showing, so the
  // cross seen at the end of the test must have come from the class.
  EXPECT_EQ(SetCursorShape(SystemCursor(IDC_ARROW)), cross);
  EXPECT_EQ(CursorShape(), SystemCursor(IDC_ARROW));
  // The default handling of WM_SETCURSOR puts up the class cursor over the client area.
  const std::u16string crossClass = u"ZelkoTestCross";
  // The check lets the test run again in a process where the class is still registered.
  if (!WindowClassExists(crossClass)) RegisterWindowClass(WindowClass{crossClass, 0, Proc, cross});
  WindowHandle w = TopLevel(0, 0, 50, 50, crossClass);
  // The pointer has to move over the window for WM_SETCURSOR to be sent. No handler is set here,
  // so the default handling gets to choose the cursor.
  MoveTo(w, Point{10, 10});
  ASSERT_TRUE(PumpUntil([&] { return Got(w, WM_SETCURSOR); }));
  EXPECT_EQ(CursorShape(), cross);
}

TEST_F(WindowTest, wheel_goes_to_the_focus_and_on_to_its_parent_when_unhandled) {
  WindowHandle parent = TopLevel(0, 0, 120, 80);
  WindowHandle child = Child(parent, 0, 0, 40, 40);
  SetKeyboardFocus(child);
  // Over the focus, which need not be so: the wheel goes to the window under the mouse.
  MoveTo(child, Point{20, 20});
  Pump();
  Log.clear();
  SendMouseWheel(WHEEL_DELTA);
  // Neither window has a handler for the wheel, so the parent gets it only because the child's
  // default handling passes it on.
  ASSERT_TRUE(PumpUntil([&] { return Got(parent, WM_MOUSEWHEEL); }));
  const Received* w = First(child, WM_MOUSEWHEEL);
  ASSERT_NE(w, nullptr);
  // The distance is the high word of WParam and is signed, since turning the wheel the other way
  // gives a negative number.
  EXPECT_EQ(static_cast<int16_t>(HighWord(w->WParam)), WHEEL_DELTA);
  const Point screen = ClientToScreen(child, Point{20, 20});
  EXPECT_EQ(LowSigned(w->LParam), screen.X);  // screen coordinates
  EXPECT_EQ(HighSigned(w->LParam), screen.Y);
  EXPECT_LT(w, First(parent, WM_MOUSEWHEEL));
}

TEST_F(WindowTest, wheel_goes_to_the_window_under_the_mouse_active_or_not) {
  WindowHandle parent = TopLevel(0, 0, 120, 80);
  WindowHandle child = Child(parent, 0, 0, 40, 40);
  WindowHandle other = TopLevel(140, 0, 60, 40);
  SetKeyboardFocus(child);
  ASSERT_EQ(ActiveWindow(), parent);
  struct Case {
    WindowHandle over;
    Point at;
    WindowHandle takes;
  };
  // The point 80, 60 lies in the parent but outside its 40 x 40 child. The second case is a
  // top-level window that is not active, and the third is the child that has the focus.
  const Case cases[] = {{parent, {80, 60}, parent}, {other, {30, 20}, other}, {child, {20, 20}, child}};
  for (const Case& c : cases) {
    MoveTo(c.over, c.at);
    Pump();
    Log.clear();
    SendMouseWheel(-WHEEL_DELTA);
    ASSERT_TRUE(PumpUntil([&] { return Got(c.takes, WM_MOUSEWHEEL); }));
    EXPECT_EQ(static_cast<int16_t>(HighWord(First(c.takes, WM_MOUSEWHEEL)->WParam)), -WHEEL_DELTA);
    for (WindowHandle w : {parent, child, other}) {
      // Windows above the taker are left out, because an unhandled wheel climbs to them: when the
      // child takes it, the parent may see it too, but the other window may not.
      if (w != c.takes && !IsDescendant(w, c.takes)) {
        EXPECT_FALSE(Got(w, WM_MOUSEWHEEL));
      }
    }
  }
}

TEST_F(WindowTest, a_press_beside_every_window_takes_the_activation_away_and_a_click_brings_it_back) {
  WindowHandle w = TopLevel(0, 0, 60, 40);
  ASSERT_EQ(ActiveWindow(), w);
  // Far beside the window, on the screen: the desktop or another program is there.
  SendMouseMove(ClientToScreen(w, Point{300, 200}));
  Pump();
  Log.clear();
  // The right button is used so that a context menu request, which follows a right click, would
  // show up as well if the press wrongly reached the window.
  SendMouseButton(MouseButton::Right, true);
  SendMouseButton(MouseButton::Right, false);
  ASSERT_TRUE(PumpUntil([&] { return Got(w, WM_ACTIVATEAPP); }));
  EXPECT_EQ(First(w, WM_ACTIVATEAPP)->WParam, 0u);
  EXPECT_EQ(ActiveWindow(), nullptr);
  EXPECT_EQ(KeyboardFocus(), nullptr);
  EXPECT_FALSE(Got(w, WM_RBUTTONDOWN));
  EXPECT_FALSE(Got(w, WM_CONTEXTMENU));
  // The keys go elsewhere until a click makes the window active again.
  Log.clear();
  SendKey('A', true);
  SendKey('A', false);
  Pump();
  EXPECT_FALSE(Got(w, WM_KEYDOWN));
  ClickAt(w, Point{30, 20});
  // The activation and the button release are awaited together, so that neither check depends on
  // which of the two is finished first.
  ASSERT_TRUE(PumpUntil([&] { return ActiveWindow() == w && Got(w, WM_LBUTTONUP); }));
  ASSERT_TRUE(Got(w, WM_ACTIVATEAPP));
  // WParam is 1 when the application becomes active and was 0 when it lost that state. The log was
  // cleared in between, so this is the entry from the click.
  EXPECT_EQ(First(w, WM_ACTIVATEAPP)->WParam, 1u);
  EXPECT_LT(First(w, WM_ACTIVATEAPP), First(w, WM_ACTIVATE));
}

TEST_F(WindowTest, a_window_created_visible_is_activated_and_takes_the_wheel_without_a_click) {
  WindowHandle first = TopLevel(0, 0, 60, 40);
  // WS_VISIBLE is part of the creation style, so the window shows without a separate call. It is
  // made directly here, not through TopLevel, and so has to be added to Made by hand.
  WindowHandle second = CreateWindowOfClass(
      WindowCreation{kPlainClass, u"test", WS_POPUP | WS_VISIBLE, 0, Origin.X + 80, Origin.Y, 60, 40, nullptr, New()});
  ASSERT_NE(second, nullptr);
  Made.push_back(second);
  Settle(second);
  EXPECT_EQ(ActiveWindow(), second);
  EXPECT_EQ(KeyboardFocus(), second);
  // A child made visible leaves the focus where it is.
  WindowHandle child = Child(second, 0, 0, 20, 20);
  EXPECT_EQ(KeyboardFocus(), second);
  MoveTo(child, Point{10, 10});
  Pump();
  Log.clear();
  SendMouseWheel(WHEEL_DELTA);
  ASSERT_TRUE(PumpUntil([&] { return Got(second, WM_MOUSEWHEEL); }));
  EXPECT_FALSE(Got(first, WM_MOUSEWHEEL));
}

TEST_F(WindowTest, double_click_needs_the_class_style) {
  for (const auto& [cls, expected] :
       {std::pair{kClickClass, std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        std::pair{kPlainClass, std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}}}) {
    WindowHandle w = TopLevel(0, 0, 80, 60, cls);
    ClickAt(w, Point{10, 10});
    // The second press comes without a move in between, at the same place and within the
    // double-click time. With the class style it replaces WM_LBUTTONDOWN by WM_LBUTTONDBLCLK;
    // without it, it is an ordinary press.
    SendMouseButton(MouseButton::Left, true);
    SendMouseButton(MouseButton::Left, false);
    // Releases are counted because they look the same for both classes, while the second press
    // does not.
    ASSERT_TRUE(PumpUntil([&] { return Sequence(w, {WM_LBUTTONUP}).size() == 2; }));
    EXPECT_EQ(Sequence(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), expected);
    DestroyWindowHandle(w);
    LetTimePass(DoubleClickTime() + 50);  // the next window starts afresh
  }
}

TEST_F(WindowTest, leaving_a_tracked_window_sends_mouse_leave_once) {
  WindowHandle a = TopLevel(0, 0, 50, 50), b = TopLevel(100, 0, 50, 50);
  MoveTo(a, Point{10, 10});
  ASSERT_TRUE(PumpUntil([&] { return Got(a, WM_MOUSEMOVE); }));
  EXPECT_TRUE(TrackMouse(a, TME_LEAVE, HOVER_DEFAULT));
  Pump();
  // The pointer still rests inside a, so asking for tracking must not by itself produce a leave.
  EXPECT_FALSE(Got(a, WM_MOUSELEAVE));
  MoveTo(b, Point{10, 10});
  ASSERT_TRUE(PumpUntil([&] { return Got(a, WM_MOUSELEAVE); }));
  MoveTo(b, Point{20, 20});
  MoveTo(a, Point{20, 20});
  // The second move shows that the return to a has been handled, so a wrongly repeated leave would
  // have had its chance to appear before the count.
  ASSERT_TRUE(PumpUntil([&] { return Sequence(a, {WM_MOUSEMOVE}).size() >= 2; }));
  EXPECT_EQ(Sequence(a, {WM_MOUSELEAVE}).size(), 1u);  // tracking ended with the leave
}

TEST_F(WindowTest, set_parent_moves_a_child_into_another_window) {
  WindowHandle first = TopLevel(0, 0, 100, 80), second = TopLevel(150, 0, 100, 80);
  WindowHandle child = Child(first, 10, 10, 30, 30);
  ASSERT_TRUE(SetWindowParent(child, second));
  EXPECT_EQ(WindowParent(child), second);
  EXPECT_TRUE(ChildWindows(first).empty());
  EXPECT_EQ(ChildWindows(second), std::vector<WindowHandle>{child});
  // The child keeps its position relative to its parent, so on the screen it moves along with the
  // difference between the two parents.
  EXPECT_EQ(ClientToScreen(child, Point{0, 0}), ClientToScreen(second, Point{10, 10}));
  EXPECT_EQ(RootWindow(child), second);
  // Input follows the new place.
  Pump();
  Log.clear();
  // The point 15, 15 of the new parent lies within the child, which covers 10 to 40 both ways.
  ClickAt(second, Point{15, 15});
  ASSERT_TRUE(PumpUntil([&] { return Got(child, WM_LBUTTONUP); }));
  // A window cannot go under its own child.
  WindowHandle grandchild = Child(child, 0, 0, 5, 5);
  // Allowing this would close the chain of parents into a ring, and a walk up to the root window
  // would never end.
  EXPECT_FALSE(SetWindowParent(child, grandchild));
  EXPECT_EQ(WindowParent(child), second);
}

TEST_F(WindowTest, invalidated_rectangles_collect_in_the_update_region_until_painted) {
  WindowHandle w = TopLevel(0, 0, 100, 80);
  PaintInfo painted;
  Of(w).React = [&](WindowHandle win, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    if (m != WM_PAINT) return false;
    // Nothing is drawn: beginning the paint notes the area in painted and empties the update
    // region, and the device context goes straight back to the call that ends the paint.
    EndWindowPaint(win, BeginWindowPaint(win, painted));
    result = 0;
    return true;
  };
  EXPECT_TRUE(WindowUpdateRegion(w).Empty());
  const Rect a{10, 10, 20, 20}, b{50, 40, 60, 70};
  InvalidateWindowRect(w, &a, false);
  InvalidateWindowRect(w, &b, false);
  EXPECT_EQ(WindowUpdateRegion(w), Region::FromRects({a, b}));
  const Rect part{10, 10, 20, 15};
  ValidateWindowRect(w, &part);
  // Validating rows 10 to 15 of a leaves its rows 15 to 20, and b is untouched.
  EXPECT_EQ(WindowUpdateRegion(w), Region::FromRects({{10, 15, 20, 20}, b}));
  const Rect outside{90, 70, 200, 200};
  InvalidateWindowRect(w, &outside, false);  // cut to the client area
  // Of the new rectangle only 90, 70 to 100, 80 lies in the client area. Together with the rest of
  // a, which begins at 10, 15, that gives these bounds.
  EXPECT_EQ(WindowUpdateRegion(w).Bounds(), (Rect{10, 15, 100, 80}));
  UpdateWindowNow(w);
  EXPECT_EQ(painted.Area, (Rect{10, 15, 100, 80}));
  EXPECT_TRUE(WindowUpdateRegion(w).Empty());
}

TEST_F(WindowTest, one_window_at_a_time_holds_the_update_lock) {
  WindowHandle a = TopLevel(0, 0, 100, 80);
  WindowHandle b = TopLevel(120, 0, 100, 80);
  EXPECT_EQ(WindowUpdateLock(), nullptr);
  EXPECT_FALSE(LockWindowUpdates(nullptr));  // nothing to release
  ASSERT_TRUE(LockWindowUpdates(a));
  EXPECT_EQ(WindowUpdateLock(), a);
  EXPECT_FALSE(LockWindowUpdates(b));  // the lock is the process's one
  // The holder itself cannot take the lock a second time either, so one release is always enough.
  EXPECT_FALSE(LockWindowUpdates(a));
  EXPECT_EQ(WindowUpdateLock(), a);
  EXPECT_TRUE(LockWindowUpdates(nullptr));
  EXPECT_EQ(WindowUpdateLock(), nullptr);
  EXPECT_TRUE(LockWindowUpdates(b));
  DestroyWindowHandle(b);  // a window that goes takes its lock with it
  EXPECT_EQ(WindowUpdateLock(), nullptr);
  EXPECT_TRUE(LockWindowUpdates(a));
  // The lock belongs to the whole process, so it is given back before the next test.
  EXPECT_TRUE(LockWindowUpdates(nullptr));
}

TEST_F(WindowTest, painting_reaches_the_window_only_inside_the_update_region) {
  WindowHandle w = TopLevel(0, 0, 40, 30);
  uint32_t color = 0x000000FF;  // red as 0x00BBGGRR
  Of(w).React = [&](WindowHandle win, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    // Answering 1 says that the background is taken care of, so no default erasing changes the
    // pixels compared below. The comma sets result and then returns true.
    if (m == WM_ERASEBKGND) return result = 1, true;
    if (m != WM_PAINT) return false;
    PaintInfo info;
    DeviceContext dc = BeginWindowPaint(win, info);
    // The handler always fills the whole client area; keeping the colour inside the part that is
    // due is left to the device context.
    FillDCRect(dc, Rect{0, 0, 40, 30}, color);
    EndWindowPaint(win, dc);
    return result = 0, true;
  };
  InvalidateWindowRect(w, nullptr, false);
  UpdateWindowNow(w);
  color = 0x0000FF00;  // green, but only the corner is due
  const Rect corner{0, 0, 10, 10};
  InvalidateWindowRect(w, &corner, false);
  UpdateWindowNow(w);
  Pump();
  const auto pixels = ReadClient(w, 40, 30);
  EXPECT_EQ(pixels[5 * 40 + 5], 0x0000FF00u);
  // Pixels are read back as 0x00RRGGBB, the reverse of the fill colour's order, so red is
  // 0x00FF0000 here. This point and the next lie outside the corner and keep the first colour.
  EXPECT_EQ(pixels[20 * 40 + 30], 0x00FF0000u);
  EXPECT_EQ(pixels[5 * 40 + 15], 0x00FF0000u);
}

TEST_F(WindowTest, surface_blitted_while_painting_lands_only_in_the_update_region) {
  WindowHandle parent = TopLevel(0, 0, 60, 40);
  WindowHandle w = Child(parent, 10, 5, 40, 30);
  // A 40 x 30 top-down 32-bit surface, all blue.
  uint8_t info[40] = {};
  const int32_t header = 40, width = 40, negHeight = -30;
  std::memcpy(info, &header, 4);
  std::memcpy(info + 4, &width, 4);
  std::memcpy(info + 8, &negHeight, 4);
  info[12] = 1;
  info[14] = 32;
  const std::vector<uint32_t> blue(40 * 30, 0xFF0000FFu);
  bool useSurface = false;
  Of(w).React = [&](WindowHandle win, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    if (m == WM_ERASEBKGND) return result = 1, true;
    if (m != WM_PAINT) return false;
    PaintInfo pi;
    DeviceContext dc = BeginWindowPaint(win, pi);
    if (useSurface)
      DIBitsToDC(dc, 0, 0, 40, 30, 0, 0, info, blue.data());
    else
      FillDCRect(dc, ClientRect(win), 0x00000000);
    EndWindowPaint(win, dc);
    return result = 0, true;
  };
  InvalidateWindowRect(w, nullptr, false);
  UpdateWindowNow(w);
  useSurface = true;
  // The two corners together have the whole 40 x 30 area as their bounds. A blit cut only to those
  // bounds would colour the points 20, 15 and 35, 5 as well, which have to stay black.
  const Region due = Region(Rect{0, 0, 10, 10}).Union(Rect{30, 20, 40, 30});
  InvalidateWindowRegion(w, due, false);
  UpdateWindowNow(w);
  Pump();
  const auto pixels = ReadClient(w, 40, 30);
  for (const auto& [p, inside] : {std::pair{Point{2, 2}, true}, std::pair{Point{35, 25}, true},
                                  std::pair{Point{20, 15}, false}, std::pair{Point{35, 5}, false}})
    EXPECT_EQ(pixels[p.Y * 40 + p.X], inside ? 0x000000FFu : 0u) << p.X << "," << p.Y;
}

TEST_F(WindowTest, monitors_have_their_work_areas_and_densities) {
  const auto monitors = Monitors();
  ASSERT_FALSE(monitors.empty());
  MonitorInfo primary;
  ASSERT_TRUE(ReadMonitorInfo(monitors.front(), primary));
  EXPECT_TRUE(primary.Primary);
  EXPECT_FALSE(primary.Bounds.Empty());
  EXPECT_EQ(IntersectRects(primary.WorkArea, primary.Bounds), primary.WorkArea);  // inside
  EXPECT_GE(primary.DpiX, 96u);
  EXPECT_EQ(PrimaryWorkArea(), primary.WorkArea);
  const Point centre{(primary.Bounds.Left + primary.Bounds.Right) / 2,
                     (primary.Bounds.Top + primary.Bounds.Bottom) / 2};
  EXPECT_EQ(MonitorAtPoint(centre, MONITOR_DEFAULTTONULL), monitors.front());
  const Point far{-100000, -100000};
  // A point on no monitor gives null or the nearest monitor, depending on the flag.
  EXPECT_EQ(MonitorAtPoint(far, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_NE(MonitorAtPoint(far, MONITOR_DEFAULTTONEAREST), nullptr);
  WindowHandle w = TopLevel(0, 0, 40, 30);
  EXPECT_EQ(MonitorOfWindow(w, MONITOR_DEFAULTTONEAREST), MonitorAtPoint(Origin, MONITOR_DEFAULTTONEAREST));
}

// A fading popup (a closing menu) is layered and transparent: the mouse goes to what lies below.
TEST_F(WindowTest, point_lookup_passes_through_a_transparent_layered_window) {
  WindowHandle below = TopLevel(0, 0, 80, 60);
  WindowHandle above = TopLevel(20, 10, 40, 30);
  SetWindowExStyle(above, WindowExStyle(above) | WS_EX_LAYERED);
  SetWindowOpacity(above, 200);
  Settle(above);
  const Point inside{Origin.X + 30, Origin.Y + 20};
  // Being layered and partly see-through is not enough to let the pointer pass; only the
  // transparent style added below changes the answer.
  EXPECT_EQ(WindowAtPoint(inside), above);
  SetWindowExStyle(above, WindowExStyle(above) | WS_EX_TRANSPARENT);
  Settle(above);
  EXPECT_EQ(WindowAtPoint(inside), below);
}

// The screen's density, the primary monitor's effective one and its raw one are the answers the
// plug-in takes its scale, its true density and the renderer's curve tolerance from: on a
// plain display they agree, or images drawn on the same display differ between the builds.
TEST_F(WindowTest, the_display_density_queries_agree_on_a_plain_display) {
  MonitorInfo primary;
  ASSERT_TRUE(ReadMonitorInfo(Monitors().front(), primary));
  const auto raw = PrimaryMonitorRawDensity();
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(static_cast<uint32_t>(ScreenPixelsPerInch()), primary.DpiX);
  EXPECT_EQ(raw->X, primary.DpiX);
  EXPECT_EQ(raw->Y, primary.DpiY);
}

TEST_F(WindowTest, window_position_handlers_see_and_may_limit_the_new_place) {
  WindowHandle parent = TopLevel(0, 0, 200, 100);
  WindowHandle w = Child(parent, 0, 0, 20, 20);
  WindowPos changed;
  Of(w).React = [&](WindowHandle, uint32_t m, uintptr_t, intptr_t lp, intptr_t&) {
    auto* pos = reinterpret_cast<WindowPos*>(lp);
    // The handler changes the proposed place in the structure itself, and the change takes effect:
    // 120 becomes 50, while the height of 25 stays. With SWP_NOSIZE the width is not in use and is
    // left alone.
    if (m == WM_WINDOWPOSCHANGING && !(pos->Flags & SWP_NOSIZE)) pos->Width = std::min(pos->Width, 50);
    // The structure is copied because its pointer holds good only while the message is being
    // handled.
    if (m == WM_WINDOWPOSCHANGED) changed = *pos;
    return false;
  };
  ASSERT_TRUE(SetWindowPosition(w, nullptr, 30, 40, 120, 25, SWP_NOZORDER | SWP_NOACTIVATE));
  EXPECT_EQ(changed.X, 30);
  EXPECT_EQ(changed.Y, 40);
  EXPECT_EQ(changed.Width, 50);
  EXPECT_EQ(changed.Window, w);
  EXPECT_EQ(ClientRect(w), (Rect{0, 0, 50, 25}));
  EXPECT_EQ(WindowRect(w).Left - WindowRect(parent).Left, 30);
  const Received* size = First(w, WM_SIZE);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(LowSigned(size->LParam), 50);
  Of(w).React = nullptr;  // changed ends with the test
}

TEST_F(WindowTest, creation_fails_for_unknown_classes_and_children_without_parent) {
  WindowCreation unknown;
  unknown.ClassName = u"NoSuchClass";
  EXPECT_EQ(CreateWindowOfClass(unknown), nullptr);
  WindowCreation orphan{kPlainClass, u"", WS_CHILD, 0, 0, 0, 10, 10, nullptr, nullptr};
  EXPECT_EQ(CreateWindowOfClass(orphan), nullptr);
  // A refusing WM_CREATE ends the window before it is handed out.
  TestWindow* refusing = New();
  refusing->React = [](WindowHandle, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    // Answering -1 to WM_CREATE refuses the window, so the creating call has to return null, not a
    // handle to a window already gone.
    if (m != WM_CREATE) return false;
    return result = -1, true;
  };
  EXPECT_EQ(CreateWindowOfClass(WindowCreation{kPlainClass, u"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, refusing}),
            nullptr);
}

TEST_F(WindowTest, context_is_there_from_the_first_messages) {
  TestWindow* mine = New();
  std::vector<uint32_t> seen;
  mine->React = [&](WindowHandle, uint32_t m, uintptr_t, intptr_t, intptr_t&) {
    seen.push_back(m);
    return false;
  };
  // The messages in seen arrive during this call, before its result is known. Were the context
  // attached only afterwards, the handler would miss both creation messages.
  WindowHandle w = CreateWindowOfClass(WindowCreation{kPlainClass, u"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, mine});
  Made.push_back(w);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_NCCREATE), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_CREATE), seen.end());
  EXPECT_EQ(WindowContext(w), mine);
  EXPECT_EQ(WindowClassName(w), kPlainClass);
  mine->React = nullptr;  // seen ends with the test
}

TEST_F(WindowTest, accepting_dropped_files_sets_and_clears_the_extended_style_of_that_window) {
  WindowHandle w = TopLevel(0, 0, 80, 60);
  WindowHandle c = Child(w, 10, 10, 30, 30);
  const auto accepts = [](WindowHandle h) { return (WindowExStyle(h) & WS_EX_ACCEPTFILES) != 0; };
  EXPECT_FALSE(accepts(c));
  ASSERT_TRUE(AcceptDroppedFiles(c, true));
  EXPECT_TRUE(accepts(c));
  EXPECT_FALSE(accepts(w));
  ASSERT_TRUE(AcceptDroppedFiles(c, false));
  EXPECT_FALSE(accepts(c));
  DestroyWindowHandle(c);
  // The handle no longer names a window, so the call has to report failure.
  EXPECT_FALSE(AcceptDroppedFiles(c, true));
  EXPECT_TRUE(ReadDroppedFiles(0).empty());  // no drop: nothing to read or free
}

}  // namespace
}  // namespace zelko::platform::test
