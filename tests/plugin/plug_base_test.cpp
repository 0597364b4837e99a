/*
 * Checks the life of framework objects against a recording fake host: what construction asks, how
 * the live list, the progress owner and the application's handlers change as instances come and
 * go, and how requests, events, idling and hints are handled. List, owner and application are
 * process-wide, so each test lets its instances die before the next one begins. A host is declared
 * before the plugs on it and therefore outlives them. Calls made during construction stay in its
 * log until a test clears them. The last test needs no host and checks the values derived from a
 * sample rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/idle.h"
#include "plugin/plug_base.h"
#include "support/fake_host.h"
#include "vcl/application.h"

namespace zelko {
namespace {

// A framework object that records what the framework tells it.
struct RecordingPlug : TZelkoPlugBase {
  using TZelkoPlugBase::TZelkoPlugBase;
  void PlugDestroying(TZelkoPlugBase* plug, bool isFirst) override { Destroying.push_back({plug, isFirst}); }
  std::vector<std::pair<TZelkoPlugBase*, bool>> Destroying;
};

TEST(Framework, construction_asks_the_host_in_order_and_joins_the_live_list) {
  test::FakeHost host;
  host.MainWindow = reinterpret_cast<WindowHandle>(0x77);
  RecordingPlug plug(host.Object(), 42);
  std::vector<int32_t> ids;
  // The loop takes in the whole log, not only requests, so a notification or hint sent during
  // construction would fail the test as well.
  for (const auto& c : host.Calls) {
    EXPECT_EQ(c.Tag, 42);
    ids.push_back(c.Id);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{HR_Hello, HR_MainWindow, HR_PathManager, HR_HostString}));
  EXPECT_EQ(plug.Interface()->InstanceTag, 42);
  EXPECT_EQ(plug.Interface()->HostObject, host.Object());
  EXPECT_EQ(plug.HostString, u"fake host");
  EXPECT_TRUE(plug.HintsOn);
  EXPECT_EQ(PlugHelper()->PlugList.back(), &plug);
  EXPECT_EQ(vcl::Application().MainFormHandle(), reinterpret_cast<WindowHandle>(0x77));
  EXPECT_EQ(vcl::Application().Handle, host.Object()->HostAppWindow);
  EXPECT_FALSE(vcl::FormsIdleHintTracking);
  EXPECT_EQ(plug.AudioRenderer->Rate, 44100);
  EXPECT_EQ(ThreadProgressOwner(), &plug);
}

// The newest instance owns the progress, so second has it before and after first dies. As the
// first plug left in the list, second is told true.
TEST(Framework, destroying_the_first_of_two_hands_over_progress_and_tells_the_second) {
  test::FakeHost host;
  auto first = std::make_unique<RecordingPlug>(host.Object(), 1);
  RecordingPlug second(host.Object(), 2);
  EXPECT_EQ(ThreadProgressOwner(), &second);
  TZelkoPlugBase* gone = first.get();
  first.reset();
  ASSERT_EQ(second.Destroying.size(), 1u);
  EXPECT_EQ(second.Destroying[0].first, gone);
  EXPECT_TRUE(second.Destroying[0].second);
  EXPECT_EQ(ThreadProgressOwner(), &second);
  EXPECT_EQ(PlugHelper()->PlugList, std::vector<TZelkoPlugBase*>{&second});
}

TEST(Framework, only_the_first_remaining_instance_is_told_first) {
  test::FakeHost host;
  auto a = std::make_unique<RecordingPlug>(host.Object(), 1);
  RecordingPlug b(host.Object(), 2), c(host.Object(), 3);
  a.reset();
  ASSERT_EQ(b.Destroying.size(), 1u);
  ASSERT_EQ(c.Destroying.size(), 1u);
  EXPECT_TRUE(b.Destroying[0].second);
  EXPECT_FALSE(c.Destroying[0].second);
}

TEST(Framework, last_instance_gone_leaves_no_progress_owner_and_no_exception_handler) {
  {
    // The block ends the plug and then its host, so the checks below see the state with no
    // instance left.
    test::FakeHost host;
    RecordingPlug plug(host.Object(), 1);
    EXPECT_TRUE(vcl::Application().OnException != nullptr);
  }
  EXPECT_EQ(ThreadProgressOwner(), nullptr);
  EXPECT_TRUE(PlugHelper()->PlugList.empty());
  EXPECT_TRUE(vcl::Application().OnException == nullptr);
}

// The letter is 'a' plus the position on a scale of 0 to 20: 5 of 10 gives 10, which is 'k'.
// Positions outside are held to the ends, so -3 gives 'a' and 15 gives 'u'. A total of 0 sends the
// text without a letter.
TEST(Framework, progress_letters_follow_position_over_total) {
  struct Case {
    int Position, Total;
    std::string Text;
  };
  const Case cases[] = {
      {5, 10, "^.kworking"}, {-3, 10, "^.aworking"}, {15, 10, "^.uworking"},
      {0, 10, "^.aworking"}, {10, 10, "^.uworking"}, {0, 0, "working"},
  };
  test::FakeHost host;
  RecordingPlug plug(host.Object(), 1);
  SetThreadProgressText(u"working");
  for (const auto& c : cases) {
    host.Calls.clear();
    ShowThreadProgress(c.Position, c.Total);
    const auto sent = host.Requests(HR_Progress);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Text, c.Text) << c.Position << "/" << c.Total;
  }
  SetThreadProgressText(u"");
}

TEST(Framework, requests_answer_as_the_host_expects) {
  test::FakeHost host;
  RecordingPlug plug(host.Object(), 1);
  EXPECT_EQ(plug.HandleRequest(50, 0, 0), 1);
  EXPECT_EQ(plug.HandleRequest(47, 0, 0), 0);
  EXPECT_EQ(plug.HandleRequest(12345, 0, 0), 0);
  // Side lists: bit 1 re-announces, and announces nothing while they are empty.
  host.Calls.clear();
  EXPECT_EQ(plug.HandleRequest(25, 0, 1), 0);
  EXPECT_EQ(plug.HandleRequest(25, 0, 2), 0);
  EXPECT_TRUE(host.Calls.empty());
  // Adding is silent too: the log is still empty after both calls and a request without bit 1.
  // With the bit, inputs are announced before outputs.
  plug.SideInputs->Add(7, 0);
  plug.SideOutputs->Add(9, 0);
  EXPECT_EQ(plug.HandleRequest(25, 0, 1), 0);
  EXPECT_TRUE(host.Calls.empty());
  plug.HandleRequest(25, 0, 2);
  ASSERT_EQ(host.Calls.size(), 2u);
  EXPECT_EQ(host.Calls[0].Id, HR_SideInput);
  EXPECT_EQ(host.Calls[0].Index, 7);
  EXPECT_EQ(host.Calls[0].Value, 1);
  EXPECT_EQ(host.Calls[1].Id, HR_SideOutput);
  EXPECT_EQ(host.Calls[1].Index, 9);
}

TEST(Framework, editor_size_query_without_editor_writes_nothing) {
  test::FakeHost host;
  RecordingPlug plug(host.Object(), 1);
  // The -1 fill reveals any write, even of a zero size.
  int32_t rect[4] = {-1, -1, -1, -1}, pair[2] = {-1, -1};
  EXPECT_EQ(plug.HandleRequest(5, reinterpret_cast<HostInt>(rect), reinterpret_cast<HostInt>(pair)), 0);
  for (int v : rect) EXPECT_EQ(v, -1);
  for (int v : pair) EXPECT_EQ(v, -1);
}

TEST(Framework, event_1_is_kept_and_every_event_answers_0) {
  test::FakeHost host;
  RecordingPlug plug(host.Object(), 1);
  EXPECT_EQ(plug.HandleEvent(1, 99, 0), 0);
  EXPECT_EQ(plug.HandleEvent(2, 5, 0), 0);
  EXPECT_EQ(plug.EventValue1, 99);
}

TEST(Framework, idle_asks_through_the_first_live_instance) {
  test::FakeHost hostA, hostB;
  RecordingPlug a(hostA.Object(), 1), b(hostB.Object(), 2);
  // Construction has already filled both logs; clearing them leaves only what idling sends.
  hostA.Calls.clear();
  hostB.Calls.clear();
  platform::PumpMessages();  // the queue runs empty: the application is idle
  EXPECT_GE(hostA.Requests(HR_AppIdle).size(), 1u);
  EXPECT_TRUE(hostB.Calls.empty());
}

TEST(Framework, exception_in_an_idle_step_is_reported_once_and_idling_goes_on) {
  test::FakeHost host;
  RecordingPlug plug(host.Object(), 1);
  auto& app = vcl::Application();
  const auto saved = app.OnIdle;
  int calls = 0;
  // Only the first step throws. The application's handler passes its message to the host, and the
  // second pump shows that idling survived.
  app.OnIdle = [&](vcl::TObject*, bool&) {
    if (++calls == 1) throw std::runtime_error("idle step failed");
  };
  platform::PumpMessages();
  platform::PumpMessages();
  // The lambda holds a reference to the local calls and the application outlives the test, so the
  // old handler must be put back.
  app.OnIdle = saved;
  EXPECT_EQ(host.ExceptionMessages, std::vector<std::u16string>{u"idle step failed"});
  EXPECT_GE(calls, 2);
}

TEST(Framework, hint_text_goes_to_the_host_in_utf8_with_its_prefix) {
  test::FakeHost host;
  RecordingPlug plug(host.Object(), 1);
  plug.SendHintText(u"Gr\u00fc\u00dfe", u"^a");
  // The literal is split because a hex escape takes every hex digit that follows, so the "e" would
  // become part of \x9f.
  EXPECT_EQ(host.Hints(), std::vector<std::string>{"^aGr\xc3\xbc\xc3\x9f"
                                                   "e"});
}

}  // namespace
}  // namespace zelko

namespace zelko {
namespace {

// At 44100, 15 ms are 661.5 samples, so the decay per sample is the 661.5th root of 0.01, about
// 0.99306. The power magnifies the float's rounding, hence the tolerance.
TEST(AudioRenderer, derived_values_follow_the_rate) {
  TAudioRenderer r(44100);
  EXPECT_EQ(r.Rate, 44100);
  EXPECT_DOUBLE_EQ(r.InvRate, 1.0 / 44100);
  EXPECT_DOUBLE_EQ(r.Ratio44100, 1.0);
  EXPECT_FLOAT_EQ(r.Nyquist, 0.4999f * 44100);
  EXPECT_FLOAT_EQ(r.MsStep, 0.001f);
  EXPECT_FLOAT_EQ(r.MsStep32768, 32.768f);
  // 15 ms of decay reach 1 %.
  EXPECT_NEAR(std::pow(static_cast<double>(r.DecayPerSample15ms), 0.015 * 44100), 0.01, 1e-5);
  r.SetRate(96000);
  EXPECT_DOUBLE_EQ(r.Ratio44100, 44100.0 / 96000);
  r.SetRate(0);  // no rate: kept as it was
  EXPECT_EQ(r.Rate, 96000);
}

}  // namespace
}  // namespace zelko
