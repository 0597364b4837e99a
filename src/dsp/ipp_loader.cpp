#include "dsp/ipp_loader.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "base/os/modules.h"
#include "base/text.h"
#include "platform/registry.h"

namespace zelko::dsp {
namespace {

// Created on first use and never destroyed: the library may start while the plug-in's globals
// are still being built, and it is unloaded by the module's end after they are gone.
struct TLoaderState {
  std::mutex Lock;
  bool Attempted = false;
  platform::ModuleHandle Module = nullptr;
  std::u16string Path;
  IppRoutines Routines;
};

TLoaderState& State() {
  static TLoaderState* state = new TLoaderState;
  return *state;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// An empty text counts as missing, so the machine-wide value can stand in for it.
std::optional<std::u16string> ReadSharedPath(const std::u16string& name) {
  for (auto root : {platform::RegRoot::CurrentUser, platform::RegRoot::LocalMachine}) {
    auto value = platform::RegReadString(root, kSharedPathsKey, name);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

std::u16string WithTrailingSeparator(const std::u16string& folder) {
  if (folder.empty() || IsSeparator(folder.back())) return folder;
  return folder + platform::PathSeparator();
}

std::u16string WithLibraryExtension(const std::u16string& name) {
  const std::u16string file = platform::FileNameOf(name);
  if (file.find(u'.') != std::u16string::npos) return name;
  return platform::FolderOf(name) + platform::LibraryFileName(file);
}

TSignalLibraryFolders ReadSignalLibraryFolders(const void* moduleAddress) {
  TSignalLibraryFolders f;
  if (auto shared = ReadSharedPath(u"Shared DLLs")) f.Shared = WithTrailingSeparator(*shared);
  if (auto engine = ReadSharedPath(u"Varnhost engine")) f.Engine = platform::FolderOf(*engine);
  f.Executable = platform::FolderOf(platform::ExecutablePath());
  f.Module = platform::FolderOf(platform::ModulePathOf(moduleAddress));
  return f;
}

std::vector<std::u16string> SignalLibraryCandidates(const TSignalLibraryFolders& folders,
                                                    const std::u16string& name) {
  const std::u16string shared = folders.Shared.empty() ? folders.Engine : folders.Shared;
  const std::u16string file = WithLibraryExtension(name);
  std::vector<std::u16string> candidates;
  for (const auto* folder : {&shared, &folders.Engine, &folders.Executable, &folders.Module}) {
    if (folder->empty()) continue;
    std::u16string path = WithTrailingSeparator(*folder) + file;
    // A folder named twice is tried once, at its first place.
    if (std::find(candidates.begin(), candidates.end(), path) == candidates.end())
      candidates.push_back(std::move(path));
  }
  return candidates;
}

std::u16string FirstExistingFile(const std::vector<std::u16string>& candidates) {
  for (const auto& path : candidates)
    if (platform::FileExists(path)) return path;
  return {};
}

void* LookUpRoutine(const TSymbolLookup& lookup, const char* name) {
  if (void* p = lookup(name)) return p;
  // Older builds of the library carry some routines only under this prefix.
  if (void* p = lookup((std::string("legacy90") + name).c_str())) return p;
  platform::DebugOutput(u"IPP function not found: " + Utf8ToUtf16(name));
  return nullptr;
}

IppRoutines LookUpRoutines(const TSymbolLookup& lookup) {
  IppRoutines r;
#define ZELKO_IPP_LOOK_UP(name) r.name = reinterpret_cast<decltype(r.name)>(LookUpRoutine(lookup, #name));
  DSP_IPPV2_ROW_ROUTINES(ZELKO_IPP_LOOK_UP)
  DSP_IPPV2_IMAGE_ROUTINES(ZELKO_IPP_LOOK_UP)
#undef ZELKO_IPP_LOOK_UP
  r.A = LookUpRoutine(lookup, "A");
  return r;
}

void LoadSignalLibrary() {
  TLoaderState& s = State();
  std::lock_guard<std::mutex> g(s.Lock);
  if (s.Attempted) return;
  s.Attempted = true;
  // The plug-in's own folder comes from an address inside it: this function.
  const auto folders = ReadSignalLibraryFolders(reinterpret_cast<const void*>(&LoadSignalLibrary));
  const std::u16string path = FirstExistingFile(SignalLibraryCandidates(folders, kSignalLibraryName));
  // Without a file nothing is loaded: a bare name would search the current directory.
  if (path.empty()) return;
  // LoadModule resolves the library's own dependencies from its folder and the system only.
  platform::ModuleHandle module = platform::LoadModule(path);
  if (!module) return;
  s.Module = module;
  s.Path = path;
  s.Routines = LookUpRoutines([module](const char* name) { return platform::ModuleSymbol(module, name); });
}

void UnloadSignalLibrary() {
  TLoaderState& s = State();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Routines = IppRoutines{};
  s.Path.clear();
  platform::UnloadModule(s.Module);
  s.Module = nullptr;
  s.Attempted = false;
}

const IppRoutines& Ipp() { return State().Routines; }
const std::u16string& SignalLibraryPath() { return State().Path; }

}  // namespace zelko::dsp
