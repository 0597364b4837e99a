/*
 * Keeps a DIB section selected into its own memory DC, so that the same pixels can be reached
 * through a pointer and drawn with GDI, and wraps palettes and the copying of pixels between DCs.
 * Sections and palettes belong to the caller, who returns them through the matching destroy
 * function.
 */
#include <windows.h>

#include "platform/gdi_surface.h"

namespace zelko::platform {

struct TGdiSection {
  HDC DC;
  HBITMAP Section;
  HGDIOBJ Displaced;
};

// The pointer in bits belongs to the section and is valid until DestroyGdiSection; on failure it
// is null and nothing is left allocated.
TGdiSection* CreateGdiSection(const uint8_t* bitmapInfo, void** bits) {
  *bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return nullptr;
  void* memory = nullptr;
  HBITMAP section = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(bitmapInfo),
                                     DIB_RGB_COLORS, &memory, nullptr, 0);
  if (!section || !memory) {
    if (section) DeleteObject(section);
    DeleteDC(dc);
    return nullptr;
  }
  auto* s = new TGdiSection{dc, section, SelectObject(dc, section)};
  *bits = memory;
  return s;
}

void DestroyGdiSection(TGdiSection* s) {
  if (!s) return;
  // A bitmap cannot be deleted properly while selected into a DC, so the displaced one goes back
  // first.
  SelectObject(s->DC, s->Displaced);
  DeleteObject(s->Section);
  DeleteDC(s->DC);
  delete s;
}

void* GdiSectionDC(TGdiSection* s) { return s ? s->DC : nullptr; }

void SetGdiSectionColorTable(TGdiSection* s, const uint8_t* entries, int count) {
  if (s && count > 0) SetDIBColorTable(s->DC, 0, count, reinterpret_cast<const RGBQUAD*>(entries));
}

// GDI may batch its drawing calls; flush before touching a section's pixels through the pointer.
void FlushGdi() { GdiFlush(); }

PaletteHandle CreatePaletteHandle(const uint8_t* entries, int count) {
  if (count <= 0 || count > 256) return nullptr;
  // Laid out like LOGPALETTE, which declares room for a single entry, but with space for 256.
  struct {
    WORD Version, Count;
    PALETTEENTRY Entries[256];
  } log{0x300, static_cast<WORD>(count), {}};
  for (int i = 0; i < count; ++i)
    log.Entries[i] = PALETTEENTRY{entries[i * 4 + 2], entries[i * 4 + 1], entries[i * 4], 0};
  return CreatePalette(reinterpret_cast<const LOGPALETTE*>(&log));
}

void DeletePaletteHandle(PaletteHandle palette) {
  if (palette) DeleteObject(static_cast<HPALETTE>(palette));
}

bool DIBitsToDC(void* dc, int x, int y, int w, int h, int srcX, int srcY,
                const uint8_t* bitmapInfo, const void* bits) {
  // The source rectangle is placed as in a bottom-up DIB even when the rows are stored
  // top-down, so the row count from the top is turned into one from the bottom.
  const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bitmapInfo);
  // With 100 top-down rows, srcY 10 and h 20, the result is 100 - 10 - 20 = 70.
  if (header->biHeight < 0) srcY = -header->biHeight - srcY - h;
  return StretchDIBits(static_cast<HDC>(dc), x, y, w, h, srcX, srcY, w, h, bits,
                       reinterpret_cast<const BITMAPINFO*>(bitmapInfo), DIB_RGB_COLORS,
                       SRCCOPY) != 0;
}

bool BlitDC(void* destDC, int x, int y, int w, int h, void* srcDC, int srcX, int srcY) {
  return BitBlt(static_cast<HDC>(destDC), x, y, w, h, static_cast<HDC>(srcDC), srcX, srcY,
                SRCCOPY) != 0;
}

bool AlphaBlendDC(void* destDC, int x, int y, int w, int h, void* srcDC, int srcX, int srcY,
                  int constantAlpha, bool perPixelAlpha) {
  // constantAlpha must be 0 to 255, as the cast keeps the low byte. With per-pixel alpha, GDI
  // expects source colours already multiplied by their alpha.
  BLENDFUNCTION f{AC_SRC_OVER, 0, static_cast<BYTE>(constantAlpha),
                  static_cast<BYTE>(perPixelAlpha ? AC_SRC_ALPHA : 0)};
  return GdiAlphaBlend(static_cast<HDC>(destDC), x, y, w, h, static_cast<HDC>(srcDC), srcX, srcY,
                       w, h, f) != 0;
}

void SelectPaletteIntoDC(void* dc, PaletteHandle palette) {
  if (!palette) return;
  SelectPalette(static_cast<HDC>(dc), static_cast<HPALETTE>(palette), FALSE);
  // Selecting alone does not map the colours; realizing makes them take effect on a palette
  // device.
  RealizePalette(static_cast<HDC>(dc));
}

}  // namespace zelko::platform
