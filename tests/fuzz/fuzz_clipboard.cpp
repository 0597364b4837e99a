// CF_DIB clipboard blocks: BITMAPINFO and pixel rows with no file header.
#include <cstring>

#include "fuzz_checks.h"
#include "platform/clipboard.h"

using namespace zelko::graphics;

namespace {

class TBlockOwner {
 public:
  // Takes over the block and frees it on every way out of the scope, early returns included.
  // Copying is deleted because two owners would free one block twice.
  explicit TBlockOwner(zelko::platform::GlobalBlock block) : Block(block) {}
  ~TBlockOwner() { zelko::platform::GlobalBlockFree(Block); }
  TBlockOwner(const TBlockOwner&) = delete;
  TBlockOwner& operator=(const TBlockOwner&) = delete;
  const zelko::platform::GlobalBlock Block;
};

// A movable block holding the bytes, as the clipboard hands them out.
zelko::platform::GlobalBlock BlockOf(const uint8_t* data, size_t size) {
  zelko::platform::GlobalBlock block = zelko::platform::GlobalBlockAlloc(size);
  if (!block) zelko::graphics::fuzz::Fail("no memory for the block");
  // An empty input may come with a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (size) std::memcpy(zelko::platform::GlobalBlockLock(block), data, size);
  zelko::platform::GlobalBlockUnlock(block);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<TDIB> surface = fuzz::Surface(size);
  TDIB& dib = *surface;
  {
    // The inner scope ends the block's life before any pixel is read, so a surface still pointing
    // into it would read freed memory in CheckImage.
    const TBlockOwner block(BlockOf(data, size));
    if (!fuzz::Load([&] { dib.LoadFromClipboardFormat(zelko::platform::kClipboardDIB, block.Block); })) {
      fuzz::ExpectUntouched(dib, size);
      return 0;
    }
  }
  // The block is gone: the surface must own its pixels.
  fuzz::CheckImage(dib);
  fuzz::ExpectMemoryKindKept(dib, size);
  // Widened before multiplying so that large sizes cannot overflow int. An image of 256 by 256
  // still gets the round trip, one of 257 by 256 does not.
  if (int64_t(dib.Width()) * dib.Height() > fuzz::kFullCheckPixels) return 0;
  uint32_t format = 0;
  zelko::platform::GlobalBlock saved = nullptr;
  dib.SaveToClipboardFormat(format, saved);
  // The saved block is ours to free, and it has to stay alive until the load below has finished.
  const TBlockOwner owner(saved);
  fuzz::Expect(format == zelko::platform::kClipboardDIB && saved, "a surface gives a CF_DIB block");
  TDIB back;
  back.LoadFromClipboardFormat(format, saved);
  fuzz::Expect(back.BitCount() == dib.BitCount(), "block keeps the depth");
  fuzz::ExpectSamePixels(dib, back, 0xFFFFFFFF, "block reads back the same pixels");
  return 0;
}
