#pragma once
// The font-cache companion library (RizazAdivAzore): found and loaded like every companion
// library, once, its exports looked up by name. User-interface
// thread only.
#include <string>
#include <vector>

#include "fontcache/fontcache_abi.h"

namespace zelko::graphics {

inline constexpr char16_t kFontCacheLibraryName[] = u"RizazAdivAzore";
inline constexpr char16_t kFontCacheMissingText[] = u"RizazAdivAzore DLL not found!";
inline constexpr char16_t kFontCacheMissingCaption[] = u"Failed to load RizazAdivAzore";

// The exports; each is null when the library or the name is missing.
struct TFontCacheExports {
  fontcache::AcquireFontFn AcquireFont = nullptr;
  fontcache::CleanUpFn CleanUp = nullptr;
  fontcache::GetStatsFn GetStats = nullptr;
  // Kept for the thread and timer services; their types belong to those services.
  void* AcquireSharedThreadBank = nullptr;
  void* AcquireSharedAnimTimer = nullptr;
  void* ReleaseSharedAnimTimer = nullptr;
  void* SetAnimStepQuiet = nullptr;
};

// Loads the first candidate file that exists (see TCompanionLibrary). Without a usable library (no file, a file that
// does not load, or no "FontCache_AcquireFont") the user is told once per process and no
// font objects can be made. Later calls do nothing until UnloadFontCacheLibrary.
bool LoadFontCacheLibrary(const std::vector<std::u16string>& candidates);
// Empties the table and releases the library (module end, after the last font object).
void UnloadFontCacheLibrary();
const TFontCacheExports& FontCache();
// Changes whenever the table changes: a font object made under another generation belongs
// to a library that is gone and must not be called.
unsigned FontCacheGeneration();
// The file that was loaded, empty when none.
const std::u16string& FontCacheLibraryPath();

// Tests: installs exports without a library (a fake AcquireFont), or with a default table
// forgets everything including that the message was shown.
void SetFontCacheExportsForTesting(const TFontCacheExports& exports);
void ResetFontCacheLibraryForTesting();

}  // namespace zelko::graphics
