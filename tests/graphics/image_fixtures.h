#pragma once
// Small image byte streams built in the tests: a BMP writer for the header variants, and
// helpers to read pixels back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/dib.h"

namespace zelko::graphics::testing {

inline void Put16(std::vector<uint8_t>& v, int x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
inline void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

struct TBmpLayout {
  int HeaderSize = 40;  // 12 (core), 40 (info) or anything else to test refusal
  int Width = 1, Height = 1;
  int BitCount = 24;
  uint32_t Compression = 0;
  uint32_t ColorsUsed = 0;
  uint32_t SizeImage = 0;
  std::vector<uint8_t> Table;   // raw colour entries as stored (3 or 4 bytes each)
  std::vector<uint32_t> Masks;  // written after the header when present
  std::vector<uint8_t> Pixels;  // raw pixel bytes as stored
  bool FileHeader = true;
  int64_t OffBits = -1;  // -1: right after the table
  std::vector<uint8_t> Gap;  // bytes between table and pixels
};

inline std::vector<uint8_t> BuildBmp(const TBmpLayout& s) {
  std::vector<uint8_t> info;
  Put32(info, uint32_t(s.HeaderSize));
  if (s.HeaderSize == 12) {
    Put16(info, s.Width);
    Put16(info, s.Height);
    Put16(info, 1);
    Put16(info, s.BitCount);
  } else {
    Put32(info, uint32_t(s.Width));
    Put32(info, uint32_t(s.Height));
    Put16(info, 1);
    Put16(info, s.BitCount);
    Put32(info, s.Compression);
    Put32(info, s.SizeImage);
    Put32(info, 3780);
    Put32(info, 3780);
    Put32(info, s.ColorsUsed);
    Put32(info, 0);
    while (int(info.size()) < s.HeaderSize) info.push_back(0);
  }
  for (uint32_t m : s.Masks) Put32(info, m);
  info.insert(info.end(), s.Table.begin(), s.Table.end());
  std::vector<uint8_t> out;
  if (s.FileHeader) {
    const size_t offBits = s.OffBits >= 0 ? size_t(s.OffBits) : 14 + info.size() + s.Gap.size();
    out = {'B', 'M'};
    Put32(out, uint32_t(14 + info.size() + s.Gap.size() + s.Pixels.size()));
    Put32(out, 0);
    Put32(out, uint32_t(offBits));
  }
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), s.Gap.begin(), s.Gap.end());
  out.insert(out.end(), s.Pixels.begin(), s.Pixels.end());
  return out;
}

// Colour table of n grey-ish entries, entry i = (B i, G 2i, R 3i).
inline std::vector<uint8_t> Table(int n, int entrySize = 4) {
  std::vector<uint8_t> t;
  for (int i = 0; i < n; ++i) {
    t.push_back(uint8_t(i));
    t.push_back(uint8_t(2 * i));
    t.push_back(uint8_t(3 * i));
    if (entrySize == 4) t.push_back(0);
  }
  return t;
}

inline uint32_t At32(const TDIB& d, int x, int y) {
  uint32_t v;
  std::memcpy(&v, d.PixelPtr(x, y), 4);
  return v;
}
inline void Set32(TDIB& d, int x, int y, uint32_t v) { std::memcpy(d.PixelPtr(x, y), &v, 4); }
inline void Fill32(TDIB& d, uint32_t v) {
  for (int y = 0; y < d.Height(); ++y)
    for (int x = 0; x < d.Width(); ++x) Set32(d, x, y, v);
}

inline void Load(TDIB& d, const std::vector<uint8_t>& bytes) {
  TMemoryStream s(bytes);
  d.LoadFromStream(s);
}

}  // namespace zelko::graphics::testing
