// Hardware faults: real ones under Wine in the Win32 build, simulated ones in the headless
// build, reported the same way.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include "base/os/modules.h"
#include "platform/stack.h"
#include "plugin/fault_report.h"
#include "plugin/plug_base.h"
#include "support/fake_host.h"
#include "vcl/application.h"
#if defined(_WIN32)
#include "platform/win32/fault_testing.h"
#else
#include "platform/headless/testing.h"
#endif

namespace zelko {
namespace {

using platform::TFault;
using platform::TFaultAccess;
using platform::TFaultKind;

// Headless builds use only its address, as the target the simulated fault names.
volatile int gSpare = 0;

// Each test calls this again before its read, so on Win32 the trap is armed afresh every time.
volatile int* Trap() {
#if defined(_WIN32)
  return platform::win32_testing::ArmFaultTrap();
#else
  return &gSpare;
#endif
}

// Reads the trap; probe notes where this function is (probe[0]) and its return (probe[1]).
__attribute__((noinline)) int TouchTrap(volatile int* trap, void** probe) {
  // This has to come first: on Win32 the next statement faults, and in the headless build the
  // fault is made up from what the probe holds.
  platform::CaptureStackFrames(0, 2, probe);
#if defined(_WIN32)
  return *trap;
#else
  // The probe doubles as the fault's own stack of two frames, with probe[0] as the faulting
  // instruction, so the report should repeat both addresses exactly.
  const TFault fault{TFaultKind::AccessViolation, 0, probe[0], TFaultAccess::Read, const_cast<int*>(trap), probe, 2};
  platform::headless::RaiseFault(fault);
  return 0;
#endif
}

// Upper-case hex padded to the pointer's full width, so 0x1234 becomes 0000000000001234 in a
// 64-bit build; the extra byte in the buffer holds the terminator.
std::string Hex(const void* p) {
  char text[2 * sizeof(void*) + 1];
  std::snprintf(text, sizeof text, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return text;
}

// Each report line opens with a 16-digit base address and a colon, so the frame's address fills
// columns 17 to 32. The loop reads those digits, then goes on behind the next carriage return.
// Text with fewer than 33 characters left ends it, so an empty report gives an empty vector.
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

class FaultReports : public testing::Test {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    platform::win32_testing::InstallHostFaultHandler();
#endif
    // The address passed in lies in the test's own module, which is how a fault in TouchTrap
    // counts as ours and one in the wrapper module does not. On Win32 the host's handler is
    // installed before this and removed only after reporting has stopped.
    StartFaultReporting({reinterpret_cast<const void*>(&TouchTrap)});
  }
  void TearDown() override {
    StopFaultReporting();
#if defined(_WIN32)
    platform::win32_testing::RemoveHostFaultHandler();
#endif
  }
  int HostResumed() const {
#if defined(_WIN32)
    return platform::win32_testing::HostResumedFaults();
#else
    return 1;  // nothing to resume from a simulated fault
#endif
  }

  // The report names the fault, the faulting instruction first, then the caller.
  void ExpectReportOfTouch(const void* const (&probe)[2], volatile int* trap) {
    ASSERT_EQ(host.ExceptionStacks.size(), 1u);
    const auto frames = ReportedAddresses(host.ExceptionStacks[0]);
    ASSERT_GE(frames.size(), 2u);
    const auto inTouch = reinterpret_cast<std::uintptr_t>(probe[0]);
    // The real read sits some bytes away from the probed address, so only nearness can be checked.
    // The smaller address is taken from the larger because the unsigned difference would otherwise
    // wrap.
    EXPECT_LT(frames[0] > inTouch ? frames[0] - inTouch : inTouch - frames[0], 1024u);
    EXPECT_EQ(frames[1], reinterpret_cast<std::uintptr_t>(probe[1]));
    // The expected text takes the instruction from the report itself, since the probe knows it
    // only roughly on Win32.
    const std::string expected = "Access violation at address " + Hex(reinterpret_cast<const void*>(frames[0])) +
                                 ": read of address " + Hex(const_cast<int*>(trap));
    EXPECT_EQ(host.ExceptionMessages[0], std::u16string(expected.begin(), expected.end()));
  }

  // Declared before the plug, which is built from it, and therefore destroyed after it.
  test::FakeHost host;
  TZelkoPlugBase plug{host.Object(), 5};
};

TEST_F(FaultReports, a_fault_in_our_code_is_reported_at_once_then_left_to_the_host) {
  void* probe[2] = {};
  volatile int* trap = Trap();
  TouchTrap(trap, probe);
  EXPECT_EQ(HostResumed(), 1);
  ExpectReportOfTouch(probe, trap);
}

TEST_F(FaultReports, a_fault_on_another_thread_is_reported_later_from_the_interface_thread) {
  void* probe[2] = {};
  volatile int* trap = Trap();
  std::thread([&] { TouchTrap(trap, probe); }).join();
  // The thread has been joined, so the fault is over and the report is merely waiting; Idle on
  // this thread delivers it.
  EXPECT_TRUE(host.Requests(HR_Exception).empty());
  vcl::Application().Idle();
  ExpectReportOfTouch(probe, trap);
  for (const auto& call : host.Calls) EXPECT_EQ(call.Thread, std::this_thread::get_id());
}

TEST_F(FaultReports, faults_in_the_hosts_own_code_are_not_reported) {
  namespace p = platform;
  const std::u16string path =
      p::FolderOf(p::ExecutablePath()) + u"Effects" + p::PathSeparator() + p::LibraryFileName(u"Zelko Wrapper");
  p::ModuleHandle wrapper = p::LoadModule(path);
  ASSERT_NE(wrapper, nullptr);
  auto read = reinterpret_cast<int (*)(volatile int*)>(p::ModuleSymbol(wrapper, "WrapperRead"));
  ASSERT_NE(read, nullptr);
  volatile int* trap = Trap();
#if defined(_WIN32)
  read(trap);
#else
  // The simulated fault is placed at the wrapper's function, outside the module given to
  // StartFaultReporting.
  void* frames[1] = {reinterpret_cast<void*>(read)};
  EXPECT_FALSE(p::headless::RaiseFault(
      {TFaultKind::AccessViolation, 0, frames[0], TFaultAccess::Read, const_cast<int*>(trap), frames, 1}));
#endif
  EXPECT_EQ(HostResumed(), 1);
  // A report put off until idle time would show up here, so the check below covers that path too.
  vcl::Application().Idle();
  EXPECT_TRUE(host.Requests(HR_Exception).empty());
  p::UnloadModule(wrapper);
}

TEST(FaultMessage, names_the_kind_and_the_addresses) {
  const auto* at = reinterpret_cast<const void*>(0x1234);
  const auto* target = reinterpret_cast<const void*>(0x10);
  struct Case {
    TFault Fault;
    std::string Expected;
  };
  // A fault lists its kind, code, instruction, access, target, frames and frame count. The code
  // appears in the text only for the Other kind, padded like an address.
  const Case cases[] = {
      {{TFaultKind::AccessViolation, 0, at, TFaultAccess::Write, target, nullptr, 0},
       "Access violation at address " + Hex(at) + ": write of address " + Hex(target)},
      {{TFaultKind::AccessViolation, 0, at, TFaultAccess::Execute, target, nullptr, 0},
       "Access violation at address " + Hex(at) + ": execution of address " + Hex(target)},
      {{TFaultKind::DivideByZero, 0, at, TFaultAccess::None, nullptr, nullptr, 0},
       "Integer division by zero at address " + Hex(at)},
      {{TFaultKind::Other, 0xC0000095u, at, TFaultAccess::None, nullptr, nullptr, 0},
       "Hardware fault " + Hex(reinterpret_cast<const void*>(0xC0000095u)) + " at address " + Hex(at)},
  };
  for (const Case& c : cases) {
    char text[kDeferredMessageBytes];
    FaultMessage(c.Fault, text);
    EXPECT_EQ(std::string(text), c.Expected);
  }
}

}  // namespace
}  // namespace zelko
