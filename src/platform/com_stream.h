#pragma once
// Memory streams of the shape hosts hand to TransferState (plugin_abi/stream_abi.h); the host
// side and tests create them here.
#include <cstdint>
#include <vector>

#include "plugin_abi/stream_abi.h"

namespace zelko::platform {

// A growable in-memory stream: COM's CreateStreamOnHGlobal in the Win32 build, our own
// object of the same shape natively. The caller releases it with Ops->Release.
IStreamShape* CreateMemoryStream(const std::vector<uint8_t>& initial);
// Everything the stream holds, independent of its position.
std::vector<uint8_t> MemoryStreamBytes(IStreamShape* stream);

}  // namespace zelko::platform
