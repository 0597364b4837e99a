// Uncompressed true-colour Targa images.
#include <cstring>

#include "graphics/dib.h"

namespace zelko::graphics {

// Every check comes before the new image is made and Adopt comes last, so a file refused with
// EInvalidGraphic leaves the current image as it was.
void TDIB::LoadFromTarga(const uint8_t* d, size_t size) {
  if (size < 18) throw EInvalidGraphic();
  const int idLength = d[0], mapType = d[1], imageType = d[2];
  const int mapLength = d[5] | (d[6] << 8), mapEntryBits = d[7];
  const int width = d[12] | (d[13] << 8), height = d[14] | (d[15] << 8);
  const int depth = d[16], descriptor = d[17];
  const int bpp = depth == 15 || depth == 16 ? 2 : depth == 24 ? 3 : depth == 32 ? 4 : 0;
  if (imageType != 2 || bpp == 0 || CheckedImageBytes(width, height, bpp * 8, nullptr) < 0)
    throw EInvalidGraphic();
  // The identification field and any colour map come before the pixels.
  const size_t offset = 18 + size_t(idLength) + (mapType ? size_t(mapLength) * ((mapEntryBits + 7) / 8) : 0);
  const size_t rowBytes = size_t(width) * bpp;
  // Testing offset first keeps size - offset from wrapping below zero. A 10 by 2 picture at 24
  // bits needs 60 bytes after the offset.
  if (offset > size || rowBytes * height > size - offset) throw EInvalidGraphic();
  auto image = std::make_shared<TDIBSharedImage>();
  image->Make(width, height, bpp * 8, MakeDIBPixelFormat(5, 5, 5), nullptr,
              GetEmpty() ? true : Image_->InMemory);
  if (image->Section) platform::FlushGdi();
  const bool topDown = descriptor & 0x20;
  // Row 0 of Bits takes the top line, so a bottom-up file fills it from its last row. Rows go one
  // by one because WidthBytes may exceed rowBytes.
  for (int y = 0; y < height; ++y)
    std::memcpy(image->Bits + size_t(topDown ? y : height - 1 - y) * image->WidthBytes,
                d + offset + rowBytes * y, rowBytes);
  Adopt(std::move(image));
}

}  // namespace zelko::graphics
