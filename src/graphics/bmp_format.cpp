// The BMP stream format: file header, BITMAPINFO and pixel rows, with RLE8 and RLE4 decoding.
// Every size read from the data is checked against what the stream actually holds.
#include <algorithm>
#include <cstring>

#include "graphics/dib.h"

namespace zelko::graphics {
namespace {

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
int U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

void ReadExact(TStream& s, void* data, size_t size) {
  if (s.Read(data, size) != size) throw EInvalidGraphic();
}

struct TMaskChannel {
  int Shift = 0, Bits = 0;
  explicit TMaskChannel(uint32_t mask) {
    if (!mask) return;
    while (!(mask & 1)) mask >>= 1, ++Shift;
    while (mask & 1) mask >>= 1, ++Bits;
  }
  // The channel widened or narrowed to 8 bits.
  uint8_t Extract(uint32_t v) const {
    if (!Bits) return 0;
    uint32_t c = (v >> Shift) & (Bits >= 32 ? 0xFFFFFFFFu : (1u << Bits) - 1);
    if (Bits >= 8) return uint8_t(c >> (Bits - 8));
    c <<= 8 - Bits;
    for (int filled = Bits; filled < 8; filled += Bits) c |= c >> Bits;
    return uint8_t(c);
  }
};

void SetIndex(uint8_t* row, int x, int bitCount, int v) {
  if (bitCount == 8) {
    row[x] = uint8_t(v);
  } else {
    row[x >> 1] = x & 1 ? uint8_t((row[x >> 1] & 0xF0) | (v & 15))
                        : uint8_t((row[x >> 1] & 0x0F) | ((v & 15) << 4));
  }
}

// RLE8 (rle4 false) or RLE4 data into a fresh bottom-up image. Pixels that runs, literals and
// skips take past the row or the image are dropped, as the system's own decoder does (common
// tools run the row padding on past the width); data that ends inside a literal or a skip is
// refused.
void DecodeRLE(const uint8_t* d, size_t n, bool rle4, TDIBSharedImage& image) {
  const int w = image.Width, h = image.Height, bc = image.BitCount;
  auto row = [&](int y) { return image.Bits + size_t(h - 1 - y) * image.WidthBytes; };
  // x and y stop at w and h, so that no amount of data can overflow them.
  int x = 0, y = 0;
  size_t i = 0;
  while (i + 1 < n) {
    const int a = d[i], b = d[i + 1];
    i += 2;
    if (a > 0) {
      if (y < h) {
        uint8_t* r = row(y);
        for (int k = 0; k < a && x + k < w; ++k) SetIndex(r, x + k, bc, rle4 ? (k & 1 ? b & 15 : b >> 4) : b);
      }
      x = std::min(w, x + a);
    } else if (b == 0) {
      x = 0, y = std::min(h, y + 1);
    } else if (b == 1) {
      return;
    } else if (b == 2) {
      if (i + 2 > n) throw EInvalidGraphic();
      x = std::min(w, x + d[i]), y = std::min(h, y + d[i + 1]);
      i += 2;
    } else {
      const size_t bytes = rle4 ? (size_t(b) + 1) / 2 : size_t(b);
      if (i + bytes > n) throw EInvalidGraphic();
      if (y < h) {
        uint8_t* r = row(y);
        for (int k = 0; k < b && x + k < w; ++k)
          SetIndex(r, x + k, bc, rle4 ? (k & 1 ? d[i + k / 2] & 15 : d[i + k / 2] >> 4) : d[i + k]);
      }
      x = std::min(w, x + b);
      i += std::min((bytes + 1) & ~size_t(1), n - i);
    }
  }
}

}  // namespace

void TDIB::ReadData(TStream& stream) {
  uint8_t h[40] = {};
  ReadExact(stream, h, 4);
  const uint32_t headerSize = U32(h);
  int64_t width, height;
  int bitCount;
  uint32_t compression = 0, sizeImage = 0, colorsUsed = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {
    ReadExact(stream, h + 4, 8);
    width = U16(h + 4), height = U16(h + 6), bitCount = U16(h + 10);
    entrySize = 3;
  } else if (headerSize == 40) {
    ReadExact(stream, h + 4, 36);
    width = int32_t(U32(h + 4)), height = int32_t(U32(h + 8)), bitCount = U16(h + 14);
    compression = U32(h + 16), sizeImage = U32(h + 20), colorsUsed = U32(h + 32);
  } else {
    throw EInvalidGraphic();
  }
  const bool validDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                          bitCount == 24 || bitCount == 32;
  const bool validCompression = compression == 0 || (compression == 1 && bitCount == 8) ||
                                (compression == 2 && bitCount == 4) ||
                                (compression == 3 && (bitCount == 16 || bitCount == 32));
  if (!validDepth || !validCompression) throw EInvalidGraphic();
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (topDown && (compression == 1 || compression == 2)) throw EInvalidGraphic();
  if (width <= 0 || height <= 0 || width > kMaxDIBDimension || height > kMaxDIBDimension)
    throw EInvalidGraphic();
  int stride = 0;
  const int64_t pixelBytes = CheckedImageBytes(int(width), int(height), bitCount, &stride);
  if (pixelBytes < 0) throw EInvalidGraphic();

  TDIBPixelFormat format = MakeDIBPixelFormat(8, 8, 8);
  if (bitCount == 16) format = MakeDIBPixelFormat(5, 5, 5);
  uint32_t masks[3] = {0xFF0000, 0xFF00, 0xFF};
  bool repack = false;
  if (compression == 3) {
    uint8_t m[12];
    ReadExact(stream, m, 12);
    masks[0] = U32(m), masks[1] = U32(m + 4), masks[2] = U32(m + 8);
    if (bitCount == 16) {
      // Our 16-bit layout is three adjacent runs, red highest, each up to 8 bits. Wider runs
      // are refused first: the layout's own masks could not even be formed from them.
      for (uint32_t mask : masks)
        if (TMaskChannel(mask).Bits > 8) throw EInvalidGraphic();
      format = MakeDIBPixelFormatMask(masks[0], masks[1], masks[2]);
      const bool packed = uint32_t(format.RBitMask) == masks[0] &&
                          uint32_t(format.GBitMask) == masks[1] &&
                          uint32_t(format.BBitMask) == masks[2];
      if (!packed || format.RBitCount > 8 || format.GBitCount > 8 || format.BBitCount > 8 ||
          !format.RBitCount || !format.GBitCount || !format.BBitCount)
        throw EInvalidGraphic();
    } else {
      repack = !(masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
    }
  }

  // Colour table: the header's count (2^BitCount when 0), at most 2^BitCount kept.
  const int tableMax = bitCount <= 8 ? 1 << bitCount : 0;
  uint64_t entries = colorsUsed;
  if (bitCount <= 8 && entries == 0) entries = uint64_t(tableMax);
  if (entries * entrySize > stream.Remaining()) throw EInvalidGraphic();
  std::array<TRGBQuad, 256> colors{};
  for (uint64_t e = 0; e < entries; ++e) {
    uint8_t c[4] = {};
    ReadExact(stream, c, entrySize);
    if (int64_t(e) < tableMax) colors[size_t(e)] = {c[0], c[1], c[2], 0};
  }
  if (PendingPixelOffset_ > 0) {
    // The file header says where the pixels start; it may leave a gap after the table.
    if (PendingPixelOffset_ > stream.Size()) throw EInvalidGraphic();
    if (PendingPixelOffset_ > stream.Position()) stream.Seek(PendingPixelOffset_);
  }

  auto image = std::make_shared<TDIBSharedImage>();
  const bool compressed = compression == 1 || compression == 2;
  if (!compressed && uint64_t(pixelBytes) > stream.Remaining()) throw EInvalidGraphic();
  if (compressed && sizeImage > stream.Remaining()) throw EInvalidGraphic();
  image->Make(int(width), int(height), bitCount, format, colors.data(),
              GetEmpty() ? true : Image_->InMemory);
  if (image->Section) platform::FlushGdi();
  if (compressed) {
    std::vector<uint8_t> data(sizeImage ? sizeImage : stream.Remaining());
    ReadExact(stream, data.data(), data.size());
    DecodeRLE(data.data(), data.size(), compression == 2, *image);
  } else {
    for (int64_t y = 0; y < height; ++y) {
      uint8_t* row = image->Bits + size_t(topDown ? y : height - 1 - y) * stride;
      ReadExact(stream, row, size_t(stride));
      if (!repack) continue;
      const TMaskChannel r(masks[0]), g(masks[1]), b(masks[2]);
      for (int64_t x = 0; x < width; ++x) {
        uint8_t* p = row + x * 4;
        const uint32_t v = U32(p);
        p[0] = b.Extract(v), p[1] = g.Extract(v), p[2] = r.Extract(v), p[3] = 255;
      }
    }
  }
  Adopt(std::move(image));
}

void TDIB::WriteData(TStream& stream) {
  if (GetEmpty()) return;
  Flush();
  stream.Write(Image_->BitmapInfo.data(), size_t(Image_->BitmapInfoSize));
  const size_t stride = size_t((int64_t(Width_) * BitCount_ + 31) / 32 * 4);
  for (int y = 0; y < Height_; ++y) stream.Write(Row(y), stride);
}

void TDIB::LoadFromStream(TStream& stream) {
  if (stream.Remaining() == 0) return;
  const size_t start = stream.Position();
  uint8_t f[14];
  if (stream.Read(f, 14) != 14 || U16(f) != 0x4D42) throw EInvalidGraphic();
  const uint32_t offset = U32(f + 10);
  PendingPixelOffset_ = offset >= 14 ? start + offset : 0;
  try {
    ReadData(stream);
  } catch (...) {
    PendingPixelOffset_ = 0;
    throw;
  }
  PendingPixelOffset_ = 0;
}

void TDIB::SaveToStream(TStream& stream) {
  if (GetEmpty()) return;
  const size_t stride = size_t((int64_t(Width_) * BitCount_ + 31) / 32 * 4);
  uint8_t f[14] = {'B', 'M'};
  Put32(f + 2, uint32_t(14 + Image_->BitmapInfoSize + stride * Height_));
  Put32(f + 10, uint32_t(14 + Image_->BitmapInfoSize));
  stream.Write(f, 14);
  WriteData(stream);
}

}  // namespace zelko::graphics
