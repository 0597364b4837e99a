#include "grid_fit.h"

#include <algorithm>
#include <cmath>

namespace fontcache {
namespace {

// Overshoots below half a pixel are flattened onto their edge, so round letters keep the
// same one-row top and bottom as flat ones; larger ones keep a whole-pixel overshoot.
float FitOvershoot(float pixels) { return pixels < 0.5f ? 0.0f : std::floor(pixels + 0.5f); }

}  // namespace

void VerticalFit::AddKnot(int units, float pixels) {
  if (count_ == kMaxKnots || (count_ > 0 && float(units) <= units_[count_ - 1])) return;
  if (count_ > 0) pixels = std::max(pixels, pixels_[count_ - 1]);  // heights never fold over
  units_[count_] = float(units);
  pixels_[count_] = pixels;
  ++count_;
}

VerticalFit VerticalFit::ForZones(const ZoneHeights& z, float scale) {
  VerticalFit fit;
  if (!(scale > 0) || (z.XHeight <= z.Baseline && z.CapHeight <= z.Baseline)) return fit;
  fit.scale_ = scale;
  const float base = std::floor(float(z.Baseline) * scale + 0.5f);
  fit.AddKnot(z.BaseOvershoot, base - FitOvershoot(float(z.Baseline - z.BaseOvershoot) * scale));
  fit.AddKnot(z.Baseline, base);
  float top = base;
  auto zone = [&](int flat, int overshoot) {
    if (flat <= z.Baseline) return;
    // Each zone at least a pixel above the last, so tiny sizes keep their shape.
    const float edge = std::max(top + 1, std::floor(float(flat) * scale + 0.5f));
    fit.AddKnot(flat, edge);
    top = edge + FitOvershoot(float(overshoot - flat) * scale);
    fit.AddKnot(overshoot, top);
  };
  zone(z.XHeight, z.XOvershoot);
  zone(z.CapHeight, z.CapOvershoot);
  return fit;
}

float VerticalFit::Map(float u) const {
  if (u <= units_[0]) return pixels_[0] + (u - units_[0]) * scale_;
  for (int i = 1; i < count_; ++i)
    if (u <= units_[i])
      return pixels_[i - 1] + (u - units_[i - 1]) * (pixels_[i] - pixels_[i - 1]) / (units_[i] - units_[i - 1]);
  return pixels_[count_ - 1] + (u - units_[count_ - 1]) * scale_;
}

}  // namespace fontcache
