#pragma once
// The two-position switch: a pill-shaped track with a rim, a caption per position and a
// ring-and-disc knob on the current one. Vertical when it has more rows than columns.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib.h"

namespace zelko::graphics {

class TQuickFont;

enum TCaptionAlign : uint8_t { tlaLeft, tlaRight };

struct TSwitchLook {
  int NumCols = 1, NumRows = 2;
  TCaptionAlign CaptionAlign = tlaRight;  // tlaRight: track on the left, captions after it
  uint32_t Color = 0;                     // track (VCL colour)
  uint32_t BorderColor = 0;               // rim
  uint32_t FontColor = 0;                 // knob and captions
  std::vector<std::u16string> Captions;   // by value
};

struct TSwitchPaintContext {
  TDIB* Surface = nullptr;
  int Width = 0, Height = 0;
  int MouseTop = 0, MouseBottom = 0;  // the mouse area along the switch (usually 0 and Height)
  int Value = 0;                      // the current cell, drawn last
  std::vector<float> Highlight;       // per value 0..1; the knob shows where it is above 0
  TQuickFont* Font = nullptr;         // null: no captions
  bool Track = true;                  // false: the cells alone, over a track drawn by someone else
};

void PaintSwitch(const TSwitchLook& look, const TSwitchPaintContext& ctx);

}  // namespace zelko::graphics
