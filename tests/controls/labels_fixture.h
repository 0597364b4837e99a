#pragma once
// Helpers of the label, bevel and bordered-control tests: the staged font library and
// renderer, artifacts to look at, pixel hashes and reading pixels back.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/os/modules.h"
#include "graphics/dib.h"
#include "graphics/font_presets.h"
#include "graphics/renderer_link.h"
#include "platform/file_io.h"

namespace zelko::labels_test {

inline std::u16string StageFolder() {
  namespace p = zelko::platform;
  const std::u16string sep(1, p::PathSeparator());
  return p::FolderOf(p::ExecutablePath()) + u".." + sep + u".." + sep + u"stage" + sep;
}

// The staged font-cache library, started like the plug-in starts it; once per process.
inline bool StagedFonts() {
  static const bool ok = [] {
    const std::u16string lib = StageFolder() + platform::LibraryFileName(u"RizazAdivAzore");
    if (!platform::FileExists(lib)) return false;
    graphics::InitFonts({lib}, StageFolder());
    return true;
  }();
  return ok;
}

// The staged signal-processing library's renderer installed; false when it is not there.
inline bool StagedRenderer() {
  static void* factory = [] {
    const std::u16string path = StageFolder() + platform::LibraryFileName(u"dsp_ippv2");
    if (!platform::FileExists(path)) return static_cast<void*>(nullptr);
    platform::ModuleHandle module = platform::LoadModule(path);
    return module ? platform::ModuleSymbol(module, "A") : nullptr;
  }();
  if (factory) graphics::SetRendererFactory(factory);
  return factory != nullptr;
}

// FNV-1a over the pixels, row by row.
inline uint64_t PixelHash(const graphics::TDIB& dib) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      const uint32_t p = dib.Pixel32(x, y);
      for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
  return h;
}

inline void Fill(graphics::TDIB& dib, uint32_t pixel) {
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) dib.Pixel32(x, y) = pixel;
}

// build/<preset>/test-artifacts/<name>.png (tests run two folders below the preset's).
inline void SaveArtifact(graphics::TDIB& dib, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path("..") / ".." / "test-artifacts";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  dib.SaveToFile((folder / (name + ".png")).u16string());
}

}  // namespace zelko::labels_test
