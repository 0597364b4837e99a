#pragma once
// A small desktop for the window tests of both builds: windows of two test classes whose
// procedure records every message, input through the platform's synthesised input, and a loop
// that runs until what a test waits for has arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "base/os/timer_queue.h"
#include "platform/gdi_surface.h"
#include "platform/messages.h"
#include "platform/window.h"
#ifndef _WIN32
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#endif

namespace zelko::platform::test {

struct Received {
  WindowHandle Window;
  uint32_t Message;
  uintptr_t WParam;
  intptr_t LParam;
};

// What a window does with a message it receives; unhandled ones go to the default procedure.
using Reaction = std::function<bool(WindowHandle, uint32_t, uintptr_t, intptr_t, intptr_t& result)>;

struct TestWindow {
  std::vector<Received>* Log = nullptr;
  Reaction React;
};

inline const std::u16string kPlainClass = u"ZelkoTestPlain";
inline const std::u16string kClickClass = u"ZelkoTestDoubleClicks";  // with CS_DBLCLKS

class WindowTest : public ::testing::Test {
 protected:
  static intptr_t Proc(void* context, WindowHandle w, uint32_t m, uintptr_t wp, intptr_t lp) {
    auto* t = static_cast<TestWindow*>(context);
    if (t && t->Log) t->Log->push_back({w, m, wp, lp});
    intptr_t result = 0;
    if (t && t->React && t->React(w, m, wp, lp, result)) return result;
    return DefaultWindowProc(w, m, wp, lp);
  }

  void SetUp() override {
#ifndef _WIN32
    headless::ResetDesktop();
#endif
    if (!WindowClassExists(kPlainClass))
      RegisterWindowClass(WindowClass{kPlainClass, 0, Proc, SystemCursor(IDC_ARROW)});
    if (!WindowClassExists(kClickClass))
      RegisterWindowClass(WindowClass{kClickClass, CS_DBLCLKS, Proc, SystemCursor(IDC_ARROW)});
    MonitorInfo info;
    ASSERT_TRUE(ReadMonitorInfo(MonitorAtPoint(Point{0, 0}, MONITOR_DEFAULTTOPRIMARY), info));
    Origin = Point{info.WorkArea.Left + 100, info.WorkArea.Top + 100};
  }

  void TearDown() override {
    // Reactions may hold on to the test's locals, which are gone now.
    for (auto& t : Windows) t->React = nullptr;
    ReleaseMouseCapture();
    for (auto it = Made.rbegin(); it != Made.rend(); ++it)
      if (WindowExists(*it)) DestroyWindowHandle(*it);
    Pump();
  }

  // A visible top-level popup window at (x, y) from the test origin, activated.
  WindowHandle TopLevel(int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& cls = kPlainClass) {
    WindowHandle win = CreateWindowOfClass(
        WindowCreation{cls, u"test", WS_POPUP | WS_CLIPCHILDREN, 0, Origin.X + x, Origin.Y + y, w, h, nullptr, New()});
    EXPECT_NE(win, nullptr);
    Made.push_back(win);
    ShowWindowAs(win, SW_SHOW);
    Settle(win);
    return win;
  }

  WindowHandle Child(WindowHandle parent, int32_t x, int32_t y, int32_t w, int32_t h,
                     const std::u16string& cls = kPlainClass) {
    WindowHandle win = CreateWindowOfClass(
        WindowCreation{cls, u"child", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, x, y, w, h, parent, New()});
    EXPECT_NE(win, nullptr);
    Made.push_back(win);
    Settle(win);
    return win;
  }

  TestWindow* New() {
    Windows.push_back(std::make_unique<TestWindow>());
    Windows.back()->Log = &Log;
    return Windows.back().get();
  }
  TestWindow& Of(WindowHandle w) { return *static_cast<TestWindow*>(WindowContext(w)); }

  // Runs the loop until nothing more arrives for a short while (real windows get their
  // messages from the system asynchronously).
  static void Pump() {
#ifdef _WIN32
    RunMessagesUntil([] { return false; }, 60);
#else
    headless::DeliverMessages();
#endif
  }
  // Runs the loop until the condition holds; false after a generous wait.
  static bool PumpUntil(const std::function<bool()>& done) { return RunMessagesUntil(done, 3000); }

  // Paints what is due and forgets the log, so a test sees only what it causes.
  void Settle(WindowHandle w) {
    UpdateWindowNow(w);
    Pump();
    Log.clear();
  }

  bool Got(WindowHandle w, uint32_t m) const {
    return std::any_of(Log.begin(), Log.end(), [&](const Received& r) { return r.Window == w && r.Message == m; });
  }
  // The messages of the window, in order, limited to those of the list.
  std::vector<uint32_t> Sequence(WindowHandle w, const std::vector<uint32_t>& only) const {
    std::vector<uint32_t> s;
    for (const Received& r : Log)
      if (r.Window == w && std::find(only.begin(), only.end(), r.Message) != only.end()) s.push_back(r.Message);
    return s;
  }
  const Received* First(WindowHandle w, uint32_t m) const {
    for (const Received& r : Log)
      if (r.Window == w && r.Message == m) return &r;
    return nullptr;
  }

  void MoveTo(WindowHandle w, Point client) { SendMouseMove(ClientToScreen(w, client)); }
  void ClickAt(WindowHandle w, Point client, MouseButton b = MouseButton::Left) {
    MoveTo(w, client);
    Pump();
    SendMouseButton(b, true);
    SendMouseButton(b, false);
  }

  Point Origin;
  std::vector<Received> Log;
  std::vector<WindowHandle> Made;
  std::vector<std::unique_ptr<TestWindow>> Windows;
};

// Reads the client pixels back through a window device context, as a screen grab would:
// 0x00RRGGBB with Alpha in the top byte.
inline std::vector<uint32_t> ReadClient(WindowHandle w, int32_t width, int32_t height, uint32_t alpha = 0) {
  uint8_t info[40] = {};
  const int32_t header = 40, negHeight = -height;
  std::memcpy(info, &header, 4);
  std::memcpy(info + 4, &width, 4);
  std::memcpy(info + 8, &negHeight, 4);
  info[12] = 1;
  info[14] = 32;
  void* bits = nullptr;
  TGdiSection* section = CreateGdiSection(info, &bits);
  DeviceContext dc = ClientDC(w);
  BlitDC(GdiSectionDC(section), 0, 0, width, height, dc, 0, 0);
  FlushGdi();
  ReleaseWindowDC(w, dc);
  std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
  DestroyGdiSection(section);
  for (uint32_t& p : pixels) p = (alpha << 24) | (p & 0x00FFFFFF);
  return pixels;
}

}  // namespace zelko::platform::test
