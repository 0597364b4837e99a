#pragma once
// Where the plug-in finds its companion libraries (the signal-processing and the font-cache
// library) and how it loads one: every library is looked for in the same folders, in the same
// order, and only ever as a full file name.
#include <string>
#include <vector>

#include "base/os/modules.h"

namespace zelko {

// Holds "Shared DLLs" and "Varnhost engine", under the current user first, then the machine.
inline constexpr char16_t kSharedPathsKey[] = u"Software\\Orbanic\\Shared\\Paths";

// Where a library may lie; each folder ends in a separator, or is empty when unknown.
struct TCompanionFolders {
  std::u16string Shared;      // the shared-libraries folder
  std::u16string Engine;      // the folder of the host engine's file
  std::u16string Executable;  // the folder of the host's executable
  std::u16string Module;      // the folder of the plug-in's own file
};

// Reads the registry and the process; moduleAddress is any address inside the plug-in.
TCompanionFolders ReadCompanionFolders(const void* moduleAddress);
std::u16string WithTrailingSeparator(const std::u16string& folder);
// "x" becomes the platform's library file name; a name with an extension stays.
std::u16string WithLibraryExtension(const std::u16string& name);
// Full file names in the order they are tried: shared (the engine folder when there is no
// shared folder), engine, executable, then the plug-in's own folder. Never a bare name, so
// nothing is ever picked up from the current directory or the search path.
std::vector<std::u16string> CompanionCandidates(const TCompanionFolders& folders, const std::u16string& name);
// The first candidate that exists as a file, or empty.
std::u16string FirstExistingFile(const std::vector<std::u16string>& candidates);

// One companion library, loaded from the first candidate file that exists. Callers keep their
// own table of what they look up in it.
class TCompanionLibrary {
 public:
  TCompanionLibrary() = default;
  TCompanionLibrary(const TCompanionLibrary&) = delete;
  TCompanionLibrary& operator=(const TCompanionLibrary&) = delete;
  ~TCompanionLibrary() { Unload(); }

  // False when no candidate exists or the first existing one does not load; later candidates
  // are not tried then, so a broken file in the shared folder is never silently bypassed.
  // LoadModule resolves the library's own dependencies from its folder and the system only.
  bool Load(const std::vector<std::u16string>& candidates);
  void Unload();
  bool Loaded() const { return Module != nullptr; }
  // Null when nothing is loaded or the export is missing.
  void* Symbol(const char* name) const;
  // The file that was loaded, empty when none.
  const std::u16string& Path() const { return File; }

 private:
  platform::ModuleHandle Module = nullptr;
  std::u16string File;
};

}  // namespace zelko
