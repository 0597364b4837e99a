/*
 * Checks how forms and a data module are read from their code descriptions, and how forms and the
 * controls in them behave once real windows stand behind them. CreateForm runs Describe and then
 * OnCreate, while a form built directly gets its window when Handle() is first asked for. Tests
 * therefore set bounds and style first and stop early if no window can be made. The Application()
 * object and the headless display are shared by the tests, so whatever a test changes there is put
 * back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/custom_control.h"
#include "vcl/data_module.h"
#include "vcl/form.h"
#include "vcl/menus.h"
#if !defined(_WIN32)
#include "platform/headless/display_testing.h"
#endif

namespace zelko::vcl {
namespace {

namespace p = zelko::platform;

// A form of 200 x 60 designed at 96 pixels per inch with one child.
struct DesignedForm : TForm {
  using TForm::TForm;
  // Describe copies this into Scaled, so it has to be set before the reading starts; the density
  // test does so in a derived constructor.
  bool ScaledSetting = true;
  TGraphicControl* Child = nullptr;
  std::vector<std::string> Log;
  // The sizes here are design values at 96 pixels per inch. With no border, the outer width equals
  // the client width, which lets the tests compare Width() with 200 directly.
  void Describe(TFormReader& r) override {
    Scaled = ScaledSetting;
    PixelsPerInch = 96;
    SetBorderStyle(bsNone);
    SetClientSize(200, 60);
    OnCreate = TNotifyEvent(this, &DesignedForm::FormCreate);
    Child = &r.Add<TGraphicControl>(u"Child", [&](TGraphicControl& c) {
      c.SetParent(this);
      c.SetBounds(10, 10, 40, 20);
    });
  }
  // Logs the width before throwing, so the log proves both that the handler ran and that the size
  // had already been read by then.
  void FormCreate(TObject*) {
    Log.push_back("create " + std::to_string(Width()));
    throw std::runtime_error("create broke");
  }
};

// Collects what the application reports while it is in scope. The handler captures this object, so
// the destructor clears it before the list goes away.
struct Reports {
  Reports() {
    Application().OnException = [this](const std::exception& e) { List.push_back(e.what()); };
  }
  ~Reports() { Application().OnException = nullptr; }
  std::vector<std::string> List;
};

// The exception from OnCreate does not leave CreateForm: the caller still gets a usable form,
// which it owns and deletes. Comparing whole lists also catches a second run or a second report.
TEST(Form, on_create_runs_after_reading_and_its_exception_is_reported_once) {
  Reports reports;
  DesignedForm* form = CreateForm<DesignedForm>(nullptr);
  EXPECT_EQ(form->Log, std::vector<std::string>{"create 200"});
  EXPECT_EQ(reports.List, std::vector<std::string>{"create broke"});
  EXPECT_FALSE(form->Visible());  // made, never shown
  delete form;
}

#if !defined(_WIN32)
// At 144 pixels per inch the factor is 144 / 96 = 1.5, so the child at 10, 10 sized 40 x 20
// becomes 15, 15 sized 60 x 30, with its right edge at 75 and its bottom at 45. With Scaled off,
// the design values and the 96 stay.
TEST(Form, scaled_form_read_at_another_density_follows_the_screen_headless) {
  Reports reports;
  struct Case {
    bool Scaled;
    int ScreenPpi;
    TRect Child;
    int Width, Ppi;
  } cases[] = {
      {true, 144, {15, 15, 75, 45}, 300, 144},
      {false, 144, {10, 10, 50, 30}, 200, 96},
      {true, 96, {10, 10, 50, 30}, 200, 96},
  };
  for (const auto& c : cases) {
    // The density must be in place before CreateForm, since scaling happens as the form is read.
    p::headless::SetScreenPixelsPerInch(c.ScreenPpi);
    struct Form : DesignedForm {
      Form(TComponent* owner, bool scaled) : DesignedForm(owner) { ScaledSetting = scaled; }
    };
    Form* form = CreateForm<Form>(nullptr, c.Scaled);
    EXPECT_EQ(form->Child->BoundsRect(), c.Child);
    EXPECT_EQ(form->Width(), c.Width);
    EXPECT_EQ(form->PixelsPerInch, c.Ppi);
    delete form;
  }
  // Later tests rely on the default density, so the change is undone here.
  p::headless::ResetDisplay();
}
#endif

TEST(Form, data_module_is_read_like_a_form) {
  struct Module : TDataModule {
    using TDataModule::TDataModule;
    TPopupMenu* Menu = nullptr;
    bool MenuReadFirst = false;
    void Describe(TFormReader& r) override {
      OnCreate = TNotifyEvent(this, &Module::ModuleCreate);
      Menu = &r.Add<TPopupMenu>(u"WheelMenu", [](TPopupMenu& m) { m.AutoHotkeys = maManual; });
    }
    // Notes the state at the moment OnCreate runs: the menu must exist, have finished loading and
    // already carry its property. Checking after CreateForm could not show that order.
    void ModuleCreate(TObject*) { MenuReadFirst = Menu && !Menu->Loading() && Menu->AutoHotkeys == maManual; }
  };
  Module* module = CreateForm<Module>(nullptr);
  EXPECT_TRUE(module->MenuReadFirst);
  EXPECT_EQ(module->FindComponent(u"WheelMenu"), module->Menu);
  delete module;
}

TEST(Form, window_style_follows_border_and_form_style) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetFormStyle(fsStayOnTop);
  form.SetBounds(0, 0, 50, 50);
  WindowHandle w = form.Handle();
  ASSERT_NE(w, nullptr) << "no display for real windows";
  // Masking with three styles and comparing for equality shows that the popup style is set and
  // that the child and caption styles are absent.
  EXPECT_EQ(p::WindowStyle(w) & (p::WS_CHILD | p::WS_POPUP | p::WS_CAPTION), p::WS_POPUP);
  EXPECT_NE(p::WindowExStyle(w) & p::WS_EX_TOPMOST, 0u);
  EXPECT_FALSE(p::WindowVisible(w));
  // Another border makes the window again, framed.
  form.SetBorderStyle(bsSingle);
  // The handle is fetched again because the border change replaced the window; the value in w no
  // longer stands for this form.
  WindowHandle framed = form.Handle();
  EXPECT_EQ(p::WindowStyle(framed) & p::WS_CAPTION, p::WS_CAPTION);
}

TEST(Form, bounds_follow_a_window_the_platform_moves_and_anchored_children_follow_them) {
  TForm form(nullptr);
  form.SetBounds(10, 20, 200, 100);
  auto* panel = new TCustomControl(&form);
  panel->SetParent(&form);
  panel->SetBounds(5, 5, 100, 50);
  auto* corner = new TGraphicControl(&form);
  corner->SetParent(panel);
  corner->SetBounds(80, 30, 10, 10);
  corner->Anchors = {akRight, akBottom};
  ASSERT_NE(form.Handle(), nullptr) << "no display for real windows";
  // The platform moves the window behind the control's back. Width 130 from left 15 gives right
  // edge 145. The panel grows by 30 x 20, so the child anchored right and bottom shifts from 80,
  // 30 to 110, 50 and keeps its size.
  p::MoveWindowTo(panel->Handle(), 15, 10, 130, 70, true);
  EXPECT_EQ(panel->BoundsRect(), (TRect{15, 10, 145, 80}));
  EXPECT_EQ(corner->BoundsRect(), (TRect{110, 50, 120, 60}));
  // SWP_NOSIZE makes the two zero sizes ignored, so the form keeps 200 x 100 and ends at 240, 150.
  p::SetWindowPosition(form.Handle(), p::kInsertTop, 40, 50, 0, 0, p::SWP_NOSIZE | p::SWP_NOZORDER | p::SWP_NOACTIVATE);
  EXPECT_EQ(form.BoundsRect(), (TRect{40, 50, 240, 150}));
}

// Owner and parent are separate here: holder owns the panel throughout, while its parent window
// changes. The same handle is expected after each move, because a host may keep using it.
TEST(Form, hosted_control_moves_between_foreign_windows_and_keeps_its_window) {
  TForm holder(nullptr), host(nullptr);
  holder.SetBounds(0, 0, 100, 100);
  host.SetBounds(0, 0, 100, 100);
  auto* panel = new TCustomControl(&holder);
  panel->SetParent(&holder);
  panel->SetBounds(5, 6, 30, 20);
  WindowHandle holderWindow = holder.Handle();
  ASSERT_NE(holderWindow, nullptr) << "no display for real windows";
  ASSERT_TRUE(panel->HandleAllocated());
  WindowHandle panelWindow = panel->Handle();
  // Out of its parent control and into a foreign window, as a host's editor window.
  panel->SetParent(nullptr);
  panel->SetParentWindow(host.Handle());
  EXPECT_EQ(panel->Handle(), panelWindow);
  EXPECT_EQ(p::WindowParent(panelWindow), host.Handle());
  // The panel keeps its bounds across the move, so its origin lies at 5, 6 in the new parent's
  // client area.
  EXPECT_EQ(p::ClientToScreen(panelWindow, {0, 0}), p::ClientToScreen(host.Handle(), {5, 6}));
  EXPECT_EQ(TWinControl::FindControl(panelWindow), panel);
  // And back into the hidden holder.
  panel->SetParentWindow(holderWindow);
  EXPECT_EQ(p::WindowParent(panelWindow), holderWindow);
  // A parent window destroyed by the platform takes the control's window along; the control
  // makes a new one when asked.
  p::DestroyWindowHandle(holderWindow);
  EXPECT_FALSE(panel->HandleAllocated());
  EXPECT_EQ(TWinControl::FindControl(panelWindow), nullptr);
}

TEST(Form, top_level_window_is_owned_by_the_main_form_with_it_on_the_task_bar_else_by_the_application) {
  TForm main(nullptr), appWindow(nullptr);
  main.SetBounds(0, 0, 40, 40);
  appWindow.SetBounds(0, 0, 40, 40);
  ASSERT_NE(main.Handle(), nullptr) << "no display for real windows";
  // Every live window first: a window made after the dead one could take its handle.
  ASSERT_NE(appWindow.Handle(), nullptr);
  // Made and destroyed only to obtain a handle value that no longer names a window, for the case
  // in which the main form is gone.
  TForm gone(nullptr);
  gone.SetBounds(0, 0, 40, 40);
  const WindowHandle goneWindow = gone.Handle();
  gone.DestroyHandle();
  TApplication& app = Application();
  const bool savedOnTaskBar = app.MainFormOnTaskBar;
  const WindowHandle savedHandle = app.Handle;
  const auto savedQuery = app.OnGetMainFormHandle;
  WindowHandle mainFormHandle = main.Handle();
  // Captures the variable by reference, so each case can switch the main form's handle without
  // installing a new handler.
  app.OnGetMainFormHandle = [&] { return mainFormHandle; };
  app.Handle = appWindow.Handle();
  struct Case {
    bool OnTaskBar;
    bool MainGone;
    WindowHandle Owner;
  };
  // The last case matters most: with the main form on the task bar but its window dead, the new
  // form gets no owner at all rather than falling back to the application's window.
  const Case cases[] = {{true, false, main.Handle()}, {false, false, appWindow.Handle()}, {true, true, nullptr}};
  for (const Case& c : cases) {
    app.MainFormOnTaskBar = c.OnTaskBar;
    mainFormHandle = c.MainGone ? goneWindow : main.Handle();
    ASSERT_EQ(p::WindowExists(mainFormHandle), !c.MainGone);
    TForm form(nullptr);
    form.SetBounds(0, 0, 30, 30);
    ASSERT_NE(form.Handle(), nullptr);
    EXPECT_EQ(p::WindowOwner(form.Handle()), c.Owner) << c.OnTaskBar << c.MainGone;
    EXPECT_EQ(p::WindowParent(form.Handle()), nullptr);
    // A form inside a parent control stays that control's child.
    TForm inner(nullptr);
    inner.SetParent(&form);
    inner.SetBounds(0, 0, 10, 10);
    inner.Show();
    ASSERT_NE(inner.Handle(), nullptr);
    EXPECT_EQ(p::WindowParent(inner.Handle()), form.Handle());
    inner.SetParent(nullptr);
  }
  app.MainFormOnTaskBar = savedOnTaskBar;
  app.Handle = savedHandle;
  app.OnGetMainFormHandle = savedQuery;
}

TEST(Form, a_moved_top_level_form_snaps_to_the_work_area_edges_within_its_snap_buffer) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(200, 200, 120, 80);
  ASSERT_NE(form.Handle(), nullptr) << "no display for real windows";
  p::MonitorInfo info;
  // The point 260, 240 is the centre of the form, which picks the monitor it lies on.
  ASSERT_TRUE(p::ReadMonitorInfo(p::MonitorAtPoint({260, 240}, p::MONITOR_DEFAULTTONEAREST), info));
  const p::Rect a = info.WorkArea;
  struct Case {
    bool Snap;
    int X, Y;
    int WantX, WantY;
  };
  // An edge snaps at a distance of 9 but not of 10. The third case is 4 short of the right edge
  // and 3 past the bottom, and the fourth lies outside the left and top, so snapping works from
  // both sides and on each axis separately.
  const Case cases[] = {
      {true, a.Left + 9, a.Top + 100, a.Left, a.Top + 100},
      {true, a.Left + 10, a.Top + 100, a.Left + 10, a.Top + 100},
      {true, a.Right - 120 - 4, a.Bottom - 80 + 3, a.Right - 120, a.Bottom - 80},
      {true, a.Left - 5, a.Top - 9, a.Left, a.Top},
      {false, a.Left + 3, a.Top + 3, a.Left + 3, a.Top + 3},
  };
  for (const Case& c : cases) {
    form.ScreenSnap = c.Snap;
    form.SetBounds(c.X, c.Y, 120, 80);
    EXPECT_EQ(form.Left(), c.WantX) << c.X << ", " << c.Y;
    EXPECT_EQ(form.Top(), c.WantY) << c.X << ", " << c.Y;
    // The real window has to move too, not just the control's stored position.
    EXPECT_EQ(p::WindowRect(form.Handle()).Left, c.WantX);
  }
  // A form inside a parent keeps where it is put.
  TForm inner(nullptr);
  inner.ScreenSnap = true;
  inner.SetParent(&form);
  inner.SetBounds(3, 3, 20, 20);
  inner.Show();
  EXPECT_EQ(inner.Left(), 3);
  inner.SetParent(nullptr);
}

TEST(Form, tab_order_follows_insertion_and_moves_and_next_control_goes_round) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  TWinControl* c[4];
  for (TWinControl*& w : c) {
    w = new TWinControl(&form);
    w->SetParent(&form);
    w->TabStop = true;
  }
  auto* nested = new TWinControl(c[1]);
  nested->SetParent(c[1]);
  nested->TabStop = true;
  EXPECT_EQ(c[2]->TabOrder(), 2);
  // Moving the last control to 0 pushes the others back by one: c[3], c[0], c[1], c[2]. A nested
  // control comes right after its parent in the full list.
  c[3]->SetTabOrder(0);
  std::vector<TWinControl*> list;
  form.GetTabOrderList(list);
  EXPECT_EQ(list, (std::vector<TWinControl*>{c[3], c[0], c[1], nested, c[2]}));
  EXPECT_EQ(c[0]->TabOrder(), 1);
  // From here c[0] is passed over only when tab stops are checked, and c[2] because it is
  // disabled. Forward from c[3] thus gives c[1], backward goes round past c[2] to nested, and
  // without the tab stop check c[0] is found.
  c[0]->TabStop = false;
  c[2]->SetEnabled(false);
  EXPECT_EQ(form.FindNextControl(c[3], true, true), c[1]);
  EXPECT_EQ(form.FindNextControl(nested, true, true), c[3]);  // round the end
  EXPECT_EQ(form.FindNextControl(c[3], false, true), nested);
  EXPECT_EQ(form.FindNextControl(c[3], true, false), c[0]);
  // With no starting control the search begins at the front of the list.
  EXPECT_EQ(form.FindNextControl(nullptr, true, true), c[3]);
  c[1]->SetParent(nullptr);  // takes its child along, out of the list
  list.clear();
  form.GetTabOrderList(list);
  EXPECT_EQ(list, (std::vector<TWinControl*>{c[3], c[0], c[2]}));
  EXPECT_EQ(c[1]->TabOrder(), -1);
  delete c[1];
}

}  // namespace
}  // namespace zelko::vcl
