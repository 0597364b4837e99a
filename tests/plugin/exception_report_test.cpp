#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/os/modules.h"
#include "platform/stack.h"
#include "plugin/exception_report.h"
#include "plugin/operation_table.h"
#include "plugin/plug_base.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

struct ThrowingPlug : TZelkoPlugBase {
  ThrowingPlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) { Iface.Ops = PlugOperations(); }
  int32_t ApplyParam(int32_t, int32_t, int32_t) override { throw EZelkoError("knob fell off"); }
  int32_t HandleRequest(int32_t, HostInt, HostInt) override { throw std::bad_alloc(); }
};

TEST(ExceptionReport, nothing_escapes_and_the_host_gets_message_and_stack) {
  test::FakeHost host;
  auto* plug = new ThrowingPlug(host.Object(), 4);
  TZelkoPlug* iface = plug->Interface();
  EXPECT_EQ(iface->Ops->ApplyParam(iface, 0, 55, PF_Store), 55);
  EXPECT_EQ(iface->Ops->HandleRequest(iface, 1, 0, 0), 0);
  ASSERT_EQ(host.ExceptionMessages.size(), 2u);
  EXPECT_EQ(host.ExceptionMessages[0], u"knob fell off");
  EXPECT_EQ(host.ExceptionMessages[1], u"std::bad_alloc");
  const auto reports = host.Requests(HR_Exception);
  EXPECT_EQ(reports[0].Tag, 4);
  iface->Ops->ReleaseInstance(iface);
}

TEST(ExceptionReport, stack_lines_have_base_address_and_module) {
  const void* here = reinterpret_cast<const void*>(&FormatStackFrame);
  const std::u16string line = FormatStackFrame(here);
  ASSERT_EQ(line.back(), u'\r');
  ASSERT_GT(line.size(), 36u);
  EXPECT_EQ(line[16], u':');
  EXPECT_EQ(line.substr(33, 2), u": ");
  const std::u16string module = platform::FileNameOf(platform::ModulePathOf(here));
  EXPECT_EQ(line.substr(35, line.size() - 36), module);
  // An address in no committed region: base 0 and no name.
  const std::u16string stackLine = FormatStackFrame(reinterpret_cast<const void*>(16));
  EXPECT_EQ(stackLine.substr(0, 17), u"0000000000000000:");
  EXPECT_EQ(stackLine.substr(33), u": \r");
}

__attribute__((noinline)) int Recurse(int depth) {
  // The volatile read after the call keeps every level a real frame.
  volatile int pad = depth;
  if (depth == 0) throw EZelkoError("deep");
  const int below = Recurse(depth - 1);
  return below + pad;
}

TEST(ExceptionReport, deep_stacks_are_cut_to_128_frames) {
  try {
    Recurse(300);
  } catch (const EZelkoError&) {
  }
  // 128 frames are captured; the report starts at the throw, so a frame or two above it drop.
  const int count = LastExceptionStack().Count;
  EXPECT_LE(count, kMaxStackFrames);
  EXPECT_GE(count, kMaxStackFrames - 4);
  const std::u16string text = FormatStack();
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\r'), count);
}

// The addresses of a report's lines, in order.
std::vector<std::uintptr_t> ReportedAddresses(const std::u16string& text) {
  std::vector<std::uintptr_t> out;
  for (size_t at = 0; at + 33 <= text.size();) {
    out.push_back(static_cast<std::uintptr_t>(
        std::stoull(std::string(text.begin() + at + 17, text.begin() + at + 33), nullptr, 16)));
    const size_t end = text.find(u'\r', at);
    if (end == std::u16string::npos) break;
    at = end + 1;
  }
  return out;
}

// Each thrower first notes where it is: probe[0] lies inside it, probe[1] is its return
// address in the caller. It then throws something that is not an EZelkoError.
__attribute__((noinline)) void ThrowOutOfRange(void** probe) {
  platform::CaptureStackFrames(0, 2, probe);
  throw std::out_of_range("index past the end");
}
__attribute__((noinline)) void ThrowInt(void** probe) {
  platform::CaptureStackFrames(0, 2, probe);
  throw 42;
}

struct ThrowSitePlug : TZelkoPlugBase {
  ThrowSitePlug(THostObject* host, int32_t tag) : TZelkoPlugBase(host, tag) { Iface.Ops = PlugOperations(); }
  int32_t HandleEvent(int32_t eventId, int32_t, int32_t) override {
    if (eventId == 1) ThrowOutOfRange(Probe);
    ThrowInt(Probe);
    return 0;
  }
  void* Probe[2] = {};
};

TEST(ExceptionReport, reports_start_in_the_throwing_function_not_the_entry) {
  test::FakeHost host;
  auto* plug = new ThrowSitePlug(host.Object(), 3);
  TZelkoPlug* iface = plug->Interface();
  for (int32_t event : {1, 2}) {
    iface->Ops->HandleEvent(iface, event, 0, 0);
    ASSERT_FALSE(host.ExceptionStacks.empty());
    const auto frames = ReportedAddresses(host.ExceptionStacks.back());
    ASSERT_GE(frames.size(), 2u) << "event " << event;
    // The throw's own frame, then the thrower's return into the plug's HandleEvent: so the
    // first frame is the thrower's, though its throw may sit apart from its body (the
    // compiler moves throw paths into a cold section).
    EXPECT_EQ(frames[1], reinterpret_cast<std::uintptr_t>(plug->Probe[1])) << "event " << event;
    EXPECT_NE(frames[0], reinterpret_cast<std::uintptr_t>(plug->Probe[0]));
  }
  EXPECT_EQ(host.ExceptionMessages, (std::vector<std::u16string>{u"index past the end", u"unknown exception"}));
  iface->Ops->ReleaseInstance(iface);
}

#if defined(_WIN32)
__attribute__((noinline)) int AtPastEnd(const std::vector<int>& v, void** probe) {
  platform::CaptureStackFrames(0, 2, probe);
  return v.at(v.size());
}

// The Win32 build links the C++ runtime in: its own throws pass the hook too.
TEST(ExceptionReport, runtime_throws_name_the_calling_function) {
  void* probe[2] = {};
  const std::vector<int> v(3);
  try {
    AtPastEnd(v, probe);
  } catch (const std::out_of_range& e) {
    TStackBuffer stack;
    StackOfCaught(&e, stack);
    void* const* begin = stack.Frames;
    void* const* end = begin + std::min<int>(stack.Count, 4);
    EXPECT_NE(std::find(begin, end, probe[1]), end);
  }
}
#endif

TEST(ExceptionReport, a_throw_on_another_thread_leaves_this_threads_stack) {
  void* probe[2] = {};
  try {
    ThrowOutOfRange(probe);
  } catch (const std::exception&) {
  }
  const TStackBuffer mine = LastExceptionStack();
  std::thread([] {
    try {
      Recurse(5);
    } catch (const EZelkoError&) {
    }
  }).join();
  ASSERT_EQ(LastExceptionStack().Count, mine.Count);
  EXPECT_TRUE(std::equal(mine.Frames, mine.Frames + mine.Count, LastExceptionStack().Frames));
  EXPECT_EQ(LastExceptionStack().Frames[1], probe[1]);
}

TEST(ExceptionReport, wrapper_modules_are_named_by_their_folder) {
  namespace p = platform;
  const std::u16string dir = p::FolderOf(p::ExecutablePath());
  struct Case {
    std::u16string Folder, Prefix;
  };
  for (const Case& c : {Case{u"Effects", u"E"}, Case{u"Generators", u"G"}}) {
    const std::u16string path = dir + c.Folder + p::PathSeparator() + p::LibraryFileName(u"Zelko Wrapper");
    p::ModuleHandle m = p::LoadModule(path);
    ASSERT_NE(m, nullptr) << std::string(path.begin(), path.end());
    const void* fn = p::ModuleSymbol(m, "WrapperEntry");
    ASSERT_NE(fn, nullptr);
    const std::u16string line = FormatStackFrame(fn);
    EXPECT_NE(line.find(u": " + c.Prefix + p::LibraryFileName(u"Zelko Wrapper") + u"\r"), std::u16string::npos);
    p::UnloadModule(m);
  }
}

}  // namespace
}  // namespace zelko
