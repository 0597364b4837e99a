/*
 * Keeps byte streams in memory: the source copies out from a moving position, and the sink appends
 * or overwrites what it holds.
 */
#include "byte_stream.h"

#include <algorithm>
#include <cstring>

namespace zelkohost {

size_t MemorySource::Read(void* data, size_t size) {
  const size_t n = std::min(size, Bytes.size() - Pos);
  if (n) std::memcpy(data, Bytes.data() + Pos, n);
  Pos += n;
  return n;
}

void MemorySink::Write(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  Bytes.insert(Bytes.end(), p, p + size);
}

bool MemorySink::Patch(uint64_t offset, const void* data, size_t size) {
  // Subtracting instead of adding offset and size keeps a huge offset from wrapping around.
  if (!Seekable || offset > Bytes.size() || size > Bytes.size() - offset) return false;
  std::memcpy(Bytes.data() + offset, data, size);
  return true;
}

}  // namespace zelkohost
