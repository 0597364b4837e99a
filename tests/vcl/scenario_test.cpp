// The whole path from the window system to the controls: a hidden form read from a code
// description (a panel with a switch and a slider), a window made by "the host", the panel
// moved into it, the mouse moving, clicking and dragging, and the screen that results. Both
// builds must produce the same pixels: everything is drawn with our own primitives into one
// surface per paint, never with the platform's drawing.
#include <gtest/gtest.h>

#include "artifacts.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "graphics/dib.h"
#include "graphics/primitives.h"
#include "platform/gdi_surface.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "support/host_window.h"
#include "vcl/custom_control.h"
#include "vcl/form.h"
#include "vcl/menus.h"
#if !defined(_WIN32)
#include "platform/headless/window_testing.h"
#endif

namespace zelko::vcl {
namespace {

namespace p = zelko::platform;
using graphics::TDIB;

uint32_t Opaque(TColor c) { return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A test control that draws itself into its panel's surface.
struct TestControl : TGraphicControl {
  using TGraphicControl::TGraphicControl;
  int LoadedCalls = 0;
  bool PropertiesSetWhileLoading = false;
  int Enters = 0, Leaves = 0;
  void Loaded() override {
    TGraphicControl::Loaded();
    ++LoadedCalls;
  }
  void MouseEnter() override { ++Enters; }
  void MouseLeave() override { ++Leaves; }
  virtual void PaintTo(TDIB& surface) const = 0;
};

// Two cells; a click toggles.
struct TestSwitch : TestControl {
  using TestControl::TestControl;
  bool On = false;
  int Clicks = 0;
  void SetOn(bool on) {
    On = on;
    PropertiesSetWhileLoading = Loading();
    Invalidate();
  }
  void Click() override {
    ++Clicks;
    SetOn(!On);
  }
  void PaintTo(TDIB& s) const override {
    const graphics::TRect r{Left(), Top(), Left() + Width(), Top() + Height()};
    graphics::RoundRectFill(s, r, Height() / 2, Opaque(0x161616), 256);
    const int knob = Height() - 6;
    const int x = On ? r.Right - 3 - knob : r.Left + 3;
    graphics::RoundRectFill(s, {x, r.Top + 3, x + knob, r.Top + 3 + knob}, knob / 2, Opaque(On ? 0xB7E5B3 : 0x5E6C75),
                            256);
  }
};

// A horizontal value 0..100 that follows a drag, one pixel per step.
struct TestSlider : TestControl {
  using TestControl::TestControl;
  int Value = 0;
  int DragStartX = 0, DragStartValue = 0;
  bool Dragging = false;
  void SetValue(int v) {
    v = std::clamp(v, 0, 100);
    PropertiesSetWhileLoading = Loading();
    if (v == Value) return;
    Value = v;
    Invalidate();
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    if (b != mbLeft) return;
    Dragging = true;
    DragStartX = x;
    DragStartValue = Value;
  }
  void MouseMove(TShiftState s, int x, int y) override {
    if (Dragging) SetValue(DragStartValue + x - DragStartX);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override { Dragging = false; }
  void PaintTo(TDIB& s) const override {
    const int mid = Top() + Height() / 2;
    graphics::FillRectAlpha(s, {Left(), mid - 2, Left() + Width(), mid + 2}, Opaque(0x3F3B35), 256);
    const int fill = Left() + Value * (Width() - 12) / 100;
    graphics::FillRectAlpha(s, {Left(), mid - 2, fill + 6, mid + 2}, Opaque(0xB3E5B7), 256);
    graphics::RoundRectFill(s, {fill, Top(), fill + 12, Top() + Height()}, 3, Opaque(0x4A4740), 256);
  }
};

// Composites its colour and its test controls into one surface and copies it once.
struct TestPanel : TCustomControl {
  using TCustomControl::TCustomControl;
  int Paints = 0;
  void Paint() override {
    ++Paints;
    TDIB surface(Width(), Height(), 32, true);
    graphics::FillRectAlpha(surface, {0, 0, Width(), Height()}, Opaque(Color()), 256);
    for (TControl* c : ControlList())
      if (auto* t = dynamic_cast<TestControl*>(c); t && t->Visible()) t->PaintTo(surface);
    surface.DrawToDC(Canvas()->Handle(), 0, 0, {0, 0, Width(), Height()});
  }
};

struct ScenarioForm : TForm {
  using TForm::TForm;
  TestPanel* Panel = nullptr;
  TestSwitch* Switch = nullptr;
  TestSlider* Slider = nullptr;
  int Created = 0;
  void Describe(TFormReader& r) override {
    SetBorderStyle(bsNone);
    SetClientSize(200, 60);
    Scaled = false;
    OnCreate = TNotifyEvent(this, &ScenarioForm::FormCreate);
    Panel = &r.Add<TestPanel>(u"Panel", [&](TestPanel& c) {
      c.SetParent(this);
      c.SetBounds(0, 0, 200, 60);
      c.SetColor(0x3B3731);
    });
    Switch = &r.Add<TestSwitch>(u"Switch", [&](TestSwitch& c) {
      c.SetParent(Panel);
      c.SetBounds(10, 17, 46, 26);
      c.SetOn(false);
    });
    Slider = &r.Add<TestSlider>(u"Slider", [&](TestSlider& c) {
      c.SetParent(Panel);
      c.SetBounds(70, 20, 120, 20);
      c.SetValue(20);
    });
  }
  void FormCreate(TObject*) { ++Created; }
};

using test_host::HostWindow;
using test_host::ReadBack;
using test_host::Settle;

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    p::headless::ResetDesktop();
#endif
    Window = std::make_unique<HostWindow>(u"ScenarioHost", 100, 100, 240, 100, test_host::FillingProc);
    Host = Window->Handle();
  }
  void TearDown() override { Window.reset(); }
  void MoveTo(int x, int y) { Window->MoveTo(x, y); }
  std::unique_ptr<HostWindow> Window;
  WindowHandle Host = nullptr;
};

TEST_F(Scenario, form_from_a_description_hosted_in_a_foreign_window_follows_the_mouse) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  ScenarioForm* form = CreateForm<ScenarioForm>(nullptr);
  // Read: every property set while loading, each Loaded once, then OnCreate.
  EXPECT_EQ(form->Created, 1);
  for (TestControl* c : std::vector<TestControl*>{form->Switch, form->Slider}) {
    EXPECT_EQ(c->LoadedCalls, 1);
    EXPECT_TRUE(c->PropertiesSetWhileLoading);
    EXPECT_FALSE(c->Loading());
  }
  EXPECT_EQ(form->ClientWidth(), 200);

  // The panel leaves its form for the host's window; the form stays hidden.
  TestPanel* panel = form->Panel;
  panel->SetParent(nullptr);
  panel->SetParentWindow(Host);
  panel->SetBounds(20, 20, 200, 60);
  panel->Show();
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(p::WindowParent(panel->Handle()), Host);
  EXPECT_FALSE(form->HandleAllocated() && p::WindowVisible(form->Handle()));
  ASSERT_TRUE(Settle([&] { return panel->Paints > 0; }));

  // Hover over the switch, then click it.
  MoveTo(20 + 30, 20 + 30);
  ASSERT_TRUE(Settle([&] { return form->Switch->Enters == 1; }));
  p::SendMouseButton(p::MouseButton::Left, true);
  p::SendMouseButton(p::MouseButton::Left, false);
  ASSERT_TRUE(Settle([&] { return form->Switch->Clicks == 1; }));
  EXPECT_TRUE(form->Switch->On);

  // Drag the slider's handle 30 pixels to the right, past the switch's reach.
  const int handleX = 20 + 70 + form->Slider->Value * (120 - 12) / 100 + 6;
  MoveTo(handleX, 20 + 30);
  ASSERT_TRUE(Settle([&] { return form->Slider->Enters == 1; }));
  EXPECT_EQ(form->Switch->Leaves, 1);
  p::SendMouseButton(p::MouseButton::Left, true);
  ASSERT_TRUE(Settle([&] { return CaptureControl() == form->Slider; }));
  for (int dx = 10; dx <= 30; dx += 10) {
    MoveTo(handleX + dx, 20 + 35);
    ASSERT_TRUE(Settle([&] { return form->Slider->Value == 20 + dx; })) << form->Slider->Value;
  }
  p::SendMouseButton(p::MouseButton::Left, false);
  ASSERT_TRUE(Settle([&] { return !form->Slider->Dragging; }));
  EXPECT_EQ(form->Slider->Value, 50);
  EXPECT_EQ(form->Switch->Clicks, 1);  // the drag clicked nothing

  // The screen after everything was painted, saved and held against the golden image.
  p::UpdateWindowNow(Host);
  panel->Update();
  p::RunMessagesUntil([] { return false; }, 300);  // whatever painting is left
  TDIB shot;
  ReadBack(Host, shot);
  shot.SaveToFile(test::ArtifactPath(u"vcl_scenario.png"));
  TDIB golden;
  golden.LoadFromFile(test::GoldenPath(u"vcl_scenario.png"));
  golden.SetBitCount(32);  // an opaque image may come back with three bytes a pixel
  ASSERT_EQ(golden.Width(), shot.Width());
  ASSERT_EQ(golden.Height(), shot.Height());
  int differing = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      differing += (shot.Pixel32(x, y) & 0xFFFFFF) != (golden.Pixel32(x, y) & 0xFFFFFF);
  EXPECT_EQ(differing, 0);

  // Back into its form, as a host closes the editor; the panel's window lives on.
  WindowHandle panelWindow = panel->Handle();
  panel->SetParentWindow(form->Handle());
  EXPECT_EQ(panel->Handle(), panelWindow);
  EXPECT_EQ(p::WindowParent(panelWindow), form->Handle());
  delete form;
  EXPECT_FALSE(p::WindowExists(panelWindow));
}

TEST_F(Scenario, a_right_click_on_a_hosted_panel_opens_the_popup_menu_of_the_child_once) {
  ASSERT_NE(Host, nullptr) << "no display for real windows";
  struct Menu : TPopupMenu {
    using TPopupMenu::TPopupMenu;
    void Popup(int x, int y) override {
      TPopupMenu::Popup(x, y);
      Points.push_back({x, y});
    }
    std::vector<TPoint> Points;
  };
  Menu menu(nullptr);
  TestPanel panel(nullptr);
  panel.SetParentWindow(Host);
  panel.SetBounds(20, 20, 200, 60);
  auto* child = new TestSwitch(&panel);
  child->SetParent(&panel);
  child->SetBounds(10, 10, 40, 40);
  child->SetPopupMenu(&menu);
  panel.Show();
  ASSERT_TRUE(panel.HandleAllocated());

  MoveTo(20 + 30, 20 + 30);
  ASSERT_TRUE(p::SendMouseButton(p::MouseButton::Right, true));
  p::RunMessagesUntil([] { return false; }, 50);
  // The press alone asks for nothing; the menu comes as the button comes up.
  EXPECT_TRUE(menu.Points.empty());
  ASSERT_TRUE(p::SendMouseButton(p::MouseButton::Right, false));
  ASSERT_TRUE(Settle([&] { return !menu.Points.empty(); }));
  p::RunMessagesUntil([] { return false; }, 50);
  ASSERT_EQ(menu.Points.size(), 1u);
  const p::Point screen = p::ClientToScreen(Host, {50, 50});
  EXPECT_EQ(menu.Points[0], (TPoint{screen.X, screen.Y}));
  EXPECT_EQ(menu.PopupComponent(), child);

  // A left click asks for no menu.
  ASSERT_TRUE(p::SendMouseButton(p::MouseButton::Left, true));
  ASSERT_TRUE(p::SendMouseButton(p::MouseButton::Left, false));
  p::RunMessagesUntil([] { return false; }, 50);
  EXPECT_EQ(menu.Points.size(), 1u);
}

}  // namespace
}  // namespace zelko::vcl
