/*
 * Keeps the list of registered sheets and turns it into PNG files. For each density, the sheets
 * that apply are drawn in name order onto fresh surfaces of their scaled size, and each is saved
 * as soon as it is drawn. The surfaces then stay in memory, grouped by density, until they have
 * been copied into one contact image.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/text.h"
#include "gallery.h"

namespace gallery {

using zelko::graphics::TDIB;
using zelko::graphics::TRect;

std::vector<Sheet>& Sheets() {
  // A local static is built on first use, so sheets can register from other files' static
  // initialisers, whichever of them runs first.
  static std::vector<Sheet> sheets;
  return sheets;
}

void Clear(TDIB& dib, uint32_t pixel) {
  for (int y = 0; y < dib.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(dib.ScanLine(y));
    std::fill(row, row + dib.Width(), pixel);
  }
}

int RenderAll(const std::string& outDir, const std::vector<int>& densities) {
  // Sheets register in the linker's order of static initialisers, which differs between the
  // builds; by name, the contact sheet comes out the same in both.
  std::vector<Sheet> sheets = Sheets();
  std::sort(sheets.begin(), sheets.end(), [](const Sheet& a, const Sheet& b) { return a.Name < b.Name; });
  std::vector<std::vector<std::unique_ptr<TDIB>>> images(densities.size());
  // An empty folder gets no separator, which keeps the files in the current directory instead of
  // the root.
  const std::string sep = outDir.empty() || outDir.back() == '/' || outDir.back() == '\\' ? "" : "/";
  for (size_t d = 0; d < densities.size(); ++d) {
    const double scale = densities[d] / 96.0;
    for (const Sheet& sheet : sheets) {
      if (sheet.OnlyAt && sheet.OnlyAt != densities[d]) continue;
      auto image = std::make_unique<TDIB>(static_cast<int>(std::lround(sheet.Width * scale)),
                                          static_cast<int>(std::lround(sheet.Height * scale)), 32, true);
      TDIB& dib = *image;
      dib.PPI = densities[d];
      Clear(dib, 0xFF202326);
      sheet.Draw(dib, scale);
      dib.MakeOpaque(dib.FullRect());
      const std::string file = outDir + sep + sheet.Name + "_" + std::to_string(densities[d]) + ".png";
      dib.SaveToFile(zelko::Utf8ToUtf16(file));
      std::printf("%s\n", file.c_str());
      images[d].push_back(std::move(image));
    }
  }
  // Contact sheet: one column per density, the sheets below each other.
  int width = 0, height = 0;
  for (const auto& column : images) {
    int w = 0, h = 0;
    for (const auto& dib : column) {
      w = std::max(w, dib->Width());
      // The gap of 8 must match the step in the copy loop below: sheets 120 and 128 high need 264,
      // and the second starts at 128.
      h += dib->Height() + 8;
    }
    width += w + 8;
    height = std::max(height, h);
  }
  // An empty density list gives no columns, so there is no contact sheet and the call still
  // succeeds.
  if (width == 0) return 0;
  TDIB contact(width, height, 32, true);
  Clear(contact, 0xFF000000);
  int x = 0;
  for (const auto& column : images) {
    int y = 0, w = 0;
    for (const auto& dib : column) {
      dib->CopyTo(contact, x, y, dib->FullRect());
      y += dib->Height() + 8;
      w = std::max(w, dib->Width());
    }
    x += w + 8;
  }
  const std::string file = outDir + sep + "contact.png";
  contact.SaveToFile(zelko::Utf8ToUtf16(file));
  std::printf("%s\n", file.c_str());
  return 0;
}

}  // namespace gallery
