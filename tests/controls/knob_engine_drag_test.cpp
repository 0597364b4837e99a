// A knob in a real window driven by the system's input path: drags with and without Ctrl,
// the wheel, a pause and a host value that glides. The values seen are the same on the
// headless desktop and on real windows (the Win32 build needs a display).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/os/timer_queue.h"
#include "controls/knob_engine.h"
#include "controls/quick_cursors.h"
#include "controls/relative_drag.h"
#include "controls/vector_slider.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/timing/anim_steps.h"
#include "support/host_window.h"
#include "test_controls.h"
#include "vcl/screen.h"

namespace zelko::controls {
namespace {

namespace p = zelko::platform;
using testing::Make;
using testing::TestPanel;

using test_host::HostWindow;
using test_host::Pump;
using test_host::Settle;

class WheelDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnimInterval(16);
    Window = std::make_unique<HostWindow>(u"WheelDragHost", 200, 200, 300, 150);
    Host = Window->Handle();
  }
  void TearDown() override {
    EndRelativeDrag();
    Window.reset();
  }
  p::Point Screen(int x, int y) const { return Window->Screen(x, y); }
  std::unique_ptr<HostWindow> Window;
  WindowHandle Host = nullptr;
};

TEST_F(WheelDrag, real_input_moves_the_knob_one_value_per_pixel_a_quarter_in_fine_mode) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  TestPanel root(nullptr);
  root.SetBounds(0, 0, 300, 150);
  SetPaintRoot(&root, true);
  auto* knob = Make<TCustomWheel>(&root, 20, 20, 46, 40);
  knob->SetMax(1024);
  knob->MoveSpeed = 16;
  knob->SetValue(500);
  int changes = 0, releases = 0;
  knob->OnChange = [&](vcl::TObject*) { ++changes; };
  knob->OnRelease = [&](vcl::TObject*) { ++releases; };
  root.SetParentWindow(Host);
  ASSERT_TRUE(root.HandleAllocated());
  p::ActivateWindow(Host);
  p::SetKeyboardFocus(root.Handle());

  const p::Point press = Screen(43, 40);
  std::vector<int> seen;
  // Fine mode by the other button held down: under Wine on an X server, the server's pointer
  // events reset the modifier keys that input synthesised for Wine alone holds down.
  auto drag = [&](std::initializer_list<int> ups, bool fine) {
    p::SendMouseMove(press);
    Pump();
    p::SendMouseButton(p::MouseButton::Left, true);
    ASSERT_TRUE(Settle([&] { return knob->DragState == dsDrag; }));
    if (fine) p::SendMouseButton(p::MouseButton::Right, true);
    Pump();
    p::Point at = press;
    for (int up : ups) {
      at.Y -= up;
      p::SendMouseMove(at);
      Pump();
      seen.push_back(knob->Value());
    }
    p::SendMouseButton(p::MouseButton::Left, false);
    ASSERT_TRUE(Settle([&] { return knob->DragState == dsIdle; }));
    if (fine) p::SendMouseButton(p::MouseButton::Right, false);
    Pump();
  };

  drag({4, 6}, false);     // 10 pixels up: 10 values
  drag({12, 1, 2}, true);  // fine: 12 pixels are 3 values; the rest carries over
  knob->SetPauseSteps({520});
  drag({3, 3, 19, 1, 1}, false);
  // The cursor is back where the press began.
  p::Point cursor;
  ASSERT_TRUE(p::CursorPosition(cursor));
  EXPECT_EQ(cursor.X, press.X);
  EXPECT_EQ(cursor.Y, press.Y);
  const std::vector<int> expected = {504, 510, 513, 513, 514, 517, 520, 520, 520, 521};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(releases, 3);

  // The wheel: a notch over the knob moves it by 8.
  p::SendMouseWheel(120);
  ASSERT_TRUE(Settle([&] { return knob->Value() != 521; }));
  EXPECT_EQ(knob->Value(), 529);

  // A host value glides there without telling anyone.
  knob->SetOptions(knob->Options() + TWheelOptions{wwSmoothing});
  const int changesBefore = changes;
  knob->ChangeValue(800, false);
  EXPECT_EQ(knob->Value(), 800);
  EXPECT_TRUE(knob->Smoothing());
  EXPECT_LT(knob->DisplayPos, 800.0 / 1024);
  std::vector<double> glide;
  ASSERT_TRUE(Settle([&] {
    glide.push_back(knob->DisplayPos);
    return !knob->Smoothing();
  }));
  EXPECT_EQ(knob->DisplayPos, 800.0 / 1024);
  EXPECT_GT(glide.size(), 3u);
  for (size_t i = 1; i < glide.size(); ++i) EXPECT_GE(glide[i], glide[i - 1]);
  EXPECT_EQ(changes, changesBefore);
  root.SetParentWindow(nullptr);
}

// The extra buttons step the knob down (X1) and up (X2) while held, the cursor hidden.
TEST_F(WheelDrag, the_extra_mouse_buttons_step_the_knob_down_and_up) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  TestPanel root(nullptr);
  root.SetBounds(0, 0, 300, 150);
  SetPaintRoot(&root, true);
  auto* knob = Make<TCustomWheel>(&root, 20, 20, 46, 40);
  knob->SetMax(1024);
  knob->MoveSpeed = 16;
  knob->SetValue(500);
  int releases = 0;
  knob->OnRelease = [&](vcl::TObject*) { ++releases; };
  root.SetParentWindow(Host);
  ASSERT_TRUE(root.HandleAllocated());
  p::ActivateWindow(Host);
  p::SendMouseMove(Screen(43, 40));
  Pump();
  struct Case {
    p::MouseButton button;
    int dir;
  } cases[] = {{p::MouseButton::X2, 1}, {p::MouseButton::X1, -1}};
  for (const Case& c : cases) {
    const int before = knob->Value();
    const int releasesBefore = releases;
    p::SendMouseButton(c.button, true);
    ASSERT_TRUE(Settle([&] { return knob->DragState != dsIdle; })) << c.dir;
    EXPECT_EQ(knob->DragState, dsIncExtra);
    EXPECT_EQ(knob->IncDir, c.dir);
    EXPECT_TRUE(knob->Pressed);
    // At least the step at the press, and none the other way.
    EXPECT_GE((knob->Value() - before) * c.dir, 1);
    p::SendMouseButton(c.button, false);
    ASSERT_TRUE(Settle([&] { return knob->DragState == dsIdle; })) << c.dir;
    EXPECT_EQ(knob->IncDir, 0);
    EXPECT_FALSE(knob->Pressed);
    EXPECT_EQ(releases, releasesBefore + 1);
    const int after = knob->Value();
    Pump();
    EXPECT_EQ(knob->Value(), after);  // the repeat ended with the release
  }
  root.SetParentWindow(nullptr);
}

TEST_F(WheelDrag, a_slider_released_after_a_drag_shows_the_cursor_on_its_handle) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  TestPanel root(nullptr);
  root.SetBounds(0, 0, 300, 150);
  SetPaintRoot(&root, true);
  // A horizontal gauge of the editor's size: the value 0 at X 7, 1024 at X 100.
  auto* s = Make<TVectorSlider>(&root, 20, 20, 108, 14);
  s->SetOrientation(graphics::trHorizontal);
  s->SetVectorOptions(graphics::vwFillRail);
  s->SetRulerSteps(0, 1, 0);
  s->SetRailSize(4);
  s->SetHandleSize(15);
  s->SetHandleStyle(graphics::VSH_None);
  s->SetRailStyle(graphics::VSR_AltGauge);
  s->SetMax(1024);
  s->MoveSpeed = 16;
  root.SetParentWindow(Host);
  ASSERT_TRUE(root.HandleAllocated());
  struct Case {
    bool relocate;
    int expectedX;  // where the cursor comes back, in the slider's coordinates
  } cases[] = {{true, 7 + 93 * 600 / 1024}, {false, 30}};
  for (const Case& c : cases) {
    s->SetOptions(c.relocate ? TWheelOptions{} : TWheelOptions{wwNoMouseRelocation});
    s->SetValue(500);
    const p::Point press = Screen(20 + 30, 20 + 7);
    p::SendMouseMove(press);
    Pump();
    p::SendMouseButton(p::MouseButton::Left, true);
    ASSERT_TRUE(Settle([&] { return s->DragState == dsDrag; }));
    p::SendMouseMove({press.X + 100, press.Y});  // a pixel is a value: 100 to the right
    ASSERT_TRUE(Settle([&] { return s->Value() == 600; }));
    p::SendMouseButton(p::MouseButton::Left, false);
    ASSERT_TRUE(Settle([&] { return s->DragState == dsIdle; }));
    Pump();
    p::Point cursor;
    ASSERT_TRUE(p::CursorPosition(cursor));
    EXPECT_EQ(cursor.X, Screen(20 + c.expectedX, 0).X) << c.relocate;
    EXPECT_EQ(cursor.Y, press.Y);
  }
  root.SetParentWindow(nullptr);
}

// In increment mode the library's own increment cursors show where the mouse is: the
// platform's cursor is the image drawn for the number the control asks for.
TEST_F(WheelDrag, increment_zones_show_the_librarys_increment_cursors) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  LoadQuickCursors(144);
  TestPanel root(nullptr);
  root.SetBounds(0, 0, 300, 150);
  SetPaintRoot(&root, true);
  auto* knob = Make<TCustomWheel>(&root, 20, 20, 46, 40);
  knob->SetMax(1024);
  knob->SetValue(500);
  knob->SetOptions({wwIncMode});
  knob->SetCursor(vcl::crHandPoint);
  auto* gauge = Make<TVectorSlider>(&root, 20, 90, 108, 14);
  gauge->SetOrientation(graphics::trHorizontal);
  gauge->SetMax(1024);
  gauge->SetValue(500);
  gauge->SetOptions({wwSliderIncMode});
  root.SetParentWindow(Host);
  ASSERT_TRUE(root.HandleAllocated());
  p::ActivateWindow(Host);
  const struct {
    int X, Y;
    vcl::TCursor Expected;  // what the control asks for
  } cases[] = {
      {43, 40, vcl::crHandPoint},         // the knob's middle: its own cursor
      {43, 22, crIncVertIncrease},        // the top zone raises
      {43, 58, crIncVertDecrease},        // the bottom zone lowers
      {20 + 4, 97, crIncHorzDecrease},    // before the gauge's handle
      {20 + 104, 97, crIncHorzIncrease},  // beyond it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    p::SendMouseMove(Screen(c.X, c.Y));
    void* expected = vcl::Screen().Cursors(c.Expected);
    EXPECT_TRUE(Settle([&] { return p::CursorShape() == expected; }));
    if (c.Expected == vcl::crHandPoint) continue;
    p::CursorImage image;
    ASSERT_TRUE(p::ReadCursorImage(p::CursorShape(), image));
    EXPECT_EQ(image.Width, 48);
    EXPECT_EQ(image.Height, 48);
    EXPECT_EQ(image.HotX, 24);
    EXPECT_EQ(image.HotY, 24);
    EXPECT_EQ(image.Pixels.at(24 * 48 + 24), 0xFFFFFFFFu);  // the glyph's stem at the hotspot
  }
  root.SetParentWindow(nullptr);
  FreeQuickCursors();
}

}  // namespace
}  // namespace zelko::controls
