#pragma once
// Channel layout of 16- and 32-bit pixels, and the colour-table entry.
#include <cstdint>

namespace zelko::graphics {

struct TRGBQuad {
  uint8_t B, G, R, Reserved;
  bool operator==(const TRGBQuad&) const = default;
};

struct TDIBPixelFormat {
  int RBitMask, GBitMask, BBitMask;
  int RBitCount, GBitCount, BBitCount;
  int RShift, GShift, BShift;
  int RBitCount2, GBitCount2, BBitCount2;
  bool operator==(const TDIBPixelFormat&) const = default;
};

// From three channel widths, red highest.
TDIBPixelFormat MakeDIBPixelFormat(int r, int g, int b);
// From three masks: each channel's width is the length of the run at its lowest set bit.
TDIBPixelFormat MakeDIBPixelFormatMask(uint32_t r, uint32_t g, uint32_t b);

// Packs 8-bit channels into a word of this layout.
inline uint32_t PackColor(const TDIBPixelFormat& f, int r, int g, int b) {
  auto shift = [](int v, int s) { return s >= 0 ? uint32_t(v) << s : uint32_t(v) >> -s; };
  return (shift(r, f.RShift) & uint32_t(f.RBitMask)) | (shift(g, f.GShift) & uint32_t(f.GBitMask)) |
         ((uint32_t(b) >> f.BShift) & uint32_t(f.BBitMask));
}

// A channel of `width` bits sitting at the top of a byte, widened to the full byte by
// repeating its bits below it, so the channel's maximum becomes 255 and 0 stays 0.
inline uint32_t ReplicateTopBits(uint32_t c, int width) {
  if (width <= 0) return c;
  for (int filled = width; filled < 8; filled *= 2) c |= c >> filled;
  return c & 0xFF;
}

// Unpacks a word into 0x00RRGGBB, replicating each channel's top bits into its low bits.
inline uint32_t UnpackColor(const TDIBPixelFormat& f, uint32_t v) {
  auto unshift = [](uint32_t v, int s) { return s >= 0 ? v >> s : v << -s; };
  const uint32_t r = unshift(v & uint32_t(f.RBitMask), f.RShift) & 0xFF;
  const uint32_t g = unshift(v & uint32_t(f.GBitMask), f.GShift) & 0xFF;
  const uint32_t b = ((v & uint32_t(f.BBitMask)) << f.BShift) & 0xFF;
  return (ReplicateTopBits(r, f.RBitCount) << 16) | (ReplicateTopBits(g, f.GBitCount) << 8) |
         ReplicateTopBits(b, f.BBitCount);
}

}  // namespace zelko::graphics
