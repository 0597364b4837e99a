#pragma once
// Pixel modes: how a shape's colour reaches the surface. Every shape picks its writer once
// (WithPixelWriter) and then calls it per pixel or per span, so no mode test runs per pixel.
// Writers work on 32-bit (four bytes) and 24-bit (three bytes) pixels; other depths draw
// nothing.
#include <cstdint>
#include <cstring>

#include "base/fill_words.h"
#include "graphics/dib.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelko::graphics {

enum TPixelMode : int { pmCopy = 0, pmAdd = 1, pmSubtract = 2, pmChannel = 3 };

// Mode (0..3) and the byte (0..3) that mode 3 writes; stays in force until changed.
void SetPixelMode(TDIB& dib, int mode, int channelOffset = 0);

// The three pixel-access entries of a surface's current mode and depth, for callers that
// work pixel by pixel. Coordinates are drawing coordinates; nothing checks the range.
struct TPixelEntries {
  uint32_t (*GetPixel)(const TDIB& dib, int x, int y);
  void (*PutPixel)(const TDIB& dib, int x, int y, uint32_t color);
  void (*BlendPixel)(const TDIB& dib, int x, int y, int coverage, uint32_t color);
};
const TPixelEntries& PixelEntries(const TDIB& dib);

namespace pixel_ops {

inline int Sat(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// d + ((c - d) * a) >> 8 for 0 <= a <= 256 equals (c * a + d * (256 - a)) >> 8, which fits
// two channels per 32-bit lane.
inline uint32_t Lerp32(uint32_t d, uint32_t c, uint32_t a) {
  const uint32_t k = 256 - a;
  const uint32_t rb = (((c & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * k) >> 8) & 0x00FF00FFu;
  const uint32_t ag = ((((c >> 8) & 0x00FF00FFu) * a + ((d >> 8) & 0x00FF00FFu) * k)) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace pixel_ops

// Mode 0: d := c; blend d := d + ((c - d) * a) >> 8.
template <int Bpp>
struct TCopyWriter {
  static constexpr int Bytes = Bpp;
  uint32_t C;
  void Put(uint8_t* p) const {
    if constexpr (Bpp == 4)
      pixel_ops::Store32(p, C);
    else
      p[0] = uint8_t(C), p[1] = uint8_t(C >> 8), p[2] = uint8_t(C >> 16);
  }
  void Blend(uint8_t* p, int a) const {
    if constexpr (Bpp == 4) {
      pixel_ops::Store32(p, pixel_ops::Lerp32(pixel_ops::Load32(p), C, uint32_t(a)));
    } else {
      for (int i = 0; i < 3; ++i) p[i] = uint8_t((int((C >> (8 * i)) & 0xFF) * a + p[i] * (256 - a)) >> 8);
    }
  }
  void Fill(uint8_t* p, int n, int a) const {
    if constexpr (Bpp == 4) {
      if (a >= 256) return pixel_ops::FillWords(p, n, C);
      int i = 0;
#if defined(__SSE2__)
      // Four pixels per step: 16-bit lanes hold c * a + d * (256 - a) without overflow.
      const __m128i zero = _mm_setzero_si128();
      const __m128i ca = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(int(C)), zero), _mm_set1_epi16(short(a)));
      const __m128i k = _mm_set1_epi16(short(256 - a));
      for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * i));
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(ca, _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k)), 8);
        const __m128i hi = _mm_srli_epi16(_mm_add_epi16(ca, _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 4 * i), _mm_packus_epi16(lo, hi));
      }
#endif
      for (; i < n; ++i) Blend(p + 4 * i, a);
    } else {
      for (int i = 0; i < n; ++i) a >= 256 ? Put(p + 3 * i) : Blend(p + 3 * i, a);
    }
  }
};

// Mode 1: d := d + c saturating; blend d := d + (c * a) >> 8.
template <int Bpp>
struct TAddWriter {
  static constexpr int Bytes = Bpp;
  uint32_t C;
  void Blend(uint8_t* p, int a) const {
    for (int i = 0; i < Bpp; ++i) p[i] = uint8_t(pixel_ops::Sat(p[i] + ((int((C >> (8 * i)) & 0xFF) * a) >> 8)));
  }
  void Put(uint8_t* p) const { Blend(p, 256); }
  void Fill(uint8_t* p, int n, int a) const {
    if (a > 256) a = 256;
    for (int i = 0; i < n; ++i) Blend(p + Bpp * i, a);
  }
};

// Mode 2: d := d - c saturating; blend d := d - (c * a) >> 8.
template <int Bpp>
struct TSubtractWriter {
  static constexpr int Bytes = Bpp;
  uint32_t C;
  void Blend(uint8_t* p, int a) const {
    for (int i = 0; i < Bpp; ++i) p[i] = uint8_t(pixel_ops::Sat(p[i] - ((int((C >> (8 * i)) & 0xFF) * a) >> 8)));
  }
  void Put(uint8_t* p) const { Blend(p, 256); }
  void Fill(uint8_t* p, int n, int a) const {
    if (a > 256) a = 256;
    for (int i = 0; i < n; ++i) Blend(p + Bpp * i, a);
  }
};

// Mode 3: only the byte at the channel offset, taken from the same byte of c.
template <int Bpp>
struct TChannelWriter {
  static constexpr int Bytes = Bpp;
  uint32_t C;
  int Offset;
  void Put(uint8_t* p) const { p[Offset] = uint8_t(C >> (8 * Offset)); }
  void Blend(uint8_t* p, int a) const {
    const int b = p[Offset];
    p[Offset] = uint8_t(pixel_ops::Sat(b + (((int((C >> (8 * Offset)) & 0xFF) - b) * a) >> 8)));
  }
  void Fill(uint8_t* p, int n, int a) const {
    if (a > 256) a = 256;
    for (int i = 0; i < n; ++i) Blend(p + Bpp * i, a);
  }
};

// Coverage 1..255 blends, 256 and more puts, 0 and less leaves the pixel.
template <class W>
inline void Cover(const W& w, uint8_t* p, int coverage) {
  if (coverage >= 256)
    w.Put(p);
  else if (coverage > 0)
    w.Blend(p, coverage);
}

// The writer of one mode and depth for this colour.
template <int Mode, int Bpp>
auto MakeWriter(const TDIB& dib, uint32_t color) {
  if constexpr (Mode == pmAdd)
    return TAddWriter<Bpp>{color};
  else if constexpr (Mode == pmSubtract)
    return TSubtractWriter<Bpp>{color};
  else if constexpr (Mode == pmChannel)
    return TChannelWriter<Bpp>{color, dib.ChannelOffset & 3};
  else
    return TCopyWriter<Bpp>{color};
}

// Calls f with the writer of the surface's mode and depth for this colour.
template <class F>
void WithPixelWriter(const TDIB& dib, uint32_t color, F&& f) {
  const int mode = dib.PixelMode & 3;
  if (dib.BitCount() == 32) {
    switch (mode) {
      case pmAdd:
        return f(MakeWriter<pmAdd, 4>(dib, color));
      case pmSubtract:
        return f(MakeWriter<pmSubtract, 4>(dib, color));
      case pmChannel:
        return f(MakeWriter<pmChannel, 4>(dib, color));
      default:
        return f(MakeWriter<pmCopy, 4>(dib, color));
    }
  }
  if (dib.BitCount() == 24) {
    switch (mode) {
      case pmAdd:
        return f(MakeWriter<pmAdd, 3>(dib, color));
      case pmSubtract:
        return f(MakeWriter<pmSubtract, 3>(dib, color));
      case pmChannel:
        // A 24-bit pixel has no fourth byte.
        if ((dib.ChannelOffset & 3) < 3) f(MakeWriter<pmChannel, 3>(dib, color));
        return;
      default:
        return f(MakeWriter<pmCopy, 3>(dib, color));
    }
  }
}

}  // namespace zelko::graphics
