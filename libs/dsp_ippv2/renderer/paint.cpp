#include "dsp_ippv2/renderer/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/det_math.h"
#include "base/fill_words.h"

namespace zelko::vector_renderer {
namespace {

constexpr int32_t kChunk = 256;

// Source-over of a straight-alpha colour s at opacity a (0..255) on a premultiplied pixel:
// colour channels d' = s a + d (1 - a), alpha d' = a + d (1 - a), each rounded to nearest.
// Two channels share one 32-bit word; no lane can reach 2^16.
struct TSource {
  uint32_t RB, GA;  // s a + 128 per lane
  uint32_t Inverse;
  // The alpha lane uses 255 in place of the colour's own alpha byte, which is already multiplied
  // into a. A lane peaks at 255 * 255 + 128 = 65153, so nothing carries into its neighbour.
  TSource(uint32_t s, uint32_t a)
      : RB((s & 0x00FF00FFu) * a + 0x00800080u),
        GA((((s >> 8) & 0xFFu) | 0x00FF0000u) * a + 0x00800080u),
        Inverse(255 - a) {}
  uint32_t Over(uint32_t d) const {
    uint32_t rb = (d & 0x00FF00FFu) * Inverse + RB;
    uint32_t ga = ((d >> 8) & 0x00FF00FFu) * Inverse + GA;
    // Division by 255 with rounding, without a divide: s = 255, a = 128, d = 0 gives 32768, plus
    // 128 is 32896, and the shift leaves 128.
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    return rb | (ga << 8);
  }
};

inline uint32_t Opacity(float coverage, float alpha) { return static_cast<uint32_t>(coverage * alpha + 0.5f); }

// With coverage up to 1, a reaches 255 only for a colour whose alpha byte is 255, so storing it
// directly equals the blend.
inline void Put(uint32_t& d, uint32_t color, uint32_t a) {
  if (a >= 255)
    d = color;
  else if (a > 0)
    d = TSource(color, a).Over(d);
}

// Source-over of n straight-alpha colours with coverage: opacity a = trunc(coverage x colour
// alpha + 1/2), then the integer formula of TSource, four pixels at a time on 16-bit lanes
// where the processor has them (the same operations in the same order as the scalar form).
// SolidColor takes s[0] for every pixel, ConstCoverage coverage[0].
template <bool SolidColor, bool ConstCoverage>
void Composite(uint32_t* d, int32_t n, const uint32_t* s, const float* coverage) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  const __m128i opaque = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u)), all = _mm_set1_epi32(255);
  const __m128 rounding = _mm_set1_ps(0.5f);
  const __m128i solid = _mm_set1_epi32(static_cast<int32_t>(s[0]));
  const __m128 solidAlpha = _mm_set1_ps(static_cast<float>(s[0] >> 24));
  const __m128 constCoverage = _mm_set1_ps(coverage[0]);
  auto blend = [&](__m128i sc, __m128i dc, __m128i ac) {
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(sc, ac), _mm_mullo_epi16(dc, _mm_sub_epi16(full, ac)));
    v = _mm_add_epi16(v, half);
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
  };
  auto four = [&](uint32_t* dp, const uint32_t* sp, const float* cp) {
    const __m128i sv = SolidColor ? solid : _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp));
    const __m128 cv = ConstCoverage ? constCoverage : _mm_loadu_ps(cp);
    const __m128 alpha = SolidColor ? solidAlpha : _mm_cvtepi32_ps(_mm_srli_epi32(sv, 24));
    const __m128i av = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cv, alpha), rounding));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(av, zero)) == 0xFFFF) return;
    // The alpha lane blends towards 255: d' = a + d (1 - a).
    const __m128i so = _mm_or_si128(sv, opaque);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(av, all)) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), so);
      return;
    }
    __m128i a16 = _mm_packs_epi32(av, av);
    a16 = _mm_unpacklo_epi16(a16, a16);
    const __m128i aLo = _mm_unpacklo_epi32(a16, a16), aHi = _mm_unpackhi_epi32(a16, a16);
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
    const __m128i lo = blend(_mm_unpacklo_epi8(so, zero), _mm_unpacklo_epi8(dv, zero), aLo);
    const __m128i hi = blend(_mm_unpackhi_epi8(so, zero), _mm_unpackhi_epi8(dv, zero), aHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), _mm_packus_epi16(lo, hi));
  };
  for (; i + 4 <= n; i += 4) four(d + i, s + (SolidColor ? 0 : i), coverage + (ConstCoverage ? 0 : i));
  // The last one to three pixels as a partial vector, the lanes past the end at coverage 0: the
  // same result per pixel as the scalar form without its per-pixel multiplies (the short spans
  // at the ends of a shape's rows are mostly such tails).
  const int32_t m = n - i;
  if (m > 0) {
    auto load = [m](const void* p) {
      const __m128i lo =
          m >= 2 ? _mm_loadl_epi64(static_cast<const __m128i*>(p)) : _mm_cvtsi32_si128(*static_cast<const int32_t*>(p));
      return m == 3 ? _mm_unpacklo_epi64(lo, _mm_cvtsi32_si128(static_cast<const int32_t*>(p)[2])) : lo;
    };
    const __m128i sv = SolidColor ? solid : load(s + i);
    const __m128 cv = ConstCoverage ? constCoverage : _mm_castsi128_ps(load(coverage + i));
    __m128i out = load(d + i);
    const __m128 alpha = SolidColor ? solidAlpha : _mm_cvtepi32_ps(_mm_srli_epi32(sv, 24));
    const __m128i av = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(cv, alpha), rounding));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(av, zero)) == 0xFFFF) return;
    __m128i a16 = _mm_packs_epi32(av, av);
    a16 = _mm_unpacklo_epi16(a16, a16);
    const __m128i so = _mm_or_si128(sv, opaque);
    const __m128i lo = blend(_mm_unpacklo_epi8(so, zero), _mm_unpacklo_epi8(out, zero), _mm_unpacklo_epi32(a16, a16));
    const __m128i hi = blend(_mm_unpackhi_epi8(so, zero), _mm_unpackhi_epi8(out, zero), _mm_unpackhi_epi32(a16, a16));
    out = _mm_packus_epi16(lo, hi);
    int32_t* q = reinterpret_cast<int32_t*>(d + i);
    if (m >= 2)
      _mm_storel_epi64(reinterpret_cast<__m128i*>(q), out);
    else
      q[0] = _mm_cvtsi128_si32(out);
    if (m == 3) q[2] = _mm_cvtsi128_si32(_mm_srli_si128(out, 8));
    return;
  }
#endif
  for (; i < n; ++i) {
    const uint32_t c = SolidColor ? s[0] : s[i];
    Put(d[i], c, Opacity(ConstCoverage ? coverage[0] : coverage[i], static_cast<float>(c >> 24)));
  }
}

// The bounds are tested before the cast because converting an out-of-range float is undefined. NaN
// fails both tests and gives 0; t = 0.5 gives 128.
inline uint8_t EntryOf(float t) {
  const float f = t * 255.0f + 0.5f;
  return f >= 255.0f ? 255 : f > 0.0f ? static_cast<uint8_t>(f) : 0;
}

}  // namespace

void BuildPowerTable(double exponent, uint8_t* out) {
  for (int i = 0; i < kPowerSteps; ++i) {
    const double t = static_cast<double>(i) / (kPowerSteps - 1);
    // Step 0 bypasses the logarithm of zero, and an exponent that is not positive leaves a
    // straight ramp. With exponent 2, step 512 has t of about 0.5005 and gets entry 64.
    const double v = (exponent > 0 && i > 0) ? dsp::DetExp(exponent * dsp::DetLog(t)) : t;
    out[i] = EntryOf(static_cast<float>(v));
  }
}

TPainter::TPainter(const TSurface& surface, const TPaint& paint, const uint32_t* table, const uint8_t* powerTable)
    : Surface(surface),
      Paint(paint),
      Table(table),
      PowerTable(powerTable),
      SolidAlpha(static_cast<float>(paint.Color >> 24)) {}

void TPainter::Entries(int32_t y, int32_t x, int32_t len, uint8_t* out) const {
  if (!Paint.Valid) {
    std::fill(out, out + len, uint8_t{0});
    return;
  }
  // Pixel centres mapped to user coordinates; both paints are affine in x along a row.
  const TAffine& m = Paint.ToUser;
  const double px = x + 0.5, py = y + 0.5;
  const double ux = m.XX * px + m.XY * py + m.TX - Paint.Origin.X;
  const double uy = m.YX * px + m.YY * py + m.TY - Paint.Origin.Y;
  if (Paint.Kind == TPaintKind::Linear) {
    const float t0 = static_cast<float>(ux * Paint.Axis.X + uy * Paint.Axis.Y);
    // The change in t per pixel to the right. Multiplying it by i, rather than adding it
    // repeatedly, keeps rounding errors from piling up along the row.
    const float dt = static_cast<float>(m.XX * Paint.Axis.X + m.YX * Paint.Axis.Y);
    for (int32_t i = 0; i < len; ++i) out[i] = EntryOf(t0 + dt * static_cast<float>(i));
    return;
  }
  // A zero radius makes inv infinite, and NaN at the origin itself. The comparison below sends
  // both to 1, so the index stops at kPowerSteps - 1.
  const float inv = static_cast<float>(1 / Paint.Radius);
  const float fx = static_cast<float>(ux), fy = static_cast<float>(uy);
  const float sx = static_cast<float>(m.XX), sy = static_cast<float>(m.YX);
  constexpr float kLast = kPowerSteps - 1;
  for (int32_t i = 0; i < len; ++i) {
    const float qx = fx + sx * static_cast<float>(i), qy = fy + sy * static_cast<float>(i);
    float t = std::sqrt(qx * qx + qy * qy) * inv;
    t = t < 1.0f ? t : 1.0f;  // also past a zero radius
    out[i] = PowerTable[static_cast<int32_t>(t * kLast + 0.5f)];
  }
}

template <bool ConstCoverage>
void TPainter::Gradient(uint32_t* d, int32_t y, int32_t x, int32_t len, const float* coverage) const {
  uint8_t entries[kChunk];
  uint32_t colors[kChunk];
  for (int32_t done = 0; done < len; done += kChunk) {
    const int32_t n = std::min(kChunk, len - done);
    // Each chunk restarts from its own x in double, so the float steps inside Entries cover at
    // most kChunk pixels.
    Entries(y, x + done, n, entries);
    for (int32_t i = 0; i < n; ++i) colors[i] = Table[entries[i]];
    // With ConstCoverage the pointer refers to a single float and must not advance with the
    // chunks.
    Composite<false, ConstCoverage>(d + done, n, colors, ConstCoverage ? coverage : coverage + done);
  }
}

void TPainter::Run(int32_t y, int32_t x, int32_t len, float coverage) {
  uint32_t* d = Surface.Row(y) + x;
  if (Paint.Kind == TPaintKind::Solid) {
    // One opacity serves the whole span, so an opaque run becomes a plain fill and a fully
    // transparent one leaves the pixels untouched.
    const uint32_t a = Opacity(coverage, SolidAlpha);
    if (a >= 255)
      graphics::pixel_ops::FillWords(reinterpret_cast<uint8_t*>(d), len, Paint.Color);
    else if (a > 0)
      Composite<true, true>(d, len, &Paint.Color, &coverage);
    return;
  }
  Gradient<true>(d, y, x, len, &coverage);
}

void TPainter::RunRows(int32_t y, int32_t rows, int32_t x, int32_t len, float coverage) {
  if (Paint.Kind != TPaintKind::Solid) {
    for (int32_t i = 0; i < rows; ++i) Gradient<true>(Surface.Row(y + i) + x, y + i, x, len, &coverage);
    return;
  }
  // Run's solid case, the opacity worked out once.
  const uint32_t a = Opacity(coverage, SolidAlpha);
  if (a == 0) return;
  // The surface's fields read once: the calls below could change them as far as the compiler knows.
  uint8_t* const first = reinterpret_cast<uint8_t*>(Surface.Row(y) + x);
  const intptr_t stride = Surface.Stride;
  const uint32_t color = Paint.Color;
  if (a >= 255) {
    for (int32_t i = 0; i < rows; ++i) graphics::pixel_ops::FillWords(first + stride * i, len, color);
  } else {
    for (int32_t i = 0; i < rows; ++i)
      Composite<true, true>(reinterpret_cast<uint32_t*>(first + stride * i), len, &color, &coverage);
  }
}

void TPainter::Cells(int32_t y, int32_t x, int32_t len, const float* coverage) {
  uint32_t* d = Surface.Row(y) + x;
  if (Paint.Kind == TPaintKind::Solid) {
    // Opacity varies by pixel here, so the transparent and opaque shortcuts are left to Composite.
    Composite<true, false>(d, len, &Paint.Color, coverage);
    return;
  }
  Gradient<false>(d, y, x, len, coverage);
}

}  // namespace zelko::vector_renderer
