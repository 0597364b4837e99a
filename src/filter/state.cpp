// The state block the host keeps in its projects: version, six parameter values, flags.
#include <cstring>

#include "filter/filter_plugin.h"

namespace zelko {
namespace {

void Put32(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u);
  p[1] = static_cast<uint8_t>(u >> 8);
  p[2] = static_cast<uint8_t>(u >> 16);
  p[3] = static_cast<uint8_t>(u >> 24);
}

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
    uint8_t version[4], values[24];
    Put32(version, kStateVersion);
    for (int i = 0; i < kNumParams; ++i) Put32(values + 4 * i, ParamValues[i]);
    const uint8_t flags = Center.load() ? 1 : 0;
    stream->Ops->Write(stream, version, sizeof version, nullptr);
    stream->Ops->Write(stream, values, sizeof values, nullptr);
    stream->Ops->Write(stream, &flags, 1, nullptr);
    return;
  }

  // The whole block is read before anything changes: a short stream leaves the instance
  // as it was.
  uint8_t block[kStateSizeV2] = {};  // defined even where a stream wrote less than it claims
  if (!ReadAll(stream, block, 4)) return;
  const int32_t version = Get32(block);
  if (version > kStateVersion) return;
  if (!ReadAll(stream, block + 4, 24)) return;
  bool center = false;
  if (version >= 2) {
    if (!ReadAll(stream, block + 28, 1)) return;
    center = (block[28] & 1) != 0;
  }
  for (int i = 0; i < kNumParams; ++i) ParamValues[i] = Get32(block + 4 + 4 * i);
  Center = center;
  MoveCenterSwitch(center);
  ApplyAllParams();
}

}  // namespace zelko
