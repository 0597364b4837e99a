// The image cache of knobs and sliders.
#include "graphics/paint_cache.h"

#include <cstring>

#include "graphics/knob_painter.h"
#include "graphics/primitive_support.h"
#include "graphics/renderer_link.h"
#include "graphics/slider_painter.h"

namespace zelko::graphics {

namespace {

// Keeps a control's last picture and copies it back when a repaint would start from the same
// state. The key builders flatten a look and its paint context into bytes through Put; Paint adds
// the pixel mode and renderer density, then compares key, area and the pixels beneath with the
// stored ones. On a match the stored picture is copied in, otherwise the painter runs and the
// pixels before and after it are saved. The cached painters tie the two halves together and step
// aside when there is nothing to cache.
template <class T>
void Put(std::vector<uint8_t>& key, const T& value) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
  // Raw bytes are compared later, so pass single plain values: padding in a struct would hold
  // arbitrary bytes and cause needless misses. Values that are equal but differ in bits, such as
  // 0.0 and -0.0, cost just a repaint.
  key.insert(key.end(), bytes, bytes + sizeof(T));
}

// One bit per flag: Endless and Right alone give 1 | 4 = 5. A new flag that alters the picture
// needs its own bit here.
void PutFlags(std::vector<uint8_t>& key, const TWheelPaintFlags& f) {
  Put(key, uint8_t(f.Endless | f.Centered << 1 | f.Right << 2 | f.ShowDisabled << 3));
}

// The values are stored, not the pointer, so an array edited in place changes the key. The count
// goes first to keep the list's length distinct from the fields that follow; with a null array it
// stands alone.
void PutPauses(std::vector<uint8_t>& key, const float* pauses, int count) {
  Put(key, count);
  for (int i = 0; pauses && i < count; ++i) Put(key, pauses[i]);
}

// Copies the rows of area (drawing coordinates) out of or into the surface.
void CopyOut(const TDIB& dib, const TRect& area, std::vector<uint32_t>& to) {
  // Rows are packed without gaps, whatever the surface's row spacing, so SameAs and CopyIn must
  // walk an area of the same width and height.
  to.resize(size_t(area.Width()) * area.Height());
  uint32_t* p = to.data();
  for (int y = area.Top; y < area.Bottom; ++y, p += area.Width())
    std::memcpy(p, dib.PixelPtr(area.Left, y), size_t(area.Width()) * 4);
}

bool SameAs(const TDIB& dib, const TRect& area, const std::vector<uint32_t>& pixels) {
  const uint32_t* p = pixels.data();
  for (int y = area.Top; y < area.Bottom; ++y, p += area.Width())
    if (std::memcmp(p, dib.PixelPtr(area.Left, y), size_t(area.Width()) * 4) != 0) return false;
  return true;
}

void CopyIn(TDIB& dib, const TRect& area, const std::vector<uint32_t>& pixels) {
  const uint32_t* p = pixels.data();
  for (int y = area.Top; y < area.Bottom; ++y, p += area.Width())
    std::memcpy(dib.PixelPtr(area.Left, y), p, size_t(area.Width()) * 4);
}

}  // namespace

bool TPaintImageCache::Paint(TDIB& surface, const std::vector<uint8_t>& key, const std::function<void()>& paint,
                             TRect* outside) {
  // The area the paint may touch, in drawing coordinates, and where that lies in the image.
  const TRect area = detail::DrawableRect(surface);
  const TRect inImage{area.Left + surface.OriginX(), area.Top + surface.OriginY(), area.Right + surface.OriginX(),
                      area.Bottom + surface.OriginY()};
  // An empty Key marks a cache without a picture, so an empty key cannot be cached. Releasing here
  // drops the old picture, and neither counter moves.
  if (surface.BitCount() != 32 || surface.GetEmpty() || area.IsEmpty() || key.empty()) {
    Release();
    paint();
    return false;
  }
  // GDI may still hold batched drawing, which has to land before the pixels are read directly.
  if (!surface.InMemory()) platform::FlushGdi();
  // Pixel modes other than plain copying blend with what lies beneath just the same, so the
  // comparison of the pixels beneath covers them too; the mode itself is part of the key.
  std::vector<uint8_t> fullKey = key;
  Put(fullKey, surface.PixelMode);
  Put(fullKey, RendererDensity());
  // The order matters: SameAs reads Beneath by the size of area, which is valid only once the
  // areas match. After Release the key test fails first, so the emptied buffers are not read.
  if (fullKey == Key && inImage == Area && SameAs(surface, area, Beneath)) {
    CopyIn(surface, area, Picture);
    if (outside) *outside = Outside;
    ++Hits;
    return true;
  }
  ++Misses;
  // Must precede paint(), which draws over these pixels.
  CopyOut(surface, area, Beneath);
  paint();
  if (!surface.InMemory()) platform::FlushGdi();
  CopyOut(surface, area, Picture);
  Key = std::move(fullKey);
  Area = inImage;
  // Read after paint(), which is what fills the caller's rectangle.
  Outside = outside ? *outside : TRect{};
  return false;
}

// clear() alone would keep the memory, hence the shrink requests for the two pixel buffers. Area
// and Outside may stay, as nothing matches an empty Key.
void TPaintImageCache::Release() {
  Key.clear();
  Beneath.clear();
  Picture.clear();
  Beneath.shrink_to_fit();
  Picture.shrink_to_fit();
}

// Any field the painter starts to read must be added here, or a change to it would bring back the
// old picture. The leading 'K', against 'S' for sliders, keeps the two kinds apart if they share a
// cache.
std::vector<uint8_t> KnobCacheKey(const TKnobLook& l, const TKnobPaintContext& c) {
  std::vector<uint8_t> key;
  key.reserve(192);
  Put(key, uint8_t('K'));
  Put(key, l.VectorOptions), Put(key, l.RulerBigSteps), Put(key, l.RulerSmallSteps);
  Put(key, l.RailColor), Put(key, l.RailRingColor), Put(key, l.PauseStepStyle), Put(key, l.RailStyle);
  Put(key, l.GearStyle), Put(key, l.GearTexture), Put(key, l.CapStyle), Put(key, l.PointerStyle);
  Put(key, l.FillColor), Put(key, l.FillPressedColor), Put(key, l.GearColor), Put(key, l.CapColor);
  Put(key, l.CapPressedColor), Put(key, l.GearOutColor), Put(key, l.GearSize), Put(key, l.CapSize);
  Put(key, l.GearShadowSize), Put(key, l.CapShadowSize), Put(key, l.DentSize), Put(key, l.PointerDentSize);
  Put(key, l.DentGap), Put(key, l.DentCount), Put(key, l.StartAngle), Put(key, l.EndAngle);
  Put(key, c.Width), Put(key, c.Height), Put(key, c.PixelScale), Put(key, c.OutlineWidth);
  Put(key, c.Position), Put(key, c.FXLevel), PutFlags(key, c.Flags), Put(key, c.OnPause);
  PutPauses(key, c.Pauses, c.PauseCount);
  Put(key, c.Ghost), Put(key, c.GhostF0), Put(key, c.GhostF1), Put(key, c.BackColor);
  return key;
}

std::vector<uint8_t> SliderCacheKey(const TSliderLook& l, const TSliderPaintContext& c) {
  std::vector<uint8_t> key;
  key.reserve(160);
  Put(key, uint8_t('S'));
  Put(key, l.VectorOptions), Put(key, l.RulerBigSteps), Put(key, l.RulerSmallSteps), Put(key, l.RailColor);
  Put(key, l.Orientation), Put(key, l.PauseStepStyle), Put(key, l.RulerStyle), Put(key, l.RailStyle);
  Put(key, l.HandleStyle), Put(key, l.PointerStyle), Put(key, l.FillColor), Put(key, l.FillPressedColor);
  Put(key, l.HandleColor), Put(key, l.HandlePressedColor), Put(key, l.HandleSize), Put(key, l.RailSize);
  Put(key, l.RailPressedSize), Put(key, l.HandleSizeAspect), Put(key, l.HandlePinch), Put(key, l.HandleMiddle);
  Put(key, l.HandleBorder), Put(key, l.HandleCornerSize), Put(key, l.HandleCornerAspect), Put(key, l.RailOutline);
  Put(key, l.RulerPan), Put(key, l.ShadowSize);
  Put(key, c.Width), Put(key, c.Height), Put(key, c.PixelScale), Put(key, c.OutlineWidth);
  Put(key, c.Position), Put(key, c.FXLevel), PutFlags(key, c.Flags), Put(key, c.OnPause);
  PutPauses(key, c.Pauses, c.PauseCount);
  return key;
}

// Without a surface, or while measuring, the painter runs directly and the cache keeps its picture
// and counters.
void PaintKnobCached(const TKnobLook& look, const TKnobPaintContext& ctx, TPaintImageCache& cache) {
  if (!ctx.Surface || ctx.Measuring) return PaintKnob(look, ctx);
  // OutsideRect is passed separately because on a hit PaintKnob does not run to fill it.
  cache.Paint(
      *ctx.Surface, KnobCacheKey(look, ctx), [&] { PaintKnob(look, ctx); }, ctx.OutsideRect);
}

void PaintSliderCached(const TSliderLook& look, const TSliderPaintContext& ctx, TPaintImageCache& cache) {
  if (!ctx.Surface || ctx.Measuring) return PaintSlider(look, ctx);
  cache.Paint(
      *ctx.Surface, SliderCacheKey(look, ctx), [&] { PaintSlider(look, ctx); }, ctx.OutsideRect);
}

}  // namespace zelko::graphics
