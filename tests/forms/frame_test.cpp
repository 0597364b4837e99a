// The self-drawn window frame of a TWPControl on a real window: a black outline, a light top
// and left line, a dark bottom and right line, and the control's colour up to the client area.
#include <functional>

#include "base/os/timer_queue.h"
#include "base/text.h"
#include "controls/quick_controls.h"
#include "editor_fixture.h"
#include "forms/wallpaper_panel.h"
#include "graphics/color_math.h"
#include "platform/gdi_surface.h"
#include "support/host_window.h"

namespace zelko::editor {
namespace {

namespace p = zelko::platform;

// The window's pixels as 0x00RRGGBB, in its own coordinates.
std::function<uint32_t(int, int)> ReadBack(WindowHandle window, graphics::TDIB& image) {
  test_host::ReadBack(window, image, test_host::Area::Window);
  return [&image](int x, int y) { return image.Pixel32(x, y) & 0x00FFFFFFu; };
}

using Frame = testing::HostWindows;

TEST_F(Frame, a_control_with_a_window_border_and_no_picture_draws_its_bevelled_frame) {
  WindowHandle host = MakeHost(60, 60);
  ASSERT_TRUE(host) << "no display for real windows";
  TWPControl control(nullptr);
  control.SetColor(0x00808080);
  control.SetWindowBorder({3, 3, 3, 3});
  control.SetBounds(10, 10, 60, 40);
  controls::SetPaintRoot(&control, true);
  const int64_t before = controls::QuickPaintStats().WindowCopies;
  control.SetParentWindow(host);
  ASSERT_TRUE(control.HandleAllocated());
  EXPECT_EQ(p::ClientRect(control.Handle()), (p::Rect{0, 0, 54, 34}));
  p::RunMessagesUntil([&] { return controls::QuickPaintStats().WindowCopies > before; }, 3000);
  graphics::TDIB image;
  const auto at = ReadBack(control.Handle(), image);
  const graphics::TContrastPair pair = graphics::ContrastPair(0x808080, 86.0f);
  struct Case {
    int X, Y;
    uint32_t Color;
  };
  const Case cases[] = {{0, 0, 0},
                        {30, 0, 0},
                        {59, 39, 0},
                        {1, 1, pair.Lighter},
                        {30, 1, pair.Lighter},
                        {1, 20, pair.Lighter},
                        {30, 38, pair.Darker},
                        {58, 20, pair.Darker},
                        {2, 20, 0x808080},
                        {30, 37, 0x808080}};
  for (const Case& c : cases) EXPECT_EQ(at(c.X, c.Y), c.Color & 0x00FFFFFFu) << c.X << ", " << c.Y;
  image.SaveToFile(Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/window_frame.png"));
}

}  // namespace
}  // namespace zelko::editor
