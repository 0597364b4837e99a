// Rectangles, frames, gradients and hatches.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/primitive_support.h"
#include "graphics/primitives.h"

namespace zelko::graphics {

using detail::ClipBox;
using detail::FillBox;

// ClipBox narrows its argument, so it gets a copy. WithPixelWriter then runs the lambda with a
// writer suited to the surface.
void FillRectAlpha(TDIB& dib, const TRect& rect, uint32_t color, int alpha) {
  TRect box = rect;
  if (alpha <= 0 || !ClipBox(dib, box)) return;
  WithPixelWriter(dib, color, [&](const auto& w) { FillBox(dib, box, w, alpha); });
}

// Draws four separate bands. A pixel covered by two of them would be blended twice and stand out
// whenever alpha is below full.
void FrameRectAlpha(TDIB& dib, const TRect& rect, uint32_t color, int width, int alpha) {
  if (width <= 0 || rect.IsEmpty()) return;
  // Bands never reach past the rectangle, and never overlap.
  const int top = std::min(width, rect.Height());
  // The bottom band gets only what the top one left. With height 5 and width 3 the bands are 3 and
  // 2 rows, and nothing remains for the sides.
  const int bottom = std::min(width, rect.Height() - top);
  const int left = std::min(width, rect.Width());
  const int right = std::min(width, rect.Width() - left);
  FillRectAlpha(dib, {rect.Left, rect.Top, rect.Right, rect.Top + top}, color, alpha);
  FillRectAlpha(dib, {rect.Left, rect.Bottom - bottom, rect.Right, rect.Bottom}, color, alpha);
  FillRectAlpha(dib, {rect.Left, rect.Top + top, rect.Left + left, rect.Bottom - bottom}, color, alpha);
  FillRectAlpha(dib, {rect.Right - right, rect.Top + top, rect.Right, rect.Bottom - bottom}, color, alpha);
}

// The bands meet without overlapping. The top right and bottom left corners belong to the dark
// bands: on a 10 x 10 rectangle with width 2 the light top covers x 0 to 7, and the dark right
// side starts at row 0.
void BevelFrame(TDIB& dib, const TRect& rect, uint32_t lightColor, int width, int alpha, uint32_t darkColor) {
  if (width <= 0 || rect.IsEmpty()) return;
  const int w = std::min({width, rect.Width() / 2, rect.Height() / 2});
  // A rectangle one pixel wide or high has no room for two opposite sides, so it is filled in the
  // light colour.
  if (w <= 0) return FillRectAlpha(dib, rect, lightColor, alpha);
  FillRectAlpha(dib, {rect.Left, rect.Top, rect.Right - w, rect.Top + w}, lightColor, alpha);
  FillRectAlpha(dib, {rect.Left, rect.Top + w, rect.Left + w, rect.Bottom - w}, lightColor, alpha);
  FillRectAlpha(dib, {rect.Left, rect.Bottom - w, rect.Right, rect.Bottom}, darkColor, alpha);
  FillRectAlpha(dib, {rect.Right - w, rect.Top, rect.Right, rect.Bottom - w}, darkColor, alpha);
}

void FramedRect(TDIB& dib, const TRect& rect, uint32_t frameColor, int width, int alpha, uint32_t fillColor) {
  FrameRectAlpha(dib, rect, frameColor, width, alpha);
  // A negative width draws no frame, and the inset of 0 lets the fill cover the whole rectangle.
  const int w = std::max(width, 0);
  FillRectAlpha(dib, {rect.Left + w, rect.Top + w, rect.Right - w, rect.Bottom - w}, fillColor, alpha);
}

void ScaleRect(TDIB& dib, const TRect& rect, float factor) {
  TRect box = rect;
  if (!ClipBox(dib, box)) return;
  // The factor becomes a fixed-point multiplier with 8 fractional bits: 0.5 gives 128, and a byte
  // of 200 becomes 200 x 128 >> 8 = 100. A negative factor counts as 0.
  int multiplier = std::max(0, detail::RoundI(factor * 256)), shift = 8;
  const int bytes = dib.BytesPerPixel();
  // For a factor of 1.5 the multiplier 384 is too large, so the shift drops to 7 and the
  // multiplier to 192; a byte of 100 still becomes 150. At shift 0 the loop stops even if the
  // multiplier is above 255.
  if (bytes == 3) {
    // Three-byte rows: a multiplier of at most 255 with a smaller power-of-two shift.
    while (multiplier > 255 && shift > 0) multiplier = std::max(0, detail::RoundI(std::ldexp(factor, --shift)));
  } else if (bytes != 4) {
    return;
  }
  // Each byte value is worked out once, so the pixel loop is a plain lookup whatever the size of
  // the rectangle.
  uint8_t map[256];
  for (int b = 0; b < 256; ++b) map[b] = uint8_t(std::min(255, (b * multiplier) >> shift));
  for (int y = box.Top; y < box.Bottom; ++y) {
    uint8_t* p = dib.PixelPtr(box.Left, y);
    for (int i = 0, n = box.Width() * bytes; i < n; ++i) p[i] = map[p[i]];
  }
}

void FloatRectAA(TDIB& dib, const TFloatRect& rect, uint32_t color, int gamma, int alpha) {
  // The negated comparisons also reject NaN edges, which would fail a direct "less or equal" test.
  if (alpha <= 0 || !(rect.Right > rect.Left) || !(rect.Bottom > rect.Top) ||
      !detail::InRange(rect.Left, rect.Top, rect.Right, rect.Bottom))
    return;
  // Converting a float outside the range of int is undefined, so huge edges are held to values
  // that fit.
  auto whole = [](float v) { return std::clamp(v, -1e9f, 1e9f); };
  // Rounds outwards so that partly covered pixels are included: edges 1.25 and 3.5 give pixels 1
  // to 3.
  TRect box = {int(std::floor(whole(rect.Left))), int(std::floor(whole(rect.Top))), int(std::ceil(whole(rect.Right))),
               int(std::ceil(whole(rect.Bottom)))};
  if (!ClipBox(dib, box)) return;
  const uint16_t* table = GammaTable(gamma);
  // Share of pixel i's span [i, i + 1) inside [lo, hi): an edge fraction, or for a rectangle
  // narrower than a pixel both fractions added into one.
  auto covered = [](int i, float lo, float hi) { return std::min(hi, float(i + 1)) - std::max(lo, float(i)); };
  // A fraction of 0 to 1 selects entry 0 to 256, so the table is read up to and including index
  // 256.
  auto edgeAlpha = [&](float fraction) { return alpha * table[detail::RoundI(fraction * 256)] >> 8; };
  WithPixelWriter(dib, color, [&](const auto& w) {
    constexpr int bytes = std::decay_t<decltype(w)>::Bytes;
    for (int y = box.Top; y < box.Bottom; ++y) {
      const float fy = covered(y, rect.Top, rect.Bottom);
      uint8_t* p = dib.PixelPtr(box.Left, y);
      int x = box.Left;
      while (x < box.Right) {
        // Edges 1.25 and 3.5 cover pixels 1, 2 and 3 by 0.75, 1 and 0.5. A corner pixel gets the
        // product of both axes.
        const float fx = covered(x, rect.Left, rect.Right);
        // Whole pixels take alpha directly, without the gamma table, and go out as one run. Rows
        // with a partial fy never enter here and are written pixel by pixel.
        if (fx >= 1 && fy >= 1) {
          // The interior run of whole pixels.
          int run = x + 1;
          while (run < box.Right && covered(run, rect.Left, rect.Right) >= 1) ++run;
          w.Fill(p, run - x, alpha);
          p += (run - x) * bytes;
          x = run;
          continue;
        }
        const int a = edgeAlpha(fx * fy);
        if (a > 0) w.Fill(p, 1, a);
        p += bytes;
        ++x;
      }
    }
  });
}

void GradientRect(TDIB& dib, const TRect& rect, uint32_t color1, bool vertical, int alpha, uint32_t color2) {
  TRect box = rect;
  if (alpha <= 0 || !ClipBox(dib, box)) return;
  WithPixelWriter(dib, color1, [&](const auto& w) {
    // The writer arrives const, so a copy is needed whose colour can change from row to row or
    // pixel to pixel.
    auto wc = w;
    constexpr int bytes = std::decay_t<decltype(w)>::Bytes;
    if (vertical) {
      for (int y = box.Top; y < box.Bottom; ++y) {
        // Counted from the unclipped rectangle, so clipping does not shift the gradient. With Top
        // 10 and height 20, row 15 is step 5 of 20 even if it is the first visible row.
        wc.C = detail::GradientColor(color1, color2, y - rect.Top, rect.Height());
        wc.Fill(dib.PixelPtr(box.Left, y), box.Width(), alpha);
      }
      return;
    }
    // Every row has the same colours, so they are computed once per visible column.
    std::vector<uint32_t> colors(size_t(box.Width()));
    for (int x = box.Left; x < box.Right; ++x)
      colors[size_t(x - box.Left)] = detail::GradientColor(color1, color2, x - rect.Left, rect.Width());
    for (int y = box.Top; y < box.Bottom; ++y) {
      uint8_t* p = dib.PixelPtr(box.Left, y);
      for (uint32_t c : colors) {
        wc.C = c;
        wc.Fill(p, 1, alpha);
        p += bytes;
      }
    }
  });
}

namespace {

// Colour index of a hatch at pattern position (u, v): 0 = color1, 1 = color2, 2 = color3.
int HatchIndex(int kind, int u, int v) {
  switch (kind) {
    case PK_Checker:
      return (u ^ v) & 1;
    case PK_Checker2:
      return ((u >> 1) ^ (v >> 1)) & 1;
    case PK_Diagonal:
      // Masking with 3 also works for negative differences: -1 & 3 is 3, so the lines keep their
      // spacing of 4 across zero.
      return ((u - v) & 3) ? 1 : 0;
    case PK_BackDiagonal:
      return ((u + v) & 3) ? 1 : 0;
    case PK_Horizontal:
      return v & 1;
    case PK_Vertical:
      return u & 1;
    case PK_Cross: {
      // At (1, 1) only the first diagonal passes, giving color1. At (0, 0) and (2, 2) both do,
      // giving color3.
      const bool a = ((u - v) & 3) == 0, b = ((u + v) & 3) == 0;
      return a && b ? 2 : (a || b ? 0 : 1);
    }
    case PK_Dots:
      return (u & 1) == 0 && (v & 1) == 0 ? 0 : ((u & 1) && (v & 1) ? 2 : 1);
    default:
      // An unknown kind gives a plain area of color2.
      return 1;
  }
}

}  // namespace

void PatternRect(TDIB& dib, const TRect& rect, uint32_t color1, int kind, uint32_t color2, uint32_t color3) {
  TRect box = rect;
  if (!ClipBox(dib, box)) return;
  const uint32_t colors[3] = {color1, color2, color3};
  WithPixelWriter(dib, color1, [&](const auto& w) {
    auto wc = w;
    constexpr int bytes = std::decay_t<decltype(w)>::Bytes;
    for (int y = box.Top; y < box.Bottom; ++y) {
      // Adding the origin turns a drawing coordinate into an image position. With y 2, OriginY 3
      // and PatternY 1, v is 6.
      const int v = y + dib.OriginY() + dib.PatternY;
      uint8_t* p = dib.PixelPtr(box.Left, y);
      for (int x = box.Left; x < box.Right; ++x, p += bytes) {
        wc.C = colors[HatchIndex(kind, x + dib.OriginX() + dib.PatternX, v)];
        wc.Put(p);
      }
    }
  });
}

}  // namespace zelko::graphics
