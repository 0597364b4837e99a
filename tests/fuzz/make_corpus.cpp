// Writes small valid images of every kind the readers take, one folder per fuzz target:
// make_corpus ROOT gives ROOT/fuzz_bmp, ROOT/fuzz_png, ROOT/fuzz_targa, ROOT/fuzz_clipboard, and
// ROOT/fuzz_mo with translation catalogues.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/dib.h"
#include "image_fixtures.h"
#include "platform/clipboard.h"
#include "services/mo_catalogue.h"
#include "support/mo_writer.h"

namespace {

using namespace zelko::graphics;
using namespace zelko::graphics::testing;
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Write puts every seed below this folder, so main sets it before the first Write call.
fs::path g_root;
int g_written = 0;

// Seeds are only useful when valid: each one is loaded by its reader before it is written.
void LoadAs(const std::string& target, const Bytes& bytes) {
  // Starts empty for each seed, which lets the check at the end tell whether the reader produced
  // an image.
  TDIB dib;
  if (target == "fuzz_mo") {
    zelko::TMoCatalogue catalogue;
    // This reader reports a refusal as text instead of throwing. The text becomes an exception so
    // that Write handles all targets alike, and the return skips the image check, which a
    // catalogue would fail.
    const std::string reason = catalogue.Read(bytes.data(), bytes.size());
    if (!reason.empty()) throw std::runtime_error(reason);
    return;
  }
  if (target == "fuzz_png") {
    dib.LoadFromPNG(bytes.data(), bytes.size());
  } else if (target == "fuzz_targa") {
    dib.LoadFromTarga(bytes.data(), bytes.size());
  } else if (target == "fuzz_clipboard") {
    zelko::platform::GlobalBlock block = zelko::platform::GlobalBlockAlloc(bytes.size());
    std::memcpy(zelko::platform::GlobalBlockLock(block), bytes.data(), bytes.size());
    zelko::platform::GlobalBlockUnlock(block);
    // The block belongs to this function whether or not the load succeeds, so it is freed on both
    // paths before the exception travels on to Write.
    try {
      dib.LoadFromClipboardFormat(zelko::platform::kClipboardDIB, block);
    } catch (...) {
      zelko::platform::GlobalBlockFree(block);
      throw;
    }
    zelko::platform::GlobalBlockFree(block);
  } else {
    // Every target not named above ends up here and is read as a BMP stream.
    TMemoryStream stream(bytes);
    dib.LoadFromStream(stream);
  }
  // A load can return without throwing and still leave nothing, as an empty stream does, so that
  // counts as a refusal too.
  if (dib.GetEmpty()) throw std::runtime_error("no image");
}

// Checks the seed with LoadAs before touching the disk, so a refused seed leaves no file behind.
// The rethrown message adds the seed and target names, and since nothing catches it before main,
// the first refusal ends the run.
void Write(const char* target, const std::string& name, const Bytes& bytes) {
  try {
    LoadAs(target, bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error("seed " + name + " for " + target + " is refused: " + e.what());
  }
  const fs::path folder = g_root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("Cannot write " + (folder / name).string());
  ++g_written;
}

// Row bytes with a pattern that differs per row, padded to whole 32-bit words.
Bytes Rows(int width, int height, int bitCount) {
  // Rounds the bits up to 32-bit words: 9 pixels of 1 bit give (9 + 31) / 32 = 1 word, or 4 bytes,
  // and 3 pixels of 24 bits give 103 / 32 = 3 words, or 12 bytes.
  const int stride = (width * bitCount + 31) / 32 * 4;
  Bytes p(size_t(stride) * height);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 37 + 11);
  return p;
}

// --- BMP and CF_DIB ---------------------------------------------------------------------------

struct TBmpCase {
  // Also the stem of the seed's file name, so it has to be unique among the cases, or a later seed
  // overwrites an earlier one. Only the pointer is kept, which is enough for string literals.
  const char* Name;
  TBmpLayout Layout;
};

std::vector<TBmpCase> BmpCases() {
  std::vector<TBmpCase> cases;
  // Fills in a plain layout first and runs the tweak last, so a tweak can replace the table or
  // pixels made here. A negative height marks a top-down image; it stays negative in the layout,
  // while Rows gets the absolute value.
  auto add = [&](const char* name, int w, int h, int bits, auto&& tweak) {
    TBmpLayout s;
    s.Width = w, s.Height = h, s.BitCount = bits;
    if (bits <= 8) s.Table = Table(1 << bits);
    s.Pixels = Rows(w, h < 0 ? -h : h, bits);
    tweak(s);
    cases.push_back({name, s});
  };
  auto none = [](TBmpLayout&) {};
  add("1bit_bottom_up", 9, 3, 1, none);
  add("1bit_top_down", 9, -3, 1, none);
  add("4bit_bottom_up", 5, 3, 4, none);
  add("4bit_top_down", 5, -2, 4, none);
  add("8bit_bottom_up", 4, 4, 8, none);
  // The patterned pixels start with 11, 48 and 85, so they index past the three table entries, and
  // the reader still has to accept the image.
  add("8bit_short_table", 3, 2, 8, [](TBmpLayout& s) { s.ColorsUsed = 3, s.Table = Table(3); });
  add("16bit_555", 3, 2, 16, none);
  // Compression 3 means the channel masks come with the header: here 5 bits of red, 6 of green and
  // 5 of blue.
  add("16bit_565_bitfields", 3, 2, 16, [](TBmpLayout& s) { s.Compression = 3, s.Masks = {0xF800, 0x07E0, 0x001F}; });
  add("24bit_bottom_up", 3, 3, 24, none);
  add("24bit_top_down", 3, -3, 24, none);
  add("32bit_plain", 2, 2, 32, none);
  add("32bit_bitfields_swapped", 2, 2, 32, [](TBmpLayout& s) {
    s.Compression = 3, s.Masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  });
  // The 12-byte core header goes with colour table entries of three bytes instead of four.
  add("8bit_core_header", 3, 2, 8, [](TBmpLayout& s) { s.HeaderSize = 12, s.Table = Table(256, 3); });
  add("24bit_core_header", 2, 2, 24, [](TBmpLayout& s) { s.HeaderSize = 12; });
  add("8bit_gap_before_pixels", 2, 2, 8, [](TBmpLayout& s) { s.Gap = {1, 2, 3, 4, 5, 6}; });
  // RLE8: a run, a literal, end of line, a delta, a run, end of image.
  add("rle8", 6, 3, 8, [](TBmpLayout& s) {
    s.Compression = 1;
    // Row one is 3 pixels of 7 plus the literal 1, 2, 3, whose odd length needs a padding zero.
    // After the end of line, the delta 2, 1 moves two pixels right and one row on, and the run of
    // four 9s fills columns 2 to 5 of the last row. The pixels jumped over are never set.
    s.Pixels = {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 2, 1, 4, 9, 0, 1};
    s.SizeImage = uint32_t(s.Pixels.size());
  });
  // RLE4: nibble pairs in runs and an odd-length literal.
  add("rle4", 7, 2, 4, [](TBmpLayout& s) {
    s.Compression = 2;
    // The run 5, 0x12 alternates its nibbles: 1, 2, 1, 2, 1. The literal of three takes 4, 5, 6
    // from 0x45 0x60 and ignores the last nibble. Both rows stop at 5 of 7 pixels.
    s.Pixels = {5, 0x12, 0, 0, 0, 3, 0x45, 0x60, 2, 0x78, 0, 1};
    s.SizeImage = uint32_t(s.Pixels.size());
  });
  // Leaves SizeImage at the layout's default, unlike the two cases above, so the reader cannot
  // count on a stated data length.
  add("rle8_no_size", 4, 2, 8, [](TBmpLayout& s) {
    s.Compression = 1;
    s.Pixels = {4, 1, 0, 0, 2, 5, 2, 6, 0, 1};
  });
  return cases;
}

Bytes ClipboardBytes(TDIB& dib) {
  uint32_t format = 0;
  zelko::platform::GlobalBlock block = nullptr;
  // The block handed back is the caller's to free, so its bytes are copied out while it is locked,
  // then it is unlocked and freed.
  dib.SaveToClipboardFormat(format, block);
  const auto* p = static_cast<const uint8_t*>(zelko::platform::GlobalBlockLock(block));
  Bytes bytes(p, p + zelko::platform::GlobalBlockSize(block));
  zelko::platform::GlobalBlockUnlock(block);
  zelko::platform::GlobalBlockFree(block);
  return bytes;
}

void WriteBmpAndClipboard() {
  for (const TBmpCase& c : BmpCases()) {
    Write("fuzz_bmp", std::string(c.Name) + ".bmp", BuildBmp(c.Layout));
    // The distance to the pixels is stated only in the file header, which clipboard data lacks, so
    // a gap could not be expressed there.
    if (!c.Layout.Gap.empty()) continue;
    TBmpLayout noFile = c.Layout;
    noFile.FileHeader = false;
    Write("fuzz_clipboard", std::string(c.Name) + ".dib", BuildBmp(noFile));
  }
  // What our own writers give for every depth.
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    TDIB dib(5, 3, bits, true);
    for (int y = 0; y < 3; ++y)
      for (int i = 0; i < dib.WidthBytes(); ++i) dib.ScanLine(y)[i] = uint8_t(y * 31 + i * 7);
    TMemoryStream stream;
    dib.SaveToStream(stream);
    Write("fuzz_bmp", "saved_" + std::to_string(bits) + "bit.bmp", stream.Bytes());
    Write("fuzz_clipboard", "saved_" + std::to_string(bits) + "bit.dib", ClipboardBytes(dib));
  }
}

// --- PNG ---------------------------------------------------------------------------------------

void PutBE32(Bytes& v, uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

void Chunk(Bytes& out, const char* type, const Bytes& data) {
  PutBE32(out, uint32_t(data.size()));
  // The length field counts the data alone, but the checksum covers type and data, so the start is
  // taken after the length. It is an offset because the inserts may move the buffer.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

struct TPngCase {
  int ColorType, Depth;
  bool Interlaced;
};

// Samples per pixel. Greyscale (0) and palette (3) both take the default of one.
int Channels(int colorType) {
  switch (colorType) {
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;
  }
}

// Scanlines of one (sub)image: a filter byte, cycling through all five, and patterned bytes.
void AppendScanlines(Bytes& raw, int w, int h, const TPngCase& c, int& seed) {
  // An interlace pass without pixels contributes nothing, not even filter bytes.
  if (w <= 0 || h <= 0) return;
  // Rounds up to whole bytes: 7 palette pixels of 4 bits are 28 bits, so 4 bytes.
  const size_t rowBytes = (size_t(w) * Channels(c.ColorType) * c.Depth + 7) / 8;
  for (int y = 0; y < h; ++y) {
    // The seed runs on across passes, which here have only one to three rows each, so interlaced
    // images still reach all five filters.
    raw.push_back(uint8_t(seed % 5));
    for (size_t i = 0; i < rowBytes; ++i) raw.push_back(uint8_t(seed * 53 + i * 29));
    ++seed;
  }
}

Bytes BuildPng(int w, int h, const TPngCase& c, bool withDensity) {
  Bytes raw;
  int seed = 0;
  if (c.Interlaced) {
    // Each Adam7 pass is first column, first row, column step, row step. The sizes round up: at 7
    // by 5 the fourth pass has (7 - 2 + 3) / 4 = 2 columns and (5 - 0 + 3) / 4 = 2 rows.
    static const int pass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const auto& p : pass)
      AppendScanlines(raw, (w - p[0] + p[2] - 1) / p[2], (h - p[1] + p[3] - 1) / p[3], c, seed);
  } else {
    AppendScanlines(raw, w, h, c, seed);
  }
  uLongf packedSize = compressBound(uLong(raw.size()));
  Bytes packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK)
    throw std::runtime_error("PNG compression failed");
  // compress2 has replaced the upper bound in packedSize with the real length; the unused tail
  // must not get into the IDAT chunks.
  packed.resize(packedSize);

  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  PutBE32(ihdr, uint32_t(w));
  PutBE32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {uint8_t(c.Depth), uint8_t(c.ColorType), 0, 0, uint8_t(c.Interlaced)});
  Chunk(out, "IHDR", ihdr);
  if (withDensity) {
    Bytes phys;
    PutBE32(phys, 5669);  // 144 per inch
    PutBE32(phys, 5669);
    // Unit 1 is the metre: 5669 * 0.0254 is just under 144.
    phys.push_back(1);
    Chunk(out, "pHYs", phys);
  }
  if (c.ColorType == 3) {
    const int entries = 1 << c.Depth;
    Bytes plte;
    for (int i = 0; i < entries; ++i) plte.insert(plte.end(), {uint8_t(i * 3), uint8_t(i * 5), uint8_t(255 - i)});
    Chunk(out, "PLTE", plte);
    const Bytes alpha = {0, 128, 255};
    // There may be no more alpha values than palette entries, so a 1-bit palette gets only two.
    Chunk(out, "tRNS", Bytes(alpha.begin(), alpha.begin() + std::min(entries, 3)));
  } else if (c.ColorType == 0) {
    // One 16-bit sample: grey value 1 is transparent. Types 4 and 6 have their own alpha and get
    // no tRNS.
    Chunk(out, "tRNS", {0, 1});
  } else if (c.ColorType == 2) {
    Chunk(out, "tRNS", {0, 1, 0, 2, 0, 3});
  }
  // Two IDAT chunks: the reader has to join them.
  const size_t half = packed.size() / 2;
  Chunk(out, "IDAT", Bytes(packed.begin(), packed.begin() + half));
  Chunk(out, "IDAT", Bytes(packed.begin() + half, packed.end()));
  Chunk(out, "IEND", {});
  return out;
}

void WritePng() {
  const TPngCase cases[] = {{0, 1, false}, {0, 2, false},  {0, 4, false},  {0, 8, false}, {0, 16, false},
                            {2, 8, false}, {2, 16, false}, {3, 1, false},  {3, 2, false}, {3, 4, false},
                            {3, 8, false}, {4, 8, false},  {4, 16, false}, {6, 8, false}, {6, 16, false},
                            {0, 8, true},  {2, 8, true},   {3, 4, true},   {6, 8, true}};
  int n = 0;
  for (const TPngCase& c : cases) {
    const std::string name =
        "type" + std::to_string(c.ColorType) + "_" + std::to_string(c.Depth) + "bit" + (c.Interlaced ? "_adam7" : "");
    // The counter gives every second case a pHYs chunk, starting with the first.
    Write("fuzz_png", name + ".png", BuildPng(7, 5, c, n++ % 2 == 0));
  }
  TDIB dib(4, 3, 32, true);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) Set32(dib, x, y, uint32_t(x * 0x10203 + y * 0x302010));
  dib.PPI = 120;
  Write("fuzz_png", "saved.png", dib.SaveToPNG(false));
  Write("fuzz_png", "saved_fast.png", dib.SaveToPNG(true));
}

// --- Targa -------------------------------------------------------------------------------------

Bytes BuildTarga(int w, int h, int depth, bool topDown, int idLength, int mapLength) {
  // Bytes per pixel; 15-bit pixels occupy two bytes, where 15 / 8 would give one.
  const int bpp = depth == 15 || depth == 16 ? 2 : depth / 8;
  // The 18-byte header, with 16-bit values low byte first. The identifier, colour map and pixels
  // follow in that order. The last byte holds the top-down flag and the number of alpha bits.
  Bytes out = {uint8_t(idLength),
               uint8_t(mapLength ? 1 : 0),
               2,
               0,
               0,
               uint8_t(mapLength),
               uint8_t(mapLength >> 8),
               uint8_t(mapLength ? 24 : 0),
               0,
               0,
               0,
               0,
               uint8_t(w),
               uint8_t(w >> 8),
               uint8_t(h),
               uint8_t(h >> 8),
               uint8_t(depth),
               uint8_t((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0))};
  for (int i = 0; i < idLength; ++i) out.push_back(uint8_t('a' + i));
  for (int i = 0; i < mapLength * 3; ++i) out.push_back(uint8_t(i * 9));
  for (int i = 0; i < w * h * bpp; ++i) out.push_back(uint8_t(i * 41 + 3));
  return out;
}

void WriteTarga() {
  for (int depth : {15, 16, 24, 32})
    for (bool topDown : {false, true})
      Write("fuzz_targa", std::to_string(depth) + "bit" + (topDown ? "_top_down" : "_bottom_up") + ".tga",
            BuildTarga(5, 3, depth, topDown, 0, 0));
  // The 4 identifier bytes and 2 map entries of 3 bytes push the pixels from offset 18 to 28, so
  // the reader has to skip both.
  Write("fuzz_targa", "24bit_id_and_map.tga", BuildTarga(3, 2, 24, false, 4, 2));
}

}  // namespace

// Catalogues in both byte orders, with a plural, a context and an untranslated message.
void WriteMo() {
  using zelko::test::MoBytes;
  using zelko::test::MoHeader;
  // Plural forms are joined by a zero byte, so those strings need explicit lengths: 3 + 1 + 4 = 8
  // and 4 + 1 + 5 = 10. The byte 4 separates a context from its message. The "&Zurücksetzen"
  // literal is split because the following "c" would otherwise be read as part of the hex escape.
  const std::vector<zelko::test::MoMessage> messages = {MoHeader(),
                                                        {"CENTER", "MITTE"},
                                                        {"&Reset",
                                                         "&Zur\xc3\xbc"
                                                         "cksetzen"},
                                                        {std::string("one\0many", 8), std::string("eins\0viele", 10)},
                                                        {"menu\x04Off", "Aus"},
                                                        {"Open", ""}};
  Write("fuzz_mo", "little_endian.mo", MoBytes(messages, false));
  Write("fuzz_mo", "big_endian.mo", MoBytes(messages, true));
  Write("fuzz_mo", "header_only.mo", MoBytes({MoHeader()}));
  // No messages at all, not even the header entry, is still a catalogue the reader accepts.
  Write("fuzz_mo", "empty.mo", MoBytes({}));
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus FOLDER\n");
    return 2;
  }
  // Seeds written before a failure stay on disk; the exit code 1 tells that the set is incomplete,
  // while 2 means wrong usage.
  try {
    g_root = argv[1];
    WriteBmpAndClipboard();
    WritePng();
    WriteTarga();
    WriteMo();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_corpus: %s\n", e.what());
    return 1;
  }
  std::printf("make_corpus: %d seeds in %s\n", g_written, argv[1]);
  return 0;
}
