/*
 * Derives the masks and shifts that PackColor and UnpackColor use, from channel widths or from
 * masks reduced to widths.
 */
#include "graphics/pixel_format.h"

namespace zelko::graphics {

TDIBPixelFormat MakeDIBPixelFormat(int r, int g, int b) {
  TDIBPixelFormat f{};
  f.RBitMask = ((1 << r) - 1) << (g + b);
  f.GBitMask = ((1 << g) - 1) << b;
  f.BBitMask = (1 << b) - 1;
  f.RBitCount = r, f.GBitCount = g, f.BBitCount = b;
  // For widths 5, 6, 5 the shifts are 8, 3 and 3. A negative result makes PackColor shift right
  // instead.
  f.RShift = r + g + b - 8;
  f.GShift = g + b - 8;
  f.BShift = 8 - b;
  f.RBitCount2 = 8 - r, f.GBitCount2 = 8 - g, f.BBitCount2 = 8 - b;
  return f;
}

namespace {
int RunLength(uint32_t mask) {
  // Without this the next loop would never end.
  if (mask == 0) return 0;
  while (!(mask & 1)) mask >>= 1;
  int n = 0;
  while (mask & 1) mask >>= 1, ++n;
  return n;
}
}  // namespace

TDIBPixelFormat MakeDIBPixelFormatMask(uint32_t r, uint32_t g, uint32_t b) {
  return MakeDIBPixelFormat(RunLength(r), RunLength(g), RunLength(b));
}

}  // namespace zelko::graphics
