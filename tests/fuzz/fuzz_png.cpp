// PNG files through stb_image, and the density read from pHYs.
#include "fuzz_checks.h"

using namespace zelko::graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TDIB dib;
  if (!fuzz::Load([&] { dib.LoadFromPNG(data, size); })) {
    fuzz::Expect(dib.GetEmpty(), "a refused file leaves the surface empty");
    return 0;
  }
  fuzz::CheckImage(dib);
  fuzz::Expect(dib.BitCount() == 24 || dib.BitCount() == 32, "PNG gives 24 or 32 bits");
  fuzz::Expect(dib.PPI >= 96, "density at least 96");
  if (int64_t(dib.Width()) * dib.Height() > fuzz::kFullCheckPixels) return 0;
  // Our writer keeps colours (alpha is flattened) and the density.
  const std::vector<uint8_t> png = dib.SaveToPNG(true);
  TDIB back;
  back.LoadFromPNG(png.data(), png.size());
  fuzz::Expect(back.BitCount() == 24, "written PNG is RGB");
  fuzz::Expect(back.PPI == dib.PPI, "written PNG keeps the density");
  fuzz::ExpectSamePixels(dib, back, 0xFFFFFF, "written PNG reads back the same colours");
  return 0;
}
