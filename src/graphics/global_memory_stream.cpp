/*
 * The constructor locks the block and points the inherited stream view at its bytes, empty when
 * the lock yields null; the destructor unlocks it.
 */
#include "graphics/global_memory_stream.h"

namespace zelko::graphics {

TGlobalMemoryStream::TGlobalMemoryStream(platform::GlobalBlock block) : Block_(block) {
  const void* data = platform::GlobalBlockLock(block);
  SetView(static_cast<const uint8_t*>(data), data ? platform::GlobalBlockSize(block) : 0);
}

TGlobalMemoryStream::~TGlobalMemoryStream() { platform::GlobalBlockUnlock(Block_); }

}  // namespace zelko::graphics
