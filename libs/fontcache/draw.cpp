#include "draw.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace fontcache {
namespace {

// x * a / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t a) {
  const std::uint32_t t = x * a + 128;
  return (t + (t >> 8)) >> 8;
}

// The colour and the opacity of one drawing call.
struct Source {
  std::uint32_t R, G, B;
  // Alpha for each coverage value: min(255, (coverage × opacity + 128) >> 8). Full opacity,
  // the common case, maps every coverage to itself and needs no table of its own.
  const std::uint8_t* AlphaOf;
  std::uint8_t Scaled[256];

  Source(std::uint32_t color, int opacity) : R(color & 0xFF), G((color >> 8) & 0xFF), B((color >> 16) & 0xFF) {
    static const auto identity = [] {
      std::array<std::uint8_t, 256> t{};
      for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
      return t;
    }();
    if (opacity == 256) {
      AlphaOf = identity.data();
      return;
    }
    for (std::uint32_t c = 0; c < 256; ++c)
      Scaled[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * static_cast<std::uint32_t>(opacity) + 128) >> 8));
    AlphaOf = Scaled;
  }

  // Premultiplied "source over" of the colour with alpha a onto one pixel.
  void Blend(std::uint8_t* p, std::uint32_t a) const {
    if (!a) return;
    const std::uint32_t keep = 255 - a;
    p[0] = static_cast<std::uint8_t>(Mul255(B, a) + Mul255(p[0], keep));
    p[1] = static_cast<std::uint8_t>(Mul255(G, a) + Mul255(p[1], keep));
    p[2] = static_cast<std::uint8_t>(Mul255(R, a) + Mul255(p[2], keep));
    p[3] = static_cast<std::uint8_t>(a + Mul255(p[3], keep));
  }
};

// The same blend for two pixels at once, each byte in a 16-bit lane: the arithmetic of
// Mul255 per lane, so the result is bit for bit that of Blend (255 × a / 255 is a exactly).
inline void Blend2(std::uint8_t* p, __m128i source, std::uint32_t a0, std::uint32_t a1) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i a = _mm_setr_epi16(short(a0), short(a0), short(a0), short(a0), short(a1), short(a1), short(a1),
                                   short(a1));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i_u*>(p)), zero);
  __m128i t1 = _mm_add_epi16(_mm_mullo_epi16(source, a), half);
  __m128i t2 = _mm_add_epi16(_mm_mullo_epi16(d, keep), half);
  t1 = _mm_srli_epi16(_mm_add_epi16(t1, _mm_srli_epi16(t1, 8)), 8);
  t2 = _mm_srli_epi16(_mm_add_epi16(t2, _mm_srli_epi16(t2, 8)), 8);
  _mm_storel_epi64(reinterpret_cast<__m128i_u*>(p), _mm_packus_epi16(_mm_add_epi16(t1, t2), zero));
}

// One pixel the same way (the low four lanes).
inline void Blend1(std::uint8_t* p, __m128i source, std::uint32_t a0) {
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
  const __m128i a = _mm_set1_epi16(short(a0));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(word)), zero);
  __m128i t1 = _mm_add_epi16(_mm_mullo_epi16(source, a), half);
  __m128i t2 = _mm_add_epi16(_mm_mullo_epi16(d, keep), half);
  t1 = _mm_srli_epi16(_mm_add_epi16(t1, _mm_srli_epi16(t1, 8)), 8);
  t2 = _mm_srli_epi16(_mm_add_epi16(t2, _mm_srli_epi16(t2, 8)), 8);
  word = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(t1, t2), zero)));
  std::memcpy(p, &word, 4);
}

// Coverage rows of a box placed at (x, y); null coverage means solid.
void Composite(const PixelArea& area, const Source& src, int x, int y, int w, int h, const std::uint8_t* coverage) {
  const int x0 = std::max(x, area.Clip.Left), x1 = std::min(x + w, area.Clip.Right);
  const int y0 = std::max(y, area.Clip.Top), y1 = std::min(y + h, area.Clip.Bottom);
  const __m128i source = _mm_setr_epi16(short(src.B), short(src.G), short(src.R), 255, short(src.B), short(src.G),
                                        short(src.R), 255);
  for (int py = y0; py < y1; ++py) {
    std::uint8_t* row = area.Pixels + area.Stride * py;
    const std::uint8_t* cov = coverage ? coverage + static_cast<std::size_t>(py - y) * w - x : nullptr;
    int px = x0;
    if (cov) {
      // Glyph boxes are mostly empty around the strokes: skip blank pixels sixteen, then four
      // at a time.
      const __m128i zero = _mm_setzero_si128();
      for (; px + 15 < x1; px += 16) {
        const __m128i c16 = _mm_loadu_si128(reinterpret_cast<const __m128i_u*>(cov + px));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(c16, zero)) == 0xFFFF) continue;
        for (int k = px; k < px + 16; k += 2) {
          const std::uint32_t a0 = src.AlphaOf[cov[k]], a1 = src.AlphaOf[cov[k + 1]];
          if (a0 | a1) Blend2(row + 4 * k, source, a0, a1);
        }
      }
      for (; px + 3 < x1; px += 4) {
        std::uint32_t four;
        std::memcpy(&four, cov + px, 4);
        if (!four) continue;
        const std::uint32_t a0 = src.AlphaOf[cov[px]], a1 = src.AlphaOf[cov[px + 1]];
        const std::uint32_t a2 = src.AlphaOf[cov[px + 2]], a3 = src.AlphaOf[cov[px + 3]];
        if (a0 | a1) Blend2(row + 4 * px, source, a0, a1);
        if (a2 | a3) Blend2(row + 4 * px + 8, source, a2, a3);
      }
    }
    for (; px + 1 < x1; px += 2) {
      const std::uint32_t a0 = src.AlphaOf[cov ? cov[px] : 255], a1 = src.AlphaOf[cov ? cov[px + 1] : 255];
      if (a0 | a1) Blend2(row + 4 * px, source, a0, a1);
    }
    if (px < x1)
      if (const std::uint32_t a = src.AlphaOf[cov ? cov[px] : 255]) Blend1(row + 4 * px, source, a);
  }
}

}  // namespace

void DrawLayout(const TextLayout& layout, const PixelArea& area, std::uint32_t color, int opacity) {
  if (opacity < 1 || area.Clip.Empty() || !area.Pixels) return;
  const Source src(color, std::min(opacity, 1024));
  for (const PlacedGlyph& g : layout.Glyphs) {
    const GlyphBitmap& b = *g.Bitmap;
    Composite(area, src, g.X + b.Left, g.Y + b.Top, b.Width, b.Height, b.Coverage.data());
  }
  for (const PixelBox& u : layout.Underlines)
    Composite(area, src, u.Left, u.Top, u.Right - u.Left, u.Bottom - u.Top, nullptr);
}

}  // namespace fontcache
