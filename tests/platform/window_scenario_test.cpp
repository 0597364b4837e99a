// A panel hosted in a foreign window, driven by the mouse, in both builds: the host makes a
// window, the panel leaves its hidden form for it, the mouse clicks and drags on it, and the
// host window's pixels are saved as PNG. scripts/test checks that both builds saved the same.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "graphics/dib.h"
#include "platform/gdi_surface.h"
#include "window_fixture.h"

namespace zelko::platform::test {
namespace {

constexpr uint32_t kHostColor = 0x00808080, kPanelColor = 0x00603010, kMarkColor = 0x00FFFFFF;

struct Panel {
  std::vector<Point> Marks;
  bool Dragging = false;
};

// The panel: a colour fill with a small square at every point of a click or drag.
bool PanelReact(Panel& panel, WindowHandle w, uint32_t m, intptr_t lp, intptr_t& result) {
  const Point at{LowSigned(lp), HighSigned(lp)};
  switch (m) {
    case WM_ERASEBKGND:
      return result = 1, true;
    case WM_PAINT: {
      PaintInfo info;
      DeviceContext dc = BeginWindowPaint(w, info);
      FillDCRect(dc, ClientRect(w), kPanelColor);
      for (Point p : panel.Marks) FillDCRect(dc, Rect{p.X - 2, p.Y - 2, p.X + 3, p.Y + 3}, kMarkColor);
      EndWindowPaint(w, dc);
      return result = 0, true;
    }
    case WM_LBUTTONDOWN:
      SetMouseCapture(w);
      panel.Dragging = true;
      panel.Marks.push_back(at);
      InvalidateWindowRect(w, nullptr, false);
      return result = 0, true;
    case WM_MOUSEMOVE:
      if (!panel.Dragging) return false;
      panel.Marks.push_back(at);
      InvalidateWindowRect(w, nullptr, false);
      return result = 0, true;
    case WM_LBUTTONUP:
      panel.Dragging = false;
      ReleaseMouseCapture();
      return result = 0, true;
    default:
      return false;
  }
}

void SavePng(const std::vector<uint32_t>& pixels, int32_t width, int32_t height, const std::string& name) {
  graphics::TDIB dib(width, height, 32, true);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) dib.Pixel32(x, y) = pixels[static_cast<size_t>(y) * width + x];
  const auto png = dib.SaveToPNG(false);
  std::filesystem::create_directories(ZELKO_ARTIFACTS);
  std::ofstream(std::string(ZELKO_ARTIFACTS) + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// 0x00BBGGRR as the pixel 0xFFRRGGBB.
uint32_t PixelOf(uint32_t colorRef) {
  return 0xFF000000u | ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
}

TEST_F(WindowTest, hosted_panel_follows_clicks_and_drags_and_both_builds_draw_the_same) {
  // The host's window.
  WindowHandle host = TopLevel(0, 0, 200, 120);
  Of(host).React = [](WindowHandle w, uint32_t m, uintptr_t, intptr_t, intptr_t& result) {
    if (m == WM_ERASEBKGND) return result = 1, true;
    if (m != WM_PAINT) return false;
    PaintInfo info;
    DeviceContext dc = BeginWindowPaint(w, info);
    FillDCRect(dc, ClientRect(w), kHostColor);
    EndWindowPaint(w, dc);
    return result = 0, true;
  };
  // The plug-in's hidden form with its panel.
  TestWindow* formContext = New();
  WindowHandle form = CreateWindowOfClass(
      WindowCreation{kPlainClass, u"form", WS_POPUP, 0, Origin.X + 300, Origin.Y, 200, 120, nullptr, formContext});
  Made.push_back(form);
  TestWindow* panelContext = New();
  Panel panel;
  panelContext->React = [&panel](WindowHandle w, uint32_t m, uintptr_t, intptr_t lp, intptr_t& result) {
    return PanelReact(panel, w, m, lp, result);
  };
  WindowHandle panelWindow =
      CreateWindowOfClass(WindowCreation{kPlainClass, u"panel", WS_CHILD, 0, 20, 20, 160, 80, form, panelContext});
  Made.push_back(panelWindow);
  // Showing the editor: the panel moves into the host's window and is shown there.
  ASSERT_TRUE(SetWindowParent(panelWindow, host));
  ShowWindowAs(panelWindow, SW_SHOWNOACTIVATE);
  EXPECT_FALSE(WindowVisible(form));
  InvalidateWindowRect(host, nullptr, false);
  UpdateWindowNow(host);
  UpdateWindowNow(panelWindow);
  Pump();
  // A click, then a drag that leaves the panel (the capture keeps it), then a move after it.
  ClickAt(panelWindow, Point{140, 10});
  ASSERT_TRUE(PumpUntil([&] { return panel.Marks.size() == 1 && !panel.Dragging; }));
  const Point drag[] = {{10, 10}, {40, 30}, {80, 50}, {120, 70}, {170, 75}};
  MoveTo(panelWindow, drag[0]);
  Pump();
  SendMouseButton(MouseButton::Left, true);
  ASSERT_TRUE(PumpUntil([&] { return panel.Dragging; }));
  for (size_t i = 1; i < std::size(drag); ++i) {
    MoveTo(panelWindow, drag[i]);
    ASSERT_TRUE(PumpUntil([&] { return panel.Marks.size() == 2 + i; }));
  }
  SendMouseButton(MouseButton::Left, false);
  ASSERT_TRUE(PumpUntil([&] { return !panel.Dragging; }));
  MoveTo(panelWindow, Point{100, 20});
  Pump();
  EXPECT_EQ(panel.Marks.size(), 1 + std::size(drag));
  EXPECT_EQ(panel.Marks.back(), (Point{170, 75}));  // outside the panel, in its coordinates
  UpdateWindowNow(panelWindow);
  Pump();

  const auto pixels = ReadClient(host, 200, 120, 0xFF);
  SavePng(pixels, 200, 120, "hosted_panel_drag.png");
  auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * 200 + x]; };
  EXPECT_EQ(at(5, 5), PixelOf(kHostColor));
  EXPECT_EQ(at(20 + 140, 20 + 10), PixelOf(kMarkColor));  // the click
  EXPECT_EQ(at(20 + 80, 20 + 50), PixelOf(kMarkColor));   // the drag
  EXPECT_EQ(at(20 + 100, 20 + 20), PixelOf(kPanelColor));
  EXPECT_EQ(at(190, 110), PixelOf(kHostColor));  // the mark outside the panel is clipped away
}

}  // namespace
}  // namespace zelko::platform::test
