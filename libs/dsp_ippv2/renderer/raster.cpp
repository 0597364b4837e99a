#include "dsp_ippv2/renderer/raster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelko::vector_renderer {
namespace {

// Beyond this a coordinate is treated as broken input: its subpath is not drawn.
constexpr double kMaxCoordinate = 1e9;

// The bounding box of the usable subpaths grown by margin, in whole pixels, inside clip; whether
// each subpath is usable goes to usable, one entry per subpath.
TIntBox Bounds(const TFlatPath& path, double margin, const TIntBox& clip, std::vector<uint8_t>& usable) {
  double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
  usable.assign(path.Subpaths.size(), 0);
  for (size_t k = 0; k < path.Subpaths.size(); ++k) {
    const TSubpath& s = path.Subpaths[k];
    if (s.End - s.Begin < 2) continue;
    double loX = minX, hiX = maxX, loY = minY, hiY = maxY;
    bool ok = true;
    for (uint32_t i = s.Begin; i < s.End && ok; ++i) {
      const TPoint& p = path.Points[i];
      ok = std::fabs(p.X) <= kMaxCoordinate && std::fabs(p.Y) <= kMaxCoordinate;
      loX = std::min(loX, p.X), hiX = std::max(hiX, p.X);
      loY = std::min(loY, p.Y), hiY = std::max(hiY, p.Y);
    }
    if (!ok) continue;
    usable[k] = 1;
    minX = loX, maxX = hiX, minY = loY, maxY = hiY;
  }
  if (minX > maxX) return {};
  auto clampTo = [](double v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
  };
  TIntBox box;
  box.Left = clampTo(std::floor(minX - margin), clip.Left, clip.Right);
  box.Right = clampTo(std::ceil(maxX + margin), clip.Left, clip.Right);
  box.Top = clampTo(std::floor(minY - margin), clip.Top, clip.Bottom);
  box.Bottom = clampTo(std::ceil(maxY + margin), clip.Top, clip.Bottom);
  // Edges left of the clip still count for the winding, so the box starts at the clip then.
  if (minX < clip.Left) box.Left = clip.Left;
  return box;
}

// Passes coverage on and keeps a copy of it, relative to the box.
class TRecorder final : public TCoverageSink {
 public:
  TRecorder(TCoverageSink& sink, std::vector<TRasterizer::TOp>& ops, std::vector<float>& saved, int32_t left)
      : Sink(sink), Ops(ops), Saved(saved), Left(left) {}
  void Run(int32_t y, int32_t x, int32_t len, float coverage) override {
    Sink.Run(y, x, len, coverage);
    Ops.push_back({x - Left, len, -1, coverage});
  }
  void Cells(int32_t y, int32_t x, int32_t len, const float* coverage) override {
    Sink.Cells(y, x, len, coverage);
    Ops.push_back({x - Left, len, static_cast<int32_t>(Saved.size()), 0.0f});
    Saved.insert(Saved.end(), coverage, coverage + len);
  }

 private:
  TCoverageSink& Sink;
  std::vector<TRasterizer::TOp>& Ops;
  std::vector<float>& Saved;
  int32_t Left;
};

// Paths and recorded output beyond these are not kept: comparing and copying them would cost
// more than it saves.
constexpr size_t kCachePoints = 512, kCacheCells = 1 << 14;

}  // namespace

// Passes coverage on and appends it to the fill cache; gives up (Full) past kCacheCells.
class TRasterizer::TFillRecorder final : public TCoverageSink {
 public:
  TFillRecorder(TCoverageSink& sink, TFillCache& cache) : Sink(sink), Cache(cache) {}
  void Run(int32_t y, int32_t x, int32_t len, float coverage) override {
    Sink.Run(y, x, len, coverage);
    Cache.Pieces.push_back({y, 1, x, len, -1, coverage});
  }
  void Cells(int32_t y, int32_t x, int32_t len, const float* coverage) override {
    Sink.Cells(y, x, len, coverage);
    if (Full || Cache.Saved.size() + static_cast<size_t>(len) > kCacheCells) {
      Full = true;
      return;
    }
    Cache.Pieces.push_back({y, 1, x, len, static_cast<int32_t>(Cache.Saved.size()), 0.0f});
    Cache.Saved.insert(Cache.Saved.end(), coverage, coverage + len);
  }
  void RunRows(int32_t y, int32_t rows, int32_t x, int32_t len, float coverage) override {
    Sink.RunRows(y, rows, x, len, coverage);
    Cache.Pieces.push_back({y, rows, x, len, -1, coverage});
  }
  bool Full = false;

 private:
  TCoverageSink& Sink;
  TFillCache& Cache;
};

bool TRasterizer::TFillCache::Matches(const TFlatPath& path, const TIntBox& clip) const {
  if (!Valid || clip.Left != Clip.Left || clip.Top != Clip.Top || clip.Right != Clip.Right ||
      clip.Bottom != Clip.Bottom || path.Points.size() != Points.size() || path.Subpaths.size() != Subpaths.size())
    return false;
  for (size_t i = 0; i < Subpaths.size(); ++i) {
    const TSubpath &a = path.Subpaths[i], &b = Subpaths[i];
    if (a.Begin != b.Begin || a.End != b.End || a.Closed != b.Closed) return false;
  }
  // By the bits: -0 and 0, and NaNs, compare as they are stored.
  return Points.empty() || std::memcmp(path.Points.data(), Points.data(), Points.size() * sizeof(TPoint)) == 0;
}

void TRasterizer::Fill(const TFlatPath& path, const TIntBox& clip, TCoverageSink& sink) {
  if (clip.Empty()) return;
  if (Cache.Matches(path, clip)) {
    if (Cache.HasOutput) {
      for (const TPiece& p : Cache.Pieces) {
        if (p.Offset >= 0)
          sink.Cells(p.Y, p.X, p.Len, Cache.Saved.data() + p.Offset);
        else if (p.Rows == 1)
          sink.Run(p.Y, p.X, p.Len, p.Coverage);
        else
          sink.RunRows(p.Y, p.Rows, p.X, p.Len, p.Coverage);
      }
      return;
    }
    // The second time in a row: worth keeping.
    Cache.Pieces.clear(), Cache.Saved.clear();
    TFillRecorder recorder(sink, Cache);
    FillRows(path, clip, recorder);
    Cache.HasOutput = !recorder.Full;
    return;
  }
  Cache.Valid = Cache.HasOutput = false;
  FillRows(path, clip, sink);
  if (path.Points.size() > kCachePoints) return;
  Cache.Clip = clip;
  Cache.Points = path.Points;
  Cache.Subpaths = path.Subpaths;
  Cache.Valid = true;
}

void TRasterizer::FillRows(const TFlatPath& path, const TIntBox& clip, TCoverageSink& sink) {
  const TIntBox box = Bounds(path, 0, clip, UsableSubpaths);
  if (box.Empty()) return;
  Width = box.Right - box.Left;
  Height = box.Bottom - box.Top;
  // Two guard cells: a crossing at the right edge deposits up to index Width + 1.
  const int32_t blocks = (Width + 2 + kBlock - 1) >> kBlockShift;
  Stride = blocks << kBlockShift;
  const size_t cells = static_cast<size_t>(Stride) * static_cast<size_t>(Height);
  if (Cells.size() < cells) Cells.resize(cells, 0.0f);
  WordsPerRow = (blocks + 63) >> 6;
  const size_t flags = static_cast<size_t>(WordsPerRow) * static_cast<size_t>(Height);
  if (Touched.size() < flags) Touched.resize(flags, 0);
  if (Line.size() < static_cast<size_t>(Stride)) Line.resize(static_cast<size_t>(Stride));
  Uneven.assign((static_cast<size_t>(Height) + 7) & ~size_t{7}, 0);

  for (size_t k = 0; k < path.Subpaths.size(); ++k) {
    if (!UsableSubpaths[k]) continue;
    const TSubpath& s = path.Subpaths[k];
    // Every subpath of a fill is closed.
    for (uint32_t i = s.Begin; i < s.End; ++i) {
      const TPoint& a = path.Points[i];
      const TPoint& b = path.Points[i + 1 < s.End ? i + 1 : s.Begin];
      AddEdge(a.X - box.Left, a.Y - box.Top, b.X - box.Left, b.Y - box.Top);
    }
  }
  // Now that every row knows whether it repeats the row above, the edges go into the rows that
  // are computed, in the order they came.
  FindComputedRows();
  for (const TEdge& e : Edges) DepositEdge(e);
  Edges.clear();

  // Rows that repeat the row above replay its output; a row is recorded when the next repeats it.
  TRecorder recorder(sink, Ops, Saved, box.Left);
  for (size_t k = 0; k < Computed.size(); ++k) {
    const int32_t y = Computed[k], next = k + 1 < Computed.size() ? Computed[k + 1] : Height;
    const bool record = next > y + 1;
    if (record) Ops.clear(), Saved.clear();
    ComputeRow(y, box, record ? static_cast<TCoverageSink&>(recorder) : sink);
    if (record) ReplayRows(y + 1, next - y - 1, box, sink);
  }
}

// A row is computed when it or the row above is uneven: the marks eight rows at a time (Uneven
// has room for whole words), each mark found in its word.
void TRasterizer::FindComputedRows() {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first row of a word is its lowest byte");
  Computed.clear();
  Computed.push_back(0);
  const uint8_t* uneven = Uneven.data();
  for (int32_t base = 0; base < Height; base += 8) {
    uint64_t word;
    std::memcpy(&word, uneven + base, 8);
    for (; word != 0; word &= word - 1) {
      const int32_t y = base + (__builtin_ctzll(word) >> 3);  // marks are 0 or 1
      if (y > Computed.back()) Computed.push_back(y);
      if (y + 1 < Height) Computed.push_back(y + 1);
    }
  }
}

// Running sums along one row; blocks that received nothing share one coverage and go out as a
// run, and the cells are cleared for the next draw as they are read. Cells of a touched block
// that repeat the coverage of the run before or after it join that run.
void TRasterizer::ComputeRow(int32_t y, const TIntBox& box, TCoverageSink& out) {
  float* row = &Cells[static_cast<size_t>(y) * Stride];
  uint64_t* touched = &Touched[static_cast<size_t>(y) * WordsPerRow];
  float sum = 0;
  int32_t runX = 0, runLen = 0;
  float runCoverage = 0;
  // Long runs go out after the rest of the row: a load that comes after a long run of stores
  // waits for them, and the cells of the row need loads.
  constexpr int32_t kLateRun = 64, kLateRuns = 4;
  int32_t late = 0, lateX[kLateRuns], lateLen[kLateRuns];
  float lateCoverage[kLateRuns];
  auto flush = [&] {
    if (runLen > 0 && runCoverage > 0) {
      if (runLen >= kLateRun && late < kLateRuns)
        lateX[late] = runX, lateLen[late] = runLen, lateCoverage[late++] = runCoverage;
      else
        out.Run(box.Top + y, box.Left + runX, runLen, runCoverage);
    }
    runLen = 0;
  };
  // Cells [x0, x1) that received nothing: the coverage of the sum so far.
  auto untouched = [&](int32_t x0, int32_t x1) {
    x1 = std::min(x1, Width);
    if (x1 <= x0) return;
    const float coverage = std::min(1.0f, std::fabs(sum));
    if (runLen > 0 && runX + runLen == x0 && runCoverage == coverage) {
      runLen += x1 - x0;
    } else {
      flush();
      runX = x0, runLen = x1 - x0, runCoverage = coverage;
    }
  };
  // Touched cells [x0, x1), their coverage in Line from index 0.
  auto touchedCells = [&](int32_t x0, int32_t x1) {
    const int32_t n = std::min(x1, Width) - x0;
    if (n <= 0) return;
    const float* cov = Line.data();
    int32_t lead = 0, trail = 0;
    if (runLen > 0 && runX + runLen == x0)
      while (lead < n && cov[lead] == runCoverage) ++lead;
    runLen += lead;
    flush();
    const float next = std::min(1.0f, std::fabs(sum));
    while (trail < n - lead && cov[n - 1 - trail] == next) ++trail;
    if (n - lead - trail > 0) out.Cells(box.Top + y, box.Left + x0 + lead, n - lead - trail, cov + lead);
    runX = x0 + n - trail, runLen = trail, runCoverage = next;
  };
  // Touched blocks one set bit at a time; adjacent ones make one stretch of cells.
  int32_t segX = 0, segEnd = 0;
  for (int32_t w = 0; w < WordsPerRow; ++w) {
    for (uint64_t bits = touched[w]; bits != 0; bits &= bits - 1) {
      const int32_t x = ((w << 6) + __builtin_ctzll(bits)) << kBlockShift;
      if (x != segEnd || segEnd == 0) {
        if (segEnd > segX) touchedCells(segX, segEnd);
        untouched(segEnd, x);
        segX = x;
      }
      // Prefix sums of the four cells in a fixed order of additions, so that only the carry
      // waits for the previous block. The vector and the scalar forms agree.
      float* line = Line.data() + (x - segX);
#if defined(__SSE2__)
      const __m128 one = _mm_set1_ps(1.0f), sign = _mm_set1_ps(-0.0f);
      const __m128 carry = _mm_set1_ps(sum);
      const __m128 c = _mm_loadu_ps(row + x);
      const __m128 v1 = _mm_add_ps(c, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(c), 4)));
      const __m128 v2 = _mm_add_ps(v1, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v1), 8)));
      _mm_storeu_ps(line, _mm_min_ps(_mm_andnot_ps(sign, _mm_add_ps(carry, v2)), one));
      _mm_storeu_ps(row + x, _mm_setzero_ps());
      sum = _mm_cvtss_f32(_mm_add_ps(carry, _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(3, 3, 3, 3))));
#else
      const float c0 = row[x], c1 = row[x + 1], c2 = row[x + 2], c3 = row[x + 3];
      const float s01 = c0 + c1, s23 = c2 + c3;
      const float p[4] = {c0, s01, (c1 + c2) + c0, s23 + s01};
      for (int i = 0; i < 4; ++i) {
        const float v = std::fabs(sum + p[i]);
        line[i] = v < 1.0f ? v : 1.0f;
        row[x + i] = 0;
      }
      sum += p[3];
#endif
      segEnd = x + kBlock;
    }
    touched[w] = 0;
  }
  if (segEnd > segX) touchedCells(segX, segEnd);
  untouched(segEnd, Width);
  flush();
  for (int32_t i = 0; i < late; ++i) out.Run(box.Top + y, box.Left + lateX[i], lateLen[i], lateCoverage[i]);
}

// Rows with the cells of the row above: its output again (nothing was put into their cells),
// a piece at a time for all of them; the pieces of a row do not overlap.
__attribute__((noinline)) void TRasterizer::ReplayRows(int32_t y, int32_t rows, const TIntBox& box,
                                                       TCoverageSink& sink) {
  for (const TOp& op : Ops) {
    if (op.Offset < 0) {
      sink.RunRows(box.Top + y, rows, box.Left + op.X, op.Len, op.Coverage);
      continue;
    }
    for (int32_t i = 0; i < rows; ++i) sink.Cells(box.Top + y + i, box.Left + op.X, op.Len, Saved.data() + op.Offset);
  }
}

// Keeps the part of the edge within the rows of the box.
void TRasterizer::AddEdge(double x0, double y0, double x1, double y1) {
  const double h = Height, w = Width;
  if (y0 == y1 || (y0 <= 0 && y1 <= 0) || (y0 >= h && y1 >= h)) return;
  // Inside the box, which is the usual case, the clipping below hands the edge on as it is
  // (dropped on the right side, moved to x = 0 on the left one); without its divisions here.
  if (x0 >= 0 && x1 >= 0 && x0 <= w && x1 <= w && y0 >= 0 && y1 >= 0 && y0 <= h && y1 <= h) {
    const double mid = (x0 + x1) / 2;
    if (mid >= w) return;
    if (mid <= 0) return Deposit(0, y0, 0, y1);
    return Deposit(x0, y0, x1, y1);
  }
  const double dx = x1 - x0, dy = y1 - y0;
  const double tTop = -y0 / dy, tBottom = (h - y0) / dy;
  const double ta = std::max(0.0, std::min(tTop, tBottom)), tb = std::min(1.0, std::max(tTop, tBottom));
  if (!(ta < tb)) return;
  const double xa = ta > 0 ? x0 + dx * ta : x0, ya = ta > 0 ? y0 + dy * ta : y0;
  const double xb = tb < 1 ? x0 + dx * tb : x1, yb = tb < 1 ? y0 + dy * tb : y1;
  AddClippedEdge(xa, std::clamp(ya, 0.0, h), xb, std::clamp(yb, 0.0, h));
}

// Splits the edge where it crosses the box's left and right sides: the part on the left
// becomes a vertical edge on the left side (its winding still reaches every cell), the part on
// the right is dropped (it reaches no cell of the box).
void TRasterizer::AddClippedEdge(double x0, double y0, double x1, double y1) {
  const double w = Width, dx = x1 - x0, dy = y1 - y0;
  double t[4] = {0, 0, 0, 1};
  int n = 1;
  if (dx != 0) {
    for (double side : {0.0, w}) {
      const double ts = (side - x0) / dx;
      if (ts > 0 && ts < 1) t[n++] = ts;
    }
  }
  if (n == 3 && t[2] < t[1]) std::swap(t[1], t[2]);
  t[n++] = 1;
  auto at = [&](double s, double& x, double& y) {
    x = s <= 0 ? x0 : s >= 1 ? x1 : x0 + dx * s;
    y = s <= 0 ? y0 : s >= 1 ? y1 : y0 + dy * s;
  };
  for (int i = 0; i + 1 < n; ++i) {
    double xa, ya, xb, yb;
    at(t[i], xa, ya);
    at(t[i + 1], xb, yb);
    const double mid = (xa + xb) / 2;
    if (mid >= w) continue;
    if (mid <= 0)
      Deposit(0, ya, 0, yb);
    else
      Deposit(std::clamp(xa, 0.0, w), ya, std::clamp(xb, 0.0, w), yb);
  }
}

// Marks the rows that an edge inside the box makes differ from the row above, and keeps the
// edge for DepositEdge.
void TRasterizer::Deposit(double x0, double y0, double x1, double y1) {
  if (y0 == y1) return;
  Edges.push_back({x0, y0, x1, y1});
  const double lo = std::min(y0, y1), hi = std::max(y0, y1);
  const int32_t yStart = static_cast<int32_t>(lo);
  const int32_t yEnd = std::min(Height, static_cast<int32_t>(std::ceil(hi)));
  if (yStart >= yEnd) return;
  if (x0 != x1) {
    // Most slanted edges (those of curves) cross one or two rows: marked without a call.
    if (yEnd - yStart <= 2)
      Uneven[static_cast<size_t>(yStart)] = Uneven[static_cast<size_t>(yEnd) - 1] = 1;
    else
      std::fill(Uneven.begin() + yStart, Uneven.begin() + yEnd, uint8_t{1});
    return;
  }
  // A vertical edge puts the same values into every row it crosses whole. A row it crosses in
  // part is uneven; where it starts or ends on a row boundary, the row above that boundary is
  // marked instead (or the row below the end), so that the first row that differs is computed
  // and the one after it is not.
  if (lo != yStart)
    Uneven[static_cast<size_t>(yStart)] = 1;
  else if (yStart > 0)
    Uneven[static_cast<size_t>(yStart) - 1] = 1;
  if (hi != yEnd)
    Uneven[static_cast<size_t>(yEnd) - 1] = 1;
  else if (yEnd < Height)
    Uneven[static_cast<size_t>(yEnd)] = 1;
}

// Exact signed area per cell of one edge inside the box: each row's share of the edge goes
// to the cells it crosses so that a running sum along the row gives the covered area.
void TRasterizer::DepositEdge(const TEdge& e) {
  double x0 = e.X0, y0 = e.Y0, x1 = e.X1, y1 = e.Y1;
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  const double w = Width;
  const int32_t yStart = static_cast<int32_t>(y0);
  const int32_t yEnd = std::min(Height, static_cast<int32_t>(std::ceil(y1)));
  if (x0 == x1) {
    // Vertical: the same two cells in every row (the one-cell case below, without the slope),
    // except the rows that will repeat the row above.
    const int32_t xi = static_cast<int32_t>(x0);  // x0 in [0, Width]
    const double f = x0 - xi;
    const uint64_t bit0 = uint64_t{1} << ((xi >> kBlockShift) & 63);
    const uint64_t bit1 = uint64_t{1} << (((xi + 1) >> kBlockShift) & 63);
    const int32_t word0 = xi >> (kBlockShift + 6), word1 = (xi + 1) >> (kBlockShift + 6);
    for (auto it = std::lower_bound(Computed.begin(), Computed.end(), yStart); it != Computed.end() && *it < yEnd;
         ++it) {
      const int32_t y = *it;
      float* row = &Cells[static_cast<size_t>(y) * Stride];
      uint64_t* touched = &Touched[static_cast<size_t>(y) * WordsPerRow];
      const double d = (std::min(static_cast<double>(y + 1), y1) - std::max(static_cast<double>(y), y0)) * dir;
      row[xi] += static_cast<float>(d - d * f);
      row[xi + 1] += static_cast<float>(d * f);
      touched[word0] |= bit0;
      touched[word1] |= bit1;
    }
    return;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  double x = x0;
  for (int32_t y = yStart; y < yEnd; ++y) {
    float* row = &Cells[static_cast<size_t>(y) * Stride];
    uint64_t* touched = &Touched[static_cast<size_t>(y) * WordsPerRow];
    // Rows between the first and the last are crossed whole: dy is exactly 1 there.
    const double dy = y > yStart && y + 1 < yEnd
                          ? 1.0
                          : std::min(static_cast<double>(y + 1), y1) - std::max(static_cast<double>(y), y0);
    const double xNext = std::clamp(x + dxdy * dy, 0.0, w);
    const double d = dy * dir;
    const double xl = std::min(x, xNext), xr = std::max(x, xNext);
    // x stays within [0, Width], where truncation is the floor.
    const int32_t xli = static_cast<int32_t>(xl);
    const double xlFloor = xli;
    const int32_t xrTrunc = static_cast<int32_t>(xr);
    const int32_t xri = xrTrunc + (static_cast<double>(xrTrunc) < xr);
    int32_t last;
    if (xri <= xli + 1) {
      // Within one cell: the part right of the edge's mean x is covered.
      const double xmf = 0.5 * (x + xNext) - xlFloor;
      row[xli] += static_cast<float>(d - d * xmf);
      row[xli + 1] += static_cast<float>(d * xmf);
      last = xli + 1;
    } else {
      const double s = 1 / (xr - xl);
      const double x0f = xl - xlFloor;
      const double a0 = 0.5 * s * (1 - x0f) * (1 - x0f);
      const double x1f = xr - xri + 1;
      const double am = 0.5 * s * x1f * x1f;
      row[xli] += static_cast<float>(d * a0);
      if (xri == xli + 2) {
        row[xli + 1] += static_cast<float>(d * (1 - a0 - am));
      } else {
        const double a1 = s * (1.5 - x0f);
        row[xli + 1] += static_cast<float>(d * (a1 - a0));
        const float step = static_cast<float>(d * s);
        for (int32_t xi = xli + 2; xi < xri - 1; ++xi) row[xi] += step;
        const double a2 = a1 + (xri - xli - 3) * s;
        row[xri - 1] += static_cast<float>(d * (1 - a2 - am));
      }
      row[xri] += static_cast<float>(d * am);
      last = xri;
    }
    const int32_t b0 = xli >> kBlockShift, b1 = last >> kBlockShift;
    if ((b0 >> 6) == (b1 >> 6)) {
      touched[b0 >> 6] |= (~uint64_t{0} >> (63 - (b1 - b0))) << (b0 & 63);
    } else {
      for (int32_t blk = b0; blk <= b1; ++blk) touched[blk >> 6] |= uint64_t{1} << (blk & 63);
    }
    x = xNext;
  }
}

namespace {

// coverage = clamp(reach - distance, 0, 1), from the squared distance; the vector and the scalar
// forms make the same operations in the same order.
#if defined(__SSE2__)
inline __m128 StrokeCoverage(__m128 squared, __m128 reach) {
  const __m128 c = _mm_sub_ps(reach, _mm_sqrt_ps(squared));
  return _mm_max_ps(_mm_min_ps(c, _mm_set1_ps(1.0f)), _mm_setzero_ps());
}
#endif
inline float StrokeCoverage(float squared, float reach) {
  float c = reach - std::sqrt(squared);
  c = c < 1.0f ? c : 1.0f;
  return c > 0.0f ? c : 0.0f;
}

// Beyond this a box-relative coordinate is not used to find the pixels certainly inside a
// line: the single-precision distance could stray from the exact one by more than kInsideMargin.
// Lines whose certain inside is narrower than kInsideMin on either side do not look for it:
// thinner lines are drawn faster by the general path.
// An inside of at least kInsideRun pixels goes out as a run.
constexpr double kInsideLimit = 2048, kInsideMargin = 1.0 / 64, kInsideMin = 5;
constexpr int32_t kInsideRun = 16;

}  // namespace

// One segment of a stroke in box coordinates: the rows and columns it can reach, and the squared
// distance of a pixel centre to it.
struct TRasterizer::TStrokeSegment {
  double Ax, Ay, Bx, By, Dx, Dy, Len2, Len;
  int32_t Y0, Y1;  // rows, inclusive
  double XMin, XMax, Slope, HalfBand;
  bool Band;
  float Fax, Fay, Fdx, Fdy, InvLen2;
  // The columns certainly inside: within Inside of the segment's line, the projection at least
  // kInsideMargin from either end.
  double Inside, Across, AlongMargin, InvDx, InvDy;
  bool HasInside, Along;

  TStrokeSegment(TPoint a, TPoint b, const TIntBox& box, double reach, int32_t height)
      : Ax(a.X - box.Left), Ay(a.Y - box.Top), Bx(b.X - box.Left), By(b.Y - box.Top) {
    Dx = Bx - Ax, Dy = By - Ay;
    Len2 = Dx * Dx + Dy * Dy, Len = std::sqrt(Len2);
    const double yFirst = std::ceil(std::min(Ay, By) - reach - 0.5), yLast = std::floor(std::max(Ay, By) + reach - 0.5);
    Y0 = static_cast<int32_t>(std::max(0.0, yFirst));
    Y1 = static_cast<int32_t>(std::min(static_cast<double>(height - 1), yLast));
    XMin = std::min(Ax, Bx) - reach, XMax = std::max(Ax, Bx) + reach;
    Band = std::fabs(Dy) > 1e-9;
    Slope = Band ? Dx / Dy : 0, HalfBand = Band ? reach * Len / std::fabs(Dy) : 0;
    Fax = static_cast<float>(Ax), Fay = static_cast<float>(Ay);
    Fdx = static_cast<float>(Dx), Fdy = static_cast<float>(Dy);
    InvLen2 = Len2 > 0 ? static_cast<float>(1 / Len2) : 0.0f;
    Inside = reach - 1 - kInsideMargin;
    HasInside = Inside >= kInsideMin && Len > 0;
    for (double v : {Ax, Ay, Bx, By}) HasInside = HasInside && std::fabs(v) <= kInsideLimit;
    Across = Inside * Len, AlongMargin = kInsideMargin * Len;
    Along = std::fabs(Dx) > 1e-9;
    InvDy = Band ? 1 / Dy : 0, InvDx = Along ? 1 / Dx : 0;
  }

  // Row y's columns [x0, x1) inside the band of half-width reach around the segment's line.
  void Columns(int32_t y, int32_t width, int32_t& x0, int32_t& x1) const {
    const double yc = y + 0.5;
    double lo = XMin, hi = XMax;
    if (Band) {
      const double xc = Ax + (yc - Ay) * Slope;
      lo = std::max(lo, xc - HalfBand);
      hi = std::min(hi, xc + HalfBand);
    }
    x0 = static_cast<int32_t>(std::max(0.0, std::ceil(lo - 0.5)));
    x1 = static_cast<int32_t>(std::min(static_cast<double>(width), std::floor(hi - 0.5) + 1));
  }

  // Columns of row y whose centres lie within Inside of the segment, with the projection well
  // within it; empty when not sure. Only for lines wide enough to have such columns, with
  // coordinates near enough for single precision to agree with the exact distance.
  void InsideColumns(int32_t y, int32_t& x0, int32_t& x1) const {
    x0 = x1 = 0;
    if (!HasInside) return;
    const double py = y + 0.5 - Ay;
    double lo = -DBL_MAX, hi = DBL_MAX;
    // Distance to the line: |px dy - py dx| / len <= Inside.
    if (Band) {
      const double a = (py * Dx - Across) * InvDy, b = (py * Dx + Across) * InvDy;
      lo = std::min(a, b), hi = std::max(a, b);
    } else if (!(std::fabs(py * Dx) <= Across)) {
      return;
    }
    // Projection: px dx + py dy within [m, len^2 - m].
    if (Along) {
      const double a = (AlongMargin - py * Dy) * InvDx, b = (Len2 - AlongMargin - py * Dy) * InvDx;
      lo = std::max(lo, std::min(a, b)), hi = std::min(hi, std::max(a, b));
    } else if (!(py * Dy >= AlongMargin && py * Dy <= Len2 - AlongMargin)) {
      return;
    }
    // px = x + 0.5 - ax
    const double first = std::ceil(lo + Ax - 0.5), last = std::floor(hi + Ax - 0.5);
    if (!(first <= last)) return;
    x0 = static_cast<int32_t>(std::max(first, -1.0));
    x1 = static_cast<int32_t>(std::min(last, 4 * kInsideLimit)) + 1;
  }

  // The squared distance of each pixel centre of row y in [x0, x1) to the segment, passed to
  // put(x, four values) and put(x, one value): t clamped to the segment, then the offset from
  // there. The vector and the scalar forms make the same operations in the same order.
  template <class PutFour, class PutOne>
  void Distances(int32_t y, int32_t x0, int32_t x1, PutFour&& putFour, PutOne&& putOne) const {
    const double yc = y + 0.5;
    const float py = static_cast<float>(yc) - Fay;
    const float pyDy = py * Fdy;
    int32_t x = x0;
#if defined(__SSE2__)
    const __m128i step = _mm_set_epi32(3, 2, 1, 0);
    const __m128 vFax = _mm_set1_ps(Fax), vFdx = _mm_set1_ps(Fdx), vFdy = _mm_set1_ps(Fdy);
    const __m128 vPy = _mm_set1_ps(py), vPyDy = _mm_set1_ps(pyDy), vInv = _mm_set1_ps(InvLen2);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), halfPixel = _mm_set1_ps(0.5f);
    for (; x + 4 <= x1; x += 4) {
      const __m128 xs = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), step));
      const __m128 px = _mm_sub_ps(_mm_add_ps(xs, halfPixel), vFax);
      __m128 t = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(px, vFdx), vPyDy), vInv);
      t = _mm_min_ps(_mm_max_ps(t, zero), one);
      const __m128 qx = _mm_sub_ps(px, _mm_mul_ps(t, vFdx)), qy = _mm_sub_ps(vPy, _mm_mul_ps(t, vFdy));
      putFour(x, _mm_add_ps(_mm_mul_ps(qx, qx), _mm_mul_ps(qy, qy)));
    }
#else
    (void)putFour;
#endif
    for (; x < x1; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) - Fax;
      float t = (px * Fdx + pyDy) * InvLen2;
      t = t > 0.0f ? t : 0.0f;
      t = t < 1.0f ? t : 1.0f;
      const float qx = px - t * Fdx, qy = py - t * Fdy;
      putOne(x, qx * qx + qy * qy);
    }
  }
};

void TRasterizer::Stroke(const TFlatPath& path, double width, const TIntBox& clip, TCoverageSink& sink) {
  if (clip.Empty() || !(width > 0) || !(width < kMaxCoordinate)) return;
  const double half = width / 2;
  Reach = half + 0.5;
  Box = Bounds(path, Reach, clip, UsableSubpaths);
  if (Box.Empty()) return;
  Width = Box.Right - Box.Left;
  Height = Box.Bottom - Box.Top;
  if (Line.size() < static_cast<size_t>(Width)) Line.resize(static_cast<size_t>(Width));

  // A single open segment wide enough to have a certain inside: no smallest distance to keep,
  // so the coverage comes straight from its distances and the inside is not computed.
  const TSubpath* only = nullptr;
  int usable = 0;
  for (size_t k = 0; k < path.Subpaths.size(); ++k)
    if (UsableSubpaths[k]) ++usable, only = &path.Subpaths[k];
  if (usable == 1 && !only->Closed && only->End - only->Begin == 2) {
    const TStrokeSegment seg(path.Points[only->Begin], path.Points[only->Begin + 1], Box, Reach, Height);
    if (seg.HasInside) {
      StrokeSingle(seg, sink);
      return;
    }
  }

  const size_t pixels = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  if (Distance.size() < pixels) Distance.resize(pixels);
  RowLo.assign(static_cast<size_t>(Height), 0);
  RowHi.assign(static_cast<size_t>(Height), 0);

  for (size_t k = 0; k < path.Subpaths.size(); ++k) {
    if (!UsableSubpaths[k]) continue;
    const TSubpath& s = path.Subpaths[k];
    for (uint32_t i = s.Begin; i + 1 < s.End; ++i) StrokeSegment(path.Points[i], path.Points[i + 1]);
    if (s.Closed) StrokeSegment(path.Points[s.End - 1], path.Points[s.Begin]);
  }

  const float reach = static_cast<float>(Reach);
  for (int32_t y = 0; y < Height; ++y) {
    const int32_t lo = RowLo[static_cast<size_t>(y)], hi = RowHi[static_cast<size_t>(y)];
    if (lo >= hi) continue;
    const float* d = &Distance[static_cast<size_t>(y) * Width] + lo;
    float* line = Line.data();
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128 vReach = _mm_set1_ps(reach);
    for (; i + 4 <= hi - lo; i += 4) _mm_storeu_ps(line + i, StrokeCoverage(_mm_loadu_ps(d + i), vReach));
#endif
    for (; i < hi - lo; ++i) line[i] = StrokeCoverage(d[i], reach);
    sink.Cells(Box.Top + y, Box.Left + lo, hi - lo, Line.data());
  }
}

// The general path's result for one segment: the smallest distance of a row is the segment's
// own, taken against the starting FLT_MAX as there. Pixels whose centre lies well within
// reach - 1 of the segment certainly get coverage 1 and go out as one run.
void TRasterizer::StrokeSingle(const TStrokeSegment& seg, TCoverageSink& sink) {
  const float reach = static_cast<float>(Reach);
  float* line = Line.data();
  for (int32_t y = seg.Y0; y <= seg.Y1; ++y) {
    int32_t x0, x1, in0, in1;
    seg.Columns(y, Width, x0, x1);
    if (x0 >= x1) continue;
    seg.InsideColumns(y, in0, in1);
    in0 = std::max(in0, x0), in1 = std::min(in1, x1);
    if (in0 >= in1) in0 = in1 = x1;
#if defined(__SSE2__)
    const __m128 vReach = _mm_set1_ps(reach), vFar = _mm_set1_ps(FLT_MAX);
#endif
    // Coverage of [from, to) into the line buffer, which holds [x0, x1).
    auto cover = [&](int32_t from, int32_t to) {
      if (from >= to) return;
      float* out = line + (from - x0);
      seg.Distances(
          y, from, to,
          [&](int32_t x, auto q) {
#if defined(__SSE2__)
            _mm_storeu_ps(out + (x - from), StrokeCoverage(_mm_min_ps(q, vFar), vReach));
#endif
          },
          [&](int32_t x, float q) {
            const float far = FLT_MAX;
            out[x - from] = StrokeCoverage(q < far ? q : far, reach);
          });
    };
    cover(x0, in0);
    cover(in1, x1);
    // A long inside goes out as a run (a plain fill); a short one costs less as cells.
    if (in1 - in0 >= kInsideRun) {
      if (in0 > x0) sink.Cells(Box.Top + y, Box.Left + x0, in0 - x0, line);
      sink.Run(Box.Top + y, Box.Left + in0, in1 - in0, 1.0f);
      if (x1 > in1) sink.Cells(Box.Top + y, Box.Left + in1, x1 - in1, line + (in1 - x0));
    } else {
      std::fill(line + (in0 - x0), line + (in1 - x0), 1.0f);
      sink.Cells(Box.Top + y, Box.Left + x0, x1 - x0, line);
    }
  }
}

// Lowers the stored distance of the pixels this segment can reach: per row only the columns
// inside the band of half-width Reach around the segment's line.
void TRasterizer::StrokeSegment(TPoint a, TPoint b) {
  const TStrokeSegment seg(a, b, Box, Reach, Height);
  for (int32_t y = seg.Y0; y <= seg.Y1; ++y) {
    int32_t x0, x1;
    seg.Columns(y, Width, x0, x1);
    if (x0 >= x1) continue;
    float* d = &Distance[static_cast<size_t>(y) * Width];
    int32_t& rowLo = RowLo[static_cast<size_t>(y)];
    int32_t& rowHi = RowHi[static_cast<size_t>(y)];
    if (rowLo >= rowHi) {
      std::fill(d + x0, d + x1, FLT_MAX);
      rowLo = x0;
      rowHi = x1;
    } else {
      if (x0 < rowLo) std::fill(d + x0, d + rowLo, FLT_MAX), rowLo = x0;
      if (x1 > rowHi) std::fill(d + rowHi, d + x1, FLT_MAX), rowHi = x1;
    }
    seg.Distances(
        y, x0, x1,
        [&](int32_t x, auto q) {
#if defined(__SSE2__)
          _mm_storeu_ps(d + x, _mm_min_ps(q, _mm_loadu_ps(d + x)));
#endif
        },
        [&](int32_t x, float q) { d[x] = q < d[x] ? q : d[x]; });
  }
}

}  // namespace zelko::vector_renderer
