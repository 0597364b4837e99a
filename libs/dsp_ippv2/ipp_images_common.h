#pragma once
// Argument checks and pixel addressing shared by the image routines.
#include <cstddef>

#include "ipp_images.h"

namespace dsp_ippv2 {

template <class... P>
inline bool AnyNull(const P*... pointers) {
  return ((pointers == nullptr) || ...);
}

inline bool BadSize(IppiSize size) { return size.width < 1 || size.height < 1; }

// A step must hold a row of `width` pixels of `bytesPerPixel` bytes; the product is formed
// wide so huge widths cannot wrap.
inline bool BadStep(int step, int width, int bytesPerPixel) {
  return static_cast<long long>(step) < static_cast<long long>(width) * bytesPerPixel;
}

template <class T>
inline T* RowOf(T* base, int step, std::ptrdiff_t y) {
  return base + y * static_cast<std::ptrdiff_t>(step);
}

inline Ipp8u Saturate(int v) { return static_cast<Ipp8u>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

}  // namespace dsp_ippv2
