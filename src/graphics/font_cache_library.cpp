#include "graphics/font_cache_library.h"

#include "base/os/modules.h"
#include "platform/message_box.h"

namespace zelko::graphics {
namespace {

struct TFontCacheState {
  bool Attempted = false;
  bool MessageShown = false;
  unsigned Generation = 1;
  platform::ModuleHandle Module = nullptr;
  std::u16string Path;
  TFontCacheExports Exports;
};

// Never destroyed: font objects of presets may be released during the module's end.
TFontCacheState& State() {
  static TFontCacheState* state = new TFontCacheState;
  return *state;
}

void TellMissing(TFontCacheState& s) {
  if (s.MessageShown) return;
  s.MessageShown = true;
  platform::ShowMessageBox(kFontCacheMissingText, kFontCacheMissingCaption);
}

}  // namespace

bool LoadFontCacheLibrary(const std::vector<std::u16string>& candidates) {
  TFontCacheState& s = State();
  if (s.Attempted) return s.Exports.AcquireFont != nullptr;
  s.Attempted = true;
  // Only existing files with a folder are tried: a bare name would search the current
  // directory and the search path.
  for (const auto& path : candidates) {
    if (!platform::FileExists(path)) continue;
    platform::ModuleHandle module = platform::LoadModule(path);
    if (!module) break;
    auto symbol = [module](const char* name) { return platform::ModuleSymbol(module, name); };
    TFontCacheExports e;
    e.AcquireFont = reinterpret_cast<fontcache::AcquireFontFn>(symbol(fontcache::kAcquireFontName));
    e.CleanUp = reinterpret_cast<fontcache::CleanUpFn>(symbol(fontcache::kCleanUpName));
    e.GetStats = reinterpret_cast<fontcache::GetStatsFn>(symbol(fontcache::kGetStatsName));
    e.AcquireSharedThreadBank = symbol("AcquireSharedThreadBank");
    e.AcquireSharedAnimTimer = symbol("AcquireSharedAnimTimer");
    if (!e.AcquireFont) {
      // Some other library of that name: useless for text.
      platform::UnloadModule(module);
      break;
    }
    s.Module = module;
    s.Path = path;
    s.Exports = e;
    ++s.Generation;
    return true;
  }
  TellMissing(s);
  return false;
}

void UnloadFontCacheLibrary() {
  TFontCacheState& s = State();
  s.Exports = TFontCacheExports{};
  s.Path.clear();
  platform::UnloadModule(s.Module);
  s.Module = nullptr;
  s.Attempted = false;
  ++s.Generation;
}

const TFontCacheExports& FontCache() { return State().Exports; }
unsigned FontCacheGeneration() { return State().Generation; }
const std::u16string& FontCacheLibraryPath() { return State().Path; }

void SetFontCacheExportsForTesting(const TFontCacheExports& exports) {
  TFontCacheState& s = State();
  s.Attempted = true;
  s.Exports = exports;
  ++s.Generation;
}

void ResetFontCacheLibraryForTesting() {
  UnloadFontCacheLibrary();
  State().MessageShown = false;
}

}  // namespace zelko::graphics
