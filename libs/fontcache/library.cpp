#include "library.h"

#include <cstring>
#include <map>
#include <memory>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "base/text.h"

namespace fontcache {
namespace {

struct State {
  std::map<std::string, std::shared_ptr<Face>> faces;  // by path, including failed ones (null)
  std::map<std::string, Font*> fonts;                  // by path and parameter block
  std::string defaultPath;
  bool defaultSet = false;
};

State& Library() {
  // Never destroyed at process exit: this library's statics go before the plug-in's module end,
  // which still gives back the fonts of its menu appearance. When the library is unloaded no
  // user is left, and the table goes with what it still holds.
  static State& state = *[] {
    auto* s = new State;
    zelko::platform::AtModuleUnload(
        [](void* p) {
          auto* table = static_cast<State*>(p);
          for (auto& [key, font] : table->fonts) delete font;
          delete table;
        },
        s);
    return s;
  }();
  return state;
}

// The product stages its default face in "Artwork/Fonts" beside this library.
std::string StagedDefaultPath() {
  using namespace zelko::platform;
  const std::u16string sep(1, PathSeparator());
  const std::u16string folder = FolderOf(ModulePathOf(reinterpret_cast<const void*>(&StagedDefaultPath)));
  return zelko::Utf16ToUtf8(folder + u"Artwork" + sep + u"Fonts" + sep + u"OpenSans-Regular.ttf");
}

std::shared_ptr<Face> FaceFor(const std::string& path) {
  auto& faces = Library().faces;
  if (auto it = faces.find(path); it != faces.end()) return it->second;
  auto face = Face::Load(path);
  faces.emplace(path, face);
  return face;
}

std::shared_ptr<Face> DefaultFace() {
  State& s = Library();
  if (!s.defaultSet) {
    s.defaultPath = StagedDefaultPath();
    s.defaultSet = true;
  }
  return FaceFor(s.defaultPath);
}

}  // namespace

std::mutex& LibraryLock() {
  static std::mutex m;
  return m;
}

Font* AcquireFont(const std::string& path, const FontParams& params) {
  State& s = Library();
  std::string key = path;
  key.push_back('\0');
  key.append(reinterpret_cast<const char*>(&params), sizeof params);
  if (auto it = s.fonts.find(key); it != s.fonts.end()) {
    ++it->second->Refs;
    return it->second;
  }
  auto face = path.empty() ? nullptr : FaceFor(path);
  const bool own = face != nullptr;
  if (!face) face = DefaultFace();
  Font* font = new Font(std::move(face), own, params, key);
  s.fonts.emplace(std::move(key), font);
  return font;
}

void ReleaseFont(Font* font) {
  if (--font->Refs > 0) return;
  State& s = Library();
  s.fonts.erase(font->Key());
  delete font;
  // The table itself outlives the library (see Library()); what it caches must not: once no font is
  // held (its users' module ends) the faces and their file bytes go, or every load and unload
  // of the library would keep them.
  if (s.fonts.empty()) s.faces.clear();
}

void CleanUp() {
  State& s = Library();
  for (auto& [key, font] : s.fonts) font->Cache().Clear();
  for (auto it = s.faces.begin(); it != s.faces.end();)
    it = (!it->second || it->second.use_count() == 1) ? s.faces.erase(it) : std::next(it);
}

void FillStats(FontCacheStats& stats) {
  const State& s = Library();
  std::size_t glyphs = 0, bytes = 0, faces = 0;
  for (const auto& [key, font] : s.fonts) glyphs += font->Cache().Count(), bytes += font->Cache().Bytes();
  for (const auto& [path, face] : s.faces) faces += face != nullptr;
  stats.Fonts = static_cast<std::uint32_t>(s.fonts.size());
  stats.Faces = static_cast<std::uint32_t>(faces);
  stats.Glyphs = static_cast<std::uint32_t>(glyphs);
  stats.Rasterised = Counters().Rasterised;
  stats.CacheHits = Counters().Hits;
  stats.Bytes = static_cast<std::uint32_t>(bytes);
}

bool SetDefaultFace(const std::string& path) {
  State& s = Library();
  s.defaultPath = path;
  s.defaultSet = true;
  // A failed attempt at the same path may be retried: the file may have appeared since.
  if (auto it = s.faces.find(path); it != s.faces.end() && !it->second) s.faces.erase(it);
  return FaceFor(path) != nullptr;
}

}  // namespace fontcache
