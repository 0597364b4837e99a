// Reading and checking font files. stb_truetype trusts the data it is given, so every
// table and outline it will read is checked against the file size first.
#define STB_TRUETYPE_IMPLEMENTATION
// Its assertions mark unsupported data, which the checks below refuse or which it skips
// safely; a damaged file must not end the host's process in any build.
#define STBTT_assert(x) ((void)0)
#include "face.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/text.h"
#include "font_bytes.h"

namespace fontcache {
namespace {

// Big fonts (CJK collections) reach tens of megabytes; anything beyond this is not a font.
constexpr std::uint64_t kMaxFileBytes = 256u << 20;

struct Table {
  std::uint64_t Offset = 0, Length = 0;
  bool Present() const { return Length > 0; }
};

// Checks the table directory at `start`; every table must lie inside the file.
bool TablesInBounds(const std::vector<unsigned char>& d, std::uint64_t start) {
  if (start + 12 > d.size()) return false;
  const std::uint64_t count = U16(d, start + 4);
  if (count == 0 || start + 12 + count * 16 > d.size()) return false;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t rec = start + 12 + i * 16;
    if (std::uint64_t(U32(d, rec + 8)) + U32(d, rec + 12) > d.size()) return false;
  }
  return true;
}

Table FindTable(const std::vector<unsigned char>& d, std::uint64_t start, const char* tag) {
  const std::uint64_t count = U16(d, start + 4);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t rec = start + 12 + i * 16;
    if (d[rec] == tag[0] && d[rec + 1] == tag[1] && d[rec + 2] == tag[2] && d[rec + 3] == tag[3])
      return {U32(d, rec + 8), U32(d, rec + 12)};
  }
  return {};
}

std::vector<unsigned char> ReadFile(const std::string& utf8Path) {
  std::string p = utf8Path;
#if !defined(_WIN32)
  for (auto& c : p)
    if (c == '\\') c = '/';
#endif
  std::ifstream in(std::filesystem::path(zelko::Utf8ToUtf16(p)), std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 12 || std::uint64_t(size) > kMaxFileBytes) return {};
  std::vector<unsigned char> data(static_cast<std::size_t>(size));
  in.seekg(0, std::ios::beg);
  if (!in.read(reinterpret_cast<char*>(data.data()), size)) return {};
  return data;
}

}  // namespace

std::shared_ptr<Face> Face::Load(const std::string& utf8Path) {
  auto face = std::make_shared<Face>();
  face->path_ = utf8Path;
  face->data_ = ReadFile(utf8Path);
  if (face->data_.empty() || !face->Init()) return nullptr;
  return face;
}

bool Face::Init() {
  const auto& d = data_;
  std::uint64_t start = 0;
  if (U32(d, 0) == 0x74746366u) {  // "ttcf": a collection; its first face is used
    if (U32(d, 8) == 0) return false;
    start = U32(d, 12);
  }
  if (!TablesInBounds(d, start)) return false;
  const Table head = FindTable(d, start, "head"), hhea = FindTable(d, start, "hhea");
  const Table hmtx = FindTable(d, start, "hmtx"), maxp = FindTable(d, start, "maxp");
  const Table cmap = FindTable(d, start, "cmap"), kern = FindTable(d, start, "kern");
  if (head.Length < 54 || hhea.Length < 36 || maxp.Length < 6 || !cmap.Present()) return false;
  const std::uint32_t unitsPerEm = U16(d, head.Offset + 18);
  if (unitsPerEm < 16 || unitsPerEm > 16384) return false;
  const std::uint64_t longMetrics = U16(d, hhea.Offset + 34);
  const std::uint64_t glyphs = U16(d, maxp.Offset + 4);
  if (longMetrics == 0 || longMetrics > glyphs || hmtx.Length < longMetrics * 4 + (glyphs - longMetrics) * 2)
    return false;

  // stb_truetype reads CFF outlines without any bound, so only TrueType outlines are taken.
  if (!FindTable(d, start, "glyf").Present() || !FindTable(d, start, "loca").Present()) return false;
  if (cmap.Length < 4 || cmap.Length < 4 + 8ull * U16(d, cmap.Offset + 2)) return false;
  if (!stbtt_InitFont(&info_, d.data(), static_cast<int>(start))) return false;
  // The character map subtable stb_truetype chose must fit; its length field depends on format.
  const std::uint64_t map = static_cast<std::uint64_t>(info_.index_map);
  const std::uint32_t format = U16(d, map);
  const std::uint64_t mapLength = format >= 8 ? U32(d, map + 4) : U16(d, map + 2);
  if (mapLength < 16 || map + mapLength > d.size()) return false;
  mapLength_ = mapLength;
  // A kern table whose pair count runs past its end is ignored rather than trusted.
  if (kern.Present() && info_.kern && kern.Length < 18 + std::uint64_t(U16(d, kern.Offset + 10)) * 6) info_.kern = 0;
  // Pair kerning from GPOS is used only when every offset stb_truetype would follow fits.
  if (info_.gpos) {
    const Table gpos = FindTable(d, start, "GPOS");
    if (!GposIsSafe(d, gpos.Offset, gpos.Length)) info_.gpos = 0;
  }
  const Table loca = FindTable(d, start, "loca"), glyf = FindTable(d, start, "glyf");
  if (loca.Length < (glyphs + 1) * (info_.indexToLocFormat ? 4 : 2)) return false;
  glyfEnd_ = glyf.Offset + glyf.Length;

  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_, &asc, &desc, &gap);
  if (asc - desc <= 0) return false;
  ascent_ = asc;
  descent_ = -desc;
  lineGap_ = gap > 0 ? gap : 0;
  // Capital and x heights from the outlines of "H" and "x"; fractions of the ascent otherwise.
  auto top = [&](char32_t c, int otherwise) {
    const int g = GlyphIndex(c);
    int x0, y0, x1, y1;
    if (g && GlyphInBounds(g) && stbtt_GetGlyphBox(&info_, g, &x0, &y0, &x1, &y1) && y1 > 0) return y1;
    return otherwise;
  };
  for (char32_t c = 0; c < 256; ++c) latin_[c] = static_cast<std::uint16_t>(GlyphIndex(c));
  latinReady_ = true;
  capHeight_ = top(U'H', ascent_ * 7 / 10);
  xHeight_ = top(U'x', ascent_ / 2);
  // Version 2 of the OS/2 table adds the x and capital heights.
  const Table os2 = FindTable(d, start, "OS/2");
  const bool heights = os2.Length >= 90 && U16(d, os2.Offset) >= 2;
  FindZones(static_cast<int>(unitsPerEm), heights ? std::int16_t(U16(d, os2.Offset + 86)) : 0,
            heights ? std::int16_t(U16(d, os2.Offset + 88)) : 0);
  return true;
}

void Face::FindZones(int em, std::int64_t os2XHeight, std::int64_t os2CapHeight) {
  struct Box {
    bool Found = false;
    int Bottom = 0, Top = 0;
  };
  auto box = [&](char32_t c) {
    Box b;
    int x0, y0, x1, y1;
    const int g = GlyphIndex(c);
    if (g && GlyphInBounds(g) && stbtt_GetGlyphBox(&info_, g, &x0, &y0, &x1, &y1) && y1 > y0) b = {true, y0, y1};
    return b;
  };
  const Box H = box(U'H'), x = box(U'x'), O = box(U'O'), o = box(U'o');
  // A flat edge farther than this from where it belongs is a glyph of another design.
  const int near = em / 16;
  ZoneHeights z;
  if (H.Found && std::abs(H.Bottom) < near)
    z.Baseline = H.Bottom;
  else if (x.Found && std::abs(x.Bottom) < near)
    z.Baseline = x.Bottom;
  z.XHeight = x.Found ? x.Top : static_cast<int>(std::clamp<std::int64_t>(os2XHeight, 0, em));
  z.CapHeight = H.Found ? H.Top : static_cast<int>(std::clamp<std::int64_t>(os2CapHeight, 0, em));
  if (z.XHeight <= z.Baseline || (z.CapHeight > 0 && z.XHeight >= z.CapHeight)) z.XHeight = 0;
  if (z.CapHeight <= z.Baseline) z.CapHeight = 0;
  // Overshoots count only when they stay near their edge and clear of the next zone.
  auto overshoot = [&](const Box& round, bool top, int edge, int limit) {
    if (!round.Found) return edge;
    const int v = top ? round.Top : round.Bottom;
    const int past = top ? v - edge : edge - v;
    if (past <= 0 || past >= near || (top && limit > 0 && v >= limit)) return edge;
    return v;
  };
  z.BaseOvershoot = std::min(overshoot(o, false, z.Baseline, 0), overshoot(O, false, z.Baseline, 0));
  if (z.XHeight) z.XOvershoot = overshoot(o, true, z.XHeight, z.CapHeight);
  if (z.CapHeight) z.CapOvershoot = overshoot(O, true, z.CapHeight, 0);
  zones_ = z;
}

int Face::GlyphIndex(char32_t code) const {
  if (latinReady_ && code < 256) return latin_[code];
  const int g = static_cast<int>(MapCode(code));
  return g > 0 && g < info_.numGlyphs ? g : 0;
}

// The character map is read here rather than by stb_truetype, whose format 4 search trusts
// the search hints stored in the file.
std::uint32_t Face::MapCode(char32_t c) const {
  const auto& d = data_;
  const std::uint64_t m = static_cast<std::uint64_t>(info_.index_map);
  switch (U16(d, m)) {
    case 0:
      return c < 256 && 6 + c < mapLength_ ? d[m + 6 + c] : 0;
    case 6: {
      const std::uint32_t first = U16(d, m + 6), count = U16(d, m + 8);
      return c >= first && c - first < count ? U16(d, m + 10 + 2ull * (c - first)) : 0;
    }
    case 4: {
      if (c > 0xFFFF) return 0;
      const std::uint64_t segments = U16(d, m + 6) / 2;
      const std::uint64_t ends = m + 14, starts = ends + 2 * segments + 2;
      const std::uint64_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
      std::uint64_t lo = 0, hi = segments;  // first segment whose end is >= c
      while (lo < hi) {
        const std::uint64_t mid = (lo + hi) / 2;
        if (U16(d, ends + 2 * mid) < c)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo >= segments || c < U16(d, starts + 2 * lo)) return 0;
      const std::uint32_t delta = U16(d, deltas + 2 * lo), range = U16(d, ranges + 2 * lo);
      if (range == 0) return (c + delta) & 0xFFFF;
      const std::uint32_t g = U16(d, ranges + 2 * lo + range + 2ull * (c - U16(d, starts + 2 * lo)));
      return g ? (g + delta) & 0xFFFF : 0;
    }
    case 12:
    case 13: {
      const std::uint64_t groups = std::min<std::uint64_t>(U32(d, m + 12), (mapLength_ - 16) / 12);
      std::uint64_t lo = 0, hi = groups;
      while (lo < hi) {
        const std::uint64_t mid = (lo + hi) / 2, g = m + 16 + 12 * mid;
        if (c < U32(d, g))
          hi = mid;
        else if (c > U32(d, g + 4))
          lo = mid + 1;
        else
          return U16(d, m) == 12 ? U32(d, g + 8) + (c - U32(d, g)) : U32(d, g + 8);
      }
      return 0;
    }
    default:
      return 0;
  }
}

bool Face::GlyphInBounds(int glyph) const { return GlyphFits(glyph, 0); }

bool Face::GlyphFits(int glyph, int depth) const {
  if (glyph < 0 || glyph >= info_.numGlyphs || depth > 8) return false;
  if (!info_.glyf) return false;
  const auto& d = data_;
  const std::uint64_t loca = static_cast<std::uint64_t>(info_.loca);
  std::uint64_t g1, g2;
  if (info_.indexToLocFormat == 0) {
    g1 = std::uint64_t(U16(d, loca + glyph * 2u)) * 2;
    g2 = std::uint64_t(U16(d, loca + glyph * 2u + 2)) * 2;
  } else {
    g1 = U32(d, loca + glyph * 4u);
    g2 = U32(d, loca + glyph * 4u + 4);
  }
  const std::uint64_t glyf = static_cast<std::uint64_t>(info_.glyf);
  if (g1 == g2) return true;  // blank glyph
  if (g1 > g2 || glyf + g2 > glyfEnd_ || g2 - g1 < 10) return false;
  const std::uint64_t end = glyf + g2;
  std::uint64_t at = glyf + g1;
  const int contours = static_cast<std::int16_t>(U16(d, at));
  at += 10;
  if (contours >= 0) {
    // Simple glyph: the flag and coordinate arrays must end inside the glyph's data.
    if (at + contours * 2u + 2 > end) return false;
    // Contour ends must rise; stb_truetype also looks one point past a contour that starts
    // off the curve, which overruns when that contour is a single last point.
    std::uint64_t points = 0;
    bool lastContourSingle = false;
    for (int k = 0; k < contours; ++k) {
      const std::uint64_t last = U16(d, at + k * 2u);
      if (k > 0 && last < points) return false;
      lastContourSingle = last == points;
      points = last + 1;
    }
    at += contours * 2u;
    at += 2 + U16(d, at);
    std::uint64_t xBytes = 0, yBytes = 0;
    unsigned lastFlags = 1;
    for (std::uint64_t n = 0; n < points;) {
      if (at >= end) return false;
      const unsigned flags = d[at++];
      std::uint64_t repeat = 1;
      if (flags & 8) {
        if (at >= end) return false;
        repeat += d[at++];
      }
      repeat = std::min(repeat, points - n);
      xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
      yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
      n += repeat;
      lastFlags = flags;
    }
    if (lastContourSingle && !(lastFlags & 1)) return false;
    return at + xBytes + yBytes <= end;
  }
  // Composite glyph: every component record, and the component glyph itself, must fit.
  for (;;) {
    if (at + 4 > end) return false;
    const unsigned flags = U16(d, at);
    if (!(flags & 2)) return false;  // components placed by matching points are not supported
    const int component = static_cast<int>(U16(d, at + 2));
    at += 4 + ((flags & 1) ? 4 : 2);
    at += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
    if (at > end || !GlyphFits(component, depth + 1)) return false;
    if (!(flags & 0x20)) return true;
  }
}

std::vector<stbtt_vertex> Face::Outline(int glyph) const {
  std::vector<stbtt_vertex> out;
  if (!GlyphInBounds(glyph)) return out;
  stbtt_vertex* v = nullptr;
  const int n = stbtt_GetGlyphShape(&info_, glyph, &v);
  if (v && n > 0) out.assign(v, v + n);
  stbtt_FreeShape(&info_, v);
  return out;
}

int Face::Advance(int glyph) const {
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info_, glyph, &advance, &bearing);
  return advance;
}

int Face::Kerning(int left, int right) const {
  return left && right ? stbtt_GetGlyphKernAdvance(&info_, left, right) : 0;
}

float Face::EmScale(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info_, pixels); }

}  // namespace fontcache
