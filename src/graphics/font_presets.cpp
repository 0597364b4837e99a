#include "graphics/font_presets.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "graphics/font_cache_library.h"
#include "graphics/quick_font.h"
#include "platform/fonts_folder.h"
#include "platform/registry.h"

namespace zelko::graphics {
namespace {

// Folds A to Z only; other letters must match exactly in the name comparisons built on this.
char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

std::u16string Lower(std::u16string s) {
  for (auto& c : s) c = LowerAscii(c);
  return s;
}

bool SameText(const std::u16string& a, const std::u16string& b) { return Lower(a) == Lower(b); }

std::u16string Trim(const std::u16string& s) {
  const auto first = s.find_first_not_of(u" \t");
  if (first == std::u16string::npos) return {};
  return s.substr(first, s.find_last_not_of(u" \t") - first + 1);
}

bool EndsWithText(const std::u16string& s, const std::u16string& suffix) {
  // The length test comes first because the subtraction would wrap around for a text shorter than
  // the suffix.
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// Lower-cased, with the dot; empty without one.
std::u16string ExtensionOf(const std::u16string& path) {
  // The folder is cut off first, so a dot in a folder's name is not taken for an extension.
  const std::u16string file = platform::FileNameOf(path);
  const auto dot = file.rfind(u'.');
  return dot == std::u16string::npos ? std::u16string() : Lower(file.substr(dot));
}

bool HasFolder(const std::u16string& path) { return path.find_first_of(u"\\/:") != std::u16string::npos; }

// Underline and strikeout do not count, so an underlined face ranks as close to plain as a style
// of 0.
int BoldItalicCount(int style) { return (style & FS_Bold ? 1 : 0) + (style & FS_Italic ? 1 : 0); }

struct TFontState {
  // Unset means not read yet; an empty table is a valid result and is not read again.
  std::optional<std::vector<TSystemFont>> SystemFonts;
  std::vector<std::u16string> Folders;
  // Held by pointer, so the addresses FindPreset returns survive growth of the list, though not
  // replacement or FreePresets.
  std::vector<std::unique_ptr<TQuickFont>> Presets;
  bool Started = false;
};

TFontState& State() {
  // Never destroyed at process exit; an unload frees it. The presets' fonts go back to the
  // font-cache table then, which is made first so that it is freed after this one.
  static TFontState& state = []() -> TFontState& {
    FontCacheGeneration();
    return platform::KeepToModuleUnload(new TFontState);
  }();
  return state;
}

}  // namespace

std::vector<TSystemFont> ParseSystemFontTable(const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  static const std::u16string kMarkers[] = {u"(TrueType)", u"(OpenType)"};
  static const std::pair<const char16_t*, int> kStyles[] = {
      {u" Bold", FS_Bold}, {u" Italic", FS_Italic}, {u" Underline", FS_Underline}, {u" Strikeout", FS_Strikeout}};
  std::vector<TSystemFont> table;
  for (const auto& [valueName, file] : values) {
    std::u16string name = valueName;
    bool marked = false;
    for (const auto& marker : kMarkers)
      if (const auto at = name.find(marker); at != std::u16string::npos) {
        name.erase(at, marker.size());
        marked = true;
        break;
      }
    const std::u16string ext = ExtensionOf(file);
    // Both tests must pass: a value without a marker is dropped even if it names a .ttf file, and
    // so is a marked one with another extension.
    if (!marked || (ext != u".ttf" && ext != u".ttc" && ext != u".otf")) continue;
    // "Cambria & Cambria Math (TrueType)": one file, several faces.
    for (size_t start = 0; start <= name.size();) {
      size_t end = name.find(u'&', start);
      if (end == std::u16string::npos) end = name.size();
      std::u16string face = Trim(name.substr(start, end - start));
      // After the last face this lies beyond the end of the name, which ends the loop.
      start = end + 1;
      int style = 0;
      // Styles are peeled off the end until a pass finds none, so their order does not matter.
      // "Arial Bold Italic" loses " Italic" in the first pass and " Bold" in the second, leaving
      // "Arial" with both flags.
      for (bool found = true; found;) {
        found = false;
        for (const auto& [suffix, flag] : kStyles)
          if (EndsWithText(face, suffix)) {
            face = Trim(face.substr(0, face.size() - std::char_traits<char16_t>::length(suffix)));
            style |= flag;
            found = true;
          }
      }
      if (!face.empty()) table.push_back({face, file, style});
    }
  }
  return table;
}

const std::vector<TSystemFont>& SystemFontTable() {
  TFontState& s = State();
  if (!s.SystemFonts)
    s.SystemFonts =
        ParseSystemFontTable(platform::RegReadStringValues(platform::RegRoot::LocalMachine, kSystemFontsKey));
  return *s.SystemFonts;
}

void SetSystemFontTable(std::vector<TSystemFont> table) { State().SystemFonts = std::move(table); }
void ResetSystemFontTable() { State().SystemFonts.reset(); }

std::vector<std::u16string> DefaultFontFolders(const std::u16string& sharedFolder) {
  const std::u16string sep(1, platform::PathSeparator());
  std::vector<std::u16string> folders;
  // An unknown folder is left out rather than turned into a path relative to the current one.
  if (std::u16string system = platform::SystemFontsFolder(); !system.empty()) folders.push_back(std::move(system));
  if (!sharedFolder.empty()) {
    std::u16string shared = sharedFolder;
    if (shared.back() != u'\\' && shared.back() != u'/') shared += sep;
    // Each folder ends in a separator, because ResolveFontFile and BuildPresets append file names
    // directly.
    folders.push_back(shared + u"Artwork" + sep + u"Fonts" + sep);
  }
  return folders;
}

const std::vector<std::u16string>& FontFolders() { return State().Folders; }
void SetFontFolders(std::vector<std::u16string> folders) { State().Folders = std::move(folders); }

// Takes a face name, a bare file name or a path. A matching face supplies its file; otherwise the
// name itself is used, so "OpenSans-Regular" becomes "OpenSans-Regular.ttf" in the first folder.
// If that file is absent, the other folders are tried. There is no failure result: the last path
// tried is returned even when nothing exists there.
std::u16string ResolveFontFile(const std::u16string& name) {
  std::u16string file = name;
  // The plain face first; otherwise the style closest to plain.
  const TSystemFont* best = nullptr;
  for (const auto& font : SystemFontTable()) {
    if (!SameText(font.Face, name)) continue;
    if (font.Style == 0) {
      best = &font;
      break;
    }
    // The strict comparison keeps the earlier entry on a tie, so bold listed before italic wins.
    if (!best || BoldItalicCount(font.Style) < BoldItalicCount(best->Style)) best = &font;
  }
  if (best) file = best->File;
  if (ExtensionOf(file).empty()) file += u".ttf";
  const auto& folders = FontFolders();
  if (!HasFolder(file) && !folders.empty()) file = folders.front() + file;
  if (platform::FileExists(file)) return file;
  const std::u16string bare = platform::FileNameOf(file);
  // Goes from the last folder to the first, using the bare name so that a path given with its own
  // folder is searched for too.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    file = *it + bare;
    if (platform::FileExists(file)) break;
  }
  return file;
}

const TQuickFont* FindPreset(const std::u16string& name) {
  for (const auto& preset : State().Presets)
    if (SameText(preset->Name(), name)) return preset.get();
  return nullptr;
}

void RegisterPreset(const TQuickFont& font) {
  auto& presets = State().Presets;
  // Copied before the list changes, so font may itself be the preset about to be replaced.
  auto copy = std::make_unique<TQuickFont>(font);
  for (auto& preset : presets)
    if (SameText(preset->Name(), font.Name())) {
      // Replacing destroys the old preset, so pointers to it from FindPreset end here.
      preset = std::move(copy);
      return;
    }
  presets.push_back(std::move(copy));
}

void FreePresets() { State().Presets.clear(); }
int PresetCount() { return static_cast<int>(State().Presets.size()); }

// Order matters: a preset that names a base must come after that base. Running this again replaces
// the presets of the same names instead of adding more.
void BuildPresets() {
  const auto& folders = FontFolders();
  auto inFirstFolder = [&](const char16_t* file) {
    return !folders.empty() && platform::FileExists(folders.front() + file);
  };
  const bool segoe = inFirstFolder(u"segoeui.ttf");
  const bool segoeLight = inFirstFolder(u"segoeuisl.ttf");
  const bool consolas = inFirstFolder(u"consola.ttf");
  const std::u16string ui = segoe ? u"segoeui" : u"OpenSans-Regular";

  // A preset from the defaults or from an earlier preset, named and registered at the end.
  auto build = [](const char16_t* name, const char16_t* base, const std::u16string& file, float height, auto&& shape) {
    TQuickFont f;
    // The base must already be registered, since the result of FindPreset is dereferenced
    // directly.
    if (base) f.Assign(*FindPreset(base));
    // An empty file name keeps the file taken over from the base.
    if (!file.empty()) f.SetFile(file);
    f.SetHeight(height);
    shape(f);
    // The name is set after Assign and before registering, because RegisterPreset finds the entry
    // to replace by name.
    f.Rename(name);
    RegisterPreset(f);
  };
  auto plain = [](TQuickFont&) {};

  build(u"P_SmallBold", nullptr, ui, 9, [](TQuickFont& f) {
    f.SetWeight(0.65f);
    f.SetXSpacing(f.Weight());
  });
  build(u"P_Small", nullptr, ui, 9, [&](TQuickFont& f) {
    f.SetWeight(0.1f);
    // Runs only for the substitute face; Segoe keeps its default spacing.
    if (!segoe) f.SetXSpacing(0.3);
  });
  build(u"P_Tiny", nullptr, segoe ? u"segoeui" : u"tahoma", 7, [&](TQuickFont& f) {
    f.SetSharpness(1.5f);
    f.SetAspect(0.8f);
    f.SetWeight(segoe ? 1.0f : 0.7f);
  });
  build(u"P_Tiny2", u"P_Tiny", {}, 7, [](TQuickFont& f) { f.SetAspect(0.9f); });
  build(u"P_Normal", nullptr, ui, 11, [&](TQuickFont& f) {
    if (segoe) return;
    f.SetWeight(-0.075f);
    f.SetAspect(0.92f);
  });
  // Without the light file the preset keeps P_Normal's file and is thinned by a negative weight,
  // with the spacing tightened to match.
  build(u"P_NormalLight", u"P_Normal", segoeLight ? u"segoeuisl" : u"", 11, [&](TQuickFont& f) {
    if (segoeLight) return;
    f.SetWeight(-0.2f);
    f.SetXSpacing(f.Weight());
  });
  auto bold = [&](TQuickFont& f) {
    f.SetWeight(0.5f);
    if (!segoe) f.SetAspect(0.96f);
  };
  build(u"P_NormalBold", nullptr, ui, 11, bold);
  build(u"P_Large", u"P_Normal", {}, 13, plain);
  build(u"P_LargeBold", u"P_NormalBold", {}, 13, plain);
  build(u"P_TitleBar", nullptr, ui, 11, bold);
  build(u"P_LargeTitleBar", u"P_TitleBar", {}, 13, plain);
  build(u"P_DigitWheel", nullptr, u"OpenSans-CondLight", 18, [](TQuickFont& f) {
    f.SetWeight(0.2f);
    f.SetXSpacing(f.Weight());
  });
  build(u"P_Monospaced", nullptr, consolas ? u"consola" : u"lucon", 11, plain);
  auto symbols = [](uint32_t options) {
    // The options are captured by value, as the returned function outlives the call that made it.
    return [options](TQuickFont& f) {
      f.SetOptions(options);
      f.SetFilter(QFF_Sharper);
      f.SetHinting(QFH_Internal);
    };
  };
  build(u"P_OBGlyphs", nullptr, u"OBGlyphsEx.obfont", 16, symbols(fontcache::FCO_Symbol));
  build(u"P_WebSymbols", nullptr, u"WebSymbols-Regular.otf", 16,
        symbols(fontcache::FCO_Symbol | fontcache::FCO_WebSymbol));
}

void InitFonts(const std::vector<std::u16string>& libraryCandidates, const std::u16string& sharedFolder) {
  TFontState& s = State();
  if (s.Started) return;
  s.Started = true;
  // The result is not checked, so folders and presets are set up even when the library is missing.
  LoadFontCacheLibrary(libraryCandidates);
  SetFontFolders(DefaultFontFolders(sharedFolder));
  BuildPresets();
}

void FinalizeFonts() {
  TFontState& s = State();
  // The presets' font objects go back to the library before it is released.
  FreePresets();
  UnloadFontCacheLibrary();
  // Lets a later InitFonts start again from the beginning.
  s.Started = false;
}

}  // namespace zelko::graphics
