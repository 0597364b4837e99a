#pragma once
// The library's own cursors. The maker's shared tools module would make them from the glyphs
// of its cursor font; neither is part of this system, so the library draws each glyph itself,
// as vector strokes with a shadow in a 32-bit surface, and registers the cursors by number
// with the screen, where controls find them as they find the system's.
#include <cstdint>

#include "graphics/dib.h"
#include "platform/window.h"
#include "vcl/control.h"

namespace zelko::controls {

// The library's cursor numbers: the increment cursors of the value controls.
inline constexpr vcl::TCursor crIncHorzDecrease = 200, crIncHorzIncrease = 201, crIncVertIncrease = 202,
                              crIncVertDecrease = 203;
inline constexpr vcl::TCursor kQuickCursors[] = {crIncHorzDecrease, crIncHorzIncrease, crIncVertIncrease,
                                                 crIncVertDecrease};

struct TQuickCursorSize {
  int Width = 0, Height = 0;
  int GlyphHeight = 0;  // half the smaller side, 16..64
};
// A square of 32 x PPI / 96 when the density is known (at least 96), else the system's cursor
// size.
TQuickCursorSize QuickCursorSize(int systemWidth, int systemHeight, int ppi);

// The cursor's glyph, centred, over its outline and shadow; false for a number that is not
// one of the library's (the surface is then left empty).
bool DrawQuickCursor(graphics::TDIB& target, vcl::TCursor cursor, const TQuickCursorSize& size);
// One of the library's cursors for that density (below 96: the system's cursor size), its
// hotspot in the middle; null for a number that is not the library's. The caller destroys it.
platform::CursorHandle CreateQuickCursor(vcl::TCursor cursor, int ppi);

// Makes every library cursor for the density and registers it with the screen; cursors made
// before are replaced (a cursor on show moves to its new image) and destroyed.
void LoadQuickCursors(int ppi);
// Unregisters and destroys them; their numbers show the arrow again.
void FreeQuickCursors();
bool QuickCursorsLoaded();

// Sets a control's cursor; it shows at once unless another control holds the mouse capture.
void SetQuickCursor(vcl::TControl* control, vcl::TCursor cursor);

}  // namespace zelko::controls
