#pragma once
// Vertical grid fitting for small text: the outline's heights are mapped piecewise-linearly
// so that the font's baseline, x-height and cap-height zones land on whole pixels at one size.
// Horizontal positions are left alone, so advances and text widths do not change.
#include "face.h"

namespace fontcache {

class VerticalFit {
 public:
  VerticalFit() = default;  // maps nothing: the outline is drawn as designed
  // The fit for an em scale (font units to pixels); inactive when the face shows no zones.
  static VerticalFit ForZones(const ZoneHeights& zones, float scale);

  bool Active() const { return count_ > 0; }
  // Pixels above the baseline (y up) for a height in font units.
  float Map(float units) const;

 private:
  // An edge of a zone: its height in font units and the pixel height it is moved to.
  void AddKnot(int units, float pixels);

  static constexpr int kMaxKnots = 6;
  int count_ = 0;
  float scale_ = 1;
  float units_[kMaxKnots] = {}, pixels_[kMaxKnots] = {};
};

}  // namespace fontcache
