#pragma once
// Paints (solid colours and gradients through a 256-colour table) and their source-over
// compositing onto premultiplied 0xAARRGGBB pixels.
#include <cstdint>

#include "dsp_ippv2/renderer/geometry.h"
#include "dsp_ippv2/renderer/raster.h"

namespace zelko::vector_renderer {

enum class TPaintKind { Solid, Linear, Radial };

struct TPaint {
  TPaintKind Kind = TPaintKind::Solid;
  uint32_t Color = 0xFF000000u;  // straight alpha
  int32_t Table = 1;
  // Gradients: device pixel -> user coordinates at the time the gradient was set; false
  // when that transformation could not be inverted (every pixel then takes entry 0).
  TAffine ToUser;
  bool Valid = false;
  // Linear: t = (p - Origin) . Axis, Axis scaled by 1 / |axis|^2.
  // Radial: t = |p - Origin| / Radius, then t^Exponent when Exponent > 0.
  TPoint Origin, Axis;
  double Radius = 0, Exponent = 0;
};

struct TSurface {
  uint8_t* Pixels = nullptr;
  int32_t Width = 0, Height = 0;
  intptr_t Stride = 0;  // bytes, may be negative
  uint32_t* Row(int32_t y) const { return reinterpret_cast<uint32_t*>(Pixels + Stride * y); }
};

// Entry index per exponent step: t^e for t = i / (kPowerSteps - 1).
inline constexpr int kPowerSteps = 1024;

// Composites coverage handed out by the rasteriser with one paint.
class TPainter final : public TCoverageSink {
 public:
  // table: the paint's 256 colours; powerTable: kPowerSteps entries for radial exponents.
  TPainter(const TSurface& surface, const TPaint& paint, const uint32_t* table, const uint8_t* powerTable);
  void Run(int32_t y, int32_t x, int32_t len, float coverage) override;
  void Cells(int32_t y, int32_t x, int32_t len, const float* coverage) override;
  void RunRows(int32_t y, int32_t rows, int32_t x, int32_t len, float coverage) override;

 private:
  // Table entries of len pixels from (x, y).
  void Entries(int32_t y, int32_t x, int32_t len, uint8_t* out) const;
  // The gradient's colours of len pixels from (x, y) composited onto d, a chunk at a time;
  // ConstCoverage takes coverage[0] for every pixel.
  template <bool ConstCoverage>
  void Gradient(uint32_t* d, int32_t y, int32_t x, int32_t len, const float* coverage) const;

  const TSurface& Surface;
  const TPaint& Paint;
  const uint32_t* Table;
  const uint8_t* PowerTable;
  float SolidAlpha;
};

// Fills out[kPowerSteps] with the table entry of (i / (kPowerSteps - 1))^exponent.
void BuildPowerTable(double exponent, uint8_t* out);

}  // namespace zelko::vector_renderer
