#pragma once
// Glyph bitmaps of one font object, rasterised once per glyph and sub-pixel phase.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "glyph_raster.h"

namespace fontcache {

// Library-wide counters reported by FontCache_GetStats.
struct CacheCounters {
  std::uint32_t Rasterised = 0;
  std::uint32_t Hits = 0;
};
CacheCounters& Counters();

class GlyphCache {
 public:
  // Phases are in quarter pixels, 0..3. The reference stays valid until Trim or Clear.
  const GlyphBitmap& Get(const Face& face, const GlyphShape& shape, int glyph, int phaseX, int phaseY);
  void Clear();
  // Starts over when the cache has grown past its budget; called between text requests.
  void Trim();
  std::size_t Count() const { return map_.size(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  // One font rarely needs more; past this the cache starts over instead of growing.
  static constexpr std::size_t kMaxBytes = 8u << 20;
  std::unordered_map<std::uint64_t, GlyphBitmap> map_;
  std::size_t bytes_ = 0;
};

}  // namespace fontcache
