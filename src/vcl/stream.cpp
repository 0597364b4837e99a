/*
 * Reads and writes bytes at a shared position, which both operations move forward.
 */
#include "vcl/stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zelko::vcl {

size_t TMemoryStream::Read(void* data, size_t size) {
  const size_t n = std::min(size, Remaining());
  if (n) std::memcpy(data, Memory() + Position_, n);
  Position_ += n;
  return n;
}

void TMemoryStream::Write(const void* data, size_t size) {
  if (View_) throw std::runtime_error("Stream write error");
  if (size == 0) return;
  // Writing past the end grows the buffer, with zeros in a gap: size 4, position 6, two bytes give
  // size 8.
  if (Position_ + size > Bytes_.size()) Bytes_.resize(Position_ + size);
  std::memcpy(Bytes_.data() + Position_, data, size);
  Position_ += size;
}

}  // namespace zelko::vcl
