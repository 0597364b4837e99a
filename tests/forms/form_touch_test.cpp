// Touch on the library's forms: raw touch reaches the touch engine, and the touch hit test
// offers the form's own targets. Both builds on real windows; what needs the platform's
// proximity evaluation (missing under Wine) runs headless only.
#include <cmath>

#include "controls/quick_controls.h"
#include "controls/quick_flags.h"
#include "editor_fixture.h"
#include "forms/frameless_form.h"
#include "services/touch_engine.h"
#if !defined(_WIN32)
#include "platform/headless/timer_testing.h"
#endif

namespace zelko::editor {
namespace {

namespace p = zelko::platform;
using controls::qfSolid;
using controls::qfTouchTarget;

// A touch target that may draw 3 pixels beyond its bounds, and counts its touch calls.
struct OutsideKnob : controls::TQuickGraphicControl {
  using TQuickGraphicControl::TQuickGraphicControl;
  vcl::TRect GetRect_Outside() const override { return {-3, -3, Width() + 3, Height() + 3}; }
  void DoTouch() override { ++Touches; }
  int Touches = 0;
};

// A form at (100, 100), 200 x 100, with a touch target at (20, 30) 40 x 20 in its client area, a
// child that is Solid only and a hidden touch target (neither counts).
struct TouchForm {
  explicit TouchForm(const vcl::TRect& border) : Form(nullptr) {
    Form.SetBorderStyle(vcl::bsNone);
    Form.SetWindowBorder(border);
    Form.SetBounds(100, 100, 200, 100);
    Form.ShowNoActivate = true;
    Knob = Add(20, 30, qfSolid | qfTouchTarget, true);
    Add(80, 30, qfSolid, true);
    Add(120, 30, qfSolid | qfTouchTarget, false);
  }
  OutsideKnob* Add(int x, int y, uint32_t flags, bool visible) {
    auto* c = new OutsideKnob(&Form);
    c->SetBounds(x, y, 40, 20);
    controls::SetQuickFlags(c, flags);
    c->SetVisible(visible);
    c->SetParent(&Form);
    return c;
  }
  // The knob's outside rectangle on the screen.
  p::Rect KnobRect() {
    const vcl::TRect& b = Form.NCBorder();
    const p::Rect w = p::WindowRect(Form.Handle());
    const int x = w.Left + b.Left + 20, y = w.Top + b.Top + 30;
    return {x - 3, y - 3, x + 43, y + 23};
  }
  TCustomWPForm Form;
  OutsideKnob* Knob = nullptr;
};

using FormTouch = testing::HostWindows;

TEST_F(FormTouch, hit_test_candidates_are_the_window_or_its_sizing_bands_then_the_touch_targets) {
  const vcl::TRect free{0, 0, 8192, 8192}, fixedHeight{0, 50, 8192, 50}, fixedWidth{60, 0, 60, 8192},
      fixedBoth{60, 50, 60, 50};
  const p::Rect top{100, 100, 300, 104}, bottom{100, 196, 300, 200}, left{100, 100, 104, 200},
      right{296, 100, 300, 200}, whole{100, 100, 300, 200};
  struct Case {
    const char* Name;
    uint32_t Flags;
    vcl::TRect Border, MinMax;
    bool Maximize;
    std::vector<p::Rect> Own;  // before the knob's rectangle
  };
  const Case cases[] = {
      {"resizable", qfSolid, {4, 4, 4, 4}, free, false, {top, bottom, left, right}},
      {"touch target form", qfSolid | qfTouchTarget, {4, 4, 4, 4}, free, false, {whole}},
      {"touch target without border", qfSolid | qfTouchTarget, {}, fixedBoth, false, {whole}},
      {"height fixed", qfSolid, {4, 4, 4, 4}, fixedHeight, false, {left, right}},
      {"width fixed", qfSolid, {4, 4, 4, 4}, fixedWidth, false, {top, bottom}},
      {"both fixed", qfSolid, {4, 4, 4, 4}, fixedBoth, false, {}},
      {"no border", qfSolid, {}, free, false, {}},
      {"a band of width 0 is left out", qfSolid, {0, 4, 4, 4}, free, false, {top, bottom, right}},
      {"maximized", qfSolid, {4, 4, 4, 4}, free, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TouchForm f(c.Border);
    f.Form.DirectMinMax() = c.MinMax;
    f.Form.SetQuickFlags(c.Flags);
    f.Form.Show();
    ASSERT_TRUE(f.Form.HandleAllocated()) << "no display for real windows";
    if (c.Maximize) f.Form.SetMaximized(true);
    std::vector<p::Rect> expected = c.Own;
    if (c.Maximize) expected.clear();
    expected.push_back(f.KnobRect());
    EXPECT_EQ(f.Form.TouchHitCandidates(), expected);
    f.Form.Hide();
  }
}

TEST_F(FormTouch, every_raw_touch_message_reaches_the_engine_before_the_default_handling) {
  InitTouchEngine();
  {
    TouchForm f({4, 4, 4, 4});
    f.Form.Show();
    ASSERT_TRUE(f.Form.HandleAllocated()) << "no display for real windows";
    // Unreadable inputs: the engine still took the message (it remembers the window).
    p::SendWindowMessage(f.Form.Handle(), p::WM_TOUCH, 1, 0x5A5A);
    EXPECT_EQ(TouchEngine()->ReceivingWindow(), &f.Form);
    EXPECT_TRUE(TouchEngine()->Contacts().empty());
#if !defined(_WIN32)
    // A finger on the knob reaches its DoTouch through the form.
    namespace hl = p::headless;
    f.Knob->ControlStyle += vcl::csTouch;
    ASSERT_TRUE(p::RegisterTouch(f.Form.Handle(), 0));
    p::TouchInput down;
    down.X = (f.KnobRect().Left + 10) * 100;
    down.Y = (f.KnobRect().Top + 10) * 100;
    down.Id = 3;
    down.Flags = p::TOUCHEVENTF_DOWN | p::TOUCHEVENTF_INRANGE | p::TOUCHEVENTF_PRIMARY;
    ASSERT_TRUE(hl::InjectTouch(f.Form.Handle(), {down}));
    hl::DeliverMessages();
    EXPECT_EQ(f.Knob->Touches, 1);
    EXPECT_EQ(hl::OpenTouchHandles(), 0u);
#endif
    f.Form.Hide();
  }
  FinalizeTouchEngine();
}

#if !defined(_WIN32)
TEST_F(FormTouch, the_touch_hit_test_answers_with_the_closest_candidate_packed) {
  namespace hl = p::headless;
  hl::VirtualTouchHardware hw;
  hw.ProximityEvaluation = true;  // the stand-in scores by distance
  hl::SetTouchHardware(hw);
  TouchForm f({4, 4, 4, 4});
  f.Form.Show();
  EXPECT_EQ(hl::TouchHitTestingOf(f.Form.Handle()), p::TOUCH_HIT_TESTING_CLIENT);
  struct Case {
    const char* Name;
    p::Point At;
    uint16_t Score;
    p::Point Adjusted;
  };
  const p::Rect k = f.KnobRect();
  const Case cases[] = {
      {"beside the knob", {k.Right + 2, k.Top + 5}, 3, {k.Right - 1, k.Top + 5}},
      {"on the knob", {k.Left + 5, k.Top + 5}, 0, {k.Left + 5, k.Top + 5}},
      {"just inside the window near the bottom band", {150, 190}, 6, {150, 196}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    p::TouchHitTestInput input;
    input.At = c.At;
    input.BoundingBox = input.NonOccludedBoundingBox = {c.At.X - 5, c.At.Y - 5, c.At.X + 5, c.At.Y + 5};
    const intptr_t answer =
        p::SendWindowMessage(f.Form.Handle(), p::WM_TOUCHHITTESTING, 0, reinterpret_cast<intptr_t>(&input));
    const p::ProximityEvaluation e = hl::UnpackProximityEvaluation(input, answer);
    EXPECT_EQ(e.Score, c.Score);
    EXPECT_EQ(e.Adjusted, c.Adjusted);
  }
  // Without the platform's evaluation the default handling answers.
  hl::SetTouchHardware({});
  p::TouchHitTestInput input;
  input.At = {k.Left + 5, k.Top + 5};
  EXPECT_EQ(p::SendWindowMessage(f.Form.Handle(), p::WM_TOUCHHITTESTING, 0, reinterpret_cast<intptr_t>(&input)), 0);
  f.Form.Hide();
}
#endif

}  // namespace
}  // namespace zelko::editor
