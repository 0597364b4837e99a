#pragma once
// Composites a laid-out text into a 32-bit premultiplied surface.
#include <cstdint>

#include "layout.h"

namespace fontcache {

struct PixelArea {
  std::uint8_t* Pixels;  // first pixel of the clip
  int Width, Height;
  std::intptr_t Stride;  // bytes
  PixelBox Clip;         // inside 0..Width, 0..Height
};

// Color is 0x00BBGGRR; Opacity in 1/256, values above 256 strengthen faint coverage.
void DrawLayout(const TextLayout& layout, const PixelArea& area, std::uint32_t color, int opacity);

}  // namespace fontcache
