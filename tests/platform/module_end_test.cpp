// The module-end list (base/os/module_end.h) through a module of its own: an unload runs its
// routines, last registered first; the process's exit with the module loaded runs none.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/os/modules.h"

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

}  // namespace

// With --exit-loaded the program registers a routine that prints, then ends with the module
// still loaded: the run must not print it.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--exit-loaded") == 0) {
    static TProbe probe;
    if (!probe.Module || !probe.AtUnload()) return 2;
    probe.AtUnload()([](void*) { std::printf("routine ran at exit\n"); }, nullptr);
    std::printf("exiting with the module loaded\n");
    std::fflush(stdout);
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
