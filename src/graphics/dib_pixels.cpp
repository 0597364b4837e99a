// Operations over every pixel of a region: alpha handling, trimming and border growth.
#include <algorithm>
#include <cstring>

#include "graphics/dib.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelko::graphics {

// Each colour byte becomes (c x a + 127) / 255, rounded to nearest: 200 at alpha 128 gives 25727 /
// 255 = 100. Nothing records that this was done, so a second call darkens translucent pixels
// again.
void TDIB::Premultiply(const TRect& rect) {
  const TRect r = ImageRect(rect);
  if (BitCount_ != 32 || r.IsEmpty()) return;
  Flush();
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = Row(y) + size_t(r.Left) * 4;
    int x = r.Left;
#if defined(__SSE2__)
    // Four pixels per step: v = c x a + 127 in 16-bit lanes, and v div 255 as
    // (v x 32897) >> 23, exact for every v up to 255 x 255 + 127. Alpha is put back after.
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(127);
    // 32897 exceeds a signed 16-bit value; the cast keeps its bits, and the unsigned multiply in
    // half reads them as 32897.
    const __m128i magic = _mm_set1_epi16(short(32897));
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    auto half = [&](__m128i c) {
      // Each pixel fills four lanes in the order B, G, R, A. Selector 0xFF repeats lane 3, so both
      // pixels get their own alpha in every lane.
      const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
      const __m128i v = _mm_add_epi16(_mm_mullo_epi16(c, a), bias);
      return _mm_srli_epi16(_mm_mulhi_epu16(v, magic), 7);
    };
    for (; x + 4 <= r.Right; x += 4, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i rgb =
          _mm_packus_epi16(half(_mm_unpacklo_epi8(v, zero)), half(_mm_unpackhi_epi8(v, zero)));
      // half has multiplied the alpha lanes by themselves as well, so the original alpha bytes
      // must replace them.
      const __m128i out = _mm_or_si128(_mm_andnot_si128(alphaBytes, rgb), _mm_and_si128(alphaBytes, v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
#endif
    // Handles the last one to three pixels of a row after the SSE2 loop, or the full row without
    // SSE2, with the same rounding.
    for (; x < r.Right; ++x, p += 4) {
      const int a = p[3];
      for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * a + 127) / 255);
    }
  }
}

// Reverses Premultiply as far as the rounding allows: 200 at alpha 128 was stored as 100 and comes
// back as 25500 / 128 = 199.
void TDIB::Unpremultiply(const TRect& rect) {
  const TRect r = ImageRect(rect);
  if (BitCount_ != 32 || r.IsEmpty()) return;
  Flush();
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = Row(y) + size_t(r.Left) * 4;
    for (int x = r.Left; x < r.Right; ++x, p += 4) {
      const int a = p[3];
      // Alpha 0 would divide by zero, and 255 would change nothing.
      if (a == 0 || a == 255) continue;
      // A colour byte above its alpha would exceed a byte: 150 at alpha 100 gives 382, held at
      // 255.
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::min(255, p[c] * 255 / a));
    }
  }
}

void TDIB::MakeOpaque(const TRect& rect) {
  const TRect r = ImageRect(rect);
  if (BitCount_ != 32 || r.IsEmpty()) return;
  Flush();
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = Row(y) + size_t(r.Left) * 4 + 3;
    for (int x = r.Left; x < r.Right; ++x, p += 4) *p = 255;
  }
}

// Cuts the image to the smallest rectangle holding every non-zero pixel. The whole word is tested,
// so a pixel with alpha 0 but some colour counts as content. An image of zeros only is cleared.
void TDIB::Trim() {
  if (BitCount_ != 32 || GetEmpty()) return;
  Flush();
  auto pixel = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, Row(y) + size_t(x) * 4, 4);
    return v;
  };
  auto rowEmpty = [&](int y) {
    for (int x = 0; x < Width_; ++x)
      if (pixel(x, y)) return false;
    return true;
  };
  // Rows go first because a non-empty row found here is what stops the later loops, which have no
  // bounds test of their own.
  int top = 0, bottom = Height_;
  while (top < bottom && rowEmpty(top)) ++top;
  if (top == bottom) return Clear();
  while (rowEmpty(bottom - 1)) --bottom;
  auto columnEmpty = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (pixel(x, y)) return false;
    return true;
  };
  int left = 0, right = Width_;
  while (columnEmpty(left)) ++left;
  while (columnEmpty(right - 1)) --right;
  if (left == 0 && top == 0 && right == Width_ && bottom == Height_) return;
  // This reference keeps the old pixels alive once MakeImage has replaced Image_; from then on Row
  // addresses the new image.
  std::shared_ptr<TDIBSharedImage> old = Image_;
  MakeImage(right - left, bottom - top, 32, PixelFormat, nullptr, old->InMemory);
  for (int y = top; y < bottom; ++y)
    std::memcpy(Row(y - top), old->Bits + size_t(y) * old->WidthBytes + size_t(left) * 4,
                size_t(right - left) * 4);
  // Added rather than set, so repeated trims sum up.
  TrimX += left;
  TrimY += top;
}

// Positive margins add pixels and negative ones cut them: width 10 with Left -2 and Right 3
// becomes 11. Mode 1 fills new pixels from the nearest surviving edge, any other mode with the
// colour.
void TDIB::ExtendBorders(const TMargins& m, int mode, uint32_t color) {
  if ((BitCount_ != 24 && BitCount_ != 32) || GetEmpty()) return;
  const int64_t w = int64_t(Width_) + m.Left + m.Right, h = int64_t(Height_) + m.Top + m.Bottom;
  if (w <= 0 || h <= 0) return Clear();
  if (w > kMaxDIBDimension || h > kMaxDIBDimension) throw EOutOfResources();
  Flush();
  // Sharing the image through a second TDIB keeps it alive across MakeImage and gives Row and the
  // old sizes for reading.
  TDIB old;
  old.Adopt(Image_);
  const int bpp = BitCount_ / 8;
  MakeImage(int(w), int(h), BitCount_, PixelFormat, nullptr, old.InMemory());
  // Platform colour 0x00BBGGRR at full opacity.
  const uint8_t fill[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), 255};
  // Old columns and rows that survive negative margins: the edges that mode 1 repeats.
  const int keepLeft = std::max(0, -m.Left), keepRight = old.Width_ - 1 - std::max(0, -m.Right);
  // With height 10, Top -2 and Bottom 1, rows 2 to 9 survive, and the added bottom row repeats row
  // 9.
  const int keepTop = std::max(0, -m.Top), keepBottom = old.Height_ - 1 - std::max(0, -m.Bottom);
  // One margin can cut everything while the opposite one still leaves a positive size. std::clamp
  // needs its low bound not above its high one, so mode 1 writes zeros then.
  const bool canRepeat = keepLeft <= keepRight && keepTop <= keepBottom;
  for (int y = 0; y < Height_; ++y) {
    uint8_t* d = Row(y);
    int oy = y - m.Top;
    const bool insideY = oy >= 0 && oy < old.Height_;
    for (int x = 0; x < Width_; ++x, d += bpp) {
      int ox = x - m.Left;
      if (insideY && ox >= 0 && ox < old.Width_) {
        std::memcpy(d, old.Row(oy) + size_t(ox) * bpp, size_t(bpp));
      } else if (mode == 1) {
        if (canRepeat)
          std::memcpy(d, old.Row(std::clamp(oy, keepTop, keepBottom)) +
                             size_t(std::clamp(ox, keepLeft, keepRight)) * bpp,
                      size_t(bpp));
        else
          std::memset(d, 0, size_t(bpp));
      } else {
        // For 24-bit images only the first three bytes are copied, which leaves out the opacity.
        std::memcpy(d, fill, size_t(bpp));
      }
    }
  }
}

}  // namespace zelko::graphics
