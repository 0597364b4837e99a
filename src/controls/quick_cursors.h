#pragma once
// The library's own cursors: glyphs of the cursor glyph font. The maker's shared tools module
// that would make them is not part of this system, so the library draws them itself: the
// glyph with a shadow into a 32-bit surface.
#include <cstdint>

#include "graphics/dib.h"
#include "graphics/quick_font.h"
#include "platform/window.h"
#include "vcl/control.h"

namespace zelko::controls {

struct TQuickCursorSize {
  int Width = 0, Height = 0;
  int GlyphHeight = 0;  // half the smaller side, 16..64
};
// A square of 32 x PPI / 96 when the density is known (at least 96), else the system's cursor
// size.
TQuickCursorSize QuickCursorSize(int systemWidth, int systemHeight, int ppi);

// The glyph, centred, over its shadow; false when the font drew nothing.
bool DrawQuickCursor(graphics::TDIB& target, char16_t glyph, const TQuickCursorSize& size, graphics::TQuickFont& font);
// One of the library's cursors for that density; hotspot in 1/256 of the width and height.
// The system's arrow when the glyph cannot be drawn. The caller destroys what it gets unless
// it is the system's.
platform::CursorHandle CreateQuickCursor(char16_t glyph, int ppi, int hotX256, int hotY256);

// Sets a control's cursor; it shows at once unless another control holds the mouse capture.
void SetQuickCursor(vcl::TControl* control, vcl::TCursor cursor);

}  // namespace zelko::controls
