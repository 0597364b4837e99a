// The state block through the host's streams: the filter's bytes, written and read in the
// pieces the binary interface's hosts have always seen (version, six values, flags).
#include <cstring>

#include "filter/filter_plugin.h"

namespace zelko {
namespace {

int32_t Get32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Reads exactly size bytes; false when the stream fails or reports fewer. Streams that never
// write the count are taken at their word: the count starts at the full size.
bool ReadAll(IStreamShape* stream, uint8_t* data, uint32_t size) {
  uint32_t done = size;
  const int32_t hr = stream->Ops->Read(stream, data, size, &done);
  return hr >= 0 && done == size;
}

}  // namespace

void TTestPlug::TransferState(IStreamShape* stream, bool save) {
  if (save) {
    uint8_t block[kStateSizeV2];
    SaveState(block);
    stream->Ops->Write(stream, block, 4, nullptr);
    stream->Ops->Write(stream, block + 4, 24, nullptr);
    stream->Ops->Write(stream, block + 28, 1, nullptr);
    return;
  }

  // The whole block is read before anything changes: a short stream leaves the instance
  // as it was.
  uint8_t block[kStateSizeV2] = {};  // defined even where a stream wrote less than it claims
  if (!ReadAll(stream, block, 4)) return;
  const int32_t version = Get32(block);
  if (version > kStateVersion) return;
  if (!ReadAll(stream, block + 4, 24)) return;
  if (version >= 2 && !ReadAll(stream, block + 28, 1)) return;
  TakeState(block, version >= 2 ? kStateSizeV2 : kStateSizeV1);
}

bool TTestPlug::TakeState(const uint8_t* data, size_t size) {
  if (!LoadState(data, size)) return false;
  MoveCenterSwitch(Center.load());
  MoveAllControls();
  return true;
}

}  // namespace zelko
