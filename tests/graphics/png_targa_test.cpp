/*
 * Builds small PNG and Targa files byte by byte in memory and checks what TDIB makes of them,
 * along with the files and streams TDIB writes itself. The PNG builder wraps raw rows in a zlib
 * stream and passes them through the chunk writer, which adds length and checksum, so a test can
 * spoil one detail of an otherwise valid file. Refusal tests expect EInvalidGraphic and then look
 * at the target again, because a failed load must leave the surface as it was. The file tests
 * write into the current directory and remove their files at the end.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "base/text.h"
#include "image_fixtures.h"
#include "platform/file_io.h"

namespace zelko::graphics {
namespace {

using namespace testing;

// Bitwise CRC-32 in the reflected form that PNG chunks carry. `0u - (c & 1)` is all ones when the
// low bit is set and zero otherwise, so the polynomial is applied without a branch. Starting from
// all ones and inverting at the end are both part of the checksum; with no bytes the result is 0.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Kept out of line: inlined into the builders below, GCC 12 reports false overflows in the
// vector growth.
[[gnu::noinline]] void PutBE(std::vector<uint8_t>& v, uint32_t x) {
  // The shift must be signed, or `s >= 0` would hold forever. The highest byte goes first: 0x1762
  // is written as 00 00 17 62.
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// Appends one PNG chunk: length, four type characters, data, checksum. The length counts the data
// alone, while the CRC covers type and data, so an empty IEND has length 0 and a CRC over its four
// letters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE(out, uint32_t(data.size()));
  // An index rather than a pointer, because the two inserts may move the vector's storage.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE(out, Crc32(out.data() + start, out.size() - start));
}

// An additional chunk for BuildPng. Type is not owned and must point to at least four characters;
// the tests pass string literals.
struct TPngChunk {
  const char* Type;
  std::vector<uint8_t> Data;
};

// An 8-bit PNG of the colour type with unfiltered rows in one stored deflate block; the extra
// chunks go before the pixel data.
std::vector<uint8_t> BuildPng(uint32_t w, uint32_t h, int colorType, int channels, const std::vector<uint8_t>& pixels,
                              const std::vector<TPngChunk>& extra = {}) {
  // The image data before zlib wrapping. `pixels` must hold at least w x h x channels bytes, and
  // the total here must stay within 65535, since a stored block has a 16-bit length and no second
  // block is written.
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < h; ++y) {
    // Each row starts with its filter type; 0 means the bytes follow unchanged.
    raw.push_back(0);
    const size_t row = size_t(w) * channels;
    raw.insert(raw.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
  }
  // Two bytes of zlib header, then 0x01 for a final stored block, then its length and the
  // complement of that length, low byte first. A 2 x 1 RGBA image has 1 + 8 = 9 raw bytes, which
  // gives 09 00 F6 FF.
  std::vector<uint8_t> z = {
      0x78, 0x01, 0x01, uint8_t(raw.size()), uint8_t(raw.size() >> 8), uint8_t(~raw.size()), uint8_t(~raw.size() >> 8)};
  z.reserve(z.size() + raw.size() + 4);  // also keeps GCC 12's bounds warning quiet at -O2
  z.insert(z.end(), raw.begin(), raw.end());
  // Adler-32 of the raw rows, without the zlib and block headers. Reducing after each byte keeps
  // both sums below 65521, so they fit the two 16-bit halves; the result is stored high byte
  // first, unlike the block length.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
  PutBE(z, (b << 16) | a);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The header data starts at offset 16, after 8 signature bytes, 4 of length and 4 of type. The
  // bit depth therefore sits at offset 24 and the next chunk at 33, offsets that tests below rely
  // on.
  const std::vector<uint8_t> ihdr = {uint8_t(w >> 24),
                                     uint8_t(w >> 16),
                                     uint8_t(w >> 8),
                                     uint8_t(w),
                                     uint8_t(h >> 24),
                                     uint8_t(h >> 16),
                                     uint8_t(h >> 8),
                                     uint8_t(h),
                                     8,
                                     uint8_t(colorType),
                                     0,
                                     0,
                                     0};
  Chunk(out, "IHDR", ihdr);
  // The chunks keep the caller's order, which lets a test put tRNS ahead of PLTE.
  for (const TPngChunk& c : extra) Chunk(out, c.Type, c.Data);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

TEST(Png, written_image_reads_back_as_rgb_with_its_density) {
  TDIB d(3, 2, 32, true);
  // Multiples of 0x102030 and 0x050607 give each of the six pixels its own colour with different
  // channels, so swapped rows, columns or channels show. The largest sum is 0x254667, which never
  // carries into the alpha byte 0x40.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) Set32(d, x, y, 0x40000000u | uint32_t(x * 0x102030 + y * 0x050607));
  d.PPI = 144;
  for (bool fast : {false, true}) {
    const std::vector<uint8_t> png = d.SaveToPNG(fast);
    TDIB back;
    back.LoadFromPNG(png.data(), png.size());
    ASSERT_EQ(back.BitCount(), 24);
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.PPI, 144);
    // Saving drops the alpha, so the source's 0x40 is masked off before comparing.
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(back.GetColor(x, y), d.GetColor(x, y) & 0xFFFFFF);
  }
}

TEST(Png, density_chunk_holds_pixels_per_metre_at_least_for_96) {
  TDIB d(1, 1, 24, true);
  // One inch is 0.0254 m: 144 / 0.0254 = 5669.3 is stored as 5669 and 96 / 0.0254 = 3779.5 as
  // 3780. A density of 50 would give 1969 but is raised to the value for 96.
  for (auto [ppi, ppm] : {std::pair{144, 5669u}, {96, 3780u}, {50, 3780u}}) {
    d.PPI = ppi;
    const std::vector<uint8_t> png = d.SaveToPNG(true);
    // Signature, IHDR (25 bytes), then the pHYs chunk.
    ASSERT_GE(png.size(), 33u + 21u);
    // The chunk starts at 33 with its 4-byte length, so its type is at 37 and its data at 41.
    EXPECT_EQ(0, std::memcmp(png.data() + 37, "pHYs", 4));
    const uint8_t* v = png.data() + 41;
    EXPECT_EQ(uint32_t(v[0] << 24 | v[1] << 16 | v[2] << 8 | v[3]), ppm);
    // Unit 1 says the density is per metre; 0 would make the two numbers a mere aspect ratio.
    EXPECT_EQ(v[8], 1);
  }
}

TEST(Png, fast_saving_stores_without_compression) {
  TDIB d(64, 64, 32, true);
  Fill32(d, 0xFF336699);
  const size_t fast = d.SaveToPNG(true).size(), small = d.SaveToPNG(false).size();
  // Stored rows take 64 x (64 x 3 + 1) = 12352 bytes before any header: three bytes per pixel, as
  // alpha is not written, and one filter byte per row.
  EXPECT_GT(fast, size_t(64) * (64 * 3 + 1));
  EXPECT_LT(small, fast / 10);
}

// Premultiplying scales each colour by alpha / 255: with alpha 128, 200 becomes 100 (0x64), 100
// becomes 50 (0x32) and 50 becomes 25 (0x19). The second pixel has alpha 255 and keeps its bytes.
// Without a pHYs chunk the density is 96.
TEST(Png, rgba_becomes_32_bit_premultiplied_on_request) {
  const std::vector<uint8_t> png = BuildPng(2, 1, 6, 4, {200, 100, 50, 128, 1, 2, 3, 255});
  TDIB d;
  d.LoadFromPNG(png.data(), png.size());
  ASSERT_EQ(d.BitCount(), 32);
  EXPECT_EQ(At32(d, 0, 0), 0x80643219u);
  EXPECT_EQ(At32(d, 1, 0), 0xFF010203u);
  EXPECT_EQ(d.PPI, 96);
  TDIB straight;
  // This has to be set before the load, which reads it while converting; the colours then stay
  // 200, 100, 50.
  straight.PremultiplyOnLoad = false;
  straight.LoadFromPNG(png.data(), png.size());
  EXPECT_EQ(At32(straight, 0, 0), 0x80C86432u);
}

TEST(Png, other_colour_types_are_flattened_to_rgb) {
  const std::vector<uint8_t> phys = {0, 0, 0x17, 0x62, 0, 0, 0x17, 0x62, 1};  // 5986 per metre
  // Colour type 0 is grey with one channel, which the reader copies to red, green and blue. The
  // density comes back as 5986 x 0.0254 = 152.04, so 152.
  const std::vector<uint8_t> png = BuildPng(2, 1, 0, 1, {0x10, 0xF0}, {{"pHYs", phys}});
  TDIB d;
  d.LoadFromPNG(png.data(), png.size());
  ASSERT_EQ(d.BitCount(), 24);
  EXPECT_EQ(d.GetColor(0, 0), 0x101010u);
  EXPECT_EQ(d.GetColor(1, 0), 0xF0F0F0u);
  EXPECT_EQ(d.PPI, 152);
}

// Leaves a pattern in the stack below the caller, where a decoder's locals will lie next.
[[gnu::noinline]] void FillStackBelow() {
  // `volatile` forces the writes to happen; as nothing reads the array, they could otherwise be
  // dropped.
  volatile uint8_t junk[1 << 16];
  for (size_t i = 0; i < sizeof junk; ++i) junk[i] = 0xA5;
}

// Pixels 2 and 255 point beyond a two-entry palette and must come out black, and opaque where
// there is an alpha channel. The single tRNS byte covers entry 0 only, so entry 1 stays opaque,
// and 200 at alpha 128 premultiplies to 100 (0x64). With 768 bytes, or 256 entries, no index is
// out of range.
TEST(Png, palette_indexes_past_the_palette_are_opaque_black) {
  const std::vector<uint8_t> indexes = {0, 1, 2, 255};
  const std::vector<uint8_t> palette = {200, 0, 0, 0, 150, 0};  // two entries
  const struct {
    const char* Name;
    std::vector<TPngChunk> Chunks;
    int BitCount;
    uint32_t Expected[4];
  } cases[] = {
      {"opaque", {{"PLTE", palette}}, 24, {0xC80000, 0x009600, 0, 0}},
      {"with alphas", {{"PLTE", palette}, {"tRNS", {128}}}, 32, {0x80640000, 0xFF009600, 0xFF000000, 0xFF000000}},
      {"full palette", {{"PLTE", std::vector<uint8_t>(768, 7)}}, 24, {0x070707, 0x070707, 0x070707, 0x070707}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> png = BuildPng(4, 1, 3, 1, indexes, c.Chunks);
    // Must run right before the load. Palette entries the decoder left unset could otherwise
    // happen to be zero and pass for black.
    FillStackBelow();
    TDIB d;
    d.LoadFromPNG(png.data(), png.size());
    ASSERT_EQ(d.BitCount(), c.BitCount);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.BitCount == 32 ? At32(d, x, 0) : d.GetColor(x, 0), c.Expected[x]) << x;
  }
}

// An index past the palette is no error by itself, as the previous test shows, so each refusal
// here has to come from the chunks: missing, empty, a length that is no multiple of three, two
// alphas for one colour, or the wrong order.
TEST(Png, broken_palettes_are_refused) {
  const std::vector<uint8_t> indexes = {0, 1};
  const struct {
    const char* Name;
    std::vector<TPngChunk> Chunks;
  } cases[] = {
      {"no palette", {}},
      {"empty palette", {{"PLTE", {}}}},
      {"palette of partial entries", {{"PLTE", {1, 2, 3, 4}}}},
      {"more alphas than colours", {{"PLTE", {1, 2, 3}}, {"tRNS", {1, 2}}}},
      {"alphas before the palette", {{"tRNS", {1}}, {"PLTE", {1, 2, 3}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<uint8_t> png = BuildPng(2, 1, 3, 1, indexes, c.Chunks);
    TDIB d;
    EXPECT_THROW(d.LoadFromPNG(png.data(), png.size()), EInvalidGraphic);
    EXPECT_TRUE(d.GetEmpty());
  }
}

TEST(Png, unreadable_data_is_refused_and_the_previous_image_kept) {
  const std::vector<uint8_t> good = BuildPng(2, 1, 2, 3, {1, 2, 3, 4, 5, 6});
  std::vector<std::pair<const char*, std::vector<uint8_t>>> bad;
  bad.push_back({"empty", {}});
  auto sig = good;
  sig[1] = 'Q';
  bad.push_back({"signature", sig});
  // The file has 75 bytes. Dropping 20 takes away the 12 of IEND and the last 8 of IDAT, which are
  // its Adler sum and CRC.
  bad.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() - 20)});
  bad.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 33)});
  // A well-formed file whose 40001 raw bytes still fit one stored block, so the width is what gets
  // it refused.
  bad.push_back({"huge", BuildPng(40000, 1, 0, 1, std::vector<uint8_t>(40000, 0))});
  auto deep = good;
  deep[24] = 7;  // bit depth 7
  bad.push_back({"bit depth", deep});
  // Offset 33 holds the top byte of IDAT's length, so the patch turns 18 into 0x7F000012.
  auto longChunk = good;
  longChunk[33] = 0x7F;  // the first chunk after IHDR claims 2 GiB
  bad.push_back({"chunk longer than the data", longChunk});
  for (auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    TDIB d(2, 2, 32, true);
    // A marker pixel: if a failed load had replaced or cleared the buffer, it would be gone.
    Set32(d, 1, 1, 0x55AA55AA);
    EXPECT_THROW(d.LoadFromPNG(bytes.data(), bytes.size()), EInvalidGraphic);
    EXPECT_EQ(d.BitCount(), 32);
    EXPECT_EQ(At32(d, 1, 1), 0x55AA55AAu);
  }
}

// Lays out an 18-byte header, the optional id and the pixels. Nothing checks the pixels against
// the size, so tests can ask for files that are too short. Width and height are stored low byte
// first, and the id may have at most 255 bytes because its length is a single byte.
std::vector<uint8_t> BuildTga(int type, int w, int h, int depth, int descriptor, const std::vector<uint8_t>& pixels,
                              std::vector<uint8_t> id = {}) {
  std::vector<uint8_t> t(18 + id.size() + pixels.size(), 0);
  t[0] = uint8_t(id.size());
  t[2] = uint8_t(type);
  t[12] = uint8_t(w), t[13] = uint8_t(w >> 8), t[14] = uint8_t(h), t[15] = uint8_t(h >> 8);
  t[16] = uint8_t(depth), t[17] = uint8_t(descriptor);
  std::copy(id.begin(), id.end(), t.begin() + 18);
  std::copy(pixels.begin(), pixels.end(), t.begin() + 18 + ptrdiff_t(id.size()));
  return t;
}

TEST(Targa, first_row_is_the_bottom_row_unless_the_descriptor_says_top) {
  const std::vector<uint8_t> px = {1, 2, 3, 4, 5, 6};  // 1 x 2, 24 bits
  for (int descriptor : {0, 0x20}) {
    // The three id bytes shift the pixels, so a reader that failed to skip them would take letters
    // for colours. Pixels are stored blue first: 1, 2, 3 reads as 0x030201.
    const auto tga = BuildTga(2, 1, 2, 24, descriptor, px, {'a', 'b', 'c'});
    TDIB d;
    d.LoadFromTarga(tga.data(), tga.size());
    ASSERT_EQ(d.BitCount(), 24);
    EXPECT_EQ(d.GetColor(0, descriptor ? 0 : 1), 0x030201u);
    EXPECT_EQ(d.GetColor(0, descriptor ? 1 : 0), 0x060504u);
  }
}

TEST(Targa, depth_gives_the_bit_count) {
  TDIB d;
  // The bytes 1, 2, 3, 4 are blue, green, red and alpha. They arrive unchanged, so this load does
  // not premultiply; with an alpha of 4 the colours would have shrunk to 0.
  const auto t32 = BuildTga(2, 1, 1, 32, 8, {1, 2, 3, 4});
  d.LoadFromTarga(t32.data(), t32.size());
  EXPECT_EQ(d.BitCount(), 32);
  EXPECT_EQ(At32(d, 0, 0), 0x04030201u);
  // Low byte first this is 0x7C1F: five bits each of red 31, green 0 and blue 31. The 15-bit value
  // below, 0x03E0, is green 31 alone.
  const auto t16 = BuildTga(2, 1, 1, 16, 0, {0x1F, 0x7C});
  d.LoadFromTarga(t16.data(), t16.size());
  EXPECT_EQ(d.BitCount(), 16);
  EXPECT_EQ(d.GetColor(0, 0), 0xFF00FFu);
  const auto t15 = BuildTga(2, 1, 1, 15, 0, {0xE0, 0x03});
  d.LoadFromTarga(t15.data(), t15.size());
  EXPECT_EQ(d.GetColor(0, 0), 0x00FF00u);
}

TEST(Targa, sixteen_bit_levels_widen_without_brightening) {
  const auto t16 = BuildTga(2, 1, 1, 16, 0, {0x30, 0x70});  // red 28, green 1, blue 16
  TDIB d;
  d.LoadFromTarga(t16.data(), t16.size());
  // Each 5-bit level is followed by its own top three bits: 28 gives 224 + 7 = 231, 1 gives 8 + 0,
  // and 16 gives 128 + 4 = 132.
  EXPECT_EQ(d.GetColor(0, 0), 231u << 16 | 8u << 8 | 132u);
}

// The wide image carries its full 40000 x 3 = 120000 bytes, so only the size limit can refuse it.
// The 2 x 2 image needs 12 bytes and has 9, and the file with an id has no pixel bytes after it.
TEST(Targa, unreadable_files_are_refused_and_the_previous_image_kept) {
  std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
      {"short header", std::vector<uint8_t>(17, 0)},
      {"run-length type", BuildTga(10, 1, 1, 24, 0, {1, 2, 3})},
      {"colour-mapped type", BuildTga(1, 1, 1, 8, 0, {1})},
      {"depth 8", BuildTga(2, 1, 1, 8, 0, {1})},
      {"zero width", BuildTga(2, 0, 1, 24, 0, {})},
      {"pixels beyond the file", BuildTga(2, 2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9})},
      {"id beyond the file", BuildTga(2, 1, 1, 24, 0, {}, {1, 2})},
      {"width beyond the limit", BuildTga(2, 40000, 1, 24, 0, std::vector<uint8_t>(120000, 0))},
  };
  for (auto& [name, bytes] : bad) {
    SCOPED_TRACE(name);
    TDIB d(2, 2, 32, true);
    Set32(d, 1, 1, 0x55AA55AA);
    EXPECT_THROW(d.LoadFromTarga(bytes.data(), bytes.size()), EInvalidGraphic);
    EXPECT_EQ(At32(d, 1, 1), 0x55AA55AAu);
  }
}

TEST(Files, extension_selects_the_format) {
  TDIB d(3, 2, 32, true);
  Fill32(d, 0xFF112233);
  d.PPI = 120;
  d.SaveToFile(u"dib_test_out.bmp");
  // The upper-case extension must select PNG as well.
  d.SaveToFile(u"dib_test_out.PNG", true);
  TDIB bmp, png;
  bmp.LoadFromFile(u"dib_test_out.bmp");
  EXPECT_EQ(bmp.BitCount(), 32);
  EXPECT_EQ(At32(bmp, 2, 1), 0xFF112233u);
  png.LoadFromFile(u"dib_test_out.PNG");
  // Of the two formats BMP keeps 32 bits with alpha, while PNG returns 24 bits and the density.
  EXPECT_EQ(png.BitCount(), 24);
  EXPECT_EQ(png.PPI, 120);
  EXPECT_EQ(png.GetColor(2, 1), 0x112233u);
  const auto tga = BuildTga(2, 1, 1, 24, 0, {7, 8, 9});
  ASSERT_TRUE(platform::WriteWholeFile(u"dib_test_out.tga", tga.data(), tga.size()));
  TDIB t;
  t.LoadFromFile(u"dib_test_out.tga");
  EXPECT_EQ(t.GetColor(0, 0), 0x090807u);
  EXPECT_THROW(t.LoadFromFile(u"no_such_image.bmp"), std::runtime_error);
  // Targa bytes under a .bmp name: the name decides which reader runs, and that reader must refuse
  // them.
  ASSERT_TRUE(platform::WriteWholeFile(u"dib_test_tga.bmp", tga.data(), tga.size()));
  EXPECT_THROW(t.LoadFromFile(u"dib_test_tga.bmp"), EInvalidGraphic);
  for (const char* name : {"dib_test_out.bmp", "dib_test_out.PNG", "dib_test_out.tga", "dib_test_tga.bmp"})
    std::remove(name);
}

TEST(Files, an_empty_surface_is_not_saved_and_leaves_no_file) {
  const char* const names[] = {"dib_test_empty.bmp", "dib_test_kept.png", "dib_test_none.png", "dib_test_none.bmp"};
  // Leftovers of an aborted run would defeat the checks below that no file was created.
  for (const char* name : names) std::remove(name);
  ASSERT_TRUE(platform::WriteWholeFile(u"dib_test_empty.bmp", nullptr, 0));
  TDIB d;
  d.LoadFromFile(u"dib_test_empty.bmp");  // an empty file reads as nothing
  ASSERT_TRUE(d.GetEmpty());
  const uint8_t kept[] = {1, 2, 3};
  // An existing file at the target must survive a refused save, so the check for emptiness has to
  // come before the file is opened for writing.
  ASSERT_TRUE(platform::WriteWholeFile(u"dib_test_kept.png", kept, sizeof kept));
  for (const char16_t* name : {u"dib_test_none.png", u"dib_test_none.bmp", u"dib_test_kept.png"}) {
    const std::string utf8 = Utf16ToUtf8(name);
    SCOPED_TRACE(utf8);
    // Caught by hand because the exact message is compared, including the file name in UTF-8.
    try {
      d.SaveToFile(name);
      ADD_FAILURE() << "saved";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot save \"" + utf8 + "\": the image is empty");
    }
  }
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(platform::ReadWholeFile(u"dib_test_none.png", bytes));
  EXPECT_FALSE(platform::ReadWholeFile(u"dib_test_none.bmp", bytes));
  ASSERT_TRUE(platform::ReadWholeFile(u"dib_test_kept.png", bytes));
  EXPECT_EQ(bytes, std::vector<uint8_t>(kept, kept + 3));
  for (const char* name : names) std::remove(name);
}

// Loading a BMP stream into a surface created with `false` changes its bit count but leaves it
// outside memory, whereas loading a PNG switches it to memory.
TEST(Files, bmp_keeps_the_memory_kind_and_png_ends_in_memory) {
  TDIB rgb(2, 2, 24, true);
  TMemoryStream bmp;
  rgb.SaveToStream(bmp);
  const std::vector<uint8_t> png = rgb.SaveToPNG(true);
  TDIB d(1, 1, 32, false);
  // Writing left the stream at its end, so it is rewound before reading.
  bmp.Seek(0);
  d.LoadFromStream(bmp);
  EXPECT_FALSE(d.InMemory());
  EXPECT_EQ(d.BitCount(), 24);
  d.LoadFromPNG(png.data(), png.size());
  EXPECT_TRUE(d.InMemory());
}

}  // namespace
}  // namespace zelko::graphics
