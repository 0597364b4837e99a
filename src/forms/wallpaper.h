#pragma once
// Nine-slice wallpaper tiling: the picture's left and top parts are laid once (from the
// offset on), its middle band repeats, its right and bottom margins end flush with the area.
// Tiles are copied as they are, never scaled while painting.
#include <cstdint>
#include <functional>

#include "graphics/dib.h"
#include "vcl/types.h"

namespace zelko::editor {

struct TWallpaperTile {
  int SX = 0, SY = 0, SW = 0, SH = 0;  // picture rectangle
  int X = 0, Y = 0;                    // where it goes in the area
  bool operator==(const TWallpaperTile&) const = default;
};

// Calls lay for every tile of a pw x ph picture with margins border, whose offset (ox, oy) is
// where the area's origin lies in the picture, over a w x h area whose painting stops at the
// clip's right cr and bottom cb. A picture whose margins leave no middle band ends the row
// (or the rows) instead of laying empty tiles forever.
void LayWallpaperTiles(int pw, int ph, const vcl::TRect& border, int ox, int oy, int w, int h, int cr, int cb,
                       const std::function<void(const TWallpaperTile&)>& lay);

// One per TWPControl: the picture and how it is laid; without a picture the owner's colour.
struct TWallpaperPainter {
  graphics::TDIBmp* Picture = nullptr;  // the control's owned wallpaper
  vcl::TRect Border;                    // fixed margins, in picture pixels
  int OffsetX = 0, OffsetY = 0;
  uint32_t Color = 0;  // the owner's colour 0x00BBGGRR, for the plain fill
  int FillAlpha = 256;

  bool HasPicture() const { return Picture && !Picture->GetEmpty() && Picture->Width() > 0; }
  // Onto a 32-bit surface, up to its clip; without a picture the clip is filled with the colour
  // at FillAlpha (nothing at 0).
  void PaintToSurface(graphics::TDIB& surface, int w, int h) const;
  // Onto a device context, up to its clip box; without a picture the clip box takes the colour.
  void PaintToDC(void* dc, int w, int h) const;
};

}  // namespace zelko::editor
