#pragma once
// The style generators of knobs and sliders: random but well-matched styles, sizes and
// colours, for galleries and for the controls' Randomize.
#include <cstdint>

#include "graphics/knob_look.h"
#include "graphics/slider_look.h"

namespace zelko::graphics {

// A small deterministic generator, so a seed gives the same looks in every build.
struct TLookRandom {
  uint32_t State = 1;
  double Unit();            // 0 <= u < 1
  int Int(int lo, int hi);  // lo..hi inclusive
  double Real(double lo, double hi);
};

// Styles, sizes, ruler and fill colours; the knob's own colours and angles stay.
void RandomizeKnobLook(TKnobLook& look, TLookRandom& random);
// Styles, handle shape and sizes, ruler and fill colours; colours of rail and handle stay.
void RandomizeSliderLook(TSliderLook& look, TLookRandom& random);

}  // namespace zelko::graphics
