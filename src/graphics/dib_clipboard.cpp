// The clipboard format of a surface: CF_DIB, a movable block holding WriteData's bytes.
#include <cstring>
#include <new>

#include "graphics/dib.h"
#include "graphics/global_memory_stream.h"

namespace zelko::graphics {

// Both outputs are cleared first, so an empty surface, or an exception on the way, leaves format 0
// and a null block. CopyToClipboard reads that null as nothing to copy.
void TDIB::SaveToClipboardFormat(uint32_t& format, platform::GlobalBlock& data) {
  format = 0;
  data = nullptr;
  if (GetEmpty()) return;
  TMemoryStream bytes;
  WriteData(bytes);
  platform::GlobalBlock block = platform::GlobalBlockAlloc(bytes.Size());
  if (!block) throw std::bad_alloc();
  std::memcpy(platform::GlobalBlockLock(block), bytes.Memory(), bytes.Size());
  platform::GlobalBlockUnlock(block);
  format = platform::kClipboardDIB;
  data = block;
}

void TDIB::LoadFromClipboardFormat(uint32_t format, platform::GlobalBlock data) {
  if (format != platform::kClipboardDIB || !data) throw EInvalidGraphic();
  TGlobalMemoryStream stream(data);
  ReadData(stream);
}

bool TDIB::CopyToClipboard() {
  uint32_t format;
  platform::GlobalBlock data;
  SaveToClipboardFormat(format, data);
  if (!data) return false;
  // The block is freed here only when ClipboardSetBlock fails. After a success this function must
  // not touch it again.
  if (platform::ClipboardSetBlock(format, data)) return true;
  platform::GlobalBlockFree(data);
  return false;
}

bool TDIB::PasteFromClipboard() {
  // The system offers CF_DIB for bitmaps put there in other formats too.
  platform::GlobalBlock data = platform::ClipboardGetBlock(platform::kClipboardDIB);
  if (!data) return false;
  // The block is freed whether loading succeeds or throws. The exception still reaches the caller,
  // so false keeps its single meaning and bad data is reported separately.
  try {
    LoadFromClipboardFormat(platform::kClipboardDIB, data);
  } catch (...) {
    platform::GlobalBlockFree(data);
    throw;
  }
  platform::GlobalBlockFree(data);
  return true;
}

}  // namespace zelko::graphics
