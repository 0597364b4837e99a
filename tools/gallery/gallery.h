#pragma once
// The gallery's sheets: each draws one group of operations onto a surface sized for a
// density, so a person can judge edges, seams and scaling at 96, 144 and 192 pixels per inch.
#include <functional>
#include <string>
#include <vector>

#include "graphics/dib.h"

namespace gallery {

struct Sheet {
  std::string Name;
  int Width, Height;  // at 96 pixels per inch
  // Draws with sizes multiplied by scale (density / 96).
  std::function<void(zelko::graphics::TDIB& dib, double scale)> Draw;
  int OnlyAt = 0;  // a density: the sheet is a fixed page drawn at that density alone
};

std::vector<Sheet>& Sheets();
// Registers a sheet from a file's static initialiser.
struct RegisterSheet {
  explicit RegisterSheet(Sheet sheet) { Sheets().push_back(std::move(sheet)); }
};

// Writes every sheet at every density as OUT_DIR/<sheet>_<ppi>.png, plus contact.png.
int RenderAll(const std::string& outDir, const std::vector<int>& densities);

// Starts the font services on the staged font-cache library and fonts, once.
void EnsureFonts();

// Links the surfaces to the staged renderer library, once.
void EnsureRenderer();

// Runs draw with the surface's origin at (x, y) and the clip on the control, as the paint
// pass hands a control its surface.
template <class Fn>
void AtControl(zelko::graphics::TDIB& dib, int x, int y, int w, int h, const Fn& draw) {
  dib.MoveOrigin(x, y, 1);
  dib.SetClipRect({0, 0, w, h}, 1);
  draw();
  dib.MoveOrigin(-x, -y, 1);
  dib.SetClipRect(dib.FullRect(), 1);
}

// Fills the whole surface with one opaque colour (0xAARRGGBB).
void Clear(zelko::graphics::TDIB& dib, uint32_t pixel);

}  // namespace gallery
