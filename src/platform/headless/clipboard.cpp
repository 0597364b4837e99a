// Stand-in clipboard: blocks are heap vectors, the clipboard one block per format.
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "platform/clipboard.h"

namespace zelko::platform {
namespace {

struct TBlock {
  std::vector<uint8_t> Bytes;
};

std::map<uint32_t, std::unique_ptr<TBlock>>& Clipboard() {
  static std::map<uint32_t, std::unique_ptr<TBlock>> clipboard;
  return clipboard;
}

}  // namespace

// The block belongs to the caller until ClipboardSetBlock takes it or GlobalBlockFree deletes it.
GlobalBlock GlobalBlockAlloc(size_t size) {
  auto* b = new (std::nothrow) TBlock;
  if (!b) return nullptr;
  try {
    // A request for zero bytes still gets one, so the lock has a byte to point to; GlobalBlockSize
    // then reports 1, not 0.
    b->Bytes.resize(size ? size : 1);
  } catch (const std::bad_alloc&) {
    delete b;
    return nullptr;
  }
  return b;
}
void GlobalBlockFree(GlobalBlock block) { delete static_cast<TBlock*>(block); }
void* GlobalBlockLock(GlobalBlock block) {
  return block ? static_cast<TBlock*>(block)->Bytes.data() : nullptr;
}
void GlobalBlockUnlock(GlobalBlock) {}
size_t GlobalBlockSize(GlobalBlock block) {
  return block ? static_cast<TBlock*>(block)->Bytes.size() : 0;
}

bool ClipboardHasFormat(uint32_t format) { return Clipboard().count(format) != 0; }

bool ClipboardSetBlock(uint32_t format, GlobalBlock block) {
  if (!block) return false;
  // Every format goes, not just this one, so the clipboard holds a single block after a successful
  // set. The map then owns the block, and the caller must not free it.
  Clipboard().clear();
  Clipboard()[format].reset(static_cast<TBlock*>(block));
  return true;
}

GlobalBlock ClipboardGetBlock(uint32_t format) {
  auto it = Clipboard().find(format);
  if (it == Clipboard().end()) return nullptr;
  // The caller gets its own copy to free, which stays valid when the clipboard is set again.
  auto* copy = new TBlock(*it->second);
  return copy;
}

}  // namespace zelko::platform
