#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/os/modules.h"
#include "plugin/exception_report.h"
#include "plugin/framework.h"
#include "plugin/interface.h"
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
