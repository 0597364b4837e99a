// PNG: decoded with stb_image; written by our own encoder on zlib as 24-bit RGB with the
// pixel density in a pHYs chunk.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <stb_image.h>

#include "graphics/dib.h"

namespace zelko::graphics {
namespace {

constexpr double kInchesPerMetre = 39.37007874015748;
const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

uint32_t BE32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

// Pixels per metre from the pHYs chunk, 0 when there is none in metres.
uint32_t PixelsPerMetre(const uint8_t* d, size_t n) {
  size_t at = 8;
  while (at + 12 <= n) {
    const uint32_t length = BE32(d + at);
    if (length > n - at - 12) break;
    const uint8_t* type = d + at + 4;
    if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) return d[at + 16] == 1 ? BE32(d + at + 8) : 0;
    if (std::memcmp(type, "IDAT", 4) == 0) break;
    at += 12 + length;
  }
  return 0;
}

// stb_image reserves a chunk's declared length before reading it, so a few bytes claiming
// gigabytes would allocate them: every chunk up to IEND has to lie inside the data.
bool ChunksInside(const uint8_t* d, size_t n) {
  size_t at = 8;
  while (at + 8 <= n) {
    const uint32_t length = BE32(d + at);
    if (length > n - at - 8) return false;
    if (std::memcmp(d + at + 4, "IEND", 4) == 0) break;
    at += 12 + size_t(length);
  }
  return true;
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
  PutBE32(out, uint32_t(size));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  PutBE32(out, uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

// stb_image leaves the palette entries past the PLTE chunk unset, so a pixel indexing one
// would read stale stack memory. For an indexed image with a short palette this gives a copy
// of the file whose palettes are padded to 256 entries of opaque black; nothing when the file
// can be decoded as it is. Expects ChunksInside to hold.
std::vector<uint8_t> WithFullPalettes(const uint8_t* d, size_t n) {
  constexpr size_t kFullPalette = 256 * 3;
  if (n < 33 || std::memcmp(d + 12, "IHDR", 4) != 0 || d[25] != 3) return {};
  std::vector<uint8_t> out;
  size_t at = 8, copied = 0, entries = 0;
  while (at + 8 <= n) {
    const size_t length = BE32(d + at);
    const uint8_t* type = d + at + 4;
    if (std::memcmp(type, "PLTE", 4) == 0) {
      entries = length / 3;
      // Empty or partial palettes stay as they are, for the decoder to refuse.
      if (length > 0 && length % 3 == 0 && length < kFullPalette) {
        if (out.empty()) out.reserve(n + kFullPalette);
        out.insert(out.end(), d + copied, d + at);
        std::vector<uint8_t> full(d + at + 8, d + at + 8 + length);
        full.resize(kFullPalette, 0);
        PutChunk(out, "PLTE", full.data(), full.size());
        copied = std::min(n, at + 12 + length);
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0 && entries && length > entries) {
      // More alphas than colours: refused, as the padded palette would otherwise admit it.
      throw EInvalidGraphic();
    }
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  if (out.empty()) return {};
  out.insert(out.end(), d + copied, d + n);
  return out;
}

struct TStbFree {
  void operator()(unsigned char* p) const { stbi_image_free(p); }
};

}  // namespace

void TDIB::LoadFromPNG(const uint8_t* data, size_t size) {
  if (size < 8 || size > size_t(INT32_MAX) || std::memcmp(data, kSignature, 8) != 0 ||
      !ChunksInside(data, size))
    throw EInvalidGraphic();
  const std::vector<uint8_t> padded = WithFullPalettes(data, size);
  if (!padded.empty()) {
    if (padded.size() > size_t(INT32_MAX)) throw EInvalidGraphic();
    data = padded.data(), size = padded.size();
  }
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) ||
      CheckedImageBytes(w, h, 32, nullptr) < 0)
    throw EInvalidGraphic();
  // Images with an alpha channel keep it; everything else is flattened to RGB.
  const bool alpha = channels == 2 || channels == 4;
  const int want = alpha ? 4 : 3;
  std::unique_ptr<unsigned char, TStbFree> pixels(
      stbi_load_from_memory(data, int(size), &w, &h, &channels, want));
  if (!pixels) throw EInvalidGraphic();
  auto image = std::make_shared<TDIBSharedImage>();
  image->Make(w, h, alpha ? 32 : 24, MakeDIBPixelFormat(8, 8, 8), nullptr, true);
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = pixels.get() + size_t(y) * w * want;
    uint8_t* d = image->Bits + size_t(y) * image->WidthBytes;
    for (int x = 0; x < w; ++x, s += want, d += want) {
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
      if (!alpha) continue;
      d[3] = s[3];
      if (PremultiplyOnLoad)
        for (int c = 0; c < 3; ++c) d[c] = uint8_t((d[c] * s[3] + 127) / 255);
    }
  }
  const uint32_t ppm = PixelsPerMetre(data, size);
  Adopt(std::move(image));
  PPI = std::max(96, int(std::lround(ppm / kInchesPerMetre)));
}

std::vector<uint8_t> TDIB::SaveToPNG(bool fastSaving) {
  std::vector<uint8_t> out;
  if (GetEmpty()) return out;
  Flush();
  const size_t rowBytes = size_t(Width_) * 3 + 1;
  std::vector<uint8_t> raw(rowBytes * Height_);
  for (int y = 0; y < Height_; ++y) {
    uint8_t* d = raw.data() + rowBytes * y;
    *d++ = 0;  // filter: none
    for (int x = 0; x < Width_; ++x, d += 3) {
      const uint32_t c = GetColor(x, y);
      d[0] = uint8_t(c >> 16), d[1] = uint8_t(c >> 8), d[2] = uint8_t(c);
    }
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()),
                fastSaving ? 0 : Z_DEFAULT_COMPRESSION) != Z_OK)
    throw std::runtime_error("PNG compression failed");
  out.assign(kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  PutBE32(header, uint32_t(Width_));
  PutBE32(header, uint32_t(Height_));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header.data(), header.size());
  const uint32_t ppm = uint32_t(std::lround(std::max(PPI, 96) * kInchesPerMetre));
  std::vector<uint8_t> phys;
  PutBE32(phys, ppm);
  PutBE32(phys, ppm);
  phys.push_back(1);  // metres
  PutChunk(out, "pHYs", phys.data(), phys.size());
  PutChunk(out, "IDAT", packed.data(), packedSize);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace zelko::graphics
