// The module-end list (base/os/module_end.h) through a module of its own: an unload runs its
// routines, last registered first; the process's exit with the module loaded runs none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/os/modules.h"
#include "platform/process_memory.h"

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace {

namespace p = zelko::platform;
using TAtProbeUnload = void (*)(void (*)(void*), void*);

std::u16string ProbePath() { return p::FolderOf(p::ExecutablePath()) + p::LibraryFileName(u"module_end_probe"); }

// The native build's loader keeps the libraries it loads mapped on purpose, so there the probe
// is loaded and unloaded by the system's own calls.
struct TProbe {
  void* Module = nullptr;
  TProbe() {
#if defined(_WIN32)
    Module = p::LoadModule(ProbePath());
#else
    std::string path;
    for (char16_t c : ProbePath()) path.push_back(static_cast<char>(c));
    Module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  }
  TAtProbeUnload AtUnload() const { return reinterpret_cast<TAtProbeUnload>(p::ModuleSymbol(Module, "AtProbeUnload")); }
  void Unload() {
#if defined(_WIN32)
    p::UnloadModule(Module);
#else
    dlclose(Module);
#endif
    Module = nullptr;
  }
};

std::vector<int> gRan;
void Note(void* context) { gRan.push_back(*static_cast<int*>(context)); }

TEST(ModuleEnd, an_unload_runs_the_routines_last_registered_first_and_once) {
  static int ids[] = {1, 2, 3};
  for (int round = 0; round < 2; ++round) {
    gRan.clear();
    TProbe probe;
    ASSERT_NE(probe.Module, nullptr);
    ASSERT_NE(probe.AtUnload(), nullptr);
    for (int& id : ids) probe.AtUnload()(Note, &id);
    probe.AtUnload()(nullptr, nullptr);  // no routine: nothing to run
    EXPECT_TRUE(gRan.empty()) << "ran before the unload";
    probe.Unload();
    EXPECT_EQ(gRan, (std::vector<int>{3, 2, 1})) << "round " << round;
  }
}

// The thread runtime linked into the module keeps what the module's use made of it (thread
// records, locks, thread-local blocks, keys) until the unload gives it back.
TEST(ModuleEnd, an_unload_gives_back_what_the_thread_runtime_kept) {
  using TUse = int (*)();
  auto round = [] {
    TProbe probe;
    ASSERT_NE(probe.Module, nullptr);
    auto use = reinterpret_cast<TUse>(p::ModuleSymbol(probe.Module, "UseThreadRuntime"));
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use(), 100);
    EXPECT_EQ(use(), 100);
    static int id = 7;
    gRan.clear();
    probe.AtUnload()(Note, &id);
    probe.Unload();
    EXPECT_EQ(gRan, std::vector<int>{7}) << "the module stayed loaded";
  };
  for (int i = 0; i < 5; ++i) round();
  const uint64_t first = p::HeapBytesInUse();
  if (first == 0) GTEST_SKIP() << "the system does not count the bytes in use";
  for (int i = 0; i < 100; ++i) round();
  const uint64_t last = p::HeapBytesInUse();
  std::printf("module used and unloaded 100 times: heap in use %.1f -> %.1f KiB\n", first / 1024.0, last / 1024.0);
#if defined(_WIN32)
  EXPECT_LT(last, first + 4096) << "a leak of 41 bytes an unload exceeds it";
#else
  // The system's loader keeps some 70 bytes of its own for every dlopen and dlclose of any
  // library, so only a much larger leak shows here.
  EXPECT_LT(last, first + 16384);
#endif
}

}  // namespace

// With --exit-loaded the program registers a routine that prints, then ends with the module
// still loaded: the run must not print it.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--exit-loaded") == 0) {
    static TProbe probe;
    if (!probe.Module || !probe.AtUnload()) return 2;
    probe.AtUnload()([](void*) { std::printf("routine ran at exit\n"); }, nullptr);
    // The thread runtime in use at the exit: nothing of it is given back there.
    using TUse = int (*)();
    auto use = reinterpret_cast<TUse>(p::ModuleSymbol(probe.Module, "UseThreadRuntime"));
    if (!use || use() != 100) return 3;
    std::printf("exiting with the module loaded\n");
    std::fflush(stdout);
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
