// stb_truetype follows the pair-kerning offsets of "GPOS" without looking at the table's
// size; this walks the same path once per face, with the size.
#include <algorithm>

#include "font_bytes.h"

namespace fontcache {
namespace {

struct Span {
  const Bytes& D;
  std::uint64_t End;
  bool Has(std::uint64_t at, std::uint64_t bytes) const { return at + bytes <= End; }
};

// Largest coverage index the table can answer, or -1 when none; false when it overruns.
bool CoverageFits(const Span& s, std::uint64_t c, long& maxIndex) {
  maxIndex = -1;
  if (!s.Has(c, 4)) return false;
  const std::uint32_t format = U16(s.D, c), count = U16(s.D, c + 2);
  if (format == 1) {
    maxIndex = long(count) - 1;
    return s.Has(c + 4, 2ull * count);
  }
  if (format == 2) {
    if (!s.Has(c + 4, 6ull * count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t r = c + 4 + 6ull * i;
      const long first = long(U16(s.D, r)), last = long(U16(s.D, r + 2)), start = long(U16(s.D, r + 4));
      if (last >= first) maxIndex = std::max(maxIndex, start + last - first);
    }
  }
  return true;
}

bool ClassDefFits(const Span& s, std::uint64_t c) {
  if (!s.Has(c, 2)) return false;
  const std::uint32_t format = U16(s.D, c);
  if (format == 1) return s.Has(c, 6) && s.Has(c + 6, 2ull * U16(s.D, c + 4));
  if (format == 2) return s.Has(c, 4) && s.Has(c + 4, 6ull * U16(s.D, c + 2));
  return true;  // other formats are not read
}

bool PairSubtableFits(const Span& s, std::uint64_t t) {
  // The coverage table is read whatever the subtable's format.
  long maxIndex;
  if (!s.Has(t, 4) || !CoverageFits(s, t + U16(s.D, t + 2), maxIndex)) return false;
  const std::uint32_t format = U16(s.D, t);
  if (maxIndex < 0 || (format != 1 && format != 2)) return true;  // never read further
  if (!s.Has(t, 16)) return false;
  if (U16(s.D, t + 4) != 4 || U16(s.D, t + 6) != 0) return true;
  if (format == 1) {
    // The pair set offset and count are read before the index is checked against the count.
    const std::uint32_t sets = U16(s.D, t + 8);
    if (!s.Has(t + 10, 2ull * (std::uint64_t(maxIndex) + 1))) return false;
    for (long i = 0; i <= maxIndex; ++i) {
      const std::uint64_t pv = t + U16(s.D, t + 10 + 2ull * std::uint64_t(i));
      if (!s.Has(pv, 2)) return false;
      if (std::uint32_t(i) < sets && !s.Has(pv + 2, 4ull * U16(s.D, pv))) return false;
    }
    return true;
  }
  const std::uint64_t classes1 = U16(s.D, t + 12), classes2 = U16(s.D, t + 14);
  return ClassDefFits(s, t + U16(s.D, t + 8)) && ClassDefFits(s, t + U16(s.D, t + 10)) &&
         s.Has(t + 16, 2 * classes1 * classes2);
}

}  // namespace

bool GposIsSafe(const Bytes& d, std::uint64_t offset, std::uint64_t length) {
  const Span s{d, offset + length};
  if (!s.Has(offset, 10)) return false;
  if (U16(d, offset) != 1 || U16(d, offset + 2) != 0) return true;  // not read at all
  const std::uint64_t list = offset + U16(d, offset + 8);
  if (!s.Has(list, 2)) return false;
  const std::uint32_t lookups = U16(d, list);
  if (!s.Has(list + 2, 2ull * lookups)) return false;
  for (std::uint32_t i = 0; i < lookups; ++i) {
    const std::uint64_t lookup = list + U16(d, list + 2 + 2ull * i);
    if (!s.Has(lookup, 6)) return false;
    if (U16(d, lookup) != 2) continue;
    const std::uint32_t subtables = U16(d, lookup + 4);
    if (!s.Has(lookup + 6, 2ull * subtables)) return false;
    for (std::uint32_t k = 0; k < subtables; ++k)
      if (!PairSubtableFits(s, lookup + U16(d, lookup + 6 + 2ull * k))) return false;
  }
  return true;
}

}  // namespace fontcache
