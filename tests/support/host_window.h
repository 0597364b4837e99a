#pragma once
// "The host" of the tests on real windows: a plain top-level window of a class of its own,
// made and destroyed with the test, and the helpers that wait for what the window system
// queued and read back what reached the screen. The same code serves both builds: real
// windows under Win32, the headless desktop natively.
#include <cstdint>
#include <functional>
#include <string>

#include "base/os/timer_queue.h"
#include "base/text.h"
#include "graphics/dib.h"
#include "graphics/primitives.h"
#include "platform/gdi_surface.h"
#include "platform/messages.h"
#include "platform/window.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelko::test_host {

namespace p = zelko::platform;

// The system's handling only.
inline intptr_t DefaultProc(void*, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return p::DefaultWindowProc(w, message, wParam, lParam);
}

// Never erased, so what a child draws over it stays as drawn.
inline intptr_t UnerasedProc(void*, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == p::WM_ERASEBKGND) return 1;
  return p::DefaultWindowProc(w, message, wParam, lParam);
}

inline constexpr uint32_t kFillColour = 0xFF605040;

// Paints its client area in kFillColour, so a child's transparent parts show a known colour.
inline intptr_t FillingProc(void*, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == p::WM_PAINT) {
    p::PaintInfo info;
    p::DeviceContext dc = p::BeginWindowPaint(w, info);
    const p::Rect c = p::ClientRect(w);
    graphics::TDIB fill(c.Width(), c.Height(), 32, true);
    graphics::FillRectAlpha(fill, {0, 0, c.Width(), c.Height()}, kFillColour, 256);
    fill.DrawToDC(dc, 0, 0, {0, 0, c.Width(), c.Height()});
    p::EndWindowPaint(w, dc);
    return 0;
  }
  return UnerasedProc(nullptr, w, message, wParam, lParam);
}

// A visible popup window at (X, Y) on the screen; its class is registered with it and
// unregistered after it is destroyed. Handle() is null when there is no display.
class HostWindow {
 public:
  HostWindow(std::u16string className, int x, int y, int width, int height, p::WindowProc proc = UnerasedProc,
             void* context = nullptr)
      : ClassName(std::move(className)) {
    p::WindowClass wc;
    wc.Name = ClassName;
    wc.Proc = proc;
    p::RegisterWindowClass(wc);
    p::WindowCreation c;
    c.ClassName = ClassName;
    c.Style = p::WS_POPUP | p::WS_VISIBLE;
    c.X = x, c.Y = y, c.Width = width, c.Height = height;
    c.Context = context;
    Window = p::CreateWindowOfClass(c);
  }
  ~HostWindow() {
    if (Window) p::DestroyWindowHandle(Window);
    p::UnregisterWindowClass(ClassName);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  WindowHandle Handle() const { return Window; }
  p::Point Screen(int x, int y) const { return p::ClientToScreen(Window, {x, y}); }
  // Moves the real or virtual cursor to a point of the client area.
  void MoveTo(int x, int y) const { p::SendMouseMove(Screen(x, y)); }

 private:
  std::u16string ClassName;
  WindowHandle Window = nullptr;
};

// Handles what the input and painting queued, until done() holds (false after 3 s).
inline bool Settle(const std::function<bool()>& done) { return p::RunMessagesUntil(done, 3000); }

// Lets what was sent arrive when nothing is expected to change.
inline void Pump(uint32_t ms = 60) {
  p::RunMessagesUntil([] { return false; }, ms);
}

enum class Area { Client, Window };

// The window's client area (or the whole window with its frame) as it is on the screen, opaque.
inline void ReadBack(WindowHandle window, graphics::TDIB& image, Area area = Area::Client) {
  const bool whole = area == Area::Window;
  const p::Rect c = whole ? p::WindowRect(window) : p::ClientRect(window);
  image.Recreate(c.Width(), c.Height(), 32, false);
#if defined(_WIN32)
  p::DeviceContext dc = whole ? p::WholeWindowDC(window) : p::ClientDC(window);
  p::BlitDC(image.Handle(), 0, 0, c.Width(), c.Height(), dc, 0, 0);
  p::ReleaseWindowDC(window, dc);
  p::FlushGdi();
#else
  const p::Point o = whole ? p::Point{c.Left, c.Top} : p::ClientToScreen(window, {0, 0});
  const p::Rect screenArea{o.X, o.Y, o.X + c.Width(), o.Y + c.Height()};
  const p::headless::ScreenImage screen = p::headless::CaptureScreen(&screenArea);
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) image.Pixel32(x, y) = screen.At(o.X + x, o.Y + y);
#endif
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) image.Pixel32(x, y) |= 0xFF000000u;
}

#if defined(ZELKO_TEST_ARTIFACTS)
inline std::u16string ArtifactPath(const char16_t* name) { return Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/") + name; }
#endif
#if defined(ZELKO_TEST_GOLDEN)
inline std::u16string GoldenPath(const char16_t* name) { return Utf8ToUtf16(ZELKO_TEST_GOLDEN "/") + name; }
#endif

}  // namespace zelko::test_host
