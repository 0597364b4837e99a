/*
 * Builds a list of full paths for a library and loads the first one that exists.
 * ReadCompanionFolders gathers the folders from the registry and the running process,
 * CompanionCandidates joins them with a name, and TCompanionLibrary::Load takes the resulting
 * list. The object holds the module handle until Unload, so addresses obtained from Symbol must
 * not be used after that.
 */
#include "services/companion_library.h"

#include <algorithm>
#include <optional>

#include "platform/registry.h"

namespace zelko {
namespace {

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
  // Only the file part is searched, so a dot in a folder name does not count. One dot in the file
  // part is enough: "a.b" is returned as it stands.
  if (file.find(u'.') != std::u16string::npos) return name;
  return platform::FolderOf(name) + platform::LibraryFileName(file);
}

TCompanionFolders ReadCompanionFolders(const void* moduleAddress) {
  TCompanionFolders f;
  if (auto shared = ReadSharedPath(u"Shared DLLs")) f.Shared = WithTrailingSeparator(*shared);
  // This value names a file, unlike "Shared DLLs", so only its folder is kept.
  if (auto engine = ReadSharedPath(u"Varnhost engine")) f.Engine = platform::FolderOf(*engine);
  f.Executable = platform::FolderOf(platform::ExecutablePath());
  f.Module = platform::FolderOf(platform::ModulePathOf(moduleAddress));
  return f;
}

std::vector<std::u16string> CompanionCandidates(const TCompanionFolders& folders, const std::u16string& name) {
  // With no shared folder the engine folder takes its place; the engine entry then yields the same
  // path again and the search below drops it. The comparison is exact, so paths that differ only
  // in case both stay.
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

bool TCompanionLibrary::Load(const std::vector<std::u16string>& candidates) {
  // Releasing the old library first means a failed load leaves nothing loaded and Path empty.
  Unload();
  const std::u16string path = FirstExistingFile(candidates);
  // Without a file nothing is loaded: a bare name would search the current directory.
  if (path.empty()) return false;
  Module = platform::LoadModule(path);
  if (!Module) return false;
  File = path;
  return true;
}

void TCompanionLibrary::Unload() {
  if (Module) platform::UnloadModule(Module);
  Module = nullptr;
  File.clear();
}

void* TCompanionLibrary::Symbol(const char* name) const {
  return Module ? platform::ModuleSymbol(Module, name) : nullptr;
}

}  // namespace zelko
