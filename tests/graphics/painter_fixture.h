#pragma once
// Helpers for the painter tests: the staged signal-processing library's renderer, surfaces
// filled with one colour, pixel hashes for golden images, and PNG artifacts to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "base/os/modules.h"
#include "base/text.h"
#include "graphics/dib.h"
#include "graphics/renderer_link.h"

namespace zelko::graphics::test {

// The renderer factory of the staged library; null when it is not there.
inline void* StagedRendererFactory() {
  using namespace platform;
  static void* factory = [] {
    const std::u16string sep(1, PathSeparator());
    const std::u16string path =
        FolderOf(ExecutablePath()) + u".." + sep + u".." + sep + u"stage" + sep + LibraryFileName(u"dsp_ippv2");
    if (!FileExists(path)) return static_cast<void*>(nullptr);
    ModuleHandle module = LoadModule(path);
    return module ? ModuleSymbol(module, "A") : nullptr;
  }();
  return factory;
}

// Installs the staged renderer for a test (skipping it when the library is missing).
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    void* factory = StagedRendererFactory();
    if (!factory) GTEST_SKIP() << "no staged signal-processing library";
    SetRendererFactory(factory);
    SetRendererDensity(96);
  }
  void TearDown() override { SetRendererFactory(nullptr); }
};

inline void FillPixels(TDIB& dib, uint32_t pixel) {
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) dib.Pixel32(x, y) = pixel;
}

// FNV-1a over the pixels, row by row.
inline uint64_t PixelHash(const TDIB& dib) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      const uint32_t p = const_cast<TDIB&>(dib).Pixel32(x, y);
      for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 1099511628211ull;
    }
  return h;
}

// Saves the surface as build/<preset>/test-artifacts/<name>.png (tests run two folders below).
inline void SaveArtifact(TDIB& dib, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path("..") / ".." / "test-artifacts";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  dib.SaveToFile((folder / (name + ".png")).u16string());
}

}  // namespace zelko::graphics::test
