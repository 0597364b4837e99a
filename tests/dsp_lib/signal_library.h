#pragma once
// Helpers for tests that load the staged companion libraries through the loader.
#include <filesystem>
#include <optional>
#include <string>

#include "base/os/modules.h"
#include "dsp/ipp_loader.h"
#include "platform/registry.h"
#include "services/companion_library.h"

namespace zelko::test {

// The build's stage folder, with a trailing separator.
inline std::u16string StageFolder() {
  const std::filesystem::path exeFolder(platform::FolderOf(platform::ExecutablePath()));
  const auto stage = (exeFolder / ZELKO_TEST_STAGE_RELATIVE).lexically_normal();
  return WithTrailingSeparator(stage.u16string());
}

// Keeps the loader's registry values of both roots and puts them back when it ends, so the
// tests leave a shared registry as they found it.
class TPathsRegistryGuard {
 public:
  TPathsRegistryGuard() {
    for (int i = 0; i < kCount; ++i) Saved[i] = platform::RegReadString(Root(i), kSharedPathsKey, Name(i));
    Clear();
  }
  ~TPathsRegistryGuard() {
    for (int i = 0; i < kCount; ++i) {
      if (Saved[i])
        platform::RegWriteString(Root(i), kSharedPathsKey, Name(i), *Saved[i]);
      else
        platform::RegRemoveValue(Root(i), kSharedPathsKey, Name(i));
    }
  }
  TPathsRegistryGuard(const TPathsRegistryGuard&) = delete;
  TPathsRegistryGuard& operator=(const TPathsRegistryGuard&) = delete;

  static void Clear() {
    for (int i = 0; i < kCount; ++i) platform::RegRemoveValue(Root(i), kSharedPathsKey, Name(i));
  }

 private:
  static constexpr int kCount = 4;
  static platform::RegRoot Root(int i) {
    return i < 2 ? platform::RegRoot::CurrentUser : platform::RegRoot::LocalMachine;
  }
  static const char16_t* Name(int i) { return i % 2 == 0 ? u"Shared DLLs" : u"Varnhost engine"; }
  std::optional<std::u16string> Saved[kCount];
};

// Loads the staged library the way the plug-in finds it: through "Shared DLLs".
inline void LoadStagedSignalLibrary() {
  TPathsRegistryGuard guard;
  platform::RegWriteString(platform::RegRoot::CurrentUser, kSharedPathsKey, u"Shared DLLs", StageFolder());
  dsp::UnloadSignalLibrary();
  dsp::LoadSignalLibrary();
}

}  // namespace zelko::test
