/*
 * Checks who frees a component and who hears about it. An owner frees what it owns, and
 * notifications tell other components of a removal so that they can drop their pointers; this
 * works between siblings and, after FreeNotification, across owners. Watcher records what it
 * hears, and Logged writes the order of destruction into a list. Names and moves between owners
 * are checked at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/component.h"

namespace zelko::vcl {
namespace {

// Records the notifications it hears and drops its reference to a freed partner.
struct Watcher : TComponent {
  using TComponent::TComponent;
  TComponent* Partner = nullptr;
  std::vector<std::pair<TComponent*, TOperation>> Heard;
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    Heard.push_back({c, op});
    // The pointer is only compared, never followed, because the component is already being
    // destroyed.
    if (op == opRemove && c == Partner) Partner = nullptr;
  }
};

// Logs its own destruction, with whether it was already marked destroying.
struct Logged : TComponent {
  Logged(TComponent* owner, std::vector<std::string>& log, std::string name)
      : TComponent(owner), Log(log), Label(std::move(name)) {}
  ~Logged() override { Log.push_back(Label); }
  // A reference, so the log has to be declared outside the scope that destroys the components.
  std::vector<std::string>& Log;
  std::string Label;
};

TEST(Component, owner_frees_its_components_last_created_first) {
  std::vector<std::string> log;
  {
    TComponent root;
    new Logged(&root, log, "a");
    auto* b = new Logged(&root, log, "b");
    new Logged(b, log, "b.1");
    new Logged(&root, log, "c");
    EXPECT_EQ(root.ComponentCount(), 3);
  }
  // Each logs as its own destructor starts, before the components it owns go.
  EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "b.1", "a"}));
}

TEST(Component, freeing_an_owned_component_takes_it_off_the_owners_list) {
  TComponent root;
  auto* a = new TComponent(&root);
  auto* b = new TComponent(&root);
  delete a;
  // Without this the root would free a second time when it goes out of scope.
  EXPECT_EQ(root.Components(), std::vector<TComponent*>{b});
  EXPECT_EQ(b->Owner(), &root);
}

TEST(Component, free_notification_reaches_a_component_of_another_owner_both_ways) {
  TComponent form, module;
  auto* control = new Watcher(&form);
  auto* menu = new TComponent(&module);
  control->Partner = menu;
  control->FreeNotification(menu);
  delete menu;
  EXPECT_EQ(control->Partner, nullptr);
  // The watcher forgot the menu, so freeing the watcher later tells nobody about the menu.
  auto* other = new Watcher(&module);
  other->FreeNotification(control);
  // The address is kept as a number because the pointer itself may not be used after the delete.
  const auto address = reinterpret_cast<uintptr_t>(control);
  delete control;
  ASSERT_FALSE(other->Heard.empty());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(other->Heard.back().first), address);
  EXPECT_EQ(other->Heard.back().second, opRemove);
}

TEST(Component, removed_free_notification_is_not_sent) {
  TComponent a;
  auto* w = new Watcher(nullptr);
  auto* menu = new TComponent(nullptr);
  w->FreeNotification(menu);
  w->RemoveFreeNotification(menu);
  delete menu;
  // The watcher has no owner, so it has no siblings either; the withdrawn request was its only tie
  // to the menu.
  EXPECT_TRUE(w->Heard.empty());
  delete w;
}

TEST(Component, siblings_hear_of_an_owned_component_going) {
  TComponent form;
  auto* control = new Watcher(&form);
  auto* menu = new TComponent(&form);
  control->Partner = menu;
  delete menu;
  EXPECT_EQ(control->Partner, nullptr);
}

TEST(Component, destroying_state_is_set_before_owned_components_go) {
  bool seen = false;
  struct Probe : TComponent {
    using TComponent::TComponent;
    bool* Seen = nullptr;
    void Notification(TComponent* c, TOperation op) override {
      // Each removal heard overwrites the flag, so the last one decides. Seen must be set before
      // any sibling is freed.
      if (op == opRemove && Owner()) *Seen = Owner()->Destroying();
    }
  };
  auto* root = new TComponent;
  auto* probe = new Probe(root);
  probe->Seen = &seen;
  new TComponent(root);  // freed first, while the root is destroying
  delete root;
  EXPECT_TRUE(seen);
}

TEST(Component, names_are_unique_per_owner_ignoring_case) {
  TComponent root, other;
  auto* a = new TComponent(&root);
  auto* b = new TComponent(&root);
  auto* c = new TComponent(&other);
  a->SetName(u"ResetMenu");
  EXPECT_THROW(b->SetName(u"resetmenu"), EComponentError);
  // The refused name was not stored, not even in part.
  EXPECT_EQ(b->Name(), u"");
  c->SetName(u"ResetMenu");  // another owner
  a->SetName(u"RESETMENU");  // renaming itself
  b->SetName(u"");
  EXPECT_EQ(root.FindComponent(u"resetMENU"), a);
  EXPECT_EQ(root.FindComponent(u"N19"), nullptr);
  // At this point b has an empty name, but an empty search text still finds nothing.
  EXPECT_EQ(root.FindComponent(u""), nullptr);
}

TEST(Component, insert_and_remove_move_a_component_between_owners_and_notify) {
  Watcher first, second;
  auto* c = new TComponent(&first);
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  // InsertComponent took it off the first owner by itself; no RemoveComponent was needed before.
  EXPECT_TRUE(first.Components().empty());
  EXPECT_EQ(first.Heard.back(), (std::pair<TComponent*, TOperation>{c, opRemove}));
  EXPECT_EQ(second.Heard.back(), (std::pair<TComponent*, TOperation>{c, opInsert}));
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  // With no owner left, nobody else would free it.
  delete c;
}

}  // namespace
}  // namespace zelko::vcl
