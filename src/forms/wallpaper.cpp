/*
 * Works out which piece of a wallpaper picture goes where and paints the pieces onto a 32-bit
 * surface or a device context. Both painters fall back to a plain fill when there is no usable
 * picture. Otherwise they give the same tile walk a callback that draws one tile, so the layout
 * cannot differ between the two targets.
 */
#include "forms/wallpaper.h"

#include <algorithm>

#include "graphics/color_math.h"
#include "graphics/primitives.h"
#include "platform/window.h"

namespace zelko::editor {

void LayWallpaperTiles(int pw, int ph, const vcl::TRect& border, int ox, int oy, int w, int h, int cr, int cb,
                       const std::function<void(const TWallpaperTile&)>& lay) {
  const int l = border.Left, t = border.Top, r = border.Right, b = border.Bottom;
  TWallpaperTile tile;
  tile.SY = -oy;
  tile.SH = std::min(h, ph + oy) - b;
  tile.Y = 0;
  while (tile.Y < std::min(h, cb) && tile.Y >= 0 && tile.SH > 0) {
    tile.SX = -ox;
    tile.SW = std::min(w, pw + ox) - r;
    tile.X = 0;
    while (tile.X < std::min(w, cr) && tile.SW > 0) {
      lay(tile);
      tile.X += tile.SW;
      // With pw 100, w 200, l and r 10, ox -4 and no clipping, the first tile takes picture
      // columns 4 to 89 (SW 86). Middle tiles of 80 and 24 then reach X 190, where the right
      // margin's 10 columns, from 90 on, end at 200.
      if (tile.X < w - r) {
        tile.SX = l;
        tile.SW = std::min(w - r - tile.X, pw - r - l);
      } else {
        tile.SW = r;
        tile.SX = pw - r;
      }
    }
    tile.Y += tile.SH;
    if (tile.Y < h - b) {
      tile.SY = t;
      tile.SH = std::min(h - b - tile.Y, ph - b - t);
    } else {
      tile.SH = b;
      tile.SY = ph - b;
    }
  }
}

void TWallpaperPainter::PaintToSurface(graphics::TDIB& surface, int w, int h) const {
  const graphics::TRect clip = surface.GetClipRect();
  if (!HasPicture()) {
    if (FillAlpha > 0) graphics::FillRectAlpha(surface, clip, graphics::ColorToOpaquePixel(Color), FillAlpha);
    return;
  }
  LayWallpaperTiles(Picture->Width(), Picture->Height(), Border, OffsetX, OffsetY, w, h, clip.Right, clip.Bottom,
                    [&](const TWallpaperTile& t) {
                      Picture->CopyTo(surface, t.X, t.Y, {t.SX, t.SY, t.SX + t.SW, t.SY + t.SH});
                    });
}

void TWallpaperPainter::PaintToDC(void* dc, int w, int h) const {
  const platform::Rect box = platform::DCClipBox(dc);
  if (!HasPicture()) {
    platform::FillDCRect(dc, box, Color);
    return;
  }
  LayWallpaperTiles(Picture->Width(), Picture->Height(), Border, OffsetX, OffsetY, w, h, box.Right, box.Bottom,
                    [&](const TWallpaperTile& t) {
                      Picture->DrawToDC(dc, t.X, t.Y, {t.SX, t.SY, t.SX + t.SW, t.SY + t.SH});
                    });
}

}  // namespace zelko::editor
