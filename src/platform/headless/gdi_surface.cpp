// Stand-in for GDI: a section is plain memory and is its own device context. Transfers work
// between 24- and 32-bit sections, which is what the drawing surface hands to the system.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi_surface.h"
#include "platform/headless/gdi_section.h"

namespace zelko::platform {
namespace {

// Copies the bytes because the header pointer need not be aligned for a 32-bit read.
int32_t I32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return static_cast<int32_t>(v);
}
int U16(const uint8_t* p) { return p[0] | (p[1] << 8); }

struct TView {
  uint8_t* Bits;
  int Width, Height, BitCount, WidthBytes;
  bool TopDown;
  // Maps a picture row, counted from the top, to memory. Bottom-up bitmaps store the last row
  // first: with Height 4, row 0 starts at 3 * WidthBytes.
  uint8_t* Row(int y) const { return Bits + static_cast<size_t>(TopDown ? y : Height - 1 - y) * WidthBytes; }
};

// Reads width, height and bit count at offsets 4, 8 and 14 of the header. A negative height marks
// top-down rows; it is made positive so the other code can use it as a size.
TView ViewOf(const uint8_t* info, const void* bits) {
  TView v{static_cast<uint8_t*>(const_cast<void*>(bits)), I32(info + 4), I32(info + 8), U16(info + 14), 0, false};
  v.TopDown = v.Height < 0;
  if (v.Height < 0) v.Height = -v.Height;
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
  // = 4 words, so 16 bytes.
  v.WidthBytes = ((v.Width * v.BitCount + 31) / 32) * 4;
  return v;
}

// Clips a transfer of (w, h) at (x, y) from (sx, sy) to both views.
bool ClipTransfer(const TView& d, const TView& s, int& x, int& y, int& w, int& h, int& sx, int& sy) {
  // Cutting one side moves the other by the same amount, so that pixels keep their pairing: sx =
  // -3, x = 10, w = 20 becomes sx = 0, x = 13, w = 17.
  if (sx < 0) {
    x -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    y -= sy;
    h += sy;
    sy = 0;
  }
  if (x < 0) {
    sx -= x;
    w += x;
    x = 0;
  }
  if (y < 0) {
    sy -= y;
    h += y;
    y = 0;
  }
  // Both starts are now zero or more, so only the far edges remain. A rectangle wholly outside
  // ends with a size of zero or less, which the return value reports.
  w = std::min({w, d.Width - x, s.Width - sx});
  h = std::min({h, d.Height - y, s.Height - sy});
  return w > 0 && h > 0;
}

void Transfer(const TView& d, const TView& s, int x, int y, int w, int h, int sx, int sy, int alpha, bool perPixel,
              bool blend) {
  if (!ClipTransfer(d, s, x, y, w, h, sx, sy)) return;
  const int db = d.BitCount / 8, sb = s.BitCount / 8;
  // Different depths can be mixed only when both have separate colour bytes, that is 24 and 32
  // bits; otherwise nothing is drawn.
  if (d.BitCount != s.BitCount && (db < 3 || sb < 3)) return;
  for (int row = 0; row < h; ++row) {
    uint8_t* dp = d.Row(y + row) + x * db;
    const uint8_t* sp = s.Row(sy + row) + sx * sb;
    // Pixels of the same layout are copied by the row, including the fourth byte of 32-bit ones.
    if (!blend && db == sb && db > 0) {
      std::memcpy(dp, sp, static_cast<size_t>(w) * db);
      continue;
    }
    for (int i = 0; i < w; ++i, dp += db, sp += sb) {
      const int sa = sb == 4 ? sp[3] : 255;
      if (!blend) {
        dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2];
        // A 24-bit source has no alpha to pass on, so the fourth byte is cleared.
        if (db == 4) dp[3] = 0;
        continue;
      }
      const int channels = std::min(db, sb);
      for (int c = 0; c < channels; ++c) {
        // The source colour is already multiplied by its own alpha, so only the constant alpha is
        // applied here. With alpha 128, an opaque source value of 200 gives 100, keep is 127, a
        // destination value of 100 contributes 49, and the result is 149.
        const int sc = sp[c] * alpha / 255;
        const int keep = perPixel && sb == 4 ? 255 - sa * alpha / 255 : 255 - alpha;
        // The limit matters when a colour exceeds its alpha: 255 with alpha 0 over 100 would add
        // up to 355 and wrap in a byte.
        dp[c] = static_cast<uint8_t>(std::min(255, sc + dp[c] * keep / 255));
      }
    }
  }
}

TView ViewOfSection(TGdiSection* s) {
  if (s->IsWindowDC())
    return TView{
        reinterpret_cast<uint8_t*>(s->Surface), s->SurfaceWidth, s->SurfaceHeight, 32, s->SurfaceWidth * 4, true};
  return ViewOf(s->Info.data(), s->Pixels.data());
}

// A transfer into a device context: a window's goes through its origin and only into its
// visible (and clipped) part, one rectangle at a time; a memory one only into its clip.
void TransferInto(TGdiSection* d, const TView& s, int x, int y, int w, int h, int sx, int sy, int alpha, bool perPixel,
                  bool blend) {
  const TView dv = ViewOfSection(d);
  // A memory section without a clip needs no region work; Transfer itself limits the copy to the
  // bitmap.
  if (!d->IsWindowDC() && !d->HasClip) {
    Transfer(dv, s, x, y, w, h, sx, sy, alpha, perPixel, blend);
    return;
  }
  // From here x and y are surface coordinates, the ones the visible and clip regions use.
  x += d->Origin.X;
  y += d->Origin.Y;
  const Region area = d->Effective();
  for (const Rect& r : area.Rects()) {
    const Rect part = IntersectRects(r, Rect{x, y, x + w, y + h});
    if (part.Empty()) continue;
    // The source start moves with the part being drawn: for x = 10 and a part starting at 25,
    // reading begins at sx + 15.
    Transfer(dv, s, part.Left, part.Top, part.Width(), part.Height(), sx + part.Left - x, sy + part.Top - y, alpha,
             perPixel, blend);
  }
}

// A window's device context as a source reads through its origin.
TView SourceView(TGdiSection* s, int& sx, int& sy) {
  if (s->IsWindowDC()) {
    sx += s->Origin.X;
    sy += s->Origin.Y;
  }
  return ViewOfSection(s);
}

}  // namespace

TGdiSection* CreateGdiSection(const uint8_t* bitmapInfo, void** bits) {
  auto* s = new TGdiSection;
  const int headerSize = I32(bitmapInfo);
  // The table is taken at full size for the depth, 256 entries for 8 bits and 16 for 4, so
  // bitmapInfo must really hold that many. Deeper formats have none.
  const int colors = U16(bitmapInfo + 14) <= 8 ? 1 << U16(bitmapInfo + 14) : 0;
  // Compression 3 is bit fields: three 4-byte colour masks then stand between the header and the
  // colour table.
  const int masks = I32(bitmapInfo + 16) == 3 ? 12 : 0;
  s->Info.assign(bitmapInfo, bitmapInfo + headerSize + masks + colors * 4);
  // This view is used only for its measures, as the pixel memory is allocated from them on the
  // next line.
  const TView v = ViewOf(s->Info.data(), s->Pixels.data());
  s->Pixels.assign(static_cast<size_t>(v.Height) * v.WidthBytes, 0);
  *bits = s->Pixels.data();
  return s;
}

void DestroyGdiSection(TGdiSection* section) { delete section; }
void* GdiSectionDC(TGdiSection* section) { return section; }

void SetGdiSectionColorTable(TGdiSection* s, const uint8_t* entries, int count) {
  const size_t at = I32(s->Info.data()) + (I32(s->Info.data() + 16) == 3 ? 12 : 0);
  // Entries beyond the stored table are dropped: 256 entries for a 4-bit section copy only 64
  // bytes, and a section without a table takes none.
  const size_t n = std::min(static_cast<size_t>(count) * 4, s->Info.size() - at);
  std::memcpy(s->Info.data() + at, entries, n);
}

void FlushGdi() {}

PaletteHandle CreatePaletteHandle(const uint8_t* entries, int count) {
  if (count <= 0 || count > 256) return nullptr;
  // The handle is a heap copy of the entries, so the caller's array may go away;
  // DeletePaletteHandle frees it.
  return new std::vector<uint8_t>(entries, entries + count * 4);
}

void DeletePaletteHandle(PaletteHandle palette) { delete static_cast<std::vector<uint8_t>*>(palette); }

bool DIBitsToDC(void* dc, int x, int y, int w, int h, int srcX, int srcY, const uint8_t* bitmapInfo, const void* bits) {
  if (!dc) return false;
  TransferInto(static_cast<TGdiSection*>(dc), ViewOf(bitmapInfo, bits), x, y, w, h, srcX, srcY, 255, false, false);
  return true;
}

bool BlitDC(void* destDC, int x, int y, int w, int h, void* srcDC, int srcX, int srcY) {
  if (!destDC || !srcDC) return false;
  // SourceView adds a window's origin to srcX and srcY in place, so it has to run before they are
  // passed on.
  const TView src = SourceView(static_cast<TGdiSection*>(srcDC), srcX, srcY);
  TransferInto(static_cast<TGdiSection*>(destDC), src, x, y, w, h, srcX, srcY, 255, false, false);
  return true;
}

bool AlphaBlendDC(void* destDC, int x, int y, int w, int h, void* srcDC, int srcX, int srcY, int constantAlpha,
                  bool perPixelAlpha) {
  if (!destDC || !srcDC) return false;
  const TView src = SourceView(static_cast<TGdiSection*>(srcDC), srcX, srcY);
  TransferInto(static_cast<TGdiSection*>(destDC), src, x, y, w, h, srcX, srcY, constantAlpha, perPixelAlpha, true);
  return true;
}

void SelectPaletteIntoDC(void*, PaletteHandle) {}

}  // namespace zelko::platform
