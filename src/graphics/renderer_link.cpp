// The renderer link of TDIB and the painters' helpers on top of it.
#include "graphics/renderer_link.h"

#include <algorithm>
#include <cmath>

#include "graphics/color_math.h"

namespace zelko::graphics {

using namespace vector_renderer;

namespace {

// Stays null until SetRendererFactory is called; Renderer() then returns null and the painters
// below return early.
TRendererFactory gFactory = nullptr;
int gDensity = 96;

// Owns the renderer object: it takes it from the factory's caller and releases it in the
// destructor. Owner_ is a plain reference, so the link must not outlive its surface.
class TVectorRendererLink final : public TDIBRendererLink {
 public:
  TVectorRendererLink(TDIB& owner, TRendererObject* renderer) : Owner_(owner), R_(renderer) {
    // Read once, at construction, so a later density change leaves existing renderers alone. 144
    // ppi gives 96 and no hint; 192 ppi gives 128 and the hint 1.5.
    const double density = gDensity * 2.0 / 3.0;
    if (density > 96) RendererCall<RP_SetScaleHint>(R_, 192.0 / density);
  }
  ~TVectorRendererLink() override { RendererCall<RP_Release>(R_); }

  // Every handout syncs first, so callers draw into the surface's current pixels.
  TRendererObject* Object() {
    Sync();
    return R_;
  }
  // Resets first, so the offset replaces the previous transformation instead of adding to it.
  void SetTranslation(int x, int y) override {
    RendererCall<RP_ResetTransform>(R_);
    RendererCall<RP_Translate>(R_, double(x), double(y));
  }
  void SetClipBox(const TRect& box) override {
    // Adopting a new image resets the clip: the moment to follow it.
    if (!Sync()) RendererCall<RP_SetClipBox>(R_, box.Left, box.Top, box.Right, box.Bottom);
  }

 private:
  // Re-attaches when the image changed; true when it did (clip and origin then follow).
  bool Sync() {
    const TDIBSharedImage& image = Owner_.Image();
    // Surfaces of other depths are attached as null with zero size.
    uint8_t* bits = Owner_.BitCount() == 32 ? image.Bits : nullptr;
    // Attached_ forces the first attachment even when the bits are null and the sizes zero, which
    // would otherwise match the initial fields. A new image with the same address and geometry
    // counts as unchanged.
    if (bits == Bits_ && image.Width == Width_ && image.Height == Height_ && image.WidthBytes == Stride_ && Attached_)
      return false;
    Attached_ = true;
    Bits_ = bits, Width_ = image.Width, Height_ = image.Height, Stride_ = image.WidthBytes;
    RendererCall<RP_Attach>(R_, reinterpret_cast<uint32_t*>(bits), bits ? Width_ : 0, bits ? Height_ : 0,
                            bits ? Stride_ : 0);
    const TRect& clip = Owner_.GetClipRect();
    const int ox = Owner_.OriginX(), oy = Owner_.OriginY();
    // The surface's clip is relative to its origin, the renderer's is in device pixels, hence the
    // added offsets.
    RendererCall<RP_SetClipBox>(R_, clip.Left + ox, clip.Top + oy, clip.Right + ox, clip.Bottom + oy);
    SetTranslation(ox, oy);
    return true;
  }

  TDIB& Owner_;
  TRendererObject* R_;
  bool Attached_ = false;
  uint8_t* Bits_ = nullptr;
  int Width_ = 0, Height_ = 0, Stride_ = 0;
};

int Channel(uint32_t c, int i) { return int((c >> (8 * i)) & 0xFF); }

// Each channel a + (b − a) × t in 1/128 steps.
uint32_t Interpolate(uint32_t a, uint32_t b, float t) {
  // The weight is limited to ±8 times the difference, as a curve may push t outside 0..1.
  const int w = std::clamp(int(std::nearbyint(t * 128)), -1024, 1024);
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const int ca = Channel(a, i);
    // From 0 to 255 at t = 0.5 the weight is 64 and 16320 >> 7 gives 127. Overshoot is cut per
    // channel, so it can't spill into the neighbouring byte.
    out |= uint32_t(std::clamp(ca + (((Channel(b, i) - ca) * w) >> 7), 0, 255)) << (8 * i);
  }
  return out;
}

uint32_t* Table(TDIB& dib, int index) {
  TRendererObject* r = Renderer(dib);
  return r ? RendererCall<RP_GradientTable>(r, std::clamp(index, 0, kGradientTables - 1)) : nullptr;
}

}  // namespace

void SetRendererFactory(void* factory) { gFactory = reinterpret_cast<TRendererFactory>(factory); }
void SetRendererDensity(int ppi) { gDensity = ppi; }
int RendererDensity() { return gDensity; }

// A failed factory call is not remembered: the next call tries again. The cast relies on
// dib.Renderer holding no other kind of link.
TRendererObject* Renderer(TDIB& dib) {
  if (!dib.Renderer) {
    if (!gFactory) return nullptr;
    TRendererObject* object = gFactory();
    if (!object) return nullptr;
    dib.Renderer = std::make_unique<TVectorRendererLink>(dib, object);
  }
  return static_cast<TVectorRendererLink*>(dib.Renderer.get())->Object();
}

float GradientPosition(float t, uint32_t options, float curve) {
  const float t0 = t;
  if ((options & 2) && curve != 0) {
    // Logistic curve of steepness 16 x |curve| through the middle, stretched to 0..1.
    const float k = 16 * std::fabs(curve);
    auto f = [k](float x) { return 1 / (1 + FastExp2(-k * (x - 0.5f))); };
    // Subtracting f(0) and dividing by the range pins the ends to 0 and 1. The sign of curve has
    // no effect in this branch.
    t = (f(t) - f(0)) / (f(1) - f(0));
  } else if (curve > 0) {
    // Ends stay fixed and the middle sinks: curve 1 gives t³, so 0.5 becomes 0.125.
    t = t + curve * (t * t * t - t);
  } else if (curve < 0) {
    const float u = 1 - t;
    // The mirror image: curve −1 turns 0.5 into 0.875.
    t = 1 - (u + -curve * (u * u * u - u));
  }
  // The window uses the position before the curve. It is 1 at the middle and 0 at both ends, so a
  // gradient starts and finishes on its first colour.
  if (options & 1) t *= 16 * t0 * t0 * (1 - t0) * (1 - t0);
  return t;
}

void LinearGradient2(TDIB& dib, uint32_t color1, uint32_t color2, int tableIndex, uint32_t options, float curve) {
  uint32_t* table = Table(dib, tableIndex);
  if (!table) return;
  for (int i = 0; i < kGradientTableSize; ++i)
    table[i] = Interpolate(color1, color2, GradientPosition(i / 255.0f, options, curve));
}

void LinearGradient3(TDIB& dib, uint32_t color1, uint32_t color2, uint32_t color3, int tableIndex, uint32_t options,
                     int split, float curve1, float curve2) {
  uint32_t* table = Table(dib, tableIndex);
  if (!table) return;
  split = std::clamp(split, 0, kGradientTableSize);
  for (int i = 0; i < split; ++i) {
    // A single entry takes position 0, avoiding 0 / 0.
    const float t = split > 1 ? float(i) / float(split - 1) : 0.0f;
    table[i] = Interpolate(color1, color2, GradientPosition(t, options, curve1));
  }
  for (int i = split; i < kGradientTableSize; ++i) {
    // With split 128, n is 127 and entries 128..255 run from 0 to 1. With split 255 only one entry
    // is left and it takes position 1.
    const int n = kGradientTableSize - 1 - split;
    const float t = n > 0 ? float(i - split) / float(n) : 1.0f;
    table[i] = Interpolate(color2, color3, GradientPosition(t, options, curve2));
  }
}

void ShadeGradient(TDIB& dib, uint32_t color, uint32_t options, int tableIndex, float curve, int endShift,
                   int startShift) {
  uint32_t* table = Table(dib, tableIndex);
  if (!table) return;
  for (int i = 0; i < kGradientTableSize; ++i) {
    const float t = GradientPosition(i / 255.0f, options, curve);
    // With the bump option both ends of the table get startShift.
    const int shift = int(std::nearbyint(startShift + (endShift - startShift) * t));
    table[i] = ShiftColor(color, shift);
  }
}

void RotateAbout(TDIB& dib, double x, double y, double angle, double dx, double dy) {
  // Fetched before the reset, because a re-attachment inside Renderer() sets its own translation.
  // The transformation set here lasts until the next one or a re-attachment.
  TRendererObject* r = Renderer(dib);
  if (!r) return;
  // Path points are drawing coordinates: about (x, y), then onto the device by the origin.
  RendererCall<RP_ResetTransform>(r);
  RendererCall<RP_Translate>(r, -x, -y);
  RendererCall<RP_Rotate>(r, angle);
  RendererCall<RP_Translate>(r, dib.OriginX() + x + dx, dib.OriginY() + y + dy);
}

void ScaleAbout(TDIB& dib, double x, double y, double sx, double sy, double dx, double dy) {
  TRendererObject* r = Renderer(dib);
  if (!r) return;
  RendererCall<RP_ResetTransform>(r);
  RendererCall<RP_Translate>(r, -x, -y);
  RendererCall<RP_Scale>(r, sx, sy);
  // With x = 10, sx = 2 and no offsets, a point at 12 goes to 2, then 4, then 14, while x itself
  // stays put.
  RendererCall<RP_Translate>(r, dib.OriginX() + x + dx, dib.OriginY() + y + dy);
}

void RingPath(TDIB& dib, double cx, double cy, double radius, double width) {
  TRendererObject* r = Renderer(dib);
  if (!r) return;
  // The ring reaches about 0.71 inside the disc's edge, so no gap shows between them: radius 10
  // and width 2 give a ring from 9.29 to 12.
  const double outer = radius + width, inner = radius - std::sqrt(2.0) / 2;
  RendererCall<RP_ResetPath>(r);
  RendererCall<RP_AddEllipse>(r, cx, cy, outer, outer, 0);
  // For a tiny radius the hole is left out and the disc drawn afterwards covers the middle.
  if (inner > 0) RendererCall<RP_AddEllipse>(r, cx, cy, inner, inner, 1);
  RendererCall<RP_DrawPath>(r, 3);
  // Without this reset the second draw would include the ring's ellipses again.
  RendererCall<RP_ResetPath>(r);
  RendererCall<RP_AddEllipse>(r, cx, cy, radius, radius, 0);
  RendererCall<RP_DrawPath>(r, 0);
}

}  // namespace zelko::graphics
