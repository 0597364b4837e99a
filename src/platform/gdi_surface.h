#pragma once
// Memory device contexts holding a DIB section, palettes and the blits between device
// contexts. The headless backend keeps the pixels in plain memory, and its "device context"
// is the section itself, so transfers between sections work the same in tests.
#include <cstdint>

namespace zelko::platform {

struct TGdiSection;  // a memory DC, the DIB section selected into it and the bitmap it displaced

// bitmapInfo: a BITMAPINFO (header, masks when compressed with bit fields, colour table).
// Returns null when the system cannot make the section; *bits receives the pixel memory.
TGdiSection* CreateGdiSection(const uint8_t* bitmapInfo, void** bits);
void DestroyGdiSection(TGdiSection* section);
void* GdiSectionDC(TGdiSection* section);
// Replaces the section's colour table (entries B, G, R, 0).
void SetGdiSectionColorTable(TGdiSection* section, const uint8_t* entries, int count);
// Completes pending drawing before pixel memory is touched directly.
void FlushGdi();

using PaletteHandle = void*;
PaletteHandle CreatePaletteHandle(const uint8_t* entries, int count);  // entries B, G, R, 0
void DeletePaletteHandle(PaletteHandle palette);

// Opaque copy of the rectangle (srcX, srcY, w, h) of top-down pixels described by bitmapInfo.
bool DIBitsToDC(void* dc, int x, int y, int w, int h, int srcX, int srcY,
                const uint8_t* bitmapInfo, const void* bits);
// Source-copy block transfer.
bool BlitDC(void* destDC, int x, int y, int w, int h, void* srcDC, int srcX, int srcY);
// The system's alpha blend: constant alpha 0..255, with per-pixel premultiplied source alpha
// when perPixelAlpha.
bool AlphaBlendDC(void* destDC, int x, int y, int w, int h, void* srcDC, int srcX, int srcY,
                  int constantAlpha, bool perPixelAlpha);
// Selects and realises a palette into a DC (no-op without one).
void SelectPaletteIntoDC(void* dc, PaletteHandle palette);

}  // namespace zelko::platform
