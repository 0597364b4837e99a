/*
 * Checks TEvent, which holds either an object with one of its methods or a plain callable. An
 * empty event may be called and answers the default value of its result type, so callers need no
 * test first.
 */
#include <gtest/gtest.h>

#include "vcl/events.h"

namespace zelko::vcl {
namespace {

struct Form : TObject {
  int Changes = 0;
  TObject* LastSender = nullptr;
  void ParamValueChange(TObject* sender) {
    ++Changes;
    LastSender = sender;
  }
  int Twice(int v) { return 2 * v; }
};

TEST(Events, method_of_an_object_is_called_with_the_sender_and_knows_its_target) {
  Form form;
  TObject knob;
  TNotifyEvent onChange(&form, &Form::ParamValueChange);
  ASSERT_TRUE(onChange);
  onChange(&knob);
  EXPECT_EQ(form.Changes, 1);
  EXPECT_EQ(form.LastSender, &knob);
  // Only an event bound to an object has a target; one made from a lambda answers nullptr.
  EXPECT_EQ(onChange.Target(), &form);
}

TEST(Events, unassigned_event_does_nothing_and_answers_the_default) {
  TNotifyEvent none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none == nullptr);
  none(nullptr);
  TEvent<int(int)> value;
  EXPECT_EQ(value(21), 0);
  Form form;
  value = TEvent<int(int)>(&form, &Form::Twice);
  EXPECT_EQ(value(21), 42);
  value = nullptr;
  // Assigning nullptr takes the method off again, back to the default 0.
  EXPECT_EQ(value(21), 0);
}

TEST(Events, plain_routine_can_be_assigned) {
  int calls = 0;
  TNotifyEvent e = [&](TObject*) { ++calls; };
  e(nullptr);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.Target(), nullptr);
}

}  // namespace
}  // namespace zelko::vcl
