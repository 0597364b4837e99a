/*
 * Wraps movable global memory blocks and passes them to and from the Windows clipboard. Both
 * clipboard functions open the clipboard for the length of one call and report failure when
 * another window holds it open.
 */
#include <windows.h>

#include <cstring>

#include "platform/clipboard.h"

namespace zelko::platform {

// A movable block of zero bytes would be created discarded and could not be locked, hence at least
// one byte.
GlobalBlock GlobalBlockAlloc(size_t size) { return GlobalAlloc(GMEM_MOVEABLE, size ? size : 1); }
void GlobalBlockFree(GlobalBlock block) {
  if (block) GlobalFree(block);
}
void* GlobalBlockLock(GlobalBlock block) { return block ? GlobalLock(block) : nullptr; }
void GlobalBlockUnlock(GlobalBlock block) {
  if (block) GlobalUnlock(block);
}
size_t GlobalBlockSize(GlobalBlock block) { return block ? GlobalSize(block) : 0; }

bool ClipboardHasFormat(uint32_t format) { return IsClipboardFormatAvailable(format) != 0; }

bool ClipboardSetBlock(uint32_t format, GlobalBlock block) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // On success the system owns the block and the caller must not free it; on failure it stays the
  // caller's.
  const bool ok = SetClipboardData(format, block) != nullptr;
  CloseClipboard();
  return ok;
}

GlobalBlock ClipboardGetBlock(uint32_t format) {
  if (!OpenClipboard(nullptr)) return nullptr;
  GlobalBlock copy = nullptr;
  if (HANDLE data = GetClipboardData(format)) {
    const size_t size = GlobalSize(data);
    const void* from = GlobalLock(data);
    // The clipboard keeps ownership of its own handle, so the caller gets a copy made before the
    // clipboard closes.
    if (from && (copy = GlobalBlockAlloc(size))) {
      std::memcpy(GlobalLock(copy), from, size);
      GlobalUnlock(copy);
    }
    if (from) GlobalUnlock(data);
  }
  CloseClipboard();
  return copy;
}

}  // namespace zelko::platform
