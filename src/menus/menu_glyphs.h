#pragma once
// The marks of a menu's gutter and of its submenu arrows, by glyph number. They would come from
// the menu's glyph font; without that file (it is not shipped) each number is drawn as a
// shape of our own, about nine pixels across at scale 1, centred on the point given.
#include <cstdint>

#include "graphics/dib.h"

namespace zelko::menus {

enum TMenuGlyph : int {
  mgNone = 0,
  mgCheck = 1,
  mgCross = 2,
  mgDrag = 3,        // the grip of a draggable item
  mgArrowRight = 4,  // also the submenu arrow
  mgArrowLeft = 5,
  mgArrowUp = 6,
  mgArrowDown = 7,
  mgDot = 8,
  mgRadio = 9,
  mgRing = 10,
  mgPlus = 11,
  mgImage = 12,  // an item with an image
};
inline constexpr int kLastMenuGlyph = mgImage;

// Draws the glyph in an opaque pixel colour; numbers outside 1..12 draw nothing.
void DrawMenuGlyph(graphics::TDIB& surface, int glyph, float cx, float cy, float scale, uint32_t pixel);

}  // namespace zelko::menus
