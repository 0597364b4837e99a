/*
 * Exercises how TDIB reads and writes BMP data. In most tests a TBmpLayout describes a small file,
 * BuildBmp turns it into bytes, Load feeds these to a surface and the pixels are compared through
 * GetColor, whose row 0 is the top one. The run-length cases use tables whose low colour byte
 * equals the index, so Index can read palette indices back. BadFiles supplies damaged input for
 * the test that expects a refusal to leave the old image in place.
 */
#include <gtest/gtest.h>

#include "image_fixtures.h"

namespace zelko::graphics {
namespace {

using namespace testing;

// Works only with colour tables in which entry i has blue value i, as the ones from Table(n) do:
// entry 15 is {15, 30, 45}, which reads as 0x2D1E0F with 0x0F in the low byte.
int Index(const TDIB& d, int x, int y) { return int(d.GetColor(x, y) & 0xFF); }

TEST(BmpFormat, every_depth_survives_a_stream_round_trip) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    TDIB a(7, 3, bits, true);
    // Fills the whole stride, padding included, so the row bytes are non-trivial at each depth;
    // the cast lets the pattern wrap at 256.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < a.WidthBytes(); ++x) a.ScanLine(y)[x] = uint8_t(x * 31 + y * 7);
    TMemoryStream s;
    a.SaveToStream(s);
    // 14 bytes of file header, then the info block with masks or colour table, then the rows with
    // their padding.
    EXPECT_EQ(s.Size(), 14 + a.Image().BitmapInfoSize + size_t(a.WidthBytes()) * 3);
    // Loading starts at the current position, and saving has left that at the end.
    s.Seek(0);
    TDIB b;
    b.LoadFromStream(s);
    ASSERT_EQ(b.Width(), 7);
    ASSERT_EQ(b.Height(), 3);
    ASSERT_EQ(b.BitCount(), bits);
    EXPECT_EQ(b.ColorTable(), a.ColorTable());
    const int used = (7 * bits + 7) / 8;  // padding bytes need not survive
    // Below 8 bits the last used byte also holds spare bits: 7 pixels of 4 bits take 28 of 32.
    // That byte is left out here, which at 1 bit leaves nothing to compare, so the colour loop
    // below covers those pixels.
    for (int y = 0; y < 3; ++y)
      EXPECT_EQ(0, std::memcmp(a.ScanLine(y), b.ScanLine(y), size_t(used - (bits < 8 ? 1 : 0))));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(a.GetColor(x, y), b.GetColor(x, y));
  }
}

TEST(BmpFormat, bottom_up_rows_are_turned_top_down_and_negative_height_kept) {
  // 1 x 2, 24 bits: rows padded to 4 bytes.
  const std::vector<uint8_t> rows = {1, 2, 3, 0, 4, 5, 6, 0};
  // A positive height means the first stored row is the bottom one, a negative height that it is
  // the top one. Height() is 2 in both cases, since the sign only describes the storage order.
  for (int height : {2, -2}) {
    TBmpLayout layout;
    layout.Height = height;
    layout.Pixels = rows;
    TDIB d;
    Load(d, BuildBmp(layout));
    ASSERT_EQ(d.Height(), 2);
    // Bytes are stored blue, green, red, so 1, 2, 3 reads as 0x030201.
    const uint32_t first = 0x030201, second = 0x060504;
    EXPECT_EQ(d.GetColor(0, 0), height > 0 ? second : first);
    EXPECT_EQ(d.GetColor(0, 1), height > 0 ? first : second);
  }
}

TEST(BmpFormat, core_header_widens_three_byte_colour_entries) {
  TBmpLayout layout;
  // The 12-byte header is followed by table entries of three bytes, without the fourth byte of a
  // TRGBQuad. Reading four bytes per entry would shift the second colour and the pixels.
  layout.HeaderSize = 12;
  layout.Width = 8;
  layout.BitCount = 1;
  layout.Table = {10, 20, 30, 40, 50, 60};
  // 0xA0 is 10100000 and the highest bit is the leftmost pixel, so pixels 0 and 2 take entry 1 and
  // pixel 1 takes entry 0.
  layout.Pixels = {0xA0, 0, 0, 0};
  TDIB d;
  Load(d, BuildBmp(layout));
  ASSERT_EQ(d.BitCount(), 1);
  EXPECT_EQ(d.ColorTable()[0], (TRGBQuad{10, 20, 30, 0}));
  EXPECT_EQ(d.ColorTable()[1], (TRGBQuad{40, 50, 60, 0}));
  EXPECT_EQ(d.GetColor(0, 0), 0x3C3228u);
  EXPECT_EQ(d.GetColor(1, 0), 0x1E140Au);
  EXPECT_EQ(d.GetColor(2, 0), 0x3C3228u);
}

TEST(BmpFormat, header_colour_count_limits_the_table_read) {
  TBmpLayout layout;
  layout.BitCount = 8;
  // Only two entries are stored. A reader that assumed 256 for 8 bits would take the pixel bytes
  // for colours and run out of data; the loaded table still has 256 entries, the rest zero.
  layout.ColorsUsed = 2;
  layout.Table = Table(2);
  layout.Pixels = {1, 0, 0, 0};
  TDIB d;
  Load(d, BuildBmp(layout));
  EXPECT_EQ(d.ColorTableCount(), 256);
  EXPECT_EQ(d.ColorTable()[1], (TRGBQuad{1, 2, 3, 0}));
  EXPECT_EQ(d.ColorTable()[2], (TRGBQuad{0, 0, 0, 0}));
  EXPECT_EQ(d.GetColor(0, 0), 0x030201u);
}

TEST(BmpFormat, table_beyond_the_depth_is_skipped_and_true_colour_table_ignored) {
  TBmpLayout layout;  // 4 bits with 20 entries: only 16 are kept, the pixels still line up
  layout.BitCount = 4;
  layout.ColorsUsed = 20;
  layout.Table = Table(20);
  // The high nibble is the left pixel, so pixel 0 has index 15, the last entry that is kept: {15,
  // 30, 45}. The four surplus entries must still be stepped over to reach this byte.
  layout.Pixels = {0xF0, 0, 0, 0};
  TDIB d;
  Load(d, BuildBmp(layout));
  EXPECT_EQ(d.GetColor(0, 0), 0x2D1E0Fu);
  TBmpLayout rgb;  // 24 bits with an optional table of 3 entries
  rgb.ColorsUsed = 3;
  rgb.Table = Table(3);
  rgb.Pixels = {9, 8, 7, 0};
  // Loads into the surface that still holds the 4-bit image, so depth and table are replaced as
  // well.
  Load(d, BuildBmp(rgb));
  EXPECT_EQ(d.BitCount(), 24);
  EXPECT_EQ(d.GetColor(0, 0), 0x070809u);
}

TEST(BmpFormat, sixteen_bit_levels_widen_without_brightening) {
  TBmpLayout layout;  // no bit fields: 5-5-5
  layout.BitCount = 16;
  layout.Pixels = {0x30, 0x70, 0, 0};  // red 28, green 1, blue 16
  TDIB d;
  Load(d, BuildBmp(layout));
  // Widening repeats the top bits below the level: 11100 becomes 11100111 = 231, 00001 becomes
  // 00001000 = 8 and 10000 becomes 10000100 = 132.
  EXPECT_EQ(d.GetColor(0, 0), 231u << 16 | 8u << 8 | 132u);
  // Converting the depth must widen by the same rule as GetColor, or the colours would shift here.
  d.SetBitCount(24);
  EXPECT_EQ(d.GetColor(0, 0), 231u << 16 | 8u << 8 | 132u);
}

TEST(BmpFormat, bit_fields_set_the_16_bit_layout) {
  TBmpLayout layout;
  layout.BitCount = 16;
  layout.Compression = 3;
  layout.Masks = {0xF800, 0x07E0, 0x001F};
  layout.Pixels = {0xE0, 0x07, 0, 0};  // pure green in 5-6-5
  TDIB d;
  Load(d, BuildBmp(layout));
  EXPECT_EQ(d.Image().PixelFormat, MakeDIBPixelFormat(5, 6, 5));
  EXPECT_EQ(d.GetColor(0, 0), 0x00FF00u);
  TMemoryStream out;  // and are written back after the header
  d.WriteData(out);
  // WriteData leaves out the file header: 40 bytes of info header, 12 of masks and one padded row
  // of 4.
  EXPECT_EQ(out.Size(), 52u + 4u);
  uint32_t g;
  // The masks start at 40 in the order red, green, blue, so green is at 44.
  std::memcpy(&g, out.Memory() + 44, 4);
  EXPECT_EQ(g, 0x07E0u);
}

TEST(BmpFormat, other_32_bit_masks_are_repacked_to_bgra) {
  TBmpLayout layout;
  layout.BitCount = 32;
  layout.Compression = 3;
  layout.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // R in the lowest byte
  // The word is 0x00332211, giving red 0x11, green 0x22 and blue 0x33. The result is opaque
  // although the stored fourth byte is 0.
  layout.Pixels = {0x11, 0x22, 0x33, 0x00};
  TDIB d;
  Load(d, BuildBmp(layout));
  EXPECT_EQ(At32(d, 0, 0), 0xFF112233u);
}

TEST(BmpFormat, wide_32_bit_masks_are_narrowed) {
  TBmpLayout layout;
  layout.BitCount = 32;
  layout.Compression = 3;
  layout.Masks = {0x3FF00000, 0x000FFC00, 0xFFFFFFFF};  // 10-10-32 bits
  // The word is 0x3FF00000. Red has its ten bits set and narrows to 0xFF, green is 0, and blue,
  // whose mask spans the whole word, keeps the top eight bits, 0x3F.
  layout.Pixels = {0x00, 0x00, 0xF0, 0x3F};
  TDIB d;
  Load(d, BuildBmp(layout));
  EXPECT_EQ(At32(d, 0, 0), 0xFFFF003Fu);
}

TEST(BmpFormat, pixel_offset_of_the_file_header_is_honoured) {
  TBmpLayout layout;
  // Four filler bytes ahead of the pixels. Reading straight on after the header would give
  // 0xEEEEEE.
  layout.Gap = {0xEE, 0xEE, 0xEE, 0xEE};
  layout.Pixels = {1, 2, 3, 0};
  TDIB d;
  Load(d, BuildBmp(layout));
  EXPECT_EQ(d.GetColor(0, 0), 0x030201u);
}

TEST(BmpFormat, rle8_decodes_runs_literals_skips_and_line_ends) {
  TBmpLayout layout;
  layout.Width = 5;
  layout.Height = 3;
  layout.BitCount = 8;
  layout.Compression = 1;
  layout.Table = Table(256);
  // A pair with a non-zero count repeats its second byte; a zero count introduces an escape.
  // Literals are padded to an even length, hence the 0 after 1, 2, 3. After the line end the
  // position is x 0 of the middle row, and the skip of 1 right and 1 up passes over that row,
  // which stays at index 0.
  layout.Pixels = {2, 5, 0, 3, 1, 2, 3, 0,  // bottom row: run, padded literal
                 0, 0,                    // end of line
                 0, 2, 1, 1,              // skip to x 1 of the top row
                 1, 9, 0, 1};             // run, end of bitmap
  TDIB d;
  Load(d, BuildBmp(layout));
  const int want[3][5] = {{0, 9, 0, 0, 0}, {0, 0, 0, 0, 0}, {5, 5, 1, 2, 3}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Index(d, x, y), want[y][x]) << x << "," << y;
  EXPECT_FALSE(d.Image().Compressed);
}

TEST(BmpFormat, rle4_alternates_nibbles) {
  TBmpLayout layout;
  layout.Width = 5;
  layout.Height = 2;
  layout.BitCount = 4;
  layout.Compression = 2;
  layout.Table = Table(16);
  // Literal of three pixels 3, 4, 5 in two bytes, then two pixels of 7 and the line end. The run
  // of five alternates the nibbles of 0x12, starting with the high one: 1, 2, 1, 2, 1.
  layout.Pixels = {0, 3, 0x34, 0x50, 2, 0x77, 0, 0, 5, 0x12, 0, 1};
  TDIB d;
  Load(d, BuildBmp(layout));
  const int want[2][5] = {{1, 2, 1, 2, 1}, {3, 4, 5, 7, 7}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(Index(d, x, y), want[y][x]) << x << "," << y;
}

TEST(BmpFormat, empty_stream_reads_nothing) {
  TDIB d(2, 2, 32, true);
  TMemoryStream empty;
  // No bytes at all is not an error and leaves the 2 x 2 image alone, whereas a file header cut
  // short is refused.
  EXPECT_NO_THROW(d.LoadFromStream(empty));
  EXPECT_EQ(d.Width(), 2);
  TDIB blank;
  TMemoryStream out;
  blank.SaveToStream(out);
  blank.WriteData(out);
  EXPECT_EQ(out.Size(), 0u);
}

// Builds an 8-bit run-length layout whose table lets Index return the decoded indices. The caller
// gives the raw code bytes, bottom row first.
TBmpLayout Rle8(std::vector<uint8_t> data, int width = 4, int height = 2) {
  TBmpLayout s;
  s.Width = width;
  s.Height = height;
  s.BitCount = 8;
  s.Compression = 1;
  s.Table = Table(256);
  s.Pixels = std::move(data);
  return s;
}

struct TBad {
  const char* Name;
  std::vector<uint8_t> Bytes;
};

// Most entries copy the readable layout s, or a short Rle8 one, and spoil the property that their
// name states, so a wrongly accepted file points at one check. The smallest 32-bit integer is a
// case of its own because its absolute value does not fit in an int.
std::vector<TBad> BadFiles() {
  std::vector<TBad> bad;
  auto add = [&](const char* name, const TBmpLayout& s) { bad.push_back({name, BuildBmp(s)}); };
  TBmpLayout s;
  s.Pixels = {1, 2, 3, 0};
  bad.push_back({"short file header", {'B', 'M', 0, 0}});
  std::vector<uint8_t> wrong = BuildBmp(s);
  wrong[0] = 'X';
  bad.push_back({"wrong signature", wrong});
  std::vector<uint8_t> cut = BuildBmp(s);
  // The byte removed is the row's padding, so even an incomplete last padding is refused.
  cut.resize(cut.size() - 1);
  bad.push_back({"truncated pixels", cut});
  // Leaves the whole file header but only 20 of the 40 info header bytes.
  cut.resize(14 + 20);
  bad.push_back({"truncated header", cut});
  { auto t = s; t.HeaderSize = 64; add("unknown header size", t); }
  { auto t = s; t.HeaderSize = 108; add("version 4 header", t); }
  { auto t = s; t.Compression = 4; add("unknown compression", t); }
  { auto t = s; t.BitCount = 7; add("bit count 7", t); }
  { auto t = s; t.Compression = 1; add("rle8 on 24 bits", t); }
  { auto t = s; t.Width = 0; add("zero width", t); }
  { auto t = s; t.Height = 0; add("zero height", t); }
  { auto t = s; t.Width = 40000; add("width beyond the limit", t); }
  { auto t = s; t.Width = 20000; t.Height = 20000; t.BitCount = 32; add("pixels beyond 256 MiB", t); }
  { auto t = s; t.Height = INT32_MIN; add("height of the smallest integer", t); }
  { auto t = s; t.BitCount = 8; t.ColorsUsed = 0x40000000; add("colour count beyond the data", t); }
  { auto t = s; t.BitCount = 8; t.Table = Table(10); add("short colour table", t); }
  { auto t = s; t.BitCount = 16; t.Compression = 3; t.Masks = {0xF000, 0x0F00, 0x00F0};
    // 4-4-4 masks that leave the low four bits unused, so blue does not begin at bit 0.
    add("16-bit masks with a gap", t); }
  { auto t = s; t.BitCount = 16; t.Compression = 3; t.Masks = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    add("16-bit masks of 32 bits", t); }
  { auto t = s; t.BitCount = 16; t.Compression = 3; t.Masks = {0xFFFF0000, 0x0000FF00, 0x000000FF};
    add("16-bit red mask beyond 16 bits", t); }
  { auto t = s; t.OffBits = 100000; add("pixel offset past the end", t); }
  // The literal announces four pixels but two bytes follow; the skip after it lacks its second
  // operand.
  add("rle8 literal beyond the data", Rle8({0, 4, 1, 2}));
  add("rle8 skip beyond the data", Rle8({0, 2, 1}));
  { auto t = Rle8({1, 1, 0, 1}); t.Height = -2; add("rle8 top-down", t); }
  { auto t = Rle8({1, 1, 0, 1}); t.SizeImage = 400; add("rle8 size beyond the data", t); }
  return bad;
}

// Writers such as ImageMagick run a row's padding on past the width; what leaves the row or
// the image is dropped, and nothing else moves.
TEST(BmpFormat, rle_pixels_past_the_row_or_the_image_are_dropped) {
  // Data runs from the bottom row up while Want is listed from the top. In the literal case two
  // pixels of 1 are followed by 4, 5, 6: the first two fit the width of 4, the 6 is dropped, and
  // the 7 after the line end still lands at x 0 of the top row.
  const struct {
    const char* Name;
    int BitCount;
    std::vector<uint8_t> Data;
    int Want[2][4];  // top row first
  } cases[] = {
      {"run past the row", 8, {5, 1, 0, 0, 2, 3, 0, 1}, {{3, 3, 0, 0}, {1, 1, 1, 1}}},
      {"literal past the row", 8, {2, 1, 0, 3, 4, 5, 6, 0, 0, 0, 1, 7, 0, 1}, {{7, 0, 0, 0}, {1, 1, 4, 5}}},
      {"skip past the row", 8, {0, 2, 9, 0, 1, 2, 0, 0, 1, 3, 0, 1}, {{3, 0, 0, 0}, {0, 0, 0, 0}}},
      {"skip and runs past the image", 8, {1, 4, 0, 2, 0, 7, 3, 5, 0, 0, 2, 6, 0, 1}, {{0, 0, 0, 0}, {4, 0, 0, 0}}},
      {"rows after the last", 8, {0, 0, 0, 0, 0, 0, 4, 2, 0, 3, 1, 2, 3, 0, 0, 1}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      {"rle4 run past the row", 4, {6, 0x12, 0, 0, 3, 0x34, 0, 1}, {{3, 4, 3, 0}, {1, 2, 1, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBmpLayout layout = Rle8(c.Data);
    if (c.BitCount == 4) layout.BitCount = 4, layout.Compression = 2, layout.Table = Table(16);
    TDIB d;
    Load(d, BuildBmp(layout));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Index(d, x, y), c.Want[y][x]) << x << "," << y;
  }
}

TEST(BmpFormat, unreadable_data_is_refused_and_the_previous_image_kept) {
  for (const TBad& b : BadFiles()) {
    SCOPED_TRACE(b.Name);
    TDIB d(3, 2, 32, true);
    // A marker pixel: if loading touched the image before finding the fault, the checks after the
    // catch would show it.
    Set32(d, 2, 1, 0x12345678);
    TMemoryStream s(b.Bytes);
    try {
      d.LoadFromStream(s);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "DIB is invalid");
      EXPECT_NE(dynamic_cast<const EInvalidGraphic*>(&e), nullptr);
    }
    EXPECT_EQ(d.Width(), 3);
    EXPECT_EQ(d.Height(), 2);
    EXPECT_EQ(d.BitCount(), 32);
    EXPECT_EQ(At32(d, 2, 1), 0x12345678u);
  }
}

TEST(BmpFormat, read_data_without_file_header_reads_the_bitmap_info) {
  TBmpLayout layout;
  layout.FileHeader = false;
  layout.Pixels = {1, 2, 3, 0};
  TMemoryStream s(BuildBmp(layout));
  TDIB d;
  d.ReadData(s);
  EXPECT_EQ(d.GetColor(0, 0), 0x030201u);
}

}  // namespace
}  // namespace zelko::graphics
