// Small hinted text on the pixel grid: zone edges in one pixel row, widths and glyphs kept.
#include <cmath>

#include "staged_fontcache.h"

namespace fontcache::test {
namespace {

constexpr int kBaseline = 30;
constexpr int kFull = 204;  // 80 % coverage
const std::uint16_t kFittedModes[] = {QFH_Default, QFH_Light, QFH_Internal, QFH_LCD};

struct Crisp : testing::Test {
  void SetUp() override { ASSERT_TRUE(Lib.Complete()); }

  struct Drawn {
    Surface S{160, 50};
    float Metrics[FM_Count] = {};
    int Coverage(int x, int y) const { return static_cast<int>(S.At(x, y) >> 24); }
    int RowMax(int y) const {
      int m = 0;
      for (int x = 0; x < S.W; ++x) m = std::max(m, Coverage(x, y));
      return m;
    }
    long Ink() const {
      long sum = 0;
      for (std::uint32_t px : S.Px) sum += px >> 24;
      return sum;
    }
    int Row(int metric) const { return kBaseline - static_cast<int>(std::lround(Metrics[metric])); }
  };

  // White text on nothing, so a pixel's alpha is its coverage; the baseline on kBaseline.
  Drawn DrawText(const char16_t* text, float height, std::uint16_t hinting, std::uint32_t flags = 0) {
    FontParams p = Params(height);
    p.Hinting = hinting;
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
    Drawn d;
    font->Ops->GetMetrics(font.Get(), d.Metrics);
    EXPECT_EQ(Draw(font.Get(), d.S, Record(text, flags, 4, kBaseline - d.Metrics[FM_Ascent], 156, 50)), 1);
    return d;
  }
  Library Lib;
};

// Flat tops and bottoms fill their row, nothing shows in the row beyond them, and round
// letters stop at the same rows as flat ones.
TEST_F(Crisp, cap_line_x_height_and_baseline_each_fill_one_pixel_row) {
  for (float height : {9.0f, 11.0f, 13.0f, 16.0f, 20.0f})
    for (std::uint16_t hinting : kFittedModes) {
      const Drawn caps = DrawText(u"TEFZ", height, hinting), lower = DrawText(u"zx", height, hinting);
      const Drawn capRound = DrawText(u"OCG", height, hinting), lowerRound = DrawText(u"oec", height, hinting);
      const int cap = caps.Row(FM_CapHeight), x = lower.Row(FM_XHeight);
      SCOPED_TRACE(testing::Message() << "height " << height << ", hinting " << hinting);
      EXPECT_GE(caps.RowMax(cap), kFull);
      EXPECT_EQ(caps.RowMax(cap - 1), 0);
      EXPECT_GE(lower.RowMax(x), kFull);
      EXPECT_EQ(lower.RowMax(x - 1), 0);
      EXPECT_GE(caps.RowMax(kBaseline - 1), kFull);
      EXPECT_EQ(caps.RowMax(kBaseline), 0);
      EXPECT_EQ(lower.RowMax(kBaseline), 0);
      EXPECT_EQ(capRound.RowMax(cap - 1), 0);
      EXPECT_GT(capRound.RowMax(cap), 0);
      EXPECT_EQ(lowerRound.RowMax(x - 1), 0);
      EXPECT_GT(lowerRound.RowMax(x), 0);
      EXPECT_EQ(capRound.RowMax(kBaseline), 0);
      EXPECT_EQ(lowerRound.RowMax(kBaseline), 0);
    }
}

// Fitting moves heights only: the advances are those of unhinted text, and the ink spans
// the same width within 1 %.
TEST_F(Crisp, fitted_text_keeps_its_width) {
  const char16_t* text = u"CUTOFF FREQ 0123 Resonance";
  for (float height : {9.0f, 11.0f, 13.0f}) {
    FontParams plain = Params(height);
    plain.Hinting = QFH_None;
    FontRef unhinted(Lib, StagedFont("OpenSans-Regular.ttf"), plain);
    const FontTextRecord box = Measure(unhinted.Get(), Record(text, 0, 0, 0, 400, 40), FTF_MeasureBox);
    const FontTextRecord ink = Measure(unhinted.Get(), Record(text, 0, 0, 0, 400, 40));
    for (std::uint16_t hinting : kFittedModes) {
      FontParams p = Params(height);
      p.Hinting = hinting;
      FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
      const FontTextRecord fittedBox = Measure(font.Get(), Record(text, 0, 0, 0, 400, 40), FTF_MeasureBox);
      const FontTextRecord fittedInk = Measure(font.Get(), Record(text, 0, 0, 0, 400, 40));
      SCOPED_TRACE(testing::Message() << "height " << height << ", hinting " << hinting);
      EXPECT_NEAR(fittedBox.ExtentRight - fittedBox.ExtentLeft, box.ExtentRight - box.ExtentLeft, 1e-3);
      const float width = ink.ExtentRight - ink.ExtentLeft;
      EXPECT_NEAR(fittedInk.ExtentRight - fittedInk.ExtentLeft, width, 0.01 * width);
    }
  }
}

// Every printable character keeps its ink and its place: within a pixel of the unhinted
// glyph on every side (nothing cut off, nothing lifted off the baseline).
TEST_F(Crisp, no_glyph_is_clipped_or_moved_off_its_baseline) {
  for (float height : {9.0f, 11.0f, 13.0f}) {
    for (char16_t c = u'!'; c <= u'~'; ++c) {
      const char16_t text[2] = {c, 0};
      const Drawn plain = DrawText(text, height, QFH_None), fitted = DrawText(text, height, QFH_Default);
      const Box a = plain.S.Changed(), b = fitted.S.Changed();
      SCOPED_TRACE(testing::Message() << "height " << height << ", '" << char(c) << "'");
      EXPECT_LE(std::abs(a.Top - b.Top), 1);
      EXPECT_LE(std::abs(a.Bottom - b.Bottom), 1);
      EXPECT_LE(std::abs(a.Left - b.Left), 1);
      EXPECT_LE(std::abs(a.Right - b.Right), 1);
      EXPECT_GT(fitted.Ink(), plain.Ink() / 2);
      EXPECT_LT(fitted.Ink(), plain.Ink() * 2);
    }
  }
}

// Past the fitting range a pixel is a small part of a glyph: hinted text is then drawn from
// the outline as designed, like unhinted text at the same place.
TEST_F(Crisp, large_text_is_not_fitted) {
  auto draw = [&](float height, std::uint16_t hinting) {
    FontParams p = Params(height);
    p.Hinting = hinting;
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
    float m[FM_Count] = {};
    font->Ops->GetMetrics(font.Get(), m);
    Surface s(260, 260);
    Draw(font.Get(), s, Record(u"Ho", 0, 0, 220 - m[FM_Ascent], 260, 260));  // on a whole pixel
    return s.Px;
  };
  EXPECT_EQ(draw(210, QFH_Light), draw(210, QFH_None));
  EXPECT_NE(draw(190, QFH_Light), draw(190, QFH_None));
}

// Unhinted text is drawn from the outlines as designed: the same pixels as before fitting
// existed, in every build.
TEST_F(Crisp, unhinted_pixels_are_unchanged) {
  Surface s(240, 120);
  float y = 0;
  for (float height : {9.0f, 11.0f, 13.0f, 17.5f}) {
    FontParams p = Params(height);
    p.Hinting = QFH_None, p.Weight = 0.1f * height - 1, p.Sharpness = height / 11;
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
    Draw(font.Get(), s, Record(u"CUTOFF FREQ 0123 Resonance", 0, 2.25f, y + 0.5f, 238, y + 30));
    y += height + 6;
  }
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint32_t px : s.Px) hash = (hash ^ px) * 1099511628211ull;
  EXPECT_EQ(hash, 7311896508947341262ull);
}

}  // namespace
}  // namespace fontcache::test
