// The staged plug-in library, driven only through its export and operation table.
#include <gtest/gtest.h>

#include "base/os/modules.h"
#include "commands.h"
#include "plugin.h"
#if defined(_WIN32)
#include "platform/win32/fault_testing.h"
#endif

namespace zelkohost {
namespace {

std::u16string StagedPlugin() {
  namespace p = zelko::platform;
  return p::FolderOf(p::ExecutablePath()) + u".." + p::PathSeparator() + u"stage" + p::PathSeparator() +
         p::LibraryFileName(u"ZelkoPlug");
}

struct Interface : testing::Test {
  PluginLibrary Lib{StagedPlugin()};
  TestHost Host;
};

TEST_F(Interface, fields_sit_at_their_binary_offsets) {
  Instance plug(Lib, Host, 77);
  EXPECT_NO_THROW(CheckLayout(plug, Host, 77));
}

TEST_F(Interface, info_object_is_what_the_host_expects) {
  Instance plug(Lib, Host, 1);
  JsonWriter json;
  WriteInfo(json, plug, Host);
  EXPECT_EQ(json.Text(),
            R"({"interface_version":1,"long_name":"Zelko Filter","short_name":"Filter","flags":4194304,)"
            R"("num_params":6,"params":[)"
            R"({"index":0,"name":"^b^aCutoff frequency","value":1024,"hint":"Cutoff frequency: |||||||||||||||||||"},)"
            R"({"index":1,"name":"^b^aResonance","value":205,"hint":"Resonance: |||"},)"
            R"({"index":2,"name":"^b^aLow pass","value":1024,"hint":"Low pass: |||||||||||||||||||"},)"
            R"({"index":3,"name":"^b^aBand pass","value":0,"hint":"Band pass: "},)"
            R"({"index":4,"name":"^b^aHigh pass","value":512,"hint":"High pass: ||||"},)"
            R"({"index":5,"name":"^b^aX 2","value":0,"hint":"X 2: off"}],)"
            R"("requests":{"47":0,"50":1,"unknown":0}})");
}

TEST_F(Interface, two_instances_keep_their_own_tags_hosts_and_values) {
  TestHost other;
  Instance a(Lib, Host, 5);
  Instance b(Lib, other, 6);
  a.Apply(0, 100, zelko::PF_Store);
  EXPECT_EQ(a.Apply(0, 0, zelko::PF_Fetch), 100);
  EXPECT_EQ(b.Apply(0, 0, zelko::PF_Fetch), 1024);
  EXPECT_EQ(a.Raw()->InstanceTag, 5);
  EXPECT_EQ(b.Raw()->InstanceTag, 6);
  EXPECT_EQ(a.Raw()->HostObject, Host.Object());
  EXPECT_EQ(b.Raw()->HostObject, other.Object());
  Host.ClearCalls();
  other.ClearCalls();
  b.Apply(1, 0, zelko::PF_Hint);
  EXPECT_TRUE(Host.Calls().empty());
  ASSERT_EQ(other.Calls().size(), 1u);
  EXPECT_EQ(other.Calls()[0].Tag, 6);
}

TEST_F(Interface, creation_runs_startup_then_construction_with_the_tag) {
  Host.ClearCalls();
  { Instance plug(Lib, Host, 9); }
  std::vector<int32_t> ids;
  for (const auto& c : Host.Calls()) {
    EXPECT_EQ(c.Tag, 9);
    if (c.What == "request") ids.push_back(c.Id);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{71, 86, 13, 46, 71, 29, 33}));
}

TEST_F(Interface, spare_slots_are_harmless) {
  Instance plug(Lib, Host, 1);
  using Spare = int32_t(ZELKO_STDCALL*)(zelko::TZelkoPlug*);
  for (void* slot : plug.Raw()->Ops->Unnamed) {
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(reinterpret_cast<Spare>(slot)(plug.Raw()), 0);
  }
}

TEST(InterfaceErrors, missing_file_and_missing_export_are_reported) {
  EXPECT_THROW(PluginLibrary(u"no-such-plugin-file"), HostError);
  namespace p = zelko::platform;
  try {
    PluginLibrary lib(p::FolderOf(p::ExecutablePath()) + p::LibraryFileName(u"not_a_plugin"));
    FAIL() << "loaded a module without CreatePlugInstance";
  } catch (const HostError& e) {
    EXPECT_NE(std::string(e.what()).find("CreatePlugInstance"), std::string::npos) << e.what();
  }
}

#if defined(_WIN32)
// A render from an unreadable buffer faults inside the plug-in: the host hears of it with the
// plug-in's module first, and its own handler then goes on (here it makes the buffer
// readable). Once the library is unloaded, nothing of it is left in the fault path.
TEST(InterfaceFaults, a_fault_inside_the_plugin_is_reported_then_left_to_the_host) {
  namespace wt = zelko::platform::win32_testing;
  wt::InstallHostFaultHandler();
  {
    PluginLibrary lib{StagedPlugin()};
    TestHost host;
    host.Quiet = true;
    Instance plug(lib, host, 2);
    volatile int* trap = wt::ArmFaultTrap();
    float out[8];
    plug.Render(const_cast<const float*>(reinterpret_cast<volatile float*>(trap)), out, 4);
    EXPECT_EQ(wt::HostResumedFaults(), 1);
    ASSERT_EQ(host.Exceptions.size(), 1u);
    const std::string& report = host.Exceptions[0];
    EXPECT_EQ(report.rfind("Access violation at address ", 0), 0u) << report;
    EXPECT_NE(report.find(": read of address "), std::string::npos) << report;
    const size_t stack = report.find('\n') + 1;
    const std::string firstFrame = report.substr(stack, report.find('\r', stack) - stack);
    EXPECT_NE(firstFrame.find(": ZelkoPlug.dll"), std::string::npos) << firstFrame;
  }
  volatile int* trap = wt::ArmFaultTrap();
  EXPECT_EQ(*trap, 0);
  EXPECT_EQ(wt::HostResumedFaults(), 2);
  wt::RemoveHostFaultHandler();
}

// The plug-in and its companion libraries link their thread runtime statically; each load
// used to keep one of the process's 1088 thread-local storage indices for good, so a host that
// loaded the plug-in a few hundred times crashed.
TEST(InterfaceUnload, loading_and_unloading_gives_back_the_thread_local_storage) {
  namespace wt = zelko::platform::win32_testing;
  const auto cycle = [] {
    PluginLibrary lib{StagedPlugin()};
    TestHost host;
    host.Quiet = true;
    Instance plug(lib, host, 3);
    const float in[16] = {0.5f, -0.5f};
    float out[16];
    plug.Render(in, out, 8);
  };
  cycle();  // what the process takes once, for its first load
  const int before = wt::FreeTlsIndices();
  for (int i = 0; i < 5; ++i) cycle();
  EXPECT_EQ(wt::FreeTlsIndices(), before);
}
#endif

}  // namespace
}  // namespace zelkohost
