// Uncompressed true-colour Targa files.
#include "fuzz_checks.h"

using namespace zelko::graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<TDIB> surface = fuzz::Surface(size);
  TDIB& dib = *surface;
  if (!fuzz::Load([&] { dib.LoadFromTarga(data, size); })) {
    fuzz::ExpectUntouched(dib, size);
    return 0;
  }
  fuzz::CheckImage(dib);
  fuzz::ExpectMemoryKindKept(dib, size);
  // Only a complete header can have been accepted: the image is the size it names.
  fuzz::Expect(size >= 18, "accepted file has a header");
  fuzz::Expect(dib.Width() == (data[12] | (data[13] << 8)), "width from the header");
  fuzz::Expect(dib.Height() == (data[14] | (data[15] << 8)), "height from the header");
  const int depth = data[16];
  fuzz::Expect(dib.BitCount() == (depth == 15 ? 16 : depth), "depth from the header");
  return 0;
}
