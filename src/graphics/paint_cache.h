#pragma once
// The image cache of knobs and sliders: the last picture a control painted, kept with what
// lay beneath it and the state it was painted in. A repaint in the same state over the same
// pixels copies the picture back instead of drawing it again, and gives the same bits as
// drawing it. Anything else (another value, highlight level, look, size, clip or background)
// paints as usual and keeps the new picture.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/dib.h"
#include "graphics/knob_look.h"
#include "graphics/slider_look.h"

namespace zelko::graphics {

class TPaintImageCache {
 public:
  // Paints through the cache onto surface, within its clip. Paint runs unless the key, the
  // clip and the pixels beneath equal those of the last call. Only 32-bit surfaces are cached.
  // Returns whether the picture came from the cache. Outside (optional) is what paint stores
  // there; a cached picture hands back the rectangle of its paint.
  bool Paint(TDIB& surface, const std::vector<uint8_t>& key, const std::function<void()>& paint,
             TRect* outside = nullptr);
  // Frees the picture; the next paint draws.
  void Release();
  bool Empty() const { return Key.empty(); }
  int Hits = 0, Misses = 0;

 private:
  std::vector<uint8_t> Key;
  TRect Area;  // in the surface's image coordinates
  TRect Outside;
  std::vector<uint32_t> Beneath, Picture;
};

// Everything a knob or slider picture depends on, field by field.
std::vector<uint8_t> KnobCacheKey(const TKnobLook& look, const TKnobPaintContext& ctx);
std::vector<uint8_t> SliderCacheKey(const TSliderLook& look, const TSliderPaintContext& ctx);

// The painters through a cache; measuring and surfaces the cache cannot hold paint directly.
void PaintKnobCached(const TKnobLook& look, const TKnobPaintContext& ctx, TPaintImageCache& cache);
void PaintSliderCached(const TSliderLook& look, const TSliderPaintContext& ctx, TPaintImageCache& cache);

}  // namespace zelko::graphics
