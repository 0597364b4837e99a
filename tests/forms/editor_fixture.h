/*
 * Registers a window class before each test and removes it afterwards, so each test based on the
 * fixture starts with an empty log and, off Windows, a reset desktop. Windows made by MakeHost
 * send their messages to HostProc, which adds the key messages to one process-wide log and still
 * passes them on to the default handling. Tests read the log through HostLog.
 */
#pragma once
// A host's plug-in window for the editor tests: it records the key messages it receives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/messages.h"
#include "platform/window.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelko::editor::testing {

namespace p = zelko::platform;

struct Received {
  uint32_t Msg;
  uintptr_t WParam;
  intptr_t LParam;
  bool operator==(const Received&) const = default;
};

inline std::vector<Received>& HostLog() {
  static std::vector<Received> log;
  return log;
}

inline intptr_t HostProc(void*, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message >= p::WM_KEYDOWN && message <= p::WM_KEYLAST) HostLog().push_back({message, wParam, lParam});
  if (message == p::WM_ERASEBKGND) return 1;
  return p::DefaultWindowProc(w, message, wParam, lParam);
}

class HostWindows : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    p::headless::ResetDesktop();
#endif
    HostLog().clear();
    p::WindowClass wc;
    wc.Name = u"EditorTestHost";
    wc.Proc = HostProc;
    p::RegisterWindowClass(wc);
  }
  void TearDown() override {
    // The windows go first, because Windows refuses to unregister a class that still has windows.
    for (WindowHandle h : Hosts) p::DestroyWindowHandle(h);
    p::UnregisterWindowClass(u"EditorTestHost");
  }
  WindowHandle MakeHost(int x, int y) {
    p::WindowCreation c;
    c.ClassName = u"EditorTestHost";
    c.Style = p::WS_POPUP | p::WS_VISIBLE;
    c.X = x, c.Y = y, c.Width = 540, c.Height = 145;
    WindowHandle h = p::CreateWindowOfClass(c);
    if (h) Hosts.push_back(h);
    return h;
  }
  std::vector<WindowHandle> Hosts;
};

}  // namespace zelko::editor::testing
