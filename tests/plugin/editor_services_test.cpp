// The editors' services, behind the binary interface's framework, with a small editor of their own: shown editors and
// the hint tick, hint routing by the control under the cursor, the size and image requests and the host's context-menu
// entries. Runs on windows of the platform (the Win32 build needs a display).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "anim_ticker.h"
#include "base/os/timer_queue.h"
#include "base/text.h"
#include "controls/quick_controls.h"
#include "editor_host/editor_services.h"
#include "graphics/primitives.h"
#include "platform/input.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "plugin/plug_base.h"
#include "services/gui_hooks.h"
#include "services/timing/anim_steps.h"
#include "support/fake_host.h"
#include "vcl/application.h"
#include "vcl/menus.h"
#if !defined(_WIN32)
#include "platform/headless/timer_testing.h"
#include "platform/headless/window_testing.h"
#endif

namespace zelko {
namespace {

namespace p = zelko::platform;
using controls::TQuickCustomControl;
using controls::TQuickGraphicControl;

// A parameter control as far as the services care: a value and a tag.
struct TestSelector : TQuickGraphicControl {
  using TQuickGraphicControl::TQuickGraphicControl;
  int32_t Value = 0;
  void Paint() override {}
};

struct TestLabel : TQuickGraphicControl {
  using TQuickGraphicControl::TQuickGraphicControl;
  void Paint() override {}
};

// The editor panel: its upper half one colour, its lower half another.
struct TestPanel : TQuickCustomControl {
  using TQuickCustomControl::TQuickCustomControl;
  static constexpr uint32_t kTop = 0xFF102030, kBottom = 0xFFA0B0C0;
  void Paint() override {
    graphics::TDIB* s = QuickCanvas()->Surface;
    if (!s) return;
    graphics::FillRectAlpha(*s, {0, 0, Width(), Height() / 2}, kTop, 256);
    graphics::FillRectAlpha(*s, {0, Height() / 2, Width(), Height()}, kBottom, 256);
  }
};

bool QuerySelector(const vcl::TControl* control, int32_t* value) {
  auto* s = dynamic_cast<const TestSelector*>(control);
  if (!s) return false;
  *value = s->Value;
  return true;
}

// An instance with a minimal editor: a panel of 500 x 105 holding a knob (parameter 0), the
// CENTER switch (a selector without parameter) and a label.
struct EditorPlug : TZelkoPlugBase {
  EditorPlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) {
    EditorForm = std::make_unique<vcl::TComponent>(nullptr);
    Panel = new TestPanel(EditorForm.get());
    Panel->SetBounds(0, 0, 500, 105);
    controls::SetPaintRoot(Panel, true);
    Knob = Add<TestSelector>(20, 20, 60, 60);
    Knob->Tag = 0;
    Knob->Value = 512;
    Knob->Hint = u"Cutoff|Cutoff frequency";
    Center = Add<TestSelector>(200, 20, 40, 20);
    Center->Tag = -1;
    Center->Value = 1;
    Center->Hint = u"^aRemove DC offset";
    Label = Add<TestLabel>(300, 20, 80, 20);
    Panel->Hint = u"Zelko|Zelko Filter";
  }
  template <class T>
  T* Add(int x, int y, int w, int h) {
    auto* c = new T(EditorForm.get());
    c->SetBounds(x, y, w, h);
    c->SetParent(Panel);
    return c;
  }
  int32_t HandleRequest(int32_t id, HostInt index, HostInt value) override {
    const int32_t r = TZelkoPlugBase::HandleRequest(id, index, value);
    if (id == PR_Editor) {
      Panel->SetParentWindow(reinterpret_cast<WindowHandle>(value));
      if (value) Iface.EditorWindow = Panel->Handle();
    }
    return r;
  }
  // The parameter's description, as the filter shows it.
  int32_t ApplyParam(int32_t index, int32_t value, int32_t flags) override {
    if (flags & PF_Hint)
      SendHintText(u"P" + Utf8ToUtf16(std::to_string(index)) + u" " + Utf8ToUtf16(std::to_string(value)), u"");
    return value;
  }
  void EditorTick() override { ++Ticks; }

  TestPanel* Panel;
  TestSelector *Knob, *Center;
  TestLabel* Label;
  int Ticks = 0;
};

bool Registered(anim::TAnimStepProc step, void* data) {
  if (!RemoveAnimStep(step, data)) return false;
  AddAnimStep(false, step, data);
  return true;
}

intptr_t HostProc(void*, WindowHandle w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return p::DefaultWindowProc(w, message, wParam, lParam);
}

class EditorServices : public ::testing::Test {
 protected:
  void SetUp() override {
#if !defined(_WIN32)
    p::headless::ResetDesktop();
#endif
    SetParamControlQuery(QuerySelector);
    p::WindowClass wc;
    wc.Name = u"EditorServicesHost";
    wc.Proc = HostProc;
    p::RegisterWindowClass(wc);
    // The application's hint is process-wide: each test starts from none.
    vcl::Application().DirectHint(nullptr, u"");
  }
  void TearDown() override {
    A.reset();
    B.reset();
    for (WindowHandle w : Windows) p::DestroyWindowHandle(w);
    p::UnregisterWindowClass(u"EditorServicesHost");
    SetParamControlQuery(nullptr);
    // The next test's desktop starts without windows, the ticker's among them: a new ticker.
    ForgetAnimTicker();
    anim::ReleaseSharedAnimTicker();
  }
  WindowHandle HostWindow(int x, int y) {
    p::WindowCreation c;
    c.ClassName = u"EditorServicesHost";
    c.Style = p::WS_POPUP | p::WS_VISIBLE;
    c.X = x;
    c.Y = y;
    c.Width = 500;
    c.Height = 105;
    WindowHandle w = p::CreateWindowOfClass(c);
    Windows.push_back(w);
    return w;
  }
  static void Show(EditorPlug& plug, WindowHandle w) { plug.HandleRequest(PR_Editor, 0, reinterpret_cast<HostInt>(w)); }
  static void Hide(EditorPlug& plug) { plug.HandleRequest(PR_Editor, 0, 0); }
  // The hint tick with the cursor over the control.
  static void HoverAndTick(vcl::TControl* c) {
    const vcl::TPoint o = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    p::SetCursorPosition({o.X, o.Y});
    HintTick(nullptr);
  }

  test::FakeHost HostA, HostB;
  std::unique_ptr<EditorPlug> A, B;
  std::vector<WindowHandle> Windows;
};

TEST_F(EditorServices, hints_go_to_the_instance_under_the_cursor_only) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  B = std::make_unique<EditorPlug>(HostB.Object(), 2);
  WindowHandle wa = HostWindow(100, 100), wb = HostWindow(100, 300);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  Show(*B, wb);
  ASSERT_TRUE(B->Panel->Showing());

  // The knob's parameter description; CENTER's text as it stands; a label's empty text; the
  // long part of the panel's own hint.
  HoverAndTick(B->Knob);
  HoverAndTick(B->Center);
  HoverAndTick(B->Label);
  HoverAndTick(B->Panel);
  EXPECT_EQ(HostB.Hints(), (std::vector<std::string>{"P0 512", "^aRemove DC offset", "", "Zelko Filter"}));
  EXPECT_TRUE(HostA.Hints().empty());

  // The first editor's knob speaks through the first instance.
  A->Knob->Value = 7;
  HoverAndTick(A->Knob);
  EXPECT_EQ(HostA.Hints(), std::vector<std::string>{"P0 7"});
  EXPECT_EQ(HostB.Hints().size(), 4u);
}

TEST_F(EditorServices, a_captured_mouse_keeps_the_hint) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  HoverAndTick(A->Knob);
  controls::BeginCapture(A->Knob);
  HoverAndTick(A->Center);
  controls::EndCapture(A->Knob);
  EXPECT_EQ(HostA.Hints(), std::vector<std::string>{"P0 512"});
  EXPECT_EQ(vcl::Application().HintControl, A->Knob);
}

TEST_F(EditorServices, no_editor_shown_no_tick_and_no_hint) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  EXPECT_FALSE(Registered(&HintTick, nullptr));
  EXPECT_FALSE(Registered(&EditorTickStep, A.get()));
  // A hint raised anyway goes nowhere.
  vcl::Application().DirectHint(A->Knob, A->Knob->Hint);
  EXPECT_TRUE(HostA.Hints().empty());
}

TEST_F(EditorServices, hint_tick_lives_exactly_while_an_editor_is_shown) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  B = std::make_unique<EditorPlug>(HostB.Object(), 2);
  WindowHandle wa = HostWindow(100, 100), wb = HostWindow(100, 300);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  Show(*B, wb);
  Show(*B, wb);  // shown twice, listed once
  EXPECT_EQ(ShownEditors(), (std::vector<TEditorOwner*>{A.get(), B.get()}));
  EXPECT_TRUE(Registered(&HintTick, nullptr));
  EXPECT_TRUE(Registered(&EditorTickStep, A.get()));
  EXPECT_TRUE(Registered(&EditorTickStep, B.get()));

  Hide(*A);
  EXPECT_TRUE(Registered(&HintTick, nullptr));
  EXPECT_FALSE(Registered(&EditorTickStep, A.get()));
  Hide(*B);
  EXPECT_FALSE(Registered(&HintTick, nullptr));
  EXPECT_TRUE(ShownEditors().empty());
}

TEST_F(EditorServices, a_closing_menu_hands_the_hint_over_at_once_while_an_editor_is_shown) {
  // Before a command the menu posted, and whenever the ticker's next tick falls.
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  const size_t before = GuiHooks().PopupMenuClosed.Count();
  Show(*A, wa);
  Show(*A, wa);
  EXPECT_EQ(GuiHooks().PopupMenuClosed.Count(), before + 1);
  const vcl::TPoint o = A->Center->ClientToScreen({5, 5});
  p::SetCursorPosition({o.X, o.Y});
  GuiHooks().PopupMenuClosed.Run();
  EXPECT_EQ(HostA.Hints(), std::vector<std::string>{"^aRemove DC offset"});
  Hide(*A);
  EXPECT_EQ(GuiHooks().PopupMenuClosed.Count(), before);
}

TEST_F(EditorServices, kept_editor_tick_survives_hiding_and_release_takes_every_step) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  A->KeepEditorTick = true;
  Show(*A, wa);
  Hide(*A);
  EXPECT_TRUE(Registered(&EditorTickStep, A.get()));
  EXPECT_FALSE(Registered(&HintTick, nullptr));

  // A shown instance released: its steps and its place go, and with it the hint tick.
  Show(*A, wa);
  EditorPlug* gone = A.get();
  A.reset();
  EXPECT_FALSE(Registered(&EditorTickStep, gone));
  EXPECT_FALSE(Registered(&HintTick, nullptr));
  EXPECT_TRUE(ShownEditors().empty());
}

// A step that runs three ticks, as a fade would, counting them.
void ZELKO_STDCALL ThreeTicks(void* data) {
  if (++*static_cast<int*>(data) >= 3) RemoveAnimStep(&ThreeTicks, data);
}

// Nothing moving: the hint tick and the editor's tick stay registered but quiet, so the ticker
// sleeps. A pointer move wakes it, and the hint follows at the next tick; an animation wakes it
// and runs as many ticks as it asks for.
TEST_F(EditorServices, an_idle_editor_lets_the_ticker_sleep_until_the_pointer_moves) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  auto centre = [](vcl::TControl* c) {
    const vcl::TPoint o = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    return p::Point{o.X, o.Y};
  };
  auto hinted = [&](const std::string& hint) {
    return [&, hint] { return !HostA.Hints().empty() && HostA.Hints().back() == hint; };
  };
  ASSERT_TRUE(p::SendMouseMove(centre(A->Center)));
  ASSERT_TRUE(p::RunMessagesUntil(hinted("^aRemove DC offset"), 2000));
  p::RunMessagesUntil([] { return false; }, 300);  // the pointer rests
#if !defined(_WIN32)
  EXPECT_EQ(p::headless::RunningQueueTimers(), 0u);
  const int ticks = A->Ticks;
  p::headless::AdvanceClock(500);
  EXPECT_EQ(A->Ticks, ticks) << "asleep";
#endif

  ASSERT_TRUE(p::SendMouseMove(centre(A->Knob)));
#if !defined(_WIN32)
  p::headless::DeliverMessages();
  EXPECT_EQ(p::headless::RunningQueueTimers(), 1u);
  p::headless::AdvanceClock(16);
  EXPECT_TRUE(hinted("P0 512")()) << "one tick after the move";
#else
  EXPECT_TRUE(p::RunMessagesUntil(hinted("P0 512"), 2000));
#endif

  p::RunMessagesUntil([] { return false; }, 300);
  int fade = 0;
  ASSERT_TRUE(AddAnimStep(false, &ThreeTicks, &fade));
  EXPECT_TRUE(p::RunMessagesUntil([&] { return fade == 3; }, 2000));
#if !defined(_WIN32)
  EXPECT_EQ(p::headless::RunningQueueTimers(), 0u) << "asleep again after the animation";
#endif
  EXPECT_TRUE(Registered(&HintTick, nullptr));
  EXPECT_TRUE(Registered(&EditorTickStep, A.get()));
  Hide(*A);
  EXPECT_FALSE(Registered(&HintTick, nullptr));
}

TEST_F(EditorServices, size_request_answers_only_with_an_editor_window) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  int32_t rect[4] = {-1, -1, -1, -1}, pair[2] = {-1, -1};
  auto size = [&] {
    return A->HandleRequest(PR_EditorSize, reinterpret_cast<HostInt>(rect), reinterpret_cast<HostInt>(pair));
  };
  EXPECT_EQ(size(), 0);
  EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_EQ(std::vector<int32_t>(pair, pair + 2), (std::vector<int32_t>{-1, -1}));

  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  EXPECT_EQ(size(), 0);
  EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{500, 105, 500, 105}));
  EXPECT_EQ(std::vector<int32_t>(pair, pair + 2), (std::vector<int32_t>{1, 1}));
}

TEST_F(EditorServices, image_request_writes_24_bit_rows_bottom_first) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  struct Case {
    int32_t maxW, maxH, expectW, expectH;
  } cases[] = {{1000, 1000, 500, 105}, {7, 4, 7, 4}, {0, 50, 0, 50}};
  auto image = [&](TEditorImageRequest& r) { A->HandleRequest(PR_EditorImage, 0, reinterpret_cast<HostInt>(&r)); };
  // Before there is an editor window nothing is drawn or written.
  std::vector<uint8_t> untouched(16, 0xEE);
  TEditorImageRequest none{untouched.data(), 4, 1, 0, 0, 0};
  image(none);
  EXPECT_EQ(none.Width, 0);
  EXPECT_EQ(untouched, std::vector<uint8_t>(16, 0xEE));
  EXPECT_FALSE(A->ImageTaken);

  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxW << " x " << c.maxH);
    // One guard byte past the rows: they are packed, 3 bytes a pixel.
    std::vector<uint8_t> bits(static_cast<size_t>(3 * c.expectW * c.expectH + 1), 0xEE);
    TEditorImageRequest r{bits.data(), c.maxW, c.maxH, 0, 0, 0};
    image(r);
    EXPECT_EQ(r.Width, c.expectW);
    EXPECT_EQ(r.Height, c.expectH);
    EXPECT_EQ(bits.back(), 0xEE);
    if (c.expectW == 0) continue;
    // The first row in the buffer is the panel's bottom row (0xA0B0C0 as B, G, R).
    const size_t row = 3 * static_cast<size_t>(c.expectW);
    const uint8_t* first = bits.data();
    const uint8_t* last = bits.data() + row * static_cast<size_t>(c.expectH - 1);
    const bool bottomVisible = c.expectH > 105 / 2;
    if (bottomVisible) {
      EXPECT_EQ((std::vector<int>{first[0], first[1], first[2]}), (std::vector<int>{0xC0, 0xB0, 0xA0}));
    }
    EXPECT_EQ((std::vector<int>{last[row - 3], last[row - 2], last[row - 1]}), (std::vector<int>{0x30, 0x20, 0x10}));
  }
  EXPECT_TRUE(A->ImageTaken);

  // An image already filled in (Width not 0) is left as it is.
  std::vector<uint8_t> bits(12, 0xEE);
  TEditorImageRequest filled{bits.data(), 2, 2, 0, 2, 2};
  image(filled);
  EXPECT_EQ(bits, std::vector<uint8_t>(12, 0xEE));
}

TEST_F(EditorServices, navigate_request_without_an_open_menu_answers_0) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  for (int32_t command : {0, 10, 11, 14, 99}) EXPECT_EQ(A->HandleRequest(PR_NavigateMenu, command, 1), 0) << command;
}

TEST_F(EditorServices, host_menu_entries_follow_the_kept_items) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  vcl::TPopupMenu menu(nullptr);
  vcl::TMenuItem* root = menu.Items();
  for (const char16_t* caption : {u"&Reset", u"-", u"stale"}) {
    auto* item = new vcl::TMenuItem(nullptr);
    item->Caption = caption;
    root->Add(item);
  }
  int clicks = 0;
  vcl::TNotifyEvent onClick = [&](vcl::TObject*) { ++clicks; };

  // The host has nothing: only "&Reset" and the hidden separator are left.
  AddHostParamMenu(A.get(), root, 1, onClick, 2);
  ASSERT_EQ(root->Count(), 2);
  EXPECT_EQ(root->Items(0)->Caption, u"&Reset");
  EXPECT_FALSE(root->Items(1)->Visible);
  ASSERT_EQ(HostA.Requests(HR_ParamMenuEntry).size(), 1u);
  EXPECT_EQ(HostA.Requests(HR_ParamMenuEntry)[0].Index, 1);
  EXPECT_EQ(HostA.Requests(HR_ParamMenuEntry)[0].Value, 0);

  // Entries of the host, asked for from 0 until its 0: names, flags and numbers.
  HostA.ParamMenu = {{"Automate", 0}, {"Learn", 2}, {"Lock", 1}};
  AddHostParamMenu(A.get(), root, 1, onClick, 2);
  ASSERT_EQ(root->Count(), 5);
  // The kept separator stays hidden with host entries below it too.
  EXPECT_FALSE(root->Items(1)->Visible);
  struct Expect {
    const char16_t* caption;
    bool checked, enabled;
  } expected[] = {{u"Automate", false, true}, {u"Learn", true, true}, {u"Lock", false, false}};
  for (int n = 0; n < 3; ++n) {
    vcl::TMenuItem* item = root->Items(2 + n);
    EXPECT_EQ(item->Caption, expected[n].caption);
    EXPECT_EQ(item->Tag, n);
    EXPECT_EQ(item->Checked, expected[n].checked);
    EXPECT_EQ(item->Enabled, expected[n].enabled);
  }
  root->Items(3)->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(EditorServices, editor_contains_its_own_controls_only) {
  A = std::make_unique<EditorPlug>(HostA.Object(), 1);
  B = std::make_unique<EditorPlug>(HostB.Object(), 2);
  WindowHandle wa = HostWindow(100, 100);
  ASSERT_NE(wa, nullptr) << "no display for real windows";
  Show(*A, wa);
  // A control of no form inside A's panel counts by its window; one outside does not.
  auto* loose = new TestLabel(nullptr);
  loose->SetParent(A->Panel);
  EXPECT_TRUE(EditorContainsControl(A.get(), A->Knob));
  EXPECT_TRUE(EditorContainsControl(A.get(), loose));
  EXPECT_FALSE(EditorContainsControl(B.get(), A->Knob));
  EXPECT_FALSE(EditorContainsControl(B.get(), loose));
  EXPECT_FALSE(EditorContainsControl(A.get(), nullptr));
  delete loose;
}

}  // namespace
}  // namespace zelko
