// Text drawn and measured through the staged library's font objects.
#include <cmath>

#include "staged_fontcache.h"

namespace fontcache::test {
namespace {

// Lib is declared before Font because Font is made from it; members are destroyed in reverse, so
// the font is released while the library still exists.
struct Layout : testing::Test {
  void SetUp() override { ASSERT_TRUE(Lib.Complete()); }
  Library Lib;
  FontRef Font{Lib, StagedFont("OpenSans-Regular.ttf"), Params(16)};
};

TEST_F(Layout, drawn_caption_covers_exactly_its_measured_ink_box) {
  const struct {
    const char16_t* Text;
    std::uint32_t Flags;
  } cases[] = {{u"Filter Ag", 0}, {u"&Reset", FTF_Accelerators}, {u"two\nlines", FTF_HCenter}, {u"Wg", FTF_VCenter}};
  for (const auto& c : cases) {
    Surface s(200, 80);
    const FontTextRecord rec = Record(c.Text, c.Flags, 10, 10, 190, 70);
    ASSERT_EQ(Draw(Font.Get(), s, rec), 1);
    const Box drawn = s.Changed();
    // Without FTF_MeasureBox the extents are those of the ink, so they must equal the changed
    // pixels exactly. With the flag they describe the layout box, which may be larger but not
    // smaller.
    const FontTextRecord m = Measure(Font.Get(), rec);
    EXPECT_EQ(drawn.Left, m.ExtentLeft) << "case " << int(&c - cases);
    EXPECT_EQ(drawn.Top, m.ExtentTop);
    EXPECT_EQ(drawn.Right, m.ExtentRight);
    EXPECT_EQ(drawn.Bottom, m.ExtentBottom);
    // The layout box holds the ink too.
    const FontTextRecord box = Measure(Font.Get(), rec, FTF_MeasureBox);
    EXPECT_LE(box.ExtentLeft, drawn.Left);
    EXPECT_GE(box.ExtentRight, drawn.Right);
    EXPECT_LE(box.ExtentTop, drawn.Top);
    EXPECT_GE(box.ExtentBottom, drawn.Bottom);
  }
}

TEST_F(Layout, alignment_flags_place_the_text_in_the_rectangle) {
  const float L = 20, T = 10, R = 180, B = 90;
  const struct {
    std::uint32_t Flags;
    int Horz, Vert;  // -1 start, 0 middle, 1 end
  } cases[] = {{0, -1, -1},
               {FTF_Right, 1, -1},
               {FTF_HCenter, 0, -1},
               {FTF_Bottom, -1, 1},
               {FTF_VCenter, -1, 0},
               {FTF_Right | FTF_Bottom, 1, 1},
               {FTF_HCenter | FTF_VCenter, 0, 0},
               {FTF_VCenterUpper, -1, 0}};
  for (const auto& c : cases) {
    const FontTextRecord m = Measure(Font.Get(), Record(u"Hello", c.Flags, L, T, R, B), FTF_MeasureBox);
    const float w = m.ExtentRight - m.ExtentLeft, h = m.ExtentBottom - m.ExtentTop;
    // Guards the checks below against an empty box, which could seem well placed.
    ASSERT_GT(w, 20) << "case " << int(&c - cases);
    // The distance from the wanted place: the gap at the aligned edge, or for the middle how far
    // the centre is off. A box from 80 to 120 between 20 and 180 gives (80 + 120 - 20 - 180) / 2 =
    // 0.
    const float x = c.Horz < 0   ? m.ExtentLeft - L
                    : c.Horz > 0 ? R - m.ExtentRight
                                 : (m.ExtentLeft + m.ExtentRight - L - R) / 2;
    const float y = c.Vert < 0   ? m.ExtentTop - T
                    : c.Vert > 0 ? B - m.ExtentBottom
                                 : (m.ExtentTop + m.ExtentBottom - T - B) / 2;
    EXPECT_NEAR(x, 0, 2.5) << "case " << int(&c - cases);
    EXPECT_NEAR(y, 0, 2.5) << "case " << int(&c - cases);
    // The rectangle is 80 high, so with text under 30 the top, middle and bottom places lie at
    // least 25 pixels apart, far beyond the tolerance of 2.5.
    EXPECT_LT(h, 30);
  }
}

TEST_F(Layout, middle_of_the_capitals_sits_above_the_middle_of_the_line) {
  Surface a(100, 60), b(100, 60);
  Draw(Font.Get(), a, Record(u"HHH", FTF_VCenter, 0, 0, 100, 60));
  Draw(Font.Get(), b, Record(u"HHH", FTF_VCenterUpper, 0, 0, 100, 60));
  const Box ca = a.Changed(), cb = b.Changed();
  // Equality is allowed, since both placements may land on the same pixel row. 30 is the middle of
  // the 60-pixel rectangle.
  EXPECT_LE(cb.Top, ca.Top);
  EXPECT_NEAR((cb.Top + cb.Bottom) / 2.0, 30, 1.0);  // the capitals are centred
}

TEST_F(Layout, ellipsis_shortens_text_to_the_rectangle_width) {
  const char16_t* path = u"C:\\Program Files\\Orbanic\\Artwork\\Fonts\\OpenSans.ttf";
  const FontTextRecord full = Measure(Font.Get(), Record(path, 0, 0, 0, 5000, 30), FTF_MeasureBox);
  // Makes sure the path is much wider than 150 pixels, so that each flag really has to shorten it.
  ASSERT_GT(full.ExtentRight, 250);
  for (std::uint32_t flag : {FTF_EndEllipsis, FTF_PathEllipsis, FTF_StartEllipsis}) {
    const FontTextRecord cut = Measure(Font.Get(), Record(path, flag, 0, 0, 150, 30), FTF_MeasureBox);
    EXPECT_LE(cut.ExtentRight - cut.ExtentLeft, 150.5f) << flag;
    // A lower bound as well, so that cutting away far more than needed fails too.
    EXPECT_GT(cut.ExtentRight - cut.ExtentLeft, 100) << flag;
  }
  // The path form keeps the file name: its right end looks like the full text's right end.
  Surface whole(600, 30), cut(600, 30);
  // Both texts end at x = 590, and the shortened one has 150 pixels from 440 on. The last 70
  // columns must match pixel for pixel, which holds only if the end of the path survives
  // unchanged.
  Draw(Font.Get(), whole, Record(path, FTF_Right, 0, 0, 590, 30));
  Draw(Font.Get(), cut, Record(path, FTF_Right | FTF_PathEllipsis, 440, 0, 590, 30));
  for (int x = 520; x < 590; ++x)
    for (int y = 0; y < 30; ++y) ASSERT_EQ(whole.At(x, y), cut.At(x, y)) << x << "," << y;
  // Text that fits is left alone.
  const FontTextRecord fits = Measure(Font.Get(), Record(u"OK", FTF_EndEllipsis, 0, 0, 150, 30), FTF_MeasureBox);
  const FontTextRecord plain = Measure(Font.Get(), Record(u"OK", 0, 0, 0, 150, 30), FTF_MeasureBox);
  EXPECT_EQ(fits.ExtentRight, plain.ExtentRight);
}

TEST_F(Layout, keep_inside_starts_an_overlong_right_aligned_line_at_the_left_edge) {
  const char16_t* text = u"a caption much wider than its box";
  const FontTextRecord right = Measure(Font.Get(), Record(text, FTF_Right, 10, 0, 60, 30), FTF_MeasureBox);
  const FontTextRecord kept =
      Measure(Font.Get(), Record(text, FTF_Right | FTF_KeepInside, 10, 0, 60, 30), FTF_MeasureBox);
  const FontTextRecord shortText =
      Measure(Font.Get(), Record(u"ab", FTF_Right | FTF_KeepInside, 10, 0, 60, 30), FTF_MeasureBox);
  // The text is wider than the 50-pixel box, so plain right alignment pushes its start past x = 0,
  // while FTF_KeepInside holds it at the box's left edge, 10.
  EXPECT_LT(right.ExtentLeft, 0);
  EXPECT_EQ(kept.ExtentLeft, 10);
  EXPECT_NEAR(shortText.ExtentRight, 60, 0.5);  // text that fits stays right-aligned (on a whole pixel)
}

// Whole-pixel hinting moves text only by whole pixels; without hinting a quarter pixel shows.
TEST_F(Layout, hinting_decides_whether_quarter_pixels_move_the_glyphs) {
  const struct {
    std::uint16_t Hinting;
    bool MovesX, MovesY;
  } cases[] = {{QFH_Default, false, false},
               {QFH_Internal, false, false},
               {QFH_Light, true, false},
               {QFH_LCD, true, false},
               {QFH_None, true, true}};
  for (const auto& c : cases) {
    FontParams p = Params(14);
    p.Hinting = c.Hinting;
    FontRef font(Lib, StagedFont("OpenSans-Regular.ttf"), p);
    Surface base(120, 40), dx(120, 40), dy(120, 40);
    // The base position lies on whole pixels, so where an axis is snapped 10.25 goes back to 10
    // and the pixels are equal. Light and LCD hinting snap only the vertical axis.
    Draw(font.Get(), base, Record(u"Hinted", 0, 10, 10, 110, 40));
    Draw(font.Get(), dx, Record(u"Hinted", 0, 10.25f, 10, 110, 40));
    Draw(font.Get(), dy, Record(u"Hinted", 0, 10, 10.25f, 110, 40));
    EXPECT_EQ(base.Px != dx.Px, c.MovesX) << c.Hinting;
    EXPECT_EQ(base.Px != dy.Px, c.MovesY) << c.Hinting;
  }
}

TEST_F(Layout, word_wrap_breaks_lines_inside_the_width) {
  const char16_t* text = u"the quick brown fox jumps over the lazy dog";
  const FontTextRecord one = Measure(Font.Get(), Record(text, 0, 0, 0, 120, 400), FTF_MeasureBox);
  const FontTextRecord wrapped = Measure(Font.Get(), Record(text, FTF_WordWrap, 0, 0, 120, 400), FTF_MeasureBox);
  // Without FTF_WordWrap the rectangle does not limit the line: it runs past 200 in a width of
  // 120. This also proves that the text needs wrapping.
  EXPECT_GT(one.ExtentRight, 200);
  EXPECT_LE(wrapped.ExtentRight, 120);
  EXPECT_GT(wrapped.ExtentBottom - wrapped.ExtentTop, 3 * (one.ExtentBottom - one.ExtentTop));
  // A word longer than the line is broken between characters.
  const FontTextRecord word =
      Measure(Font.Get(), Record(u"Abcdefghijklmnopqrstuvwxyz", FTF_WordWrap, 0, 0, 60, 400), FTF_MeasureBox);
  EXPECT_LE(word.ExtentRight, 60);
}

TEST_F(Layout, opacity_below_one_draws_nothing) {
  for (int opacity : {0, -1, -300}) {
    // The background is not zero, so clearing the pixels would show up as well as drawing on them.
    // The call still reports success.
    Surface s(100, 40, 0x80402010u);
    FontTextRecord rec = Record(u"Hidden", 0, 0, 0, 100, 40);
    rec.Opacity = opacity;
    EXPECT_EQ(Draw(Font.Get(), s, rec), 1);
    EXPECT_EQ(s.Changed(0x80402010u).Right, 0) << opacity;
  }
}

TEST_F(Layout, pixels_are_premultiplied_in_the_given_colour) {
  Surface s(100, 40);
  FontTextRecord rec = Record(u"Red", 0, 0, 0, 100, 40);
  // The colour holds red in its low byte, while the surface holds it in bits 16 to 23, so the
  // channels change places on the way.
  rec.Color = 0x000000FF;  // platform colour: red
  rec.Opacity = 128;
  Draw(Font.Get(), s, rec);
  int solid = 0;
  for (std::uint32_t p : s.Px) {
    const std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    // Full red multiplied by the alpha is the alpha itself. Opacity 128 caps it at 128, and pixels
    // at 127 or more count as solid, which allows one step of rounding.
    EXPECT_EQ(r, a);
    EXPECT_EQ(g | b, 0u);
    EXPECT_LE(a, 128u);
    solid += a >= 127;
  }
  EXPECT_GT(solid, 5);
}

TEST_F(Layout, drawing_stays_inside_the_pixel_area_and_the_narrowed_clip) {
  // The pixel area is a 40 x 20 window at (30, 10) of a 100 x 40 surface.
  Surface s(100, 40, 0x11111111u);
  FontTextRecord rec = Record(u"WWWWWWWWWW", 0, -25, -8, 80, 30);
  // Points at row 10, column 30. The stride stays that of the whole surface, 400 bytes, while
  // width and height are those of the window. The text rectangle counts from the window's corner,
  // so its negative start puts glyphs across the edges.
  rec.Pixels = &s.Px[10 * 100 + 30];
  rec.Width = 40, rec.Height = 20, rec.Stride = 100 * 4;
  ASSERT_EQ(Font->Ops->LayOutText(Font.Get(), &rec), 1);
  const Box b = s.Changed(0x11111111u);
  EXPECT_GE(b.Left, 30);
  EXPECT_GE(b.Top, 10);
  EXPECT_LE(b.Right, 70);
  EXPECT_LE(b.Bottom, 30);
  // An empty drawing would prove nothing about the clipping.
  EXPECT_GT(b.Right, b.Left);

  Surface n(100, 40);
  // The clip grows outward to whole pixels, from 10.4 to 10 and from 50.6 to 51. The text is wider
  // than that, so its ink must reach the right limit exactly.
  Draw(Font.Get(), n, Record(u"WWWWWWWWWW", FTF_ClipToRect, 10.4f, 5, 50.6f, 30));
  const Box c = n.Changed();
  EXPECT_GE(c.Left, 10);
  EXPECT_EQ(c.Right, 51);
}

TEST_F(Layout, accelerators_underline_only_when_asked) {
  // The three boxes differ in one thing each: the marker consumed with no underline, consumed with
  // the underline, and "&" drawn as a plain character.
  const Box plain = [&] {
    Surface s(100, 40);
    Draw(Font.Get(), s, Record(u"&Reset", FTF_Accelerators | FTF_HideAccelerators, 0, 0, 100, 40));
    return s.Changed();
  }();
  const Box shown = [&] {
    Surface s(100, 40);
    Draw(Font.Get(), s, Record(u"&Reset", FTF_Accelerators, 0, 0, 100, 40));
    return s.Changed();
  }();
  const Box literal = [&] {
    Surface s(100, 40);
    Draw(Font.Get(), s, Record(u"&Reset", 0, 0, 0, 100, 40));
    return s.Changed();
  }();
  EXPECT_GT(shown.Bottom, plain.Bottom);  // the underline below the baseline
  EXPECT_GT(literal.Right, plain.Right);  // "&" itself drawn
  // A doubled "&" stands for one literal character, so the width must equal that of "a&b" without
  // the flag.
  const FontTextRecord amp = Measure(Font.Get(), Record(u"a&&b", FTF_Accelerators, 0, 0, 100, 40), FTF_MeasureBox);
  const FontTextRecord one = Measure(Font.Get(), Record(u"a&b", 0, 0, 0, 100, 40), FTF_MeasureBox);
  EXPECT_EQ(amp.ExtentRight, one.ExtentRight);
}

TEST_F(Layout, extra_spacing_widens_text_up_to_its_limit) {
  FontTextRecord rec = Record(u"abcdef", 0, 0, 0, 400, 40);
  const float base = Measure(Font.Get(), rec, FTF_MeasureBox).ExtentRight;
  rec.XSpacing = 1.1;  // 1.6 pixels at this height, five gaps
  EXPECT_NEAR(Measure(Font.Get(), rec, FTF_MeasureBox).ExtentRight - base, 8.0, 0.01);
  // The limit applies to the final pixels per gap: five gaps of 3 give 15, however large the
  // requested spacing.
  rec.XSpacing = 100, rec.MaxXSpacing = 3;
  EXPECT_NEAR(Measure(Font.Get(), rec, FTF_MeasureBox).ExtentRight - base, 15.0, 0.01);
}

TEST_F(Layout, malformed_records_are_refused) {
  Surface s(10, 10);
  FontTextRecord rec = Record(u"x", 0, 0, 0, 10, 10);
  // Ten pixels of 4 bytes need a stride of at least 40, so 8 is refused.
  rec.Pixels = s.Px.data(), rec.Width = 10, rec.Height = 10, rec.Stride = 8;
  EXPECT_EQ(Font->Ops->LayOutText(Font.Get(), &rec), 0);
  EXPECT_EQ(Font->Ops->LayOutText(Font.Get(), nullptr), 0);
  // The stride is corrected first, which leaves the NaN edge as the one reason to refuse the
  // record.
  rec.Stride = 40, rec.Left = NAN;
  EXPECT_EQ(Font->Ops->LayOutText(Font.Get(), &rec), 0);
  // A null text is not an error: the call returns 1 and leaves the surface untouched.
  FontTextRecord empty = Record(nullptr, 0, 0, 0, 10, 10);
  EXPECT_EQ(Draw(Font.Get(), s, empty), 1);
  EXPECT_EQ(s.Changed().Right, 0);
}

}  // namespace
}  // namespace fontcache::test
