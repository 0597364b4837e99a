#pragma once
// A loaded font file: its bytes, the stb_truetype view of its first face, and the
// unscaled metrics the layout needs.
#include <stb_truetype.h>

#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fontcache {

// Heights (font units, y up) of the edges that small text keeps on the pixel grid: the flat
// edges of "H" and "x" and the overshoots of "O" and "o" past them. Zero when not found.
struct ZoneHeights {
  int Baseline = 0, BaseOvershoot = 0;  // overshoot at or below the baseline
  int XHeight = 0, XOvershoot = 0;
  int CapHeight = 0, CapOvershoot = 0;
};

class Face {
 public:
  // Null when the file cannot be read or does not look like a usable font.
  static std::shared_ptr<Face> Load(const std::string& utf8Path);

  // Glyph index for a code point, 0 when the font lacks it.
  int GlyphIndex(char32_t code) const;
  // True when the glyph's outline lies inside the file (stb_truetype does not check).
  bool GlyphInBounds(int glyph) const;
  // The glyph's outline in font units (y up); empty for blank or unusable glyphs.
  std::vector<stbtt_vertex> Outline(int glyph) const;
  int Advance(int glyph) const;  // font units
  int Kerning(int left, int right) const;

  float EmScale(float pixels) const;  // font units to pixels for an em of that height
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }  // positive, below the baseline
  int LineGap() const { return lineGap_; }
  int CapHeight() const { return capHeight_; }
  int XHeight() const { return xHeight_; }
  const ZoneHeights& Zones() const { return zones_; }
  const std::string& Path() const { return path_; }
  std::size_t Bytes() const { return data_.size(); }

 private:
  bool Init();
  bool GlyphFits(int glyph, int depth) const;
  std::uint32_t MapCode(char32_t code) const;

  std::string path_;
  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};
  std::uint64_t glyfEnd_ = 0, mapLength_ = 0;
  void FindZones(int em, std::int64_t os2XHeight, std::int64_t os2CapHeight);

  int ascent_ = 0, descent_ = 0, lineGap_ = 0, capHeight_ = 0, xHeight_ = 0;
  ZoneHeights zones_;
  // Glyph indexes of the first 256 code points, looked up once: captions are mostly these.
  std::array<std::uint16_t, 256> latin_{};
  bool latinReady_ = false;
};

}  // namespace fontcache
