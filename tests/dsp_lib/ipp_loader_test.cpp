/*
 * Checks the path from settings to usable routines in steps: folders are read from the registry,
 * turned into candidate file names, filtered by which file exists, and the winner is loaded and
 * its exports bound to a table. The early tests feed the pure steps with made-up folders or a fake
 * symbol lookup, while the later ones load a staged library for real. Loaded library and registry
 * values outlive a single call, so the fixtures reset them around each test. Debug lines can only
 * be inspected off Windows, hence the conditional blocks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/os/modules.h"
#include "dsp/ipp_loader.h"
#include "graphics/font_startup.h"
#include "platform/registry.h"
#include "services/companion_library.h"
#include "signal_library.h"
#ifndef _WIN32
#include "platform/headless/testing.h"
#endif

namespace zelko {
namespace {

using platform::RegRoot;

// Built with the platform's own naming function, so the expected paths hold on each system the
// tests run on.
const std::u16string kLib = platform::LibraryFileName(u"dsp_ippv2");
const std::u16string kSep(1, platform::PathSeparator());

// An address inside the module that contains the loader; ReadCompanionFolders works out the Module
// folder from it.
const void* PluginAddress() { return reinterpret_cast<const void*>(&dsp::LoadSignalLibrary); }

// Does nothing on Windows, where the headless capture of debug lines does not exist.
void ClearDebugLines() {
#ifndef _WIN32
  platform::headless::ClearDebugLines();
#endif
}

struct CandidateCase {
  const char* What;
  TCompanionFolders Folders;
  std::vector<std::u16string> Expected;  // folders; the library's file name is appended
};

// An empty folder adds no candidate, and a folder equal to an earlier one is not repeated. With
// "C:\S", "", "C:\X\", "" the result is two paths: the first gets the platform separator, the
// second already ends in one. When nothing is known the list is empty rather than holding the bare
// file name, which would leave the choice of folder to the system's search.
TEST(SignalLibraryCandidates, follow_shared_engine_executable_then_plugin_folder) {
  const std::vector<CandidateCase> cases = {
      {"all known", {u"C:\\S\\", u"C:\\E\\", u"C:\\X\\", u"C:\\M\\"}, {u"C:\\S\\", u"C:\\E\\", u"C:\\X\\", u"C:\\M\\"}},
      {"no shared folder: the engine folder takes its place", {u"", u"C:\\E\\", u"C:\\X\\", u"C:\\M\\"},
       {u"C:\\E\\", u"C:\\X\\", u"C:\\M\\"}},
      {"missing separator is added", {u"C:\\S", u"", u"C:\\X\\", u""}, {u"C:\\S" + kSep, u"C:\\X\\"}},
      {"either separator counts", {u"/opt/s/", u"", u"", u""}, {u"/opt/s/"}},
      {"plug-in beside the host is tried once", {u"", u"", u"C:\\X\\", u"C:\\X\\"}, {u"C:\\X\\"}},
      {"nothing known: no bare name", {u"", u"", u"", u""}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::u16string> expected;
    for (const auto& folder : c.Expected) expected.push_back(folder + kLib);
    EXPECT_EQ(CompanionCandidates(c.Folders, u"dsp_ippv2"), expected) << c.What;
  }
}

// An extension that is already there stays, even one foreign to the platform. The last case shows
// that only the final path component counts: the dot in "dotted.dir" must not pass for an
// extension of "lib".
TEST(SignalLibraryCandidates, name_without_extension_gets_the_platform_one) {
  const struct {
    std::u16string Name, Expected;
  } cases[] = {
      {u"dsp_ippv2", platform::LibraryFileName(u"dsp_ippv2")},
      {u"dsp_ippv2.dll", u"dsp_ippv2.dll"},
      {u"other.so", u"other.so"},
      {u"C:\\dotted.dir\\lib", u"C:\\dotted.dir\\" + platform::LibraryFileName(u"lib")},
  };
  for (const auto& c : cases) EXPECT_EQ(WithLibraryExtension(c.Name), c.Expected);
  EXPECT_EQ(CompanionCandidates({u"C:\\S\\", u"", u"", u""}, u"x.dll"),
            std::vector<std::u16string>{u"C:\\S\\x.dll"});
}

TEST(SignalLibraryCandidates, first_existing_file_wins) {
  const std::u16string folder = platform::FolderOf(platform::ExecutablePath()) + u"loader_files" + kSep;
  std::filesystem::create_directories(std::filesystem::path(folder));
  const std::u16string missing = folder + u"missing.bin";
  const std::u16string second = folder + u"second.bin";
  const std::u16string third = folder + u"third.bin";
  // A file of this name left in the folder would make the first check pick it instead of the
  // second one.
  std::filesystem::remove(std::filesystem::path(missing));
  // The temporary stream is closed at the end of each statement, so both files are on disk before
  // the checks look for them.
  for (const auto& f : {second, third}) std::ofstream(std::filesystem::path(f)) << "x";
  EXPECT_EQ(FirstExistingFile({missing, second, third}), second);
  // Same two files in the other order: position in the list decides, not the name.
  EXPECT_EQ(FirstExistingFile({third, second}), third);
  EXPECT_EQ(FirstExistingFile({missing}), u"");
  EXPECT_EQ(FirstExistingFile({folder}), u"") << "a folder is not a library";
  EXPECT_EQ(FirstExistingFile({}), u"");
}

struct SignalLibraryFolders : testing::Test {
  test::TPathsRegistryGuard Registry;
  // A failed ASSERT leaves only this helper, not the calling test, which goes on and then reports
  // the wrong folder too.
  void Write(RegRoot root, const char16_t* name, const std::u16string& value) {
    ASSERT_TRUE(platform::RegWriteString(root, kSharedPathsKey, name, value));
  }
};

// The machine values stay in place when the user values are added, so the second half proves
// precedence and not mere presence. "Shared DLLs" holds a folder and gains a separator if it lacks
// one; "Varnhost engine" holds the path of a program and is cut down to its folder.
TEST_F(SignalLibraryFolders, current_user_comes_before_local_machine) {
  Write(RegRoot::LocalMachine, u"Shared DLLs", u"C:\\Machine\\Dlls");
  Write(RegRoot::LocalMachine, u"Varnhost engine", u"C:\\Machine\\Varnhost.exe");
  auto f = ReadCompanionFolders(PluginAddress());
  EXPECT_EQ(f.Shared, u"C:\\Machine\\Dlls" + kSep);
  EXPECT_EQ(f.Engine, u"C:\\Machine\\");

  Write(RegRoot::CurrentUser, u"Shared DLLs", u"C:\\User\\Dlls\\");
  Write(RegRoot::CurrentUser, u"Varnhost engine", u"C:\\User\\Engine\\Varnhost.exe");
  // A second call sees the new values, so the folders must be read afresh each time and not
  // cached.
  f = ReadCompanionFolders(PluginAddress());
  EXPECT_EQ(f.Shared, u"C:\\User\\Dlls\\");
  EXPECT_EQ(f.Engine, u"C:\\User\\Engine\\");
}

TEST_F(SignalLibraryFolders, without_settings_only_the_process_folders_are_known) {
  const auto f = ReadCompanionFolders(PluginAddress());
  EXPECT_EQ(f.Shared, u"");
  EXPECT_EQ(f.Engine, u"");
  EXPECT_EQ(f.Executable, platform::FolderOf(platform::ExecutablePath()));
  EXPECT_EQ(f.Module, platform::FolderOf(platform::ModulePathOf(PluginAddress())));
  EXPECT_FALSE(f.Module.empty());
}

TEST(LookUpRoutine, exact_name_first_then_legacy90_then_a_debugger_line) {
  // Only the addresses of these three matter; being distinct, they tell which export was returned.
  int exact = 0, legacy = 0, onlyLegacy = 0;
  const std::map<std::string, void*> exports = {
      {"ippsCopy_32f", &exact}, {"legacy90ippsCopy_32f", &legacy}, {"legacy90ippsZero_8u", &onlyLegacy}};
  std::vector<std::string> asked;
  const dsp::TSymbolLookup lookup = [&](const char* name) -> void* {
    asked.emplace_back(name);
    const auto it = exports.find(name);
    return it == exports.end() ? nullptr : it->second;
  };
  ClearDebugLines();
  EXPECT_EQ(dsp::LookUpRoutine(lookup, "ippsCopy_32f"), &exact);
  // A hit on the exact name ends the search, so the prefixed name is never asked for.
  EXPECT_EQ(asked, std::vector<std::string>{"ippsCopy_32f"});
  EXPECT_EQ(dsp::LookUpRoutine(lookup, "ippsZero_8u"), &onlyLegacy);
#ifndef _WIN32
  // Finding a routine under its prefixed name counts as success and leaves no debug line.
  EXPECT_TRUE(platform::headless::DebugLines().empty());
#endif
  asked.clear();
  EXPECT_EQ(dsp::LookUpRoutine(lookup, "ippsMove_8u"), nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"ippsMove_8u", "legacy90ippsMove_8u"}));
#ifndef _WIN32
  // Two failed queries give one line, and it carries the plain name without the prefix.
  EXPECT_EQ(platform::headless::DebugLines(), std::vector<std::u16string>{u"IPP function not found: ippsMove_8u"});
#endif
}

// The lookup succeeds for each name, so no fallback query is made and the number of queries equals
// the number of slots: 27 + 25 + 1 = 53. Index 27 is therefore the first image routine. Adding or
// reordering slots in the table means changing these numbers.
TEST(LookUpRoutine, every_slot_and_the_renderer_factory_are_looked_up) {
  int target = 0;
  std::vector<std::string> asked;
  const auto r = dsp::LookUpRoutines([&](const char* name) -> void* {
    asked.emplace_back(name);
    return &target;
  });
  EXPECT_EQ(asked.size(), 27u + 25u + 1u) << "row routines, image routines, the factory";
  EXPECT_EQ(asked.front(), "ippsMove_8u");
  EXPECT_EQ(asked[27], "ippiSet_8u_C3R");
  EXPECT_EQ(asked.back(), "A");
  EXPECT_EQ(reinterpret_cast<void*>(r.ippsOrC_32u_I), &target);
  EXPECT_EQ(reinterpret_cast<void*>(r.ippsConvert_32f32s_Sfs), &target);
  EXPECT_EQ(reinterpret_cast<void*>(r.ippiCopy_8u_C4R), &target);
  EXPECT_EQ(reinterpret_cast<void*>(r.ippiCopyReplicateBorder_8u_C4R), &target);
  EXPECT_EQ(r.A, &target);
}

struct SignalLibraryLoad : testing::Test {
  test::TPathsRegistryGuard Registry;
  void SetUp() override {
    // The loaded library is shared by the whole process, and a load does nothing while one is
    // present, so each test has to start from the unloaded state.
    dsp::UnloadSignalLibrary();
    ClearDebugLines();
  }
  void TearDown() override { dsp::UnloadSignalLibrary(); }
  // The result of the write is dropped; a failed write shows up later as a wrong library path.
  static void SetShared(const char16_t* name, const std::u16string& value) {
    platform::RegWriteString(RegRoot::CurrentUser, kSharedPathsKey, name, value);
  }
  // Uses EXPECT because ASSERT needs a function returning void. Callers check the slot for null
  // first, since this calls straight through it.
  static float AddOne(float v) {
    float out = 0;
    EXPECT_EQ(dsp::Ipp().ippsAddC_32f(&v, 1.0f, &out, 1), ippStsNoErr);
    return out;
  }
};

TEST_F(SignalLibraryLoad, shared_dlls_folder_is_loaded_and_its_routines_work) {
  SetShared(u"Shared DLLs", test::StageFolder());
  dsp::LoadSignalLibrary();
  EXPECT_EQ(dsp::SignalLibraryPath(), test::StageFolder() + kLib);
  ASSERT_NE(dsp::Ipp().ippsAddC_32f, nullptr);
  EXPECT_EQ(AddOne(2.5f), 3.5f);
  ASSERT_NE(dsp::Ipp().ippsOrC_32u_I, nullptr);
  uint32_t bits[3] = {1, 2, 4};
  EXPECT_EQ(dsp::Ipp().ippsOrC_32u_I(8, bits, 3), ippStsNoErr);
  // The last element goes from 4 to 4 | 8 = 12, which shows that the call reached the end of the
  // row.
  EXPECT_EQ(bits[2], 12u);
  EXPECT_NE(dsp::Ipp().A, nullptr) << "the renderer factory";
#ifndef _WIN32
  EXPECT_TRUE(platform::headless::DebugLines().empty());
#endif
}

TEST_F(SignalLibraryLoad, the_engine_folder_serves_when_there_is_no_shared_folder) {
  SetShared(u"Varnhost engine", test::StageFolder() + u"Varnhost.exe");
  dsp::LoadSignalLibrary();
  EXPECT_EQ(dsp::SignalLibraryPath(), test::StageFolder() + kLib);
  EXPECT_NE(dsp::Ipp().ippsMul_32f, nullptr);
}

// Depends on the test program's own folder not containing the library: the shared folder exists
// here but yields no file, so the next candidate is used.
TEST_F(SignalLibraryLoad, a_shared_folder_without_the_library_falls_through_to_the_engine_folder) {
  SetShared(u"Shared DLLs", platform::FolderOf(platform::ExecutablePath()));
  SetShared(u"Varnhost engine", test::StageFolder() + u"Varnhost.exe");
  dsp::LoadSignalLibrary();
  EXPECT_EQ(dsp::SignalLibraryPath(), test::StageFolder() + kLib);
}

// Both companion libraries come from the one loader: each settings value that leads to the
// signal-processing library leads to the font-cache library as well.
TEST_F(SignalLibraryLoad, the_font_cache_library_is_found_where_the_signal_library_is) {
  const std::u16string fontCache = test::StageFolder() + platform::LibraryFileName(graphics::kFontCacheLibraryName);
  const struct {
    const char* What;
    const char16_t* Name;
    std::u16string Value;
  } cases[] = {
      {"shared folder", u"Shared DLLs", test::StageFolder()},
      {"engine folder", u"Varnhost engine", test::StageFolder() + u"Varnhost.exe"},
  };
  for (const auto& c : cases) {
    // Without this the shared folder from the first case would still be set and would hide whether
    // the engine folder works alone.
    test::TPathsRegistryGuard::Clear();
    SetShared(c.Name, c.Value);
    // Needed in the loop because a second load would otherwise keep the library of the previous
    // case.
    dsp::UnloadSignalLibrary();
    dsp::LoadSignalLibrary();
    graphics::InitFonts();
    EXPECT_EQ(dsp::SignalLibraryPath(), test::StageFolder() + kLib) << c.What;
    EXPECT_EQ(graphics::FontCacheLibraryPath(), fontCache) << c.What;
    EXPECT_NE(graphics::FontCache().AcquireFont, nullptr) << c.What;
    // Ends the font setup within each round so that the next InitFonts searches again; after the
    // last round the path reads empty.
    graphics::FinalizeFonts();
  }
  EXPECT_EQ(graphics::FontCacheLibraryPath(), u"");
}

TEST_F(SignalLibraryLoad, loads_once_until_unloaded) {
  SetShared(u"Shared DLLs", test::StageFolder());
  dsp::LoadSignalLibrary();
  const auto first = dsp::Ipp().ippsAddC_32f;
  ASSERT_NE(first, nullptr);
  // With the settings gone, a second search could not find the staged folder, so an unchanged slot
  // shows that the repeated load did no work.
  test::TPathsRegistryGuard::Clear();
  dsp::LoadSignalLibrary();  // the settings are not read again
  EXPECT_EQ(dsp::Ipp().ippsAddC_32f, first);
  EXPECT_EQ(AddOne(1.0f), 2.0f);
  dsp::UnloadSignalLibrary();
  EXPECT_EQ(dsp::Ipp().ippsAddC_32f, nullptr);
  EXPECT_EQ(dsp::SignalLibraryPath(), u"");
}

TEST_F(SignalLibraryLoad, a_missing_library_leaves_every_slot_empty_without_a_message) {
  // Neither the settings nor this program's folder hold the library; the current directory
  // and the search path are never asked.
  SetShared(u"Shared DLLs", platform::FolderOf(platform::ExecutablePath()) + u"nowhere");
  dsp::LoadSignalLibrary();
  EXPECT_EQ(dsp::SignalLibraryPath(), u"");
  // The table can be read with nothing loaded; its slots are then null, and callers have to test
  // them before a call.
  const auto& r = dsp::Ipp();
  EXPECT_EQ(r.ippsMove_8u, nullptr);
  EXPECT_EQ(r.ippsAtan_32f_A11, nullptr);
  EXPECT_EQ(r.A, nullptr);
#ifndef _WIN32
  EXPECT_TRUE(platform::headless::DebugLines().empty());
#endif
}

}  // namespace
}  // namespace zelko
