/*
 * Checks menu items through their command numbers, their clicks and their place in the item tree.
 * Some tests post an item's command with PostItemCommand and then call RunQueue, because the click
 * handler is expected to run only while the queue is being handled. Others call Click directly and
 * look at the check marks at once. The last one builds a tree under a popup menu and takes it
 * apart again, comparing item and component counts.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/os/timer_queue.h"
#include "vcl/application.h"
#include "vcl/menus.h"

namespace zelko::vcl {
namespace {

// Delivers what is waiting in the interface thread's queue, as a host's loop would.
void RunQueue() {
  // The condition first holds on its fourth evaluation, when rounds becomes 4, so the wait ends
  // without having to know what the queue held.
  int rounds = 0;
  platform::RunMessagesUntil([&] { return ++rounds > 3; }, 50);
}

TEST(Menus, item_commands_are_unique_and_forgotten_with_their_item) {
  TMenuItem a(nullptr), b(nullptr);
  EXPECT_NE(a.Command(), 0);
  EXPECT_NE(a.Command(), b.Command());
  EXPECT_EQ(TMenuItem::FindByCommand(a.Command()), &a);
  uint16_t gone;
  {
    TMenuItem c(nullptr);
    // Copied out while c still lives, because the lookup below has to run after c is destroyed.
    gone = c.Command();
  }
  EXPECT_EQ(TMenuItem::FindByCommand(gone), nullptr);
}

TEST(Menus, posted_command_clicks_the_item_only_once_the_queue_is_handled) {
  TPopupMenu menu(nullptr);
  auto* reset = new TMenuItem(&menu);
  reset->Caption = u"&Reset";
  menu.Items()->Add(reset);
  int clicks = 0;
  reset->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, reset);
    ++clicks;
  };
  ASSERT_TRUE(PostItemCommand(reset));
  EXPECT_EQ(clicks, 0);  // nothing runs inside the menu's own loop
  RunQueue();
  EXPECT_EQ(clicks, 1);
}

TEST(Menus, command_of_an_item_freed_meanwhile_does_nothing) {
  auto* item = new TMenuItem(nullptr);
  int clicks = 0;
  item->OnClick = [&](TObject*) { ++clicks; };
  ASSERT_TRUE(PostItemCommand(item));
  // Deleted between posting and handling, so the command's turn in the queue comes when its item
  // no longer exists.
  delete item;
  RunQueue();
  EXPECT_EQ(clicks, 0);
}

TEST(Menus, exception_in_an_item_handler_is_reported_once) {
  std::vector<std::string> reports;
  Application().OnException = [&](const std::exception& e) { reports.push_back(e.what()); };
  TMenuItem item(nullptr);
  item.OnClick = [](TObject*) { throw std::runtime_error("menu broke"); };
  ASSERT_TRUE(PostItemCommand(&item));
  RunQueue();
  // The handler refers to the local reports, so it has to go before the test returns: the
  // application object outlives both.
  Application().OnException = nullptr;
  EXPECT_EQ(reports, std::vector<std::string>{"menu broke"});
}

TEST(Menus, click_with_auto_check_toggles_and_radio_items_stay_checked) {
  // Only the disabled item gets no click. With AutoCheck a plain item flips, so the checked one in
  // the third case ends unchecked, while a radio item that is already checked stays so.
  struct Case {
    bool AutoCheck, Radio, Checked, Enabled;
    bool CheckedAfter;
    int Clicks;
  } cases[] = {
      {false, false, false, true, false, 1}, {true, false, false, true, true, 1}, {true, false, true, true, false, 1},
      {true, true, true, true, true, 1},     {true, true, false, true, true, 1},  {true, false, false, false, false, 0},
  };
  for (const auto& c : cases) {
    TMenuItem item(nullptr);
    item.AutoCheck = c.AutoCheck;
    item.RadioItem = c.Radio;
    item.Checked = c.Checked;
    item.Enabled = c.Enabled;
    int clicks = 0;
    item.OnClick = [&](TObject*) { ++clicks; };
    item.Click();
    EXPECT_EQ(item.Checked, c.CheckedAfter);
    EXPECT_EQ(clicks, c.Clicks);
  }
}

TEST(Menus, checking_a_radio_item_unchecks_its_group_only) {
  TPopupMenu menu(nullptr);
  auto add = [&](bool radio, uint8_t group, bool checked) {
    auto* item = new TMenuItem(&menu);
    item->RadioItem = radio;
    item->GroupIndex = group;
    item->Checked = checked;
    item->AutoCheck = true;
    menu.Items()->Add(item);
    return item;
  };
  TMenuItem* a = add(true, 1, true);
  TMenuItem* b = add(true, 1, false);
  TMenuItem* other = add(true, 2, true);
  TMenuItem* plain = add(false, 1, true);
  // Only a shares both the radio flag and group 1 with b: other sits in group 2 and plain is no
  // radio item.
  b->Click();
  EXPECT_FALSE(a->Checked);
  EXPECT_TRUE(b->Checked);
  EXPECT_TRUE(other->Checked);
  EXPECT_TRUE(plain->Checked);
}

TEST(Menus, item_tree_frees_sub_items_and_items_freed_by_their_owner_leave_it) {
  TComponent form;
  TPopupMenu menu(&form);
  auto* a = new TMenuItem(&form);
  auto* b = new TMenuItem(&form);
  auto* b1 = new TMenuItem(&form);
  menu.Items()->Add(a);
  // b goes in front of a, so it is at index 0 both before and after a is deleted.
  menu.Items()->Insert(0, b);
  b->Add(b1);
  EXPECT_EQ(menu.Items()->IndexOf(b), 0);
  EXPECT_EQ(b1->GetParentMenu(), &menu);
  EXPECT_THROW(b1->Add(b), EComponentError);  // an item cannot hold its own parent
  EXPECT_THROW(menu.Items()->Add(b1), EComponentError);
  delete a;  // freed by whoever owns it: it leaves the menu
  EXPECT_EQ(menu.Items()->Count(), 1);
  menu.Items()->Delete(0);  // frees b and with it b1
  EXPECT_EQ(menu.Items()->Count(), 0);
  EXPECT_EQ(form.ComponentCount(), 1);  // only the menu is left
  EXPECT_THROW(menu.Items()->Delete(0), std::out_of_range);
}

}  // namespace
}  // namespace zelko::vcl
