#pragma once
// Runs of one 32-bit pixel value, shared by the surface's primitives and the renderer of the
// signal-processing library: the stores that bound large fills.
#include <cstdint>
#include <cstring>
#include <cwchar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelko::graphics::pixel_ops {

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// n copies of the word v: aligned 64-byte steps once the row reaches a 16-byte boundary, or,
// for long runs where the C library has a 32-bit wide character fill, the widest stores the
// processor offers.
inline void FillWords(uint8_t* p, int n, uint32_t v) {
#if WCHAR_MAX == 0x7FFFFFFF
  if (n >= 64 && (reinterpret_cast<uintptr_t>(p) & 3) == 0) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), static_cast<size_t>(n));
    return;
  }
#endif
  int i = 0;
#if defined(__SSE2__)
  for (; i < n && (reinterpret_cast<uintptr_t>(p + 4 * i) & 15) != 0; ++i) Store32(p + 4 * i, v);
  const __m128i w = _mm_set1_epi32(int(v));
  for (; i + 16 <= n; i += 16) {
    __m128i* q = reinterpret_cast<__m128i*>(p + 4 * i);
    _mm_store_si128(q, w), _mm_store_si128(q + 1, w), _mm_store_si128(q + 2, w), _mm_store_si128(q + 3, w);
  }
  for (; i + 4 <= n; i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(p + 4 * i), w);
#endif
  for (; i < n; ++i) Store32(p + 4 * i, v);
}

}  // namespace zelko::graphics::pixel_ops
