// The vector renderer driven by arbitrary operations: paths, curves, arcs, ellipses, rounded
// rectangles, transforms, clip boxes, widths, gradients and draws, with coordinates that may be
// huge, infinite or NaN. Every draw must end, and no pixel outside the clip box (nor the row
// padding beyond the image) may change.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dsp_ippv2/renderer_abi.h"

extern "C" void* ZELKO_STDCALL A();

namespace {

using namespace zelko::vector_renderer;

// Each row has 6 pixels of padding, 67 - 61, and the byte stride given to the renderer is 67 * 4 =
// 268.
constexpr int kW = 61, kH = 37, kStride = 67;  // pixels; the padding must stay untouched
constexpr uint32_t kUntouched = 0x5A5A5A5Au;
// Bounds the work for one input; bytes left after this many operations are ignored.
constexpr int kMaxOps = 96;

[[noreturn]] void Fail(const char* what, int x, int y) {
  std::fprintf(stderr, "fuzz check failed: %s at %d,%d\n", what, x, y);
  std::abort();
}

struct TReader {
  const uint8_t* Data;
  size_t Size, At = 0;
  // Gives 0 past the end, so an operation cut off by the end of the input still gets all its
  // arguments.
  uint8_t Byte() { return At < Size ? Data[At++] : 0; }
  // Mostly coordinates near the image, in steps of 1/16; a marker byte brings raw doubles.
  double Number() {
    // Tag 0xFF takes the next eight bytes as a double, which is how infinities and NaN get in.
    // Otherwise a signed 16-bit value is divided by 16 for an odd tag and by 256 for an even one:
    // 320 gives 20 or 1.25.
    const uint8_t tag = Byte();
    if (tag == 0xFF) {
      double v = 0;
      uint8_t raw[8] = {};
      for (uint8_t& b : raw) b = Byte();
      std::memcpy(&v, raw, sizeof v);
      return v;
    }
    const int16_t small = static_cast<int16_t>(Byte() | (Byte() << 8));
    return tag & 1 ? small / 16.0 : small / 256.0;
  }
  // Takes two bytes, one for a signed value and one whose low bit adds 40, so results run from
  // -128 to 167 and boxes may lie partly or wholly off the image.
  int32_t Int() { return static_cast<int8_t>(Byte()) + (Byte() & 1 ? 40 : 0); }
};

struct TBox {
  int32_t L = 0, T = 0, R = kW, B = kH;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kStride) * kH, kUntouched);
  std::vector<uint32_t> before = pixels;
  TRendererObject* r = static_cast<TRendererObject*>(A());
  RendererCall<RP_Attach>(r, pixels.data(), kW, kH, kStride * 4);
  RendererCall<RP_SetFillColor>(r, 0xC0FF8040u);
  RendererCall<RP_SetLineColor>(r, 0x80102030u);
  uint32_t* table = RendererCall<RP_GradientTable>(r, 1);
  // A grey ramp with the top byte full: entry 128 is 0xFF808080.
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0xFF000000u | i * 0x010101u;
  // Follows the box set in the renderer; until an operation sets one, the check takes the whole
  // image as allowed.
  TBox clip;
  // Draws, then compares everything outside the clip box (the given one within the image).
  auto draw = [&](int32_t mode) {
    RendererCall<RP_DrawPath>(r, mode);
    // Cut to the image so that the padding counts as outside even under a wide box: {-10, 5, 100,
    // 20} allows columns 0 to 60 and rows 5 to 19. An empty or reversed box allows no change at
    // all.
    const int32_t l = clip.L < 0 ? 0 : clip.L, t = clip.T < 0 ? 0 : clip.T;
    const int32_t rr = clip.R > kW ? kW : clip.R, b = clip.B > kH ? kH : clip.B;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kStride; ++x) {
        const bool inside = x >= l && x < rr && y >= t && y < b;
        const size_t i = static_cast<size_t>(y) * kStride + x;
        if (!inside && pixels[i] != before[i]) Fail("pixel outside the clip box changed", x, y);
      }
    // What this draw changed inside its box becomes the baseline, so the next draw is judged
    // alone, even under another box.
    before = pixels;
  };
  TReader in{data, size};
  for (int op = 0; op < kMaxOps && in.At < size; ++op) {
    switch (in.Byte() % 16) {
      case 0: RendererCall<RP_MoveTo>(r, in.Number(), in.Number()); break;
      case 1: RendererCall<RP_LineTo>(r, in.Number(), in.Number()); break;
      case 2: RendererCall<RP_CurveTo3>(r, in.Number(), in.Number(), in.Number(), in.Number()); break;
      case 3: {
        const double a = in.Number(), b = in.Number(), c = in.Number(), d = in.Number();
        RendererCall<RP_CurveTo4>(r, a, b, c, d, in.Number(), in.Number());
        break;
      }
      case 4: {
        const double rx = in.Number(), ry = in.Number(), angle = in.Number();
        // One byte carries both arc flags in its two low bits: 2 passes 0 and then 1.
        const uint8_t flags = in.Byte();
        RendererCall<RP_ArcTo>(r, rx, ry, angle, flags & 1, (flags >> 1) & 1, in.Number(), in.Number());
        break;
      }
      case 5: {
        const double cx = in.Number(), cy = in.Number(), rx = in.Number(), ry = in.Number();
        RendererCall<RP_AddEllipse>(r, cx, cy, rx, ry, in.Byte() & 1);
        break;
      }
      case 6: {
        const double l = in.Number(), t = in.Number(), rr = in.Number(), b = in.Number();
        RendererCall<RP_AddRoundRect>(r, l, t, rr, b, in.Number());
        break;
      }
      case 7: RendererCall<RP_ClosePath>(r); break;
      case 8: RendererCall<RP_SetLineWidth>(r, in.Number()); break;
      case 9: RendererCall<RP_Rotate>(r, in.Number()); break;
      case 10: RendererCall<RP_Scale>(r, in.Number(), in.Number()); break;
      case 11: RendererCall<RP_Translate>(r, in.Number(), in.Number()); break;
      case 12: {
        // A braced list is evaluated left to right, so the sides are read in the order L, T, R, B.
        // Nothing sorts them, and the renderer must get the same values as the check.
        clip = {in.Int(), in.Int(), in.Int(), in.Int()};
        RendererCall<RP_SetClipBox>(r, clip.L, clip.T, clip.R, clip.B);
        break;
      }
      case 13: {
        // Bit 0 picks the linear or the radial gradient, and bit 1 goes to either as its last
        // argument.
        const uint8_t kind = in.Byte();
        if (kind & 1) {
          const double x1 = in.Number(), y1 = in.Number(), x2 = in.Number();
          RendererCall<RP_LinearGradient>(r, x1, y1, x2, in.Number(), (kind >> 1) & 1);
        } else {
          const double cx = in.Number(), cy = in.Number(), radius = in.Number(), fx = in.Number();
          const double fy = in.Number();
          RendererCall<RP_RadialGradient>(r, cx, cy, radius, fx, fy, in.Number(), (kind >> 1) & 1);
        }
        break;
      }
      case 14: {
        // An odd byte sets the scale hint, 2 modulo 4 resets the transform, and a multiple of 4
        // resets the path.
        const uint8_t what = in.Byte();
        if (what & 1)
          RendererCall<RP_SetScaleHint>(r, in.Number());
        else if (what & 2)
          RendererCall<RP_ResetTransform>(r);
        else
          RendererCall<RP_ResetPath>(r);
        break;
      }
      case 15: {
        // Draws use only these four modes; a byte of 6 picks index 2, which is mode 3.
        static constexpr int32_t kModes[] = {0, 1, 3, 2};
        draw(kModes[in.Byte() % 4]);
        break;
      }
    }
  }
  // Draws whatever path is left, so even an input with no draw operation is checked once. It has
  // to come before the release.
  draw(0);
  RendererCall<RP_Release>(r);
  return 0;
}
