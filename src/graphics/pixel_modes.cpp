// Mode selection and the per-pixel entries of each mode and depth.
#include "graphics/pixel_modes.h"

namespace zelko::graphics {

void SetPixelMode(TDIB& dib, int mode, int channelOffset) {
  // An unknown mode falls back to copying instead of failing.
  dib.PixelMode = mode >= pmCopy && mode <= pmChannel ? mode : pmCopy;
  dib.ChannelOffset = channelOffset & 3;
}

namespace {

template <int Bpp>
uint32_t GetPixelOf(const TDIB& dib, int x, int y) {
  const uint8_t* p = dib.ScanLine(y) + ptrdiff_t(x) * Bpp;
  if constexpr (Bpp == 4) return pixel_ops::Load32(p);
  // The top byte stays 0 at this depth, whereas 32-bit pixels return all four bytes.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t GetNothing(const TDIB&, int, int) { return 0; }
void PutNothing(const TDIB&, int, int, uint32_t) {}
void BlendNothing(const TDIB&, int, int, int, uint32_t) {}

template <int Mode, int Bpp>
void PutPixelOf(const TDIB& dib, int x, int y, uint32_t color) {
  MakeWriter<Mode, Bpp>(dib, color).Put(dib.ScanLine(y) + ptrdiff_t(x) * Bpp);
}

template <int Mode, int Bpp>
void BlendPixelOf(const TDIB& dib, int x, int y, int coverage, uint32_t color) {
  if (coverage <= 0) return;
  // The writers weight the old pixel by 256 - coverage, which must not go below 0.
  MakeWriter<Mode, Bpp>(dib, color).Blend(dib.ScanLine(y) + ptrdiff_t(x) * Bpp, coverage > 256 ? 256 : coverage);
}

template <int Mode, int Bpp>
constexpr TPixelEntries EntriesOf() {
  return {&GetPixelOf<Bpp>, &PutPixelOf<Mode, Bpp>, &BlendPixelOf<Mode, Bpp>};
}

// Rows are 32 and 24 bits, columns follow the values of TPixelMode.
const TPixelEntries kEntries[2][4] = {
    {EntriesOf<0, 4>(), EntriesOf<1, 4>(), EntriesOf<2, 4>(), EntriesOf<3, 4>()},
    {EntriesOf<0, 3>(), EntriesOf<1, 3>(), EntriesOf<2, 3>(), EntriesOf<3, 3>()},
};
const TPixelEntries kNoEntries = {&GetNothing, &PutNothing, &BlendNothing};

}  // namespace

const TPixelEntries& PixelEntries(const TDIB& dib) {
  const int mode = dib.PixelMode & 3;
  if (dib.BitCount() == 32) return kEntries[0][mode];
  // Byte 3 of a 24-bit pixel would be the first byte of its neighbour, so that combination gets
  // the empty entries, and reads return 0 too.
  if (dib.BitCount() == 24 && !(mode == pmChannel && (dib.ChannelOffset & 3) == 3)) return kEntries[1][mode];
  return kNoEntries;
}

}  // namespace zelko::graphics
