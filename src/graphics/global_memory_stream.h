#pragma once
// A read-only stream over a locked global memory block (clipboard data).
#include "graphics/stream.h"
#include "platform/clipboard.h"

namespace zelko::graphics {

class TGlobalMemoryStream : public TMemoryStream {
 public:
  explicit TGlobalMemoryStream(platform::GlobalBlock block);
  ~TGlobalMemoryStream() override;  // unlocks the block; freeing it stays with the owner
  TGlobalMemoryStream(const TGlobalMemoryStream&) = delete;
  TGlobalMemoryStream& operator=(const TGlobalMemoryStream&) = delete;

 private:
  platform::GlobalBlock Block_;
};

}  // namespace zelko::graphics
