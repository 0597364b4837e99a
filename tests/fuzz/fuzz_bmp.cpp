// BMP streams: file header, BITMAPINFO, colour table and pixel rows, RLE included.
#include <vector>

#include "fuzz_checks.h"

using namespace zelko::graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<TDIB> surface = fuzz::Surface(size);
  TDIB& dib = *surface;
  // A stream of exactly the input's bytes, so reads past its end are sanitizer reports.
  TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  if (!fuzz::Load([&] { dib.LoadFromStream(stream); })) {
    fuzz::ExpectUntouched(dib, size);
    return 0;
  }
  if (size == 0) {
    fuzz::Expect(dib.GetEmpty(), "an empty stream loads nothing");
    return 0;
  }
  fuzz::CheckImage(dib);
  fuzz::ExpectMemoryKindKept(dib, size);
  if (int64_t(dib.Width()) * dib.Height() > fuzz::kFullCheckPixels) return 0;
  // What we write we read back the same.
  TMemoryStream saved;
  dib.SaveToStream(saved);
  saved.Seek(0);
  TDIB back;
  back.LoadFromStream(saved);
  fuzz::Expect(back.BitCount() == dib.BitCount(), "saved stream keeps the depth");
  fuzz::ExpectSamePixels(dib, back, 0xFFFFFFFF, "saved stream reads back the same pixels");
  return 0;
}
