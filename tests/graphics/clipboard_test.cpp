/*
 * Covers the clipboard path of TDIB: saving to a global memory block and loading from it, the
 * read-only stream over such a block, and a real copy and paste. The block tests need no
 * clipboard; the last one is skipped when the session offers none.
 */
#include <gtest/gtest.h>

#include "graphics/global_memory_stream.h"
#include "image_fixtures.h"

namespace zelko::graphics {
namespace {

using namespace testing;

TEST(ClipboardFormat, dib_block_round_trips_pixels_and_colour_table) {
  TDIB a(3, 2, 8, true);
  TRGBQuad c{10, 20, 30, 0};
  a.SetColorTable(&c, 1);
  a.ScanLine(1)[2] = 77;
  uint32_t format = 0;
  platform::GlobalBlock block = nullptr;
  a.SaveToClipboardFormat(format, block);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(format, 8u);
  // Three 8-bit pixels pad to 4 bytes, times two rows gives the 8; there is no file header.
  EXPECT_EQ(platform::GlobalBlockSize(block), size_t(a.Image().BitmapInfoSize) + 8u);
  TDIB b;
  b.LoadFromClipboardFormat(format, block);
  // The saved block belongs to the caller, and b keeps its own pixels after it is freed.
  platform::GlobalBlockFree(block);
  ASSERT_EQ(b.BitCount(), 8);
  EXPECT_EQ(b.ScanLine(1)[2], 77);
  EXPECT_EQ(b.GetColor(0, 0), 0x1E140Au);
}

TEST(ClipboardFormat, empty_surface_gives_no_block_and_bad_blocks_are_refused) {
  TDIB empty;
  uint32_t format = 1;
  // Both outputs start with non-zero values, which proves that saving an empty surface resets
  // them.
  platform::GlobalBlock block = &format;
  empty.SaveToClipboardFormat(format, block);
  EXPECT_EQ(format, 0u);
  EXPECT_EQ(block, nullptr);
  TDIB d(2, 2, 32, true);
  Set32(d, 0, 0, 42);
  // Ten bytes cannot hold an info header.
  block = platform::GlobalBlockAlloc(10);
  std::memset(platform::GlobalBlockLock(block), 0, 10);
  platform::GlobalBlockUnlock(block);
  EXPECT_THROW(d.LoadFromClipboardFormat(8, block), EInvalidGraphic);
  EXPECT_THROW(d.LoadFromClipboardFormat(2, block), EInvalidGraphic);
  platform::GlobalBlockFree(block);
  EXPECT_EQ(At32(d, 0, 0), 42u);
}

TEST(GlobalMemoryStream, reads_the_block_and_refuses_writes) {
  platform::GlobalBlock block = platform::GlobalBlockAlloc(4);
  std::memcpy(platform::GlobalBlockLock(block), "abcd", 4);
  platform::GlobalBlockUnlock(block);
  {
    // The inner scope ends the stream before its block is freed.
    TGlobalMemoryStream s(block);
    EXPECT_EQ(s.Size(), 4u);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 8), 4u);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_THROW(s.Write("x", 1), std::runtime_error);
  }
  platform::GlobalBlockFree(block);
}

TEST(Clipboard, copied_surface_pastes_back) {
  TDIB a(2, 1, 24, true);
  // Byte 3 is the blue of pixel 1.
  a.ScanLine(0)[3] = 99;
  if (!a.CopyToClipboard()) GTEST_SKIP() << "no clipboard in this session";
  EXPECT_TRUE(platform::ClipboardHasFormat(platform::kClipboardDIB));
  TDIB b;
  ASSERT_TRUE(b.PasteFromClipboard());
  EXPECT_EQ(b.BitCount(), 24);
  EXPECT_EQ(b.GetColor(1, 0), 99u);
}

}  // namespace
}  // namespace zelko::graphics
