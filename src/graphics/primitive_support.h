#pragma once
// Shared pieces of the primitives: the clipped bounding box and span fills through a writer.
#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"
#include "graphics/dib.h"
#include "graphics/pixel_modes.h"
#include "platform/gdi_surface.h"

namespace zelko::graphics::detail {

// The drawable part of the surface: ClipRect ∩ the image, in drawing coordinates.
inline TRect DrawableRect(const TDIB& dib) {
  return Intersect(dib.GetClipRect(),
                   {-dib.OriginX(), -dib.OriginY(), dib.Width() - dib.OriginX(), dib.Height() - dib.OriginY()});
}

// box := box ∩ clip ∩ the image; false when nothing is left. Makes the pixels ready to write.
inline bool ClipBox(const TDIB& dib, TRect& box, const TRect& clip) {
  box = Intersect(Intersect(box, clip), DrawableRect(dib));
  if (box.IsEmpty() || dib.GetEmpty()) return false;
  if (!dib.InMemory()) platform::FlushGdi();
  return true;
}
inline bool ClipBox(const TDIB& dib, TRect& box) { return ClipBox(dib, box, dib.GetClipRect()); }

// Round to nearest, ties to even (the current rounding mode is never changed); kept far inside
// the int range, NaN gives 0.
inline int RoundI(float x) {
  if (!(x == x)) return 0;
  return int(std::lrint(std::clamp(x, -1e9f, 1e9f)));  // one instruction, no library call
}

// All arguments are numbers within a million pixels: anything else is not drawn.
template <class... T>
bool InRange(T... values) {
  return ((std::fabs(values) < 1e6f) && ...);
}

template <class W>
void FillBox(const TDIB& dib, const TRect& box, const W& w, int alpha) {
  for (int y = box.Top; y < box.Bottom; ++y) w.Fill(dib.PixelPtr(box.Left, y), box.Width(), alpha);
}

// Calls fn with the pieces of outer minus hole (at most four, not overlapping).
template <class Fn>
void ForEachRectMinus(const TRect& outer, const TRect& hole, const Fn& fn) {
  if (hole.IsEmpty()) return fn(outer);
  const int midTop = std::max(outer.Top, hole.Top), midBottom = std::min(outer.Bottom, hole.Bottom);
  fn(TRect{outer.Left, outer.Top, outer.Right, std::min(outer.Bottom, hole.Top)});
  fn(TRect{outer.Left, std::max(outer.Top, hole.Bottom), outer.Right, outer.Bottom});
  fn(TRect{outer.Left, midTop, std::min(outer.Right, hole.Left), midBottom});
  fn(TRect{std::max(outer.Left, hole.Right), midTop, outer.Right, midBottom});
}

// Colour of row (or column) i of n in a two-colour gradient from c1 to c2.
inline uint32_t GradientColor(uint32_t c1, uint32_t c2, int i, int n) {
  return n > 1 ? MixColors(c2, c1, int(int64_t(i) * 256 / (n - 1))) : c1;
}

}  // namespace zelko::graphics::detail
