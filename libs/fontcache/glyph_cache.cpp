/*
 * Rasterises a glyph on its first request and answers repeats from the map. Get adds up the bytes
 * that Trim later holds against the budget.
 */
#include "glyph_cache.h"

namespace fontcache {

CacheCounters& Counters() {
  static CacheCounters counters;
  return counters;
}

const GlyphBitmap& GlyphCache::Get(const Face& face, const GlyphShape& shape, int glyph, int phaseX, int phaseY) {
  // Glyph 5 at phases 3 and 0 gives 5 * 256 + 12 = 1292.
  const std::uint64_t key =
      (std::uint64_t(std::uint32_t(glyph)) << 8) | (std::uint64_t(phaseX & 3) << 2) | std::uint64_t(phaseY & 3);
  if (auto it = map_.find(key); it != map_.end()) {
    ++Counters().Hits;
    return it->second;
  }
  GlyphBitmap bitmap = RasteriseGlyph(face, glyph, shape, (phaseX & 3) / 4.0f, (phaseY & 3) / 4.0f);
  ++Counters().Rasterised;
  bytes_ += bitmap.Coverage.size() + sizeof(GlyphBitmap);
  // References into an unordered_map survive rehashing, so later insertions leave this one valid.
  return map_.emplace(key, std::move(bitmap)).first->second;
}

void GlyphCache::Trim() {
  if (bytes_ > kMaxBytes) Clear();
}

void GlyphCache::Clear() {
  map_.clear();
  bytes_ = 0;
}

}  // namespace fontcache
