#pragma once
// Coverage of flattened paths over device pixels: exact-area fills with the non-zero rule
// and round-jointed, round-capped strokes from the distance to the polyline.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dsp_ippv2/renderer/path.h"

namespace zelko::vector_renderer {

struct TIntBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
  bool Empty() const { return Right <= Left || Bottom <= Top; }
};

// Receives coverage 0..1 row by row, each row from left to right.
class TCoverageSink {
 public:
  virtual ~TCoverageSink() = default;
  // len pixels from (x, y) that share one coverage.
  virtual void Run(int32_t y, int32_t x, int32_t len, float coverage) = 0;
  // len pixels from (x, y), one coverage each.
  virtual void Cells(int32_t y, int32_t x, int32_t len, const float* coverage) = 0;
  // The same run on each of `rows` rows from y down.
  virtual void RunRows(int32_t y, int32_t rows, int32_t x, int32_t len, float coverage) {
    for (int32_t i = 0; i < rows; ++i) Run(y + i, x, len, coverage);
  }
};

// Keeps its scratch buffers between draws; the fill buffer is left all zero after each draw.
class TRasterizer {
 public:
  // A piece of a row's output: a run (Offset < 0) or cells whose coverage starts at
  // Saved[Offset]; x relative to the box.
  struct TOp {
    int32_t X, Len, Offset;
    float Coverage;
  };

  void Fill(const TFlatPath& path, const TIntBox& clip, TCoverageSink& sink);
  void Stroke(const TFlatPath& path, double width, const TIntBox& clip, TCoverageSink& sink);

 private:
  void FillRows(const TFlatPath& path, const TIntBox& clip, TCoverageSink& sink);
  void ComputeRow(int32_t y, const TIntBox& box, TCoverageSink& out);
  void ReplayRows(int32_t y, int32_t rows, const TIntBox& box, TCoverageSink& sink);
  void AddEdge(double x0, double y0, double x1, double y1);
  void AddClippedEdge(double x0, double y0, double x1, double y1);
  struct TEdge {
    double X0, Y0, X1, Y1;
  };
  void Deposit(double x0, double y0, double x1, double y1);
  void DepositEdge(const TEdge& e);
  struct TStrokeSegment;
  void StrokeSegment(TPoint a, TPoint b);
  void StrokeSingle(const TStrokeSegment& seg, TCoverageSink& sink);

  // Per subpath of the path being drawn: whether its points are usable at all.
  std::vector<uint8_t> UsableSubpaths;

  // Fill: signed area and cover per cell, rows of Stride cells; one bit per block of kBlock
  // cells of a row that has received anything, WordsPerRow words per row.
  static constexpr int kBlockShift = 2, kBlock = 1 << kBlockShift;
  std::vector<float> Cells;
  std::vector<uint64_t> Touched;
  std::vector<float> Line;
  int32_t Width = 0, Height = 0, Stride = 0, WordsPerRow = 0;
  // Rows that a slanted edge crossed or where a vertical edge begins or ends within the row;
  // where a vertical edge begins or ends on a row boundary, the row on the other side of it.
  // Any other row holds the same cells as the row above it when that one is not marked either:
  // the same vertical edges put the same values into it in the same order.
  std::vector<uint8_t> Uneven;
  // The rows that do not repeat the row above, in order; row 0 always.
  std::vector<int32_t> Computed;
  void FindComputedRows();
  std::vector<TEdge> Edges;
  // The output of the last computed row, for the rows that repeat it.
  std::vector<TOp> Ops;
  std::vector<float> Saved;

  // The last fill's path and clip while the path is small enough, and once the same fill came
  // twice in a row its output: a fill of the same flattened path (the same bits) in the same
  // clip then hands it out again without computing it. An editor repaints the same panels and
  // knobs again and again; a fill that never repeats pays only for keeping its points.
  struct TPiece {
    int32_t Y, Rows, X, Len, Offset;  // Offset < 0: a run of Coverage
    float Coverage;
  };
  class TFillRecorder;
  struct TFillCache {
    bool Valid = false, HasOutput = false;
    TIntBox Clip;
    std::vector<TPoint> Points;
    std::vector<TSubpath> Subpaths;
    std::vector<TPiece> Pieces;
    std::vector<float> Saved;
    bool Matches(const TFlatPath& path, const TIntBox& clip) const;
  } Cache;

  // Stroke: smallest squared distance per pixel, valid on [RowLo, RowHi) of each row.
  std::vector<float> Distance;
  std::vector<int32_t> RowLo, RowHi;
  TIntBox Box;
  double Reach = 0;
};

}  // namespace zelko::vector_renderer
