/*
 * Sends mouse, key, wheel and context messages to parent controls with Perform and checks which
 * child gets them and in whose coordinates; further tests cover inherited settings, layout and
 * changes of parent. A child is tied to its surroundings twice: the constructor argument is the
 * owner that frees it, while SetParent decides where it is placed and found by the mouse. Probe
 * stands in for a windowless child and logs its calls in order, so the expected lists also fix the
 * sequence of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/messages.h"
#include "vcl/custom_control.h"
#include "vcl/form.h"
#include "vcl/menus.h"

namespace zelko::vcl {
namespace {

// A windowless control whose mouse area reaches `margin` pixels past its bounds, and which
// records what reaches it.
struct Probe : TGraphicControl {
  using TGraphicControl::TGraphicControl;
  // Zero makes the mouse area equal to the bounds.
  int Margin = 0;
  std::vector<std::string> Log;
  // In the control's own coordinates: 10 x 10 with a margin of 4 gives -4 to 14, the far edges not
  // included. Hit testing has to use this rectangle, not the bounds.
  TRect GetClientRect() const override { return {-Margin, -Margin, Width() + Margin, Height() + Margin}; }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    // The press also goes on to the base class, while the other overrides end in the log.
    TGraphicControl::MouseDown(b, s, x, y);
  }
  void MouseMove(TShiftState s, int x, int y) override {
    Log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
  }
  void Click() override { Log.push_back("click"); }
  void MouseEnter() override { Log.push_back("enter"); }
  void MouseLeave() override { Log.push_back("leave"); }
};

struct Panel : TCustomControl {
  using TCustomControl::TCustomControl;
};

// The parent is also the owner, so callers need not delete the result. A probe made later lies
// above the earlier ones.
Probe* MakeProbe(TWinControl& parent, int l, int t, int w, int h) {
  auto* p = new Probe(&parent);
  p->SetParent(&parent);
  p->SetBounds(l, t, w, h);
  return p;
}

// The point is in the client area of the control that gets the message, not of the child it is
// meant for.
intptr_t Mouse(TControl& c, uint32_t message, int x, int y, uintptr_t keys = 0) {
  return c.Perform(message, keys, LParamFromPoint({x, y}));
}

TEST(Control, control_at_pos_answers_the_topmost_reachable_child) {
  Panel panel(nullptr);
  panel.SetBounds(0, 0, 200, 100);
  Probe* below = MakeProbe(panel, 10, 10, 50, 50);
  Probe* above = MakeProbe(panel, 40, 10, 50, 50);
  Probe* hidden = MakeProbe(panel, 100, 10, 20, 20);
  hidden->Hide();
  Probe* disabled = MakeProbe(panel, 130, 10, 20, 20);
  disabled->SetEnabled(false);
  Probe* wide = MakeProbe(panel, 160, 60, 10, 10);
  wide->Margin = 4;
  auto* windowed = new Panel(&panel);
  windowed->SetParent(&panel);
  windowed->SetBounds(0, 70, 30, 30);
  // Far edges are exclusive: above covers x 40 to 89 and y 10 to 59, so 89,59 hits and 90,20
  // misses. With its margin of 4, wide covers x 156 to 173 and y 56 to 73, so 157,57 and 173,73
  // hit while 174,74 misses. The windowed child is answered only when AllowWin is set.
  struct Case {
    TPoint At;
    bool AllowDisabled, AllowWin;
    TControl* Expected;
  } cases[] = {
      {{20, 20}, false, false, below},    {{45, 20}, false, false, above},    {{89, 59}, false, false, above},
      {{90, 20}, false, false, nullptr},  {{105, 15}, false, false, nullptr}, {{135, 15}, false, false, nullptr},
      {{135, 15}, true, false, disabled}, {{157, 57}, false, false, wide},    {{174, 74}, false, false, nullptr},
      {{173, 73}, false, false, wide},    {{10, 80}, false, false, nullptr},  {{10, 80}, false, true, windowed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.At.X) + "," + std::to_string(c.At.Y));
    EXPECT_EQ(panel.ControlAtPos(c.At, c.AllowDisabled, c.AllowWin), c.Expected);
  }
  above->SendToBack();
  // The point 45,20 lies in both probes, so only their order decides the answer.
  EXPECT_EQ(panel.ControlAtPos({45, 20}, false), below);
  above->BringToFront();
  EXPECT_EQ(panel.ControlAtPos({45, 20}, false), above);
}

TEST(Control, press_drag_and_release_reach_the_pressed_child_in_its_coordinates) {
  Panel panel(nullptr);
  panel.SetBounds(0, 0, 200, 100);
  Probe* a = MakeProbe(panel, 10, 10, 40, 40);
  Probe* b = MakeProbe(panel, 100, 10, 40, 40);
  Mouse(panel, platform::WM_MOUSEMOVE, 20, 20);
  Mouse(panel, platform::WM_LBUTTONDOWN, 20, 25, platform::MK_LBUTTON);
  EXPECT_EQ(CaptureControl(), a);
  // Dragged over b: a keeps the mouse, b hears nothing.
  Mouse(panel, platform::WM_MOUSEMOVE, 110, 20, platform::MK_LBUTTON);
  Mouse(panel, platform::WM_LBUTTONUP, 110, 20);
  EXPECT_EQ(CaptureControl(), nullptr);
  // Positions are the panel's minus a's corner at 10,10. While captured they may lie outside the
  // control: 110 - 10 = 100 although a is 40 wide. The release out there logs no click.
  EXPECT_EQ(a->Log, (std::vector<std::string>{"enter", "move 10,10", "down 10,15", "move 100,10", "up 100,10"}));
  EXPECT_TRUE(b->Log.empty());
  // Now over b: enter and leave follow, and a press and release over it is a click.
  a->Log.clear();
  Mouse(panel, platform::WM_MOUSEMOVE, 110, 20);
  Mouse(panel, platform::WM_LBUTTONDOWN, 110, 20, platform::MK_LBUTTON);
  Mouse(panel, platform::WM_LBUTTONUP, 111, 21);
  EXPECT_EQ(a->Log, std::vector<std::string>{"leave"});
  // The click comes before the release, and it needs no identical point: 110,20 and 111,21 are
  // both inside b.
  EXPECT_EQ(b->Log, (std::vector<std::string>{"enter", "move 10,10", "down 10,10", "click", "up 11,11"}));
}

TEST(Control, mouse_events_fire_only_when_assigned_with_button_and_shift) {
  Panel panel(nullptr);
  panel.SetBounds(0, 0, 100, 100);
  auto* c = new TGraphicControl(&panel);
  c->SetParent(&panel);
  c->SetBounds(0, 0, 50, 50);
  Mouse(panel, platform::WM_RBUTTONDOWN, 5, 5, platform::MK_RBUTTON | platform::MK_SHIFT);  // nothing assigned yet
  // Starts as the left button, so finding mbRight later proves that the handler ran.
  TMouseButton button = mbLeft;
  TShiftState shift;
  c->OnMouseDown = [&](TObject* sender, TMouseButton b, TShiftState s, int, int) {
    EXPECT_EQ(sender, c);
    button = b;
    shift = s;
  };
  Mouse(panel, platform::WM_RBUTTONDOWN, 5, 5, platform::MK_RBUTTON | platform::MK_SHIFT);
  EXPECT_EQ(button, mbRight);
  // The pressed button is part of the shift state, beside the Shift key.
  EXPECT_EQ(shift, (TShiftState{ssRight, ssShift}));
  Mouse(panel, platform::WM_LBUTTONDBLCLK, 5, 5, platform::MK_LBUTTON);
  EXPECT_EQ(button, mbLeft);
  // A double click arrives through the same press event, marked by ssDouble.
  EXPECT_TRUE(shift.Has(ssDouble));
}

TEST(Control, inherited_colour_font_and_hint_switch_follow_the_parent_until_set) {
  Panel panel(nullptr);
  panel.SetColor(0x3B3731);
  panel.SetShowHint(true);
  auto* c = new TGraphicControl(&panel);
  // Following the colour is switched on here; the font and the hint switch follow the parent
  // without being asked.
  c->SetParentColor(true);
  c->SetParent(&panel);
  EXPECT_EQ(c->Color(), 0x3B3731);
  EXPECT_TRUE(c->ShowHint());
  TFont big;
  big.Height = -20;
  panel.SetFont(big);
  EXPECT_EQ(c->Font().Height, -20);
  panel.SetColor(0x112233);
  EXPECT_EQ(c->Color(), 0x112233);
  // An own setting unties the control from its parent.
  c->SetColor(0x445566);
  EXPECT_FALSE(c->ParentColor());
  panel.SetColor(0x010101);
  EXPECT_EQ(c->Color(), 0x445566);
  c->SetShowHint(false);
  // Setting the hint switch directly unties it in the same way as the colour.
  EXPECT_FALSE(c->ParentShowHint());
}

TEST(Control, own_settings_read_from_a_description_keep_the_parent_flags) {
  struct Form : TForm {
    using TForm::TForm;
    TGraphicControl* Label = nullptr;
    void Describe(TFormReader& r) override {
      Label = &r.Add<TGraphicControl>(u"Label", [&](TGraphicControl& c) {
        c.SetParent(this);
        TFont f;
        f.Name = u"Arial";
        c.SetFont(f);
        c.SetColor(0x534D44);
        // The description states this flag itself, because while loading a setter does not clear
        // it.
        c.SetParentColor(false);
      });
    }
  };
  // Describe has run by the time CreateForm returns, so Label is set.
  Form* form = CreateForm<Form>(nullptr);
  EXPECT_TRUE(form->Label->ParentFont());  // the description set the font, not a user
  EXPECT_EQ(form->Label->Font().Name, u"Arial");
  EXPECT_EQ(form->Label->Color(), 0x534D44);
  delete form;
}

TEST(Control, popup_menu_reference_is_dropped_when_the_menu_goes) {
  TComponent module;
  auto* menu = new TPopupMenu(&module);
  Panel panel(nullptr);
  auto* c = new TGraphicControl(&panel);
  c->SetPopupMenu(menu);
  // The menu belongs to another owner than the control, so the control hears of its end only if
  // SetPopupMenu asked for that.
  delete menu;
  EXPECT_EQ(c->PopupMenu(), nullptr);
}

TEST(Control, context_request_opens_the_popup_menu_of_the_child_under_the_point) {
  struct Menu : TPopupMenu {
    using TPopupMenu::TPopupMenu;
    void Popup(int x, int y) override {
      TPopupMenu::Popup(x, y);
      ++Opened;
    }
    int Opened = 0;
  };
  // Declared before the panel and so destroyed after it; the knob refers to this menu.
  Menu menu(nullptr);
  Panel panel(nullptr);
  panel.SetBounds(0, 0, 100, 100);
  Probe* knob = MakeProbe(panel, 10, 10, 20, 20);
  Probe* label = MakeProbe(panel, 50, 10, 20, 20);
  knob->SetPopupMenu(&menu);
  bool popupSeen = false;
  // Checks that PopupComponent is already set when the event fires, so a handler can tell which
  // control was asked.
  menu.OnPopup = [&](TObject*) { popupSeen = menu.PopupComponent() == knob; };
  // The message carries a screen point. The panel sits at 0,0, so 15,15 is the same point in its
  // client area and falls on the knob.
  EXPECT_NE(panel.Perform(platform::WM_CONTEXTMENU, 0, LParamFromPoint({15, 15})), 0);
  EXPECT_EQ(menu.Opened, 1);
  EXPECT_TRUE(popupSeen);
  EXPECT_EQ(menu.PopupPoint, (TPoint{15, 15}));
  // A handler that takes the request keeps the menu closed.
  knob->OnContextPopup = [](TObject*, TPoint, bool& handled) { handled = true; };
  panel.Perform(platform::WM_CONTEXTMENU, 0, LParamFromPoint({15, 15}));
  EXPECT_EQ(menu.Opened, 1);
  // No menu on the label: nothing opens.
  panel.Perform(platform::WM_CONTEXTMENU, 0, LParamFromPoint({55, 15}));
  EXPECT_EQ(menu.Opened, 1);
  delete label;
  // Freeing an unrelated control must leave the reference alone; freeing the knob itself must
  // clear it.
  EXPECT_EQ(menu.PopupComponent(), knob);
  delete knob;
  EXPECT_EQ(menu.PopupComponent(), nullptr);
}

TEST(Control, wheel_goes_to_the_control_under_the_mouse_then_up_the_parents) {
  Panel outer(nullptr);
  outer.SetBounds(0, 0, 200, 200);
  auto* inner = new Panel(&outer);
  inner->SetParent(&outer);
  inner->SetBounds(0, 0, 100, 100);
  Probe* knob = MakeProbe(*inner, 10, 10, 20, 20);
  std::vector<std::string> got;
  knob->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    got.push_back("knob " + std::to_string(delta));
    // Takes only downward turns, so an upward turn shows the way up the parents.
    handled = delta < 0;
  };
  outer.OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
    got.push_back("outer " + std::to_string(delta));
    handled = true;
  };
  auto wheel = [&](int delta) {
    // The delta sits in the high word as a signed 16-bit value. Going through uint16_t turns -120
    // into 65416, so that no sign bits spill into the bits above.
    return inner->Perform(platform::WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16,
                          LParamFromPoint({15, 15}));
  };
  EXPECT_EQ(wheel(-120), 1);
  EXPECT_EQ(wheel(120), 1);
  // The turn by -120 ends at the knob. The turn by 120 is refused there, passes inner, which has
  // no handler, and reaches outer.
  EXPECT_EQ(got, (std::vector<std::string>{"knob -120", "knob 120", "outer 120"}));
}

TEST(Control, key_preview_lets_the_form_take_a_key_first) {
  TForm form(nullptr);
  auto* edit = new Panel(&form);
  edit->SetParent(&form);
  std::vector<std::string> got;
  form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    got.push_back("form " + std::to_string(key));
    // Setting the key to 0 consumes it, and the focused control then hears nothing.
    if (key == 27) key = 0;
  };
  edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { got.push_back("edit " + std::to_string(key)); };
  edit->Perform(platform::WM_KEYDOWN, 27);
  form.KeyPreview = true;
  edit->Perform(platform::WM_KEYDOWN, 27);
  edit->Perform(platform::WM_KEYDOWN, 65);
  // The first 27 came before KeyPreview and went straight to the edit. With preview on, the form
  // swallows 27 but lets 65 through after seeing it.
  EXPECT_EQ(got, (std::vector<std::string>{"edit 27", "form 27", "form 65", "edit 65"}));
}

TEST(Control, aligned_children_share_the_client_area) {
  Panel panel(nullptr);
  panel.SetBounds(0, 0, 200, 100);
  auto* top = MakeProbe(panel, 0, 0, 10, 20);
  auto* left = MakeProbe(panel, 0, 0, 30, 10);
  auto* rest = MakeProbe(panel, 0, 0, 1, 1);
  auto* free = MakeProbe(panel, 5, 5, 7, 7);
  // The top strip takes the full width first, the left one gets the height below it, and alClient
  // fills what remains. The fourth probe is not aligned and keeps its place.
  top->SetAlign(alTop);
  left->SetAlign(alLeft);
  rest->SetAlign(alClient);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 200, 20}));
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 30, 100}));
  EXPECT_EQ(rest->BoundsRect(), (TRect{30, 20, 200, 100}));
  EXPECT_EQ(free->BoundsRect(), (TRect{5, 5, 12, 12}));
  panel.SetBounds(0, 0, 300, 50);
  // Only the parent's size changed: the strips keep their 20 and 30 pixels, and the rest becomes
  // 300 - 30 wide and 50 - 20 high.
  EXPECT_EQ(rest->BoundsRect(), (TRect{30, 20, 300, 50}));
}

TEST(Control, anchored_children_keep_their_distance_to_the_edges_when_the_parent_grows) {
  Panel panel(nullptr);
  panel.SetBounds(0, 0, 200, 100);
  // The panel grows by 50 x 20. Anchored to the right and bottom only, a child moves: 10 + 50 = 60
  // and 10 + 20 = 30. Anchored to both opposite edges it stretches: its right edge goes from 30 to
  // 80 while the left one stays at 10.
  struct Case {
    TAnchors Anchors;
    TRect After;
  } cases[] = {
      {{akLeft, akTop}, {10, 10, 30, 30}},
      {{akRight, akBottom}, {60, 30, 80, 50}},
      {{akLeft, akTop, akRight, akBottom}, {10, 10, 80, 50}},
      {{akTop, akRight}, {60, 10, 80, 30}},
  };
  std::vector<Probe*> probes;
  for (const auto& c : cases) {
    probes.push_back(MakeProbe(panel, 10, 10, 20, 20));
    // Set while the panel still has its first size, since the distances to keep are those before
    // the growth.
    probes.back()->Anchors = c.Anchors;
  }
  panel.SetBounds(0, 0, 250, 120);
  for (size_t i = 0; i < probes.size(); ++i) EXPECT_EQ(probes[i]->BoundsRect(), cases[i].After) << i;
}

TEST(Control, parent_changes_keep_the_tree_sound) {
  Panel a(nullptr), b(nullptr);
  auto* c = new Panel(&a);
  c->SetParent(&a);
  // The refusal must leave c under a, as the next step moves it from there.
  EXPECT_THROW(a.SetParent(c), EComponentError);  // a control inside itself
  // Only the parent changes; a remains the owner.
  c->SetParent(&b);
  EXPECT_EQ(a.ControlCount(), 0);
  EXPECT_EQ(b.ControlCount(), 1);
  EXPECT_TRUE(b.ContainsControl(c));
  delete c;
  // A deleted child takes itself off its parent's list, even when the parent is not its owner.
  EXPECT_EQ(b.ControlCount(), 0);
}

}  // namespace
}  // namespace zelko::vcl
