// Transfers between surfaces and to device contexts.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/dib.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelko::graphics {
namespace {

// A transfer in image coordinates of both surfaces.
struct TSpan {
  int SrcX, SrcY, DstX, DstY, W, H;
};

// Clips the source rectangle (source drawing coordinates) to the source image and the target
// at (x, y) (target drawing coordinates) to the target's ClipRect and image; whatever is cut
// at the left or top moves the other side along.
bool ClipSpan(const TDIB& src, const TDIB& dst, int x, int y, const TRect& source, TSpan& t) {
  TRect s = source;
  const TRect srcBounds{-src.OriginX(), -src.OriginY(), src.Width() - src.OriginX(),
                        src.Height() - src.OriginY()};
  if (s.Left < srcBounds.Left) x += srcBounds.Left - s.Left, s.Left = srcBounds.Left;
  if (s.Top < srcBounds.Top) y += srcBounds.Top - s.Top, s.Top = srcBounds.Top;
  s.Right = std::min(s.Right, srcBounds.Right);
  s.Bottom = std::min(s.Bottom, srcBounds.Bottom);
  const TRect dstBounds = Intersect(dst.GetClipRect(), {-dst.OriginX(), -dst.OriginY(),
                                                        dst.Width() - dst.OriginX(),
                                                        dst.Height() - dst.OriginY()});
  TRect d{x, y, x + s.Width(), y + s.Height()};
  if (d.Left < dstBounds.Left) s.Left += dstBounds.Left - d.Left, d.Left = dstBounds.Left;
  if (d.Top < dstBounds.Top) s.Top += dstBounds.Top - d.Top, d.Top = dstBounds.Top;
  d.Right = std::min(d.Right, dstBounds.Right);
  d.Bottom = std::min(d.Bottom, dstBounds.Bottom);
  t.W = std::min(d.Width(), s.Width());
  t.H = std::min(d.Height(), s.Height());
  if (t.W <= 0 || t.H <= 0) return false;
  t.SrcX = s.Left + src.OriginX(), t.SrcY = s.Top + src.OriginY();
  t.DstX = d.Left + dst.OriginX(), t.DstY = d.Top + dst.OriginY();
  return true;
}

// The source rectangle (drawing coordinates) clipped to the image, in image coordinates; the
// target point moves with what is cut.
bool ClipSource(const TDIB& src, int& x, int& y, const TRect& source, TRect& s) {
  s = {source.Left + src.OriginX(), source.Top + src.OriginY(), source.Right + src.OriginX(),
       source.Bottom + src.OriginY()};
  if (s.Left < 0) x -= s.Left, s.Left = 0;
  if (s.Top < 0) y -= s.Top, s.Top = 0;
  s.Right = std::min(s.Right, src.Width());
  s.Bottom = std::min(s.Bottom, src.Height());
  return !s.IsEmpty();
}

uint8_t Sat(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Premultiplied source-over: d = s + ((d + 1) * (255 - sA)) / 256, saturated.
inline void Over(uint8_t* d, const uint8_t* s) {
  const int keep = 255 - s[3];
  for (int c = 0; c < 4; ++c) d[c] = Sat(s[c] + (((d[c] + 1) * keep) >> 8));
}

// Rows of premultiplied source-over; with 1 <= alpha <= 255 the source is first scaled by
// (s x alpha) >> 8. Four pixels per step in 16-bit lanes, where (d + 1) x (255 - sA) fits.
void OverRow(uint8_t* d, const uint8_t* s, int n, int alpha) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
  const __m128i scale = _mm_set1_epi16(short(alpha));
  auto half = [&](__m128i sv, __m128i dv) {
    if (alpha < 256) sv = _mm_srli_epi16(_mm_mullo_epi16(sv, scale), 8);
    const __m128i sa = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sv, 0xFF), 0xFF);
    const __m128i keep = _mm_sub_epi16(full, sa);
    return _mm_add_epi16(sv, _mm_srli_epi16(_mm_mullo_epi16(_mm_add_epi16(dv, one), keep), 8));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
    const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const uint8_t* p = s + 4 * i;
    if (alpha >= 256) {
      Over(d + 4 * i, p);
    } else {
      const uint8_t scaled[4] = {uint8_t((p[0] * alpha) >> 8), uint8_t((p[1] * alpha) >> 8),
                                 uint8_t((p[2] * alpha) >> 8), uint8_t((p[3] * alpha) >> 8)};
      Over(d + 4 * i, scaled);
    }
  }
}

void PutColor(const TDIB& dib, uint8_t* p, uint32_t rgb) {
  switch (dib.BitCount()) {
    case 32: {
      const uint32_t v = 0xFF000000u | rgb;
      std::memcpy(p, &v, 4);
      break;
    }
    case 24: p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16); break;
    case 16: {
      const uint32_t v = PackColor(dib.Image().PixelFormat, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
      p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
      break;
    }
    default: break;
  }
}

}  // namespace

void TDIB::CopyTo(TDIB& dest, int x, int y, const TRect& source) const {
  TSpan t;
  if (GetEmpty() || dest.GetEmpty() || !ClipSpan(*this, dest, x, y, source, t)) return;
  Flush();
  dest.Flush();
  const int sb = BitCount_, db = dest.BitCount_;
  if (sb == db && sb >= 8) {
    // Within one image a copy downwards runs from the bottom row up.
    const bool upwards = Image_ == dest.Image_ && t.DstY > t.SrcY;
    for (int i = 0; i < t.H; ++i) {
      const int r = upwards ? t.H - 1 - i : i;
      std::memmove(dest.Row(t.DstY + r) + size_t(t.DstX) * (db / 8),
                   Row(t.SrcY + r) + size_t(t.SrcX) * (sb / 8), size_t(t.W) * (sb / 8));
    }
    if (sb == 16 && !(Image_->PixelFormat == dest.Image_->PixelFormat)) {
      // Same depth, other channel layout: repack.
      for (int r = 0; r < t.H; ++r)
        for (int i = 0; i < t.W; ++i)
          PutColor(dest, dest.Row(t.DstY + r) + size_t(t.DstX + i) * 2,
                   GetColor(t.SrcX + i, t.SrcY + r) & 0xFFFFFF);
    }
    return;
  }
  if (sb == 24 && db == 32) {
    for (int r = 0; r < t.H; ++r) {
      const uint8_t* s = Row(t.SrcY + r) + size_t(t.SrcX) * 3;
      uint8_t* d = dest.Row(t.DstY + r) + size_t(t.DstX) * 4;
      for (int i = 0; i < t.W; ++i, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    }
    return;
  }
  if (sb == 32 && db == 24) {
    for (int r = 0; r < t.H; ++r) {
      const uint8_t* s = Row(t.SrcY + r) + size_t(t.SrcX) * 4;
      uint8_t* d = dest.Row(t.DstY + r) + size_t(t.DstX) * 3;
      for (int i = 0; i < t.W; ++i, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
    }
    return;
  }
  if (db >= 16) {
    // Indexed or 16-bit sources: through each pixel's colour (32-bit targets come out opaque).
    for (int r = 0; r < t.H; ++r) {
      uint8_t* d = dest.Row(t.DstY + r) + size_t(t.DstX) * (db / 8);
      for (int i = 0; i < t.W; ++i, d += db / 8)
        PutColor(dest, d, GetColor(t.SrcX + i, t.SrcY + r) & 0xFFFFFF);
    }
    return;
  }
  if (sb == db) {
    // Indexed images of one depth below 8 bits: the indices.
    for (int r = 0; r < t.H; ++r) {
      const uint8_t* s = Row(t.SrcY + r);
      uint8_t* d = dest.Row(t.DstY + r);
      for (int i = 0; i < t.W; ++i) {
        const int sx = t.SrcX + i, dx = t.DstX + i;
        const int index = sb == 1 ? (s[sx >> 3] >> (7 - (sx & 7))) & 1
                                  : (sx & 1 ? s[sx >> 1] & 15 : s[sx >> 1] >> 4);
        if (sb == 1) {
          const int bit = 7 - (dx & 7);
          d[dx >> 3] = uint8_t((d[dx >> 3] & ~(1 << bit)) | (index << bit));
        } else {
          d[dx >> 1] = dx & 1 ? uint8_t((d[dx >> 1] & 0xF0) | index)
                              : uint8_t((d[dx >> 1] & 0x0F) | (index << 4));
        }
      }
    }
  }
  // Other targets below 16 bits would need colour mapping per pixel: left alone.
}

void TDIB::BlendTo(TDIB& dest, int x, int y, const TRect& source, int alpha) const {
  TSpan t;
  if (alpha == 0 || BitCount_ != 32 || dest.BitCount_ != 32 ||
      !ClipSpan(*this, dest, x, y, source, t))
    return;
  Flush();
  dest.Flush();
  for (int r = 0; r < t.H; ++r) {
    const uint8_t* s = Row(t.SrcY + r) + size_t(t.SrcX) * 4;
    uint8_t* d = dest.Row(t.DstY + r) + size_t(t.DstX) * 4;
    if (alpha > 0) {
      OverRow(d, s, t.W, std::min(alpha, 256));
    } else {
      // Cross-fade by |alpha| / 256 that ignores the source's own alpha.
      const int a = -alpha;
      for (int i = 0; i < t.W; ++i, s += 4, d += 4)
        for (int c = 0; c < 4; ++c) d[c] = Sat(d[c] + (((s[c] - d[c]) * a) >> 8));
    }
  }
}

void TDIB::AlphaBlendTo(TDIB& dest, int x, int y, const TRect& source, int alpha) const {
  TSpan t;
  const int a = std::min(std::abs(alpha), 255);
  if (a == 0 || BitCount_ < 24 || dest.BitCount_ < 24 || !ClipSpan(*this, dest, x, y, source, t))
    return;
  Flush();
  dest.Flush();
  const int sb = BitCount_ / 8, db = dest.BitCount_ / 8;
  for (int r = 0; r < t.H; ++r) {
    const uint8_t* s = Row(t.SrcY + r) + size_t(t.SrcX) * sb;
    uint8_t* d = dest.Row(t.DstY + r) + size_t(t.DstX) * db;
    for (int i = 0; i < t.W; ++i, s += sb, d += db) {
      if (sb == db) {
        // Same depth: constant-opacity cross-fade of every byte.
        for (int c = 0; c < db; ++c) d[c] = uint8_t((s[c] * a + d[c] * (255 - a) + 127) / 255);
        continue;
      }
      // Mixed depths: the system blend, with the source's own alpha when it has one.
      const int sa = sb == 4 ? s[3] : 255;
      const int keep = 255 - (sa * a + 127) / 255;
      for (int c = 0; c < 3; ++c) d[c] = Sat((s[c] * a + 127) / 255 + (d[c] * keep + 127) / 255);
      if (db == 4) d[3] = Sat((sa * a + 127) / 255 + (d[3] * keep + 127) / 255);
    }
  }
}

void TDIB::DrawToDC(void* dc, int x, int y, const TRect& source) {
  TRect s;
  if (GetEmpty() || !dc || !ClipSource(*this, x, y, source, s)) return;
  Flush();
  const int stride = int((int64_t(Width_) * BitCount_ + 31) / 32 * 4);
  if (Image_->InMemory && WidthBytes_ != stride) {
    // Memory laid out by someone else with wider rows: one device-bits transfer per row.
    std::vector<uint8_t> info = Image_->BitmapInfo;
    const int32_t oneRow = -1;
    std::memcpy(info.data() + 8, &oneRow, 4);
    for (int r = s.Top; r < s.Bottom; ++r)
      platform::DIBitsToDC(dc, x, y + r - s.Top, s.Width(), 1, s.Left, 0, info.data(), Row(r));
  } else if (Image_->InMemory) {
    platform::DIBitsToDC(dc, x, y, s.Width(), s.Height(), s.Left, s.Top, Image_->BitmapInfo.data(),
                         Image_->Bits);
  } else {
    platform::BlitDC(dc, x, y, s.Width(), s.Height(), Image_->DC(), s.Left, s.Top);
  }
}

void TDIB::AlphaDrawToDC(void* dc, int x, int y, const TRect& source, int alpha) {
  TRect s;
  const int a = std::min(std::abs(alpha), 255);
  if (a == 0 || GetEmpty() || !dc || !ClipSource(*this, x, y, source, s)) return;
  const bool perPixel = BitCount_ == 32 && alpha >= 0;
  void* srcDC = Image_->DC();
  TDIB* scratch = nullptr;
  int sx = s.Left, sy = s.Top;
  if (!srcDC || BitCount_ < 24) {
    // The system blend needs a device context: go through a scratch section.
    scratch = AcquireScratch(s.Width(), s.Height(), false);
    CopyTo(*scratch, 0, 0, {s.Left - OriginX_, s.Top - OriginY_, s.Right - OriginX_, s.Bottom - OriginY_});
    srcDC = scratch->Handle();
    sx = sy = 0;
  }
  Flush();
  platform::AlphaBlendDC(dc, x, y, s.Width(), s.Height(), srcDC, sx, sy, a, perPixel);
  ReleaseScratch(scratch);
}

void TDIB::Draw(void* dc, const TRect& rect) {
  if (GetEmpty() || !dc || rect.IsEmpty()) return;
  if (Image_->ColorTableCount) platform::SelectPaletteIntoDC(dc, Palette());
  DrawToDC(dc, rect.Left, rect.Top,
           {-OriginX_, -OriginY_, rect.Width() - OriginX_, rect.Height() - OriginY_});
}

}  // namespace zelko::graphics
