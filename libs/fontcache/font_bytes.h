#pragma once
// Big-endian reads from font data that answer 0 past the end instead of reading it.
#include <cstdint>
#include <vector>

namespace fontcache {

using Bytes = std::vector<unsigned char>;

inline std::uint32_t U16(const Bytes& d, std::uint64_t at) {
  return at + 2 <= d.size() ? (std::uint32_t(d[at]) << 8) | d[at + 1] : 0;
}
inline std::uint32_t U32(const Bytes& d, std::uint64_t at) {
  return at + 4 <= d.size() ? (U16(d, at) << 16) | U16(d, at + 2) : 0;
}

// True when every read stb_truetype makes for pair kerning from the "GPOS" table at
// [offset, offset + length) stays inside that table.
bool GposIsSafe(const Bytes& d, std::uint64_t offset, std::uint64_t length);

}  // namespace fontcache
