/*
 * Turns a UTF-16 record into glyph bitmaps with pixel positions. LayOut decodes the text, splits
 * it at newlines, optionally wraps each paragraph at spaces and shortens lines that are still too
 * wide, then places the block and walks its lines, fetching each glyph from the font's cache.
 * Wrapping, shortening and placing measure through one Measurer, so a character must be resolved
 * to its glyph and advance before it is measured. Widths stay fractional until Split turns a
 * position into a pixel and a phase. A null text or a font without face data gives an empty
 * layout.
 */
#include "layout.h"

#include <algorithm>
#include <cmath>

namespace fontcache {
namespace {

constexpr std::size_t kMaxChars = 1u << 16;  // longer texts are cut

struct Char {
  char32_t Code;
  bool Underline;
  int Glyph = 0;
  float Advance = 0;  // own advance in pixels, without kerning and spacing
};
using Line = std::vector<Char>;

// UTF-16 to characters; "&" marks the next character as the accelerator when asked to.
std::vector<Char> Decode(const char16_t* text, bool accelerators) {
  std::vector<Char> out;
  std::size_t length = 0;
  while (text[length] && length < kMaxChars) ++length;
  out.reserve(length);
  bool underlineNext = false;
  for (std::size_t i = 0; text[i] && out.size() < kMaxChars; ++i) {
    char32_t c = text[i];
    // Reading text[i + 1] stays in bounds, as text[i] is not the terminator. D83D DE00 becomes
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; an unpaired surrogate passes through as it is.
    if (c >= 0xD800 && c < 0xDC00 && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (accelerators && c == U'&' && !underlineNext) {
      underlineNext = true;
      continue;
    }
    // In "&&" the second mark arrives here with underlineNext set, so one plain "&" is kept
    // without an underline. A mark at the end of the text vanishes.
    out.push_back({c, underlineNext && c != U'&'});
    underlineNext = false;
  }
  return out;
}

// Measures lines for one font and spacing. The constructor dereferences the face, so the caller
// must have checked it for null, and the font must outlive the measurer.
class Measurer {
 public:
  Measurer(const Font& font, float extra) : font_(font), face_(*font.FaceData()), extra_(extra) {}

  void Resolve(Char& c) const {
    c.Glyph = face_.GlyphIndex(c.Code);
    // Symbol fonts get a second lookup at 0xF000 upwards when the plain code has no glyph: "A"
    // (0x41) is tried as 0xF041.
    if (!c.Glyph && font_.Symbol() && c.Code < 0x100) c.Glyph = face_.GlyphIndex(0xF000 + c.Code);
    c.Advance = face_.Advance(c.Glyph) * font_.Shape().ScaleX;
  }
  // Pen offset of each character and the line's width (no spacing after the last one).
  float Positions(const Line& line, std::vector<float>* pen) const {
    float x = 0;
    if (pen) pen->clear();
    for (std::size_t i = 0; i < line.size(); ++i) {
      // Spacing and kerning belong to the gap before a character, so the first one starts at 0.
      if (i > 0) x += extra_ + face_.Kerning(line[i - 1].Glyph, line[i].Glyph) * font_.Shape().ScaleX;
      if (pen) pen->push_back(x);
      x += line[i].Advance;
    }
    return x;
  }
  float Width(const Line& line) const { return Positions(line, nullptr); }

 private:
  const Font& font_;
  const Face& face_;
  float extra_;
};

std::vector<Line> Wrap(const Line& paragraph, const Measurer& m, float width, bool breakWords) {
  std::vector<Line> lines;
  Line line;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    std::size_t end = i;  // the next word with the spaces before it
    while (end < paragraph.size() && paragraph[end].Code == U' ') ++end;
    while (end < paragraph.size() && paragraph[end].Code != U' ') ++end;
    Line candidate = line;
    candidate.insert(candidate.end(), paragraph.begin() + i, paragraph.begin() + end);
    // An empty line takes its first word even when that is too wide; otherwise the same word would
    // be retried forever.
    if (m.Width(candidate) <= width || line.empty()) {
      line.swap(candidate);
      i = end;
    } else {
      // The word is not consumed here: only the spaces at the break are dropped, and the next pass
      // puts the word on the new line.
      lines.push_back(line);
      line.clear();
      while (i < paragraph.size() && paragraph[i].Code == U' ') ++i;
      continue;
    }
    // A word wider than the line is broken between characters when allowed.
    while (breakWords && line.size() > 1 && m.Width(line) > width) {
      // Starting at one character guarantees progress even when a single character exceeds the
      // width, and the search leaves at least one for the remainder.
      std::size_t fit = 1;
      while (fit + 1 < line.size() && m.Width(Line(line.begin(), line.begin() + fit + 1)) <= width) ++fit;
      lines.emplace_back(line.begin(), line.begin() + fit);
      line.erase(line.begin(), line.begin() + fit);
    }
  }
  lines.push_back(line);
  return lines;
}

// Shortens a line until it fits, replacing what was removed by an ellipsis.
void Ellipsize(Line& line, const Measurer& m, float width, std::uint32_t flags, const Line& ellipsis) {
  if (m.Width(line) <= width) return;
  std::size_t cut = line.size();  // characters before the cut are kept, and the tail after it
  Line tail;
  if (flags & FTF_PathEllipsis) {
    for (std::size_t i = line.size(); i-- > 0;)
      if (line[i].Code == U'\\' || line[i].Code == U'/') {
        // The tail starts at the separator itself, so "docs/old/file.txt" can become
        // "docs…/file.txt".
        tail.assign(line.begin() + i, line.end());
        cut = i;
        break;
      }
  }
  const bool fromStart = (flags & FTF_StartEllipsis) && !(flags & (FTF_EndEllipsis | FTF_PathEllipsis));
  auto build = [&](std::size_t keep) {
    Line out;
    if (fromStart) {
      out = ellipsis;
      out.insert(out.end(), line.end() - keep, line.end());
    } else {
      out.assign(line.begin(), line.begin() + keep);
      out.insert(out.end(), ellipsis.begin(), ellipsis.end());
      out.insert(out.end(), tail.begin(), tail.end());
    }
    return out;
  };
  // Keep never exceeds the cut, so the kept start and the tail cannot overlap. Each trial is
  // measured whole, since kerning at the joint depends on the characters that meet there.
  std::size_t keep = fromStart ? line.size() : cut;
  while (keep > 0 && m.Width(build(keep)) > width) --keep;
  if (keep == 0 && !tail.empty() && m.Width(build(0)) > width) {
    tail.clear();  // even the last path part is too wide: cut it at its end instead
    keep = line.size();
    while (keep > 0 && m.Width(build(keep)) > width) --keep;
  }
  // With nothing left to keep, the ellipsis alone remains, even if it is wider than the line.
  line = build(keep);
}

// Halves go up on both sides of zero (-2.5 gives -2), so shifting by whole pixels never changes
// the rounding.
int Round(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// Whole pixel and quarter-pixel phase of a position.
void Split(float v, bool snap, int& pixel, int& phase) {
  if (snap) {
    pixel = Round(v);
    phase = 0;
    return;
  }
  pixel = static_cast<int>(std::floor(v));
  // A fraction close to the next pixel rounds to phase 4 and is carried: 5.9 gives 3.6, then 4,
  // hence pixel 6 with phase 0.
  phase = Round((v - pixel) * 4);
  if (phase == 4) ++pixel, phase = 0;
}

}  // namespace

void PixelBox::Unite(const PixelBox& b) {
  if (b.Empty()) return;
  if (Empty()) {
    *this = b;
    return;
  }
  Left = std::min(Left, b.Left), Top = std::min(Top, b.Top);
  Right = std::max(Right, b.Right), Bottom = std::max(Bottom, b.Bottom);
}

TextLayout LayOut(Font& font, const FontTextRecord& r) {
  TextLayout out;
  if (!r.Text || !font.FaceData()) return out;
  const std::uint32_t flags = r.Flags;
  const bool accelerators = flags & FTF_Accelerators, showUnderlines = !(flags & FTF_HideAccelerators);
  // The absolute value keeps the clamp's lower bound below or equal to its upper one, as
  // std::clamp requires.
  const double maxExtra = std::isfinite(r.MaxXSpacing) ? std::fabs(r.MaxXSpacing) : 8.0;
  const double extra = std::isfinite(r.XSpacing) ? r.XSpacing * font.Height() / kDesignHeight : 0.0;
  const Measurer m(font, static_cast<float>(std::clamp(extra, -maxExtra, maxExtra)));

  // Sized up front: a caption is laid out on every redraw, so no vector grows step by step.
  std::vector<Char> chars = Decode(r.Text, accelerators);
  std::vector<Line> paragraphs(1);
  paragraphs.back().reserve(chars.size());
  for (Char& c : chars) {
    if (c.Code == U'\n') {
      paragraphs.emplace_back();
      continue;
    }
    // Dropping the carriage return makes "\r\n" a single line break.
    if (c.Code < 0x20) {
      if (c.Code != U'\t') continue;
      c.Code = U' ';
    }
    m.Resolve(c);
    paragraphs.back().push_back(c);
  }

  const float width = r.Right - r.Left;
  const bool ellipsize = flags & (FTF_EndEllipsis | FTF_StartEllipsis | FTF_PathEllipsis);
  std::vector<Line> lines;
  lines.reserve(paragraphs.size());
  for (Line& p : paragraphs) {
    if (flags & FTF_WordWrap) {
      // When an ellipsis is requested, overlong words stay whole here and are shortened below.
      for (Line& l : Wrap(p, m, width, !ellipsize)) lines.push_back(std::move(l));
    } else {
      lines.push_back(std::move(p));
    }
  }
  if (ellipsize) {
    Line ellipsis{{0x2026, false}};
    m.Resolve(ellipsis[0]);
    if (!ellipsis[0].Glyph) {
      ellipsis.assign(3, Char{U'.', false});
      for (Char& c : ellipsis) m.Resolve(c);
    }
    for (Line& l : lines) Ellipsize(l, m, width, flags, ellipsis);
  }
  if (std::all_of(lines.begin(), lines.end(), [](const Line& l) { return l.empty(); })) return out;

  // Vertical placement of the block of lines.
  const float ascent = font.Metric(FM_Ascent), lineHeight = font.Metric(FM_LineHeight);
  const double ySpacing = std::isfinite(r.YSpacing) && r.YSpacing > 0 ? std::min(r.YSpacing, 10.0) : 1.0;
  const float step = static_cast<float>(lineHeight * ySpacing);
  // The last line counts its full height, not the step: three lines of height 20 at spacing 1.5
  // take 20 + 2 * 30 = 80.
  const float blockHeight = lineHeight + step * float(lines.size() - 1);
  float firstTop = r.Top;
  const std::uint32_t vert = flags & FTF_VertMask;
  if (vert == FTF_Bottom) {
    firstTop = r.Bottom - blockHeight;
  } else if (vert == FTF_VCenter) {
    firstTop = (r.Top + r.Bottom - blockHeight) / 2;
  } else if (vert >= FTF_VCenterUpper) {
    // The capitals of the block are centred, which sits a little above the line boxes' centre.
    const float cap = font.Metric(FM_CapHeight), capBlock = cap + step * float(lines.size() - 1);
    // The ascent is subtracted because the loop adds it back to reach the baseline. For a box 0 to
    // 40, cap height 14 and ascent 18, the top is 13 + 14 - 18 = 9, so the capitals span 13 to 27.
    firstTop = (r.Top + r.Bottom - capBlock) / 2 + cap - ascent;
  }

  const std::uint32_t horz = flags & FTF_HorzMask;
  const float underlineDrop = std::max(1.0f, std::round(font.Metric(FM_Descent) * 0.35f));
  const int underlineThickness = std::max(1, Round(font.Height() / 14));
  std::vector<float> pen;
  pen.reserve(chars.size() + 3);
  out.Glyphs.reserve(chars.size() + 3);
  bool anyBox = false;
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    int baseline, phaseY;
    Split(firstTop + ascent + step * float(li), font.SnapY(), baseline, phaseY);
    const float lineWidth = m.Positions(line, &pen);
    float x = r.Left;
    if (horz >= FTF_HCenter) {
      x = (r.Left + r.Right - lineWidth) / 2;
    } else if (horz == FTF_Right && !((flags & FTF_KeepInside) && lineWidth > width)) {
      x = r.Right - lineWidth;
    }
    // Hinted lines start on a whole pixel, so moving the rectangle by less than half a pixel
    // leaves the glyphs where they were.
    if (font.SnapX()) x = std::floor(x + 0.5f);
    // Derived from the rounded baseline, so the box follows the position actually drawn.
    const float top = float(baseline) + phaseY / 4.0f - ascent;
    if (!line.empty()) {
      if (!anyBox) {
        out.BoxLeft = x, out.BoxTop = top, out.BoxRight = x + lineWidth, out.BoxBottom = top + lineHeight;
        anyBox = true;
      } else {
        out.BoxLeft = std::min(out.BoxLeft, x), out.BoxRight = std::max(out.BoxRight, x + lineWidth);
        out.BoxBottom = top + lineHeight;
      }
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      int px, phaseX;
      Split(x + pen[i], font.SnapX(), px, phaseX);
      const GlyphBitmap& g = font.Cache().Get(*font.FaceData(), font.Shape(), line[i].Glyph, phaseX, phaseY);
      if (!g.Coverage.empty()) {
        // Only the bitmap's address is stored, so the layout must not be used after the font's
        // cache is cleared or the font is released.
        out.Glyphs.push_back({&g, px, baseline});
        out.Ink.Unite({px + g.Left, baseline + g.Top, px + g.Left + g.Width, baseline + g.Top + g.Height});
      }
      if (line[i].Underline && showUnderlines) {
        const int u0 = Round(x + pen[i]), u1 = std::max(u0 + 1, Round(x + pen[i] + line[i].Advance));
        const int uy = baseline + static_cast<int>(underlineDrop);
        out.Underlines.push_back({u0, uy, u1, uy + underlineThickness});
        out.Ink.Unite(out.Underlines.back());
      }
    }
  }
  // Text made only of spaces is not empty: it has an advance box, though its glyphs may add no
  // ink.
  out.Empty = !anyBox;
  return out;
}

}  // namespace fontcache
