// An in-memory object with the IStream shape, for the native host and tests.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/com_stream.h"

namespace zelko::platform {
namespace {

// Shape has to stay the first member: callers hold a pointer to it, and Self turns that pointer
// back into the whole object by a plain cast.
struct MemoryStream {
  IStreamShape Shape;
  std::atomic<uint32_t> Refs{1};
  std::vector<uint8_t> Bytes;
  size_t Position = 0;
};

MemoryStream* Self(IStreamShape* s) { return reinterpret_cast<MemoryStream*>(s); }

constexpr int32_t kOk = 0;
constexpr int32_t kNoInterface = static_cast<int32_t>(0x80004002);
constexpr int32_t kInvalidArg = static_cast<int32_t>(0x80070057);

int32_t QueryInterface(IStreamShape*, const void*, void** out) {
  if (out) *out = nullptr;
  return kNoInterface;
}
uint32_t AddRef(IStreamShape* s) { return ++Self(s)->Refs; }
// The object deletes itself with its last reference, so the count is returned from a local and the
// pointer is dead once this yields 0.
uint32_t Release(IStreamShape* s) {
  const uint32_t left = --Self(s)->Refs;
  if (left == 0) delete Self(s);
  return left;
}
int32_t Read(IStreamShape* s, void* data, uint32_t size, uint32_t* done) {
  MemoryStream* m = Self(s);
  // Seek may leave the position past the end; the min keeps the subtraction from wrapping. With 10
  // bytes and position 12 this is 10 - 10 = 0, and the read succeeds with nothing done.
  const size_t avail = m->Bytes.size() - std::min(m->Position, m->Bytes.size());
  const size_t n = std::min<size_t>(size, avail);
  if (n) std::memcpy(data, m->Bytes.data() + m->Position, n);
  m->Position += n;
  if (done) *done = static_cast<uint32_t>(n);
  return kOk;
}
int32_t Write(IStreamShape* s, const void* data, uint32_t size, uint32_t* done) {
  MemoryStream* m = Self(s);
  // Writing past the end fills the gap with zeros: 10 bytes, position 12 and a write of 4 give 16
  // bytes, with bytes 10 and 11 zero.
  if (m->Position + size > m->Bytes.size()) m->Bytes.resize(m->Position + size);
  if (size) std::memcpy(m->Bytes.data() + m->Position, data, size);
  m->Position += size;
  if (done) *done = size;
  return kOk;
}
int32_t Seek(IStreamShape* s, int64_t move, uint32_t origin, uint64_t* position) {
  MemoryStream* m = Self(s);
  int64_t base = origin == 0   ? 0
                 : origin == 1 ? static_cast<int64_t>(m->Position)
                               : static_cast<int64_t>(m->Bytes.size());
  // A refused seek leaves both the position and the caller's output untouched. There is no upper
  // limit, as Write grows the stream when needed.
  if (origin > 2 || base + move < 0) return kInvalidArg;
  m->Position = static_cast<size_t>(base + move);
  if (position) *position = m->Position;
  return kOk;
}

const IStreamShapeOps kOps = {QueryInterface, AddRef, Release, Read, Write, Seek};

}  // namespace

IStreamShape* CreateMemoryStream(const std::vector<uint8_t>& initial) {
  // The count starts at 1 for the caller, who ends the object's life through Release.
  auto* m = new MemoryStream{{&kOps}, {1u}, initial, 0};
  return &m->Shape;
}

std::vector<uint8_t> MemoryStreamBytes(IStreamShape* stream) { return Self(stream)->Bytes; }

}  // namespace zelko::platform
