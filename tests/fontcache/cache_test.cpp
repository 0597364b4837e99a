// Font objects, faces and the glyph cache of the staged library.
#include <filesystem>
#include <fstream>

#include "staged_fontcache.h"

namespace fontcache::test {
namespace {

// A failed ASSERT in SetUp keeps the test body from running, so no test goes on with an incomplete
// library.
struct Cache : testing::Test {
  void SetUp() override { ASSERT_TRUE(Lib.Complete()); }
  // A file of the given bytes in the test's working folder.
  static std::string WriteFile(const char* name, const std::vector<char>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. The file is opened relative to the working folder but the path is
    // built from the executable's folder, so both must be the same folder.
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return zelko::Utf16ToUtf8(zelko::platform::FolderOf(zelko::platform::ExecutablePath())) + name;
  }
  // A file that cannot be opened gives an empty vector, which is why callers assert a minimum size
  // before they index into the bytes.
  static std::vector<char> ReadStaged(const char* name) {
    std::ifstream in(std::filesystem::path(zelko::Utf8ToUtf16(StagedFont(name))), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  Library Lib;
};

TEST_F(Cache, redrawing_a_caption_rasterises_nothing_new) {
  FontParams p = Params(13);
  p.Weight = 0.4f;  // a parameter set no other test uses
  FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
  Surface s(200, 40);
  Draw(font.Get(), s, Record(u"Cutoff 440 Hz", 0, 0, 0, 200, 40));
  const FontCacheStats first = Lib.Stats();
  Surface again(200, 40);
  Draw(font.Get(), again, Record(u"Cutoff 440 Hz", 0, 0, 0, 200, 40));
  const FontCacheStats second = Lib.Stats();
  EXPECT_EQ(second.Rasterised, first.Rasterised);
  // The caption has 13 characters, two of them spaces; the bound asks for at least 12 more hits
  // from the second drawing.
  EXPECT_GE(second.CacheHits, first.CacheHits + 12);
  EXPECT_EQ(s.Px, again.Px);

  // The same file and parameters give the same object.
  FontRef same(Lib, StagedFont("OpenSans-Regular.ttf"), p);
  EXPECT_EQ(same.Get(), font.Get());
  EXPECT_EQ(Lib.Stats().Fonts, second.Fonts);
}

TEST_F(Cache, clean_up_empties_the_glyph_caches) {
  FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), Params(21));
  Surface s(200, 40);
  Draw(font.Get(), s, Record(u"abc", 0, 0, 0, 200, 40));
  EXPECT_GT(Lib.Stats().Glyphs, 0u);
  // The font is still referenced here. It must survive the clean-up and rasterise its glyphs again
  // to the same pixels.
  Lib.CleanUp();
  EXPECT_EQ(Lib.Stats().Glyphs, 0u);
  Surface again(200, 40);
  Draw(font.Get(), again, Record(u"abc", 0, 0, 0, 200, 40));
  EXPECT_EQ(s.Px, again.Px);
}

TEST_F(Cache, unusable_font_files_fall_back_to_the_default_face) {
  const std::vector<char> real = ReadStaged("OpenSans-CondLight.ttf");
  ASSERT_GT(real.size(), 10000u);
  std::vector<char> truncated(real.begin(), real.begin() + 3000);
  std::vector<char> badTable = real;
  // A font file starts with a 12-byte header followed by 16-byte table records, each with its
  // big-endian offset at byte 8. Setting the top byte to 0x7F puts the table about two billion
  // bytes into the file.
  badTable[12 + 8] = '\x7F';  // first table's offset far past the end
  const std::string files[] = {WriteFile("garbage.ttf", std::vector<char>(500, 'x')),
                               WriteFile("truncated.ttf", truncated),
                               WriteFile("bad_table.ttf", badTable),
                               WriteFile("empty.ttf", {}),
                               StagedFont("no-such-font.ttf"),
                               ""};
  for (const std::string& file : files) {
    FontRef font(Lib, file, Params(16));
    ASSERT_NE(font.Get(), nullptr) << file;
    // Zero means the object draws with the default face; the ink check below shows that it still
    // draws something.
    EXPECT_EQ(font->Ops->HasOwnFace(font.Get()), 0) << file;
    Surface s(100, 40);
    Draw(font.Get(), s, Record(u"Text", 0, 0, 0, 100, 40));
    EXPECT_GT(s.Changed().Right, 0) << file;
  }
  // The earlier failures must not stop a sound file from loading its own face.
  FontRef good(Lib, StagedFont("OpenSans-CondLight.ttf"), Params(16));
  EXPECT_EQ(good->Ops->HasOwnFace(good.Get()), 1);
}

// A collection of one face, made from the plain file: a "ttcf" header in front and every
// table offset moved by its size.
TEST_F(Cache, collections_and_opentype_names_load_their_face) {
  const std::vector<char> real = ReadStaged("OpenSans-CondLight.ttf");
  ASSERT_GT(real.size(), 10000u);
  // The 16 bytes are the tag, version 1.0, a face count of 1 and the offset of that face, 16,
  // which is the size of this header.
  std::vector<char> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 16};
  ttc.insert(ttc.end(), real.begin(), real.end());
  // The table count is a big-endian 16-bit number at byte 4 of the plain file.
  const int tables = (std::uint8_t(real[4]) << 8) | std::uint8_t(real[5]);
  for (int i = 0; i < tables; ++i) {
    // Skips the 16-byte collection header, the 12-byte font header and i records to reach the
    // offset field. Offsets count from the start of the whole file, so each one grows by 16. The
    // bytes are taken as unsigned so that values from 0x80 up do not extend their sign into the
    // sum.
    auto* at = reinterpret_cast<std::uint8_t*>(&ttc[16 + 12 + 16 * i + 8]);
    const std::uint32_t offset = (std::uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]) + 16;
    at[0] = std::uint8_t(offset >> 24), at[1] = std::uint8_t(offset >> 16), at[2] = std::uint8_t(offset >> 8);
    at[3] = std::uint8_t(offset);
  }
  FontRef plain(Lib, StagedFont("OpenSans-CondLight.ttf"), Params(15));
  Surface expected(150, 30);
  Draw(plain.Get(), expected, Record(u"Collection", 0, 0, 0, 150, 30));
  // The .otf file has the same bytes as the plain font, so only its name differs.
  for (const std::string& file : {WriteFile("one.ttc", ttc), WriteFile("outlines.otf", real)}) {
    FontRef font(Lib, file, Params(15));
    EXPECT_EQ(font->Ops->HasOwnFace(font.Get()), 1) << file;
    Surface s(150, 30);
    Draw(font.Get(), s, Record(u"Collection", 0, 0, 0, 150, 30));
    EXPECT_EQ(s.Px, expected.Px) << file;
  }
}

// Damaged files either load or fall back; they never make the library read outside them.
TEST_F(Cache, damaged_font_files_are_read_safely) {
  const std::vector<char> real = ReadStaged("OpenSans-CondLight.ttf");
  ASSERT_GT(real.size(), 10000u);
  // A fixed seed damages the same bytes on every run, so a failing variant can be repeated. The
  // arithmetic wraps at 32 bits by design of the unsigned type.
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int variant = 0; variant < 40; ++variant) {
    std::vector<char> bytes = real;
    // Early variants hit the table directory and headers, later ones anywhere.
    const std::size_t span = variant < 20 ? 2048 : bytes.size();
    // Damages up to 8 bytes: variant 0 changes one, variant 7 eight, variant 8 one again. The
    // assignment evaluates its right side first, so the new value is drawn before the position;
    // splitting this line the other way round would give different files.
    for (int i = 0; i < 1 + variant % 8; ++i) bytes[next() % span] = static_cast<char>(next() >> 24);
    const std::string name = "damaged" + std::to_string(variant) + ".ttf";
    FontRef font(Lib, WriteFile(name.c_str(), bytes), Params(14));
    ASSERT_NE(font.Get(), nullptr);
    Surface s(200, 40);
    EXPECT_EQ(Draw(font.Get(), s, Record(u"Cutoff Resonance 0123456789 AVAWAY", 0, 0, 0, 200, 40)), 1);
  }
}

TEST_F(Cache, the_default_face_can_be_replaced) {
  // Drawn from the face loaded by name, before the default changes, as the picture the fallback
  // must match.
  FontRef condensed(Lib, StagedFont("OpenSans-CondLight.ttf"), Params(17));
  Surface expected(150, 30);
  Draw(condensed.Get(), expected, Record(u"Default", 0, 0, 0, 150, 30));
  ASSERT_EQ(Lib.SetDefaultFace(StagedFont("OpenSans-CondLight.ttf").c_str()), 1);
  {
    FontRef missing(Lib, StagedFont("missing-for-default.ttf"), Params(17));
    Surface s(150, 30);
    Draw(missing.Get(), s, Record(u"Default", 0, 0, 0, 150, 30));
    EXPECT_EQ(s.Px, expected.Px);
  }
  // A file that cannot be loaded is reported with 0. The next line then makes the regular face the
  // default instead of the condensed one.
  EXPECT_EQ(Lib.SetDefaultFace(StagedFont("no-such-default.ttf").c_str()), 0);
  ASSERT_EQ(Lib.SetDefaultFace(StagedFont("OpenSans-Regular.ttf").c_str()), 1);
}

TEST_F(Cache, line_height_grows_with_height) {
  float last = 0;
  // The heights must stay in rising order, since each line height is compared with the one before.
  for (float height : {1.0f, 7.0f, 11.0f, 16.0f, 40.0f, 1000.0f}) {
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), Params(height));
    float m[FM_Count] = {};
    ASSERT_EQ(font->Ops->GetMetrics(font.Get(), m), 1);
    EXPECT_GT(m[FM_LineHeight], last) << height;
    EXPECT_NEAR(m[FM_LineHeight], m[FM_Ascent] + m[FM_Descent] + m[FM_LineGap], 1e-3);
    last = m[FM_LineHeight];
  }
  // Heights outside 1..1000 are clamped.
  float big[FM_Count], huge[FM_Count];
  FontRef a(Lib, StagedFont("OpenSans-Regular.ttf"), Params(1000)),
      b(Lib, StagedFont("OpenSans-Regular.ttf"), Params(5000));
  a->Ops->GetMetrics(a.Get(), big);
  b->Ops->GetMetrics(b.Get(), huge);
  EXPECT_EQ(big[FM_LineHeight], huge[FM_LineHeight]);
}

TEST_F(Cache, shaping_parameters_change_the_glyphs) {
  // Returns the box of changed pixels and the sum of their alpha, a measure of how much ink was
  // laid down. The text starts 10 pixels in, leaving room for wider and slanted shapes.
  auto ink = [&](const FontParams& p) {
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
    Surface s(200, 60);
    Draw(font.Get(), s, Record(u"Illl", 0, 10, 10, 190, 50));
    long sum = 0;
    for (std::uint32_t px : s.Px) sum += px >> 24;
    return std::make_pair(s.Changed(), sum);
  };
  const auto [plainBox, plainInk] = ink(Params(20));
  FontParams bold = Params(20), thin = Params(20), wide = Params(20), italic = Params(20);
  bold.Weight = 1, thin.Weight = -0.5f, wide.Aspect = 1.5f, italic.Italic = 1;
  // The limits are loose on purpose of rounding: bold needs over 25 % more ink, thin over 20 %
  // less, and an aspect of 1.5 must widen the box by more than a third.
  EXPECT_GT(ink(bold).second, plainInk * 5 / 4);
  EXPECT_LT(ink(thin).second, plainInk * 4 / 5);
  EXPECT_GT(ink(wide).first.Right - ink(wide).first.Left, (plainBox.Right - plainBox.Left) * 4 / 3);
  EXPECT_GT(ink(italic).first.Right, plainBox.Right + 3);  // the tops lean right
}

// Both builds must draw the same pixels: a fingerprint of one surface drawn with every
// shaping parameter and filter in use.
TEST_F(Cache, pixels_are_the_same_in_every_build) {
  Surface s(240, 200);
  float y = 0;
  for (std::uint16_t filter = QFF_None; filter <= QFF_OutGlow; ++filter) {
    FontParams p = Params(11 + filter);
    p.Filter = filter, p.Hinting = filter % 5;
    // The weight cycles through -0.3, 0, 0.3 and 0.6 while the other parameters rise with the
    // filter, so neighbouring lines differ in several settings at once.
    p.Weight = 0.3f * float(filter % 4) - 0.3f, p.WeightAspect = 0.5f, p.Italic = 0.1f * filter;
    p.Sharpness = 0.5f + 0.25f * filter, p.Aspect = 0.8f + 0.05f * filter;
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
    FontTextRecord rec = Record(u"Zelko &Filter 0.5 kHz", FTF_Accelerators, 3.3f, y, 237, y + 30);
    rec.XSpacing = 0.3, rec.Color = 0x336699u * (filter + 1), rec.Opacity = 200 + 10 * filter;
    Draw(font.Get(), s, rec);
    // The rectangles are 30 high but only 19.6 apart, so they overlap and the order of drawing is
    // part of the result. The fraction also varies the vertical subpixel position.
    y += 19.6f;
  }
  // Each step can be undone for a given pixel, so a change in a single pixel always changes the
  // final hash. The expected value below therefore depends on the surface size, the text and every
  // parameter in the loop, and must be renewed when one of them changes the picture.
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint32_t px : s.Px) hash = (hash ^ px) * 1099511628211ull;
  EXPECT_EQ(hash, 607140056383503643ull);
}

TEST_F(Cache, stats_need_the_size_field) {
  // Zeroed, so its size field is 0 and the call must refuse it, just as it refuses a null pointer.
  FontCacheStats s{};
  EXPECT_EQ(Lib.GetStats(&s), 0);
  EXPECT_EQ(Lib.GetStats(nullptr), 0);
}

}  // namespace
}  // namespace fontcache::test
