#pragma once
// Movable global memory blocks and the clipboard that trades in them.
#include <cstddef>
#include <cstdint>

namespace zelko::platform {

using GlobalBlock = void*;

inline constexpr uint32_t kClipboardDIB = 8;  // CF_DIB

// A movable block, or null when the system has no memory for it.
GlobalBlock GlobalBlockAlloc(size_t size);
void GlobalBlockFree(GlobalBlock block);
void* GlobalBlockLock(GlobalBlock block);
void GlobalBlockUnlock(GlobalBlock block);
size_t GlobalBlockSize(GlobalBlock block);

bool ClipboardHasFormat(uint32_t format);
// Replaces the clipboard's contents; the clipboard owns the block when this succeeds.
bool ClipboardSetBlock(uint32_t format, GlobalBlock block);
// A copy of the clipboard's block in that format, for the caller to free; null if none.
GlobalBlock ClipboardGetBlock(uint32_t format);

}  // namespace zelko::platform
