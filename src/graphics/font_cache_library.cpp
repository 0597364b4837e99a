#include "graphics/font_cache_library.h"

#include "base/os/module_end.h"
#include "platform/message_box.h"
#include "services/companion_library.h"

namespace zelko::graphics {
namespace {

struct TFontCacheState {
  bool Attempted = false;
  bool MessageShown = false;
  unsigned Generation = 1;
  TCompanionLibrary Library;
  TFontCacheExports Exports;
};

// Never destroyed at process exit: font objects of presets may be released during the module's
// end. An unload frees it (and lets go of the library if it is still held).
TFontCacheState& State() {
  static TFontCacheState& state = platform::KeepToModuleUnload(new TFontCacheState);
  return state;
}

void TellMissing(TFontCacheState& s) {
  if (s.MessageShown) return;
  // Set before the box opens, so a call that arrives while it is showing does not open a second
  // one.
  s.MessageShown = true;
  platform::ShowMessageBox(kFontCacheMissingText, kFontCacheMissingCaption);
}

}  // namespace

bool LoadFontCacheLibrary(const std::vector<std::u16string>& candidates) {
  TFontCacheState& s = State();
  if (s.Attempted) return s.Exports.AcquireFont != nullptr;
  s.Attempted = true;
  if (s.Library.Load(candidates)) {
    auto symbol = [&s](const char* name) { return s.Library.Symbol(name); };
    TFontCacheExports e;
    e.AcquireFont = reinterpret_cast<fontcache::AcquireFontFn>(symbol(fontcache::kAcquireFontName));
    e.CleanUp = reinterpret_cast<fontcache::CleanUpFn>(symbol(fontcache::kCleanUpName));
    e.GetStats = reinterpret_cast<fontcache::GetStatsFn>(symbol(fontcache::kGetStatsName));
    e.AcquireSharedThreadBank = symbol("AcquireSharedThreadBank");
    e.AcquireSharedAnimTimer = symbol("AcquireSharedAnimTimer");
    e.ReleaseSharedAnimTimer = symbol("ReleaseSharedAnimTimer");
    e.SetAnimStepQuiet = symbol("SetAnimStepQuiet");
    if (e.AcquireFont) {
      s.Exports = e;
      ++s.Generation;
      return true;
    }
    // Some other library of that name: useless for text.
    s.Library.Unload();
  }
  TellMissing(s);
  return false;
}

void UnloadFontCacheLibrary() {
  TFontCacheState& s = State();
  // The pointers are cleared before the library goes, so the table does not refer to unloaded
  // code.
  s.Exports = TFontCacheExports{};
  s.Library.Unload();
  s.Attempted = false;
  ++s.Generation;
}

const TFontCacheExports& FontCache() { return State().Exports; }
unsigned FontCacheGeneration() { return State().Generation; }
const std::u16string& FontCacheLibraryPath() { return State().Library.Path(); }

void SetFontCacheExportsForTesting(const TFontCacheExports& exports) {
  TFontCacheState& s = State();
  // Marks the load as done, so a later LoadFontCacheLibrary keeps these exports instead of looking
  // for a file.
  s.Attempted = true;
  s.Exports = exports;
  ++s.Generation;
}

void ResetFontCacheLibraryForTesting() {
  UnloadFontCacheLibrary();
  State().MessageShown = false;
}

}  // namespace zelko::graphics
