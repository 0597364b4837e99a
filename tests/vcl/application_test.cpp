/*
 * Exercises the object that Application() hands out: idle steps driven by the platform's message
 * loop, exceptions turned into reports, and the hint event. The tests share that one object, so
 * each handler a test assigns is taken off again before the test ends, either by Reports or by a
 * plain nullptr. Handlers capture locals by reference, and one left behind would point into a
 * finished test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/idle.h"
#include "vcl/application.h"
#include "vcl/guarded.h"

namespace zelko::vcl {
namespace {

// Routes the application's exception event into a list for the test's lifetime.
struct Reports {
  // The handler holds this, so a Reports must stay where it was made and must not be copied.
  Reports() {
    Application().OnException = [this](const std::exception& e) { List.push_back(e.what()); };
  }
  ~Reports() { Application().OnException = nullptr; }
  std::vector<std::string> List;
};

TEST(Application, exception_in_an_idle_step_is_reported_once_and_idle_goes_on) {
  Reports reports;
  int steps = 0;
  Application().OnIdle = [&](TObject*, bool& done) {
    if (++steps == 1) throw std::runtime_error("idle broke");
    done = false;
  };
  Application().HookMessageLoop();
  platform::PumpMessages();
  EXPECT_EQ(reports.List, std::vector<std::string>{"idle broke"});
  platform::PumpMessages();
  // The second step answers that it is not done, yet one pump runs just one step: 1 + 1 = 2.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(reports.List.size(), 1u);
  Application().UnhookMessageLoop();
  platform::PumpMessages();  // unhooked: no more idle steps
  EXPECT_EQ(steps, 2);
  Application().OnIdle = nullptr;
}

TEST(Application, idle_reports_whether_the_work_is_done) {
  EXPECT_TRUE(Application().Idle());
  Application().OnIdle = [](TObject*, bool& done) { done = false; };
  EXPECT_FALSE(Application().Idle());
  Application().OnIdle = nullptr;
}

TEST(Application, failing_exception_handler_does_not_escape) {
  Application().OnException = [](const std::exception&) { throw std::logic_error("reporter broke"); };
  EXPECT_NO_THROW(Application().HandleException(std::runtime_error("x")));
  // An int is not a std::exception, and the reporter still throws; neither may leave Guarded.
  Guarded([] { throw 42; });
  Application().OnException = nullptr;
}

TEST(Application, guarded_work_reports_unknown_exceptions_and_answers_the_fallback) {
  Reports reports;
  EXPECT_EQ(Guarded([]() -> int { throw 1; }, -7), -7);
  EXPECT_EQ(Guarded([]() -> int { return 5; }, -7), 5);
  ASSERT_EQ(reports.List.size(), 1u);
  EXPECT_EQ(reports.List[0], "Unknown exception");
}

TEST(Application, hint_event_fires_only_when_the_text_changes) {
  int fired = 0;
  Application().OnHint = [&](TObject* sender) {
    EXPECT_EQ(sender, &Application());
    ++fired;
  };
  Application().SetHint(u"|^aRemove DC offset");
  Application().SetHint(u"|^aRemove DC offset");
  Application().SetHint(u"");
  // Of three calls the second repeats the text, so the first and the third fire.
  EXPECT_EQ(fired, 2);
  Application().OnHint = nullptr;
}

}  // namespace
}  // namespace zelko::vcl
