// Gestures on a form while a popup menu runs: the form takes none, unless the menu closes on
// any click outside it, which a touch then does. Both builds; the gesture configuration is
// read back headless only (Wine's gesture functions are stubs).
#include "forms/frameless_form.h"
#include "menu_fixture.h"

namespace zelko::menus::testing {
namespace {

struct MenuGestureTest : MenuTest {
  void SetUp() override {
    MenuTest::SetUp();
    Form = std::make_unique<editor::TCustomWPForm>(nullptr);
    Form->SetBorderStyle(vcl::bsNone);
    Form->ShowNoActivate = true;
    Form->SetBounds(600, 400, 120, 90);
    Form->Show();
    ASSERT_TRUE(Form->HandleAllocated());
  }
  void TearDown() override {
    Form.reset();
    MenuTest::TearDown();
  }
  // The notification the platform sends when fingers touch down on the form.
  void TouchDown() {
    p::GestureNotify n;
    n.Size = sizeof n;
    n.Target = Form->Handle();
    n.X = 650, n.Y = 440;
    p::SendWindowMessage(Form->Handle(), p::WM_GESTURENOTIFY, 0, reinterpret_cast<intptr_t>(&n));
  }
#ifndef _WIN32
  // Whether the form's configuration lets a gesture through.
  bool Takes(uint32_t id) const {
    const p::GestureConfig c = p::headless::GestureConfigOf(Form->Handle(), id);
    return (c.Want & p::GC_ALLGESTURES) && !(c.Block & p::GC_ALLGESTURES);
  }
#endif
  std::unique_ptr<editor::TCustomWPForm> Form;
};

TEST_F(MenuGestureTest, while_a_menu_runs_a_form_takes_no_gesture_and_the_menu_stays_open) {
  bool open = false;
  TMenuGestures menuOwn = TMenuGestures::Blocked;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      TouchDown();
                                      open = IsMenuOpen();
                                      menuOwn = MenuGesturesFor(Menu->Windows()[0]->Handle());
                                      Type(p::VK_ESCAPE);
                                    }}});
  EXPECT_TRUE(open);
  EXPECT_EQ(menuOwn, TMenuGestures::Free);  // the menu's own windows keep theirs
#ifndef _WIN32
  for (uint32_t id : {p::GID_ZOOM, p::GID_PAN, p::GID_ROTATE, p::GID_TWOFINGERTAP, p::GID_PRESSANDTAP})
    EXPECT_FALSE(Takes(id)) << id;
#endif
  // Closed again, the form asks for its own gestures.
  TouchDown();
#ifndef _WIN32
  EXPECT_TRUE(Takes(p::GID_PRESSANDTAP));
#endif
  EXPECT_EQ(MenuGesturesFor(Form->Handle()), TMenuGestures::Free);
}

TEST_F(MenuGestureTest, a_menu_that_closes_on_any_click_outside_closes_on_a_touch_and_the_form_keeps_its_gestures) {
  Menu->SetOptions(kDefaultPopupOptions + TQuickPopupOptions{poClickAnyOutside});
  bool openAfter = true;
  PopupWithScript(Menu, 200, 150, {{Levels(Menu, 1), [&] {
                                      TouchDown();
                                      openAfter = IsMenuOpen();
                                    }}});
  EXPECT_FALSE(openAfter);
  EXPECT_TRUE(Menu->Windows().empty());
#ifndef _WIN32
  EXPECT_TRUE(Takes(p::GID_PRESSANDTAP));
  EXPECT_FALSE(Takes(p::GID_ZOOM));  // the form's own choice: press and tap only
#endif
}

}  // namespace
}  // namespace zelko::menus::testing
