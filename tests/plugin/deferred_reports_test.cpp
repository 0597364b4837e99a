/*
 * Checks that an exception thrown while rendering on another thread is kept and reported to the
 * host later, from the interface thread. A plug whose render always throws is run on a short-lived
 * thread, which is joined before anything is looked at. An idle pass or the next interface call
 * then delivers the report to the fake host, which records it. The same path serves to test the
 * stack, the order and number of waiting reports, and the cutting of long messages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/stack.h"
#include "plugin/deferred_reports.h"
#include "plugin/operation_table.h"
#include "plugin/plug_base.h"
#include "support/fake_host.h"
#include "vcl/application.h"

namespace zelko {
namespace {

// Kept out of line so that it has a stack frame of its own. The second captured address is the
// return address into the caller, the same for the capture as for the throw, and can be compared
// with the reported stack.
__attribute__((noinline)) void ThrowBlockError(const std::string& message, void** probe) {
  platform::CaptureStackFrames(0, 2, probe);
  throw std::runtime_error(message);
}

// A plug whose render throws the message it is given.
struct FailingRenderPlug : TZelkoPlugBase {
  FailingRenderPlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) { Iface.Ops = PlugOperations(); }
  void RenderEffect(const float*, float*, int32_t) override { ThrowBlockError(Message, Probe); }
  std::string Message = "render failed";
  void* Probe[2] = {};
};

void RenderOnAudioThread(TZelkoPlug* iface) {
  float block[4] = {};
  // An exception leaving the thread's function would end the process, so the call through the
  // operation table must catch it.
  std::thread([&] { iface->Ops->RenderEffect(iface, block, block, 2); }).join();
}

std::uintptr_t SecondAddress(const std::u16string& stack) {
  const size_t line = stack.find(u'\r') + 1;
  // Skips the first line of the stack text and reads the 16 hexadecimal digits that start 17
  // characters into the second.
  return static_cast<std::uintptr_t>(
      std::stoull(std::string(stack.begin() + line + 17, stack.begin() + line + 33), nullptr, 16));
}

TEST(DeferredReports, render_exceptions_reach_the_host_later_from_the_interface_thread) {
  struct Case {
    const char* Name;
    std::function<void(TZelkoPlug*)> Deliver;
  };
  const Case cases[] = {
      {"idle", [](TZelkoPlug*) { vcl::Application().Idle(); }},
      {"next interface call", [](TZelkoPlug* iface) { iface->Ops->HandleRequest(iface, 47, 0, 0); }},
  };
  for (const Case& c : cases) {
    test::FakeHost host;
    auto* plug = new FailingRenderPlug(host.Object(), 6);
    TZelkoPlug* iface = plug->Interface();
    RenderOnAudioThread(iface);
    EXPECT_TRUE(host.Requests(HR_Exception).empty()) << c.Name;
    c.Deliver(iface);
    const auto reports = host.Requests(HR_Exception);
    ASSERT_EQ(reports.size(), 1u) << c.Name;
    EXPECT_EQ(host.ExceptionMessages[0], u"render failed");
    // Thrown on the audio thread, the stack still starts in the throwing function.
    EXPECT_EQ(SecondAddress(host.ExceptionStacks[0]), reinterpret_cast<std::uintptr_t>(plug->Probe[1])) << c.Name;
    for (const auto& call : host.Calls) EXPECT_EQ(call.Thread, std::this_thread::get_id()) << c.Name << " " << call.Id;
    iface->Ops->ReleaseInstance(iface);
  }
}

TEST(DeferredReports, oldest_first_and_the_ones_past_the_slots_are_dropped) {
  test::FakeHost host;
  auto* plug = new FailingRenderPlug(host.Object(), 6);
  TZelkoPlug* iface = plug->Interface();
  // Three more reports than there are slots: the newest three must be lost, not the oldest.
  for (int i = 0; i < kDeferredReportSlots + 3; ++i) {
    plug->Message = "block " + std::to_string(i);
    RenderOnAudioThread(iface);
  }
  vcl::Application().Idle();
  std::vector<std::u16string> expected;
  for (int i = 0; i < kDeferredReportSlots; ++i) {
    const std::string m = "block " + std::to_string(i);
    expected.emplace_back(m.begin(), m.end());
  }
  EXPECT_EQ(host.ExceptionMessages, expected);
  // Delivered slots take new reports.
  plug->Message = "again";
  RenderOnAudioThread(iface);
  vcl::Application().Idle();
  EXPECT_EQ(host.ExceptionMessages.back(), u"again");
  iface->Ops->ReleaseInstance(iface);
}

TEST(DeferredReports, long_messages_are_cut_between_characters) {
  struct Case {
    std::string Unit;
    std::u16string Unit16;
    size_t Kept;  // units that fit in the slot
  };
  const Case cases[] = {
      {"a", u"a", kDeferredMessageBytes - 1},
      {"\xC3\xA9", u"\u00E9", (kDeferredMessageBytes - 1) / 2},
      {"\xE2\x82\xAC", u"\u20AC", (kDeferredMessageBytes - 1) / 3},
  };
  test::FakeHost host;
  auto* plug = new FailingRenderPlug(host.Object(), 6);
  TZelkoPlug* iface = plug->Interface();
  for (const Case& c : cases) {
    plug->Message.clear();
    for (int i = 0; i < 300; ++i) plug->Message += c.Unit;
    RenderOnAudioThread(iface);
    vcl::Application().Idle();
    std::u16string expected;
    for (size_t i = 0; i < c.Kept; ++i) expected += c.Unit16;
    EXPECT_EQ(host.ExceptionMessages.back(), expected) << c.Unit.size();
  }
  iface->Ops->ReleaseInstance(iface);
}

}  // namespace
}  // namespace zelko
