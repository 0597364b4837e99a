// Resampling: nearest neighbour, area averaging and Lanczos (three lobes), separable.
// Weights use our own sine so both builds agree to the last bit.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/dib.h"

namespace zelko::graphics {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kBorder = 3;  // pixels put around the source by flags bits 16 and 17

// sin(x) for |x| up to a few pi: reduction to [-pi/2, pi/2] and a Taylor series.
double DetSin(double x) {
  // k is the nearest multiple of pi. For x = 4, k is 1 and r about 0.858; an odd k flips the sign
  // on return.
  const double k = std::floor(x / kPi + 0.5);
  const double r = x - k * kPi;
  const double r2 = r * r;
  double term = r, sum = r;
  for (int n = 1; n <= 9; ++n) {
    // Each term follows from the one before, so no powers or factorials are needed: n = 1 turns r
    // into -r^3 / 6.
    term *= -r2 / double((2 * n) * (2 * n + 1));
    sum += term;
  }
  return (int64_t(k) & 1) ? -sum : sum;
}

// The zero test avoids 0 / 0; the limit there is 1.
double Sinc(double t) { return t == 0 ? 1.0 : DetSin(kPi * t) / (kPi * t); }
double Lanczos3(double t) { return std::fabs(t) >= 3 ? 0.0 : Sinc(t) * Sinc(t / 3); }

enum class TFilter { Nearest, Area, Lanczos };
// What happens to Lanczos taps outside the source: Drop leaves them out, Zero keeps their weight
// but reads nothing, Repeat moves them to the edge pixel.
enum class TEdge { Drop, Zero, Repeat };

struct TTap {
  int Index;  // -1 reads zero
  double Weight;
};

// For each target position, the source positions it reads and their weights.
std::vector<std::vector<TTap>> BuildTaps(int srcN, int dstN, double f, TFilter filter, TEdge edge) {
  std::vector<std::vector<TTap>> all(static_cast<size_t>(dstN));
  for (int d = 0; d < dstN; ++d) {
    std::vector<TTap>& taps = all[size_t(d)];
    if (filter == TFilter::Nearest) {
      // Maps the centre of the target pixel back to the source: d = 3 at f = 2 gives 1.75, so
      // pixel 1.
      taps.push_back({std::clamp(int(std::floor((d + 0.5) / f)), 0, srcN - 1), 1.0});
      continue;
    }
    if (filter == TFilter::Area) {
      // The stretch of source that target d covers; each pixel weighs as much as lies inside. At f
      // = 0.4, d = 1 covers 2.5 to 5: weights 0.5, 1 and 1, later normalised to 0.2, 0.4 and 0.4.
      const double a = std::max(0.0, d / f), b = std::min(double(srcN), (d + 1) / f);
      for (int s = int(std::floor(a)); s < srcN && s < b; ++s) {
        const double w = std::min(b, s + 1.0) - std::max(a, double(s));
        if (w > 0) taps.push_back({s, w});
      }
    } else {
      // When shrinking, the kernel widens by 1 / f so that it takes in all the source pixels being
      // merged: f = 0.5 gives a support of 6 instead of 3.
      const double scale = f < 1 ? 1 / f : 1.0, support = 3 * scale;
      // Pixel s has its centre at s + 0.5, hence the two halves: d = 0 at f = 2 is centred on
      // index -0.25.
      const double c = (d + 0.5) / f - 0.5;
      for (int s = int(std::ceil(c - support)); s <= int(std::floor(c + support)); ++s) {
        const double w = Lanczos3((s - c) / scale);
        if (w == 0) continue;
        int index = s;
        if (s < 0 || s >= srcN) {
          // The border is kBorder pixels wide; taps beyond it are dropped like without one.
          if (edge == TEdge::Drop || s < -kBorder || s >= srcN + kBorder) continue;
          index = edge == TEdge::Zero ? -1 : std::clamp(s, 0, srcN - 1);
        }
        taps.push_back({index, w});
      }
    }
    double sum = 0;
    for (const TTap& t : taps) sum += t.Weight;
    // Without usable weights the division below would fail, so the nearest pixel stands in.
    if (taps.empty() || sum == 0) {
      taps.assign(1, {std::clamp(int(std::floor((d + 0.5) / f)), 0, srcN - 1), 1.0});
      continue;
    }
    // Weights add up to 1, so an area of one colour keeps its value. Zero taps count in the sum,
    // which is how they fade the edges.
    for (TTap& t : taps) t.Weight /= sum;
  }
  return all;
}

struct TPlane {
  uint8_t* Bits;
  int Width, Height, Stride, Bpp;
  uint8_t* At(int x, int y) const { return Bits + size_t(y) * Stride + size_t(x) * Bpp; }
};

// src and dst must have the same Bpp and separate pixels, since src is still read while dst is
// written. Each byte of a pixel, alpha included, is filtered as its own channel.
void Resample(const TPlane& src, const TPlane& dst, double fx, double fy, TFilter filter,
              TEdge edge) {
  const int bpp = src.Bpp;
  // Whole pixels are copied and never mixed, so this path also suits palette indices and packed
  // 16-bit colours.
  if (filter == TFilter::Nearest) {
    const auto xs = BuildTaps(src.Width, dst.Width, fx, filter, edge);
    const auto ys = BuildTaps(src.Height, dst.Height, fy, filter, edge);
    for (int y = 0; y < dst.Height; ++y)
      for (int x = 0; x < dst.Width; ++x)
        std::memcpy(dst.At(x, y), src.At(xs[size_t(x)][0].Index, ys[size_t(y)][0].Index), size_t(bpp));
    return;
  }
  // Horizontal pass into doubles, then vertical pass with rounding.
  const auto xs = BuildTaps(src.Width, dst.Width, fx, filter, edge);
  const auto ys = BuildTaps(src.Height, dst.Height, fy, filter, edge);
  // Target width by source height. The zero start is needed by the += below, and doubles carry
  // negative or oversized Lanczos sums to the second pass unrounded.
  std::vector<double> mid(size_t(dst.Width) * src.Height * bpp);
  for (int y = 0; y < src.Height; ++y) {
    double* m = mid.data() + size_t(y) * dst.Width * bpp;
    for (int x = 0; x < dst.Width; ++x, m += bpp)
      for (const TTap& t : xs[size_t(x)]) {
        if (t.Index < 0) continue;
        const uint8_t* p = src.At(t.Index, y);
        for (int c = 0; c < bpp; ++c) m[c] += p[c] * t.Weight;
      }
  }
  std::vector<double> acc(static_cast<size_t>(bpp));
  for (int y = 0; y < dst.Height; ++y) {
    for (int x = 0; x < dst.Width; ++x) {
      std::fill(acc.begin(), acc.end(), 0.0);
      for (const TTap& t : ys[size_t(y)]) {
        if (t.Index < 0) continue;
        const double* m = mid.data() + (size_t(t.Index) * dst.Width + x) * bpp;
        for (int c = 0; c < bpp; ++c) acc[size_t(c)] += m[c] * t.Weight;
      }
      uint8_t* d = dst.At(x, y);
      // Negative Lanczos lobes can push a sum outside 0 to 255, so it is clamped before the cast
      // to a byte.
      for (int c = 0; c < bpp; ++c) d[c] = uint8_t(std::clamp(std::floor(acc[size_t(c)] + 0.5), 0.0, 255.0));
    }
  }
}

int ScaledSize(int n, double f) {
  // Halves round up and the result is at least 1: 5 at 0.5 gives 3, and 1 at 0.1 stays 1.
  const double v = std::floor(n * f + 0.5);
  return int(std::clamp(v, 1.0, double(kMaxDIBDimension)));
}

}  // namespace

void TDIB::Rescale(int flags, double xFactor, double yFactor) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative factors.
  if (GetEmpty() || !(xFactor > 0) || !(yFactor > 0)) return;
  // Nearest copies whole bytes, so 8 bits are enough; averaging needs real colour channels, so
  // lower depths become 24-bit. RescaleImage relies on this, as BitCount_ / 8 would be 0 below 8
  // bits.
  if (flags & 1) {
    if (BitCount_ < 8) SetBitCount(8);
  } else if (BitCount_ < 24) {
    SetBitCount(24);
  }
  RescaleImage(flags, xFactor, yFactor);
}

// Resamples the source columns [left, left + width) into the target columns at dstLeft.
static void RescaleStrip(const TPlane& src, int left, int width, const TPlane& dst, int dstLeft,
                         int dstWidth, int flags, double fx, double fy) {
  // Unless bit 2 keeps the caller's factors, they are taken from the rounded sizes so that source
  // and target ends meet: width 5 at 0.5 becomes 3, a factor of 0.6.
  if (!(flags & 4)) {
    fx = double(dstWidth) / width;
    fy = double(dst.Height) / src.Height;
  }
  // One filter serves both axes, so shrinking either one selects Area unless bit 1 asks for
  // Lanczos. Bit 0 overrides both.
  const TFilter filter = (flags & 1) ? TFilter::Nearest
                         : (std::min(fx, fy) < 1 && !(flags & 2)) ? TFilter::Area
                                                                  : TFilter::Lanczos;
  // Bits 16 and 17 surround the source with a border: bit 17 alone repeats the edges.
  const TEdge edge = !(flags & 0x30000)            ? TEdge::Drop
                     : (flags & 0x30000) == 0x20000 ? TEdge::Repeat
                                                    : TEdge::Zero;
  // The plane is narrowed to the strip, so taps stop at its sides and neighbouring frames don't
  // bleed in.
  const TPlane s{src.At(left, 0), width, src.Height, src.Stride, src.Bpp};
  const TPlane d{dst.At(dstLeft, 0), dstWidth, dst.Height, dst.Stride, dst.Bpp};
  Resample(s, d, fx, fy, filter, edge);
}

void TDIB::RescaleImage(int flags, double xFactor, double yFactor) {
  const int w = ScaledSize(Width_, xFactor), h = ScaledSize(Height_, yFactor);
  Flush();
  // old keeps the previous image alive, including the format and colour table that are passed to
  // MakeImage by reference and pointer.
  TDIB old;
  old.Adopt(Image_);
  MakeImage(w, h, BitCount_, Image_->PixelFormat, Image_->ColorTable.data(), Image_->InMemory);
  const int bpp = BitCount_ / 8;
  const TPlane src{old.Image_->Bits, old.Width_, old.Height_, old.WidthBytes_, bpp};
  const TPlane dst{Image_->Bits, w, h, WidthBytes_, bpp};
  RescaleStrip(src, 0, old.Width_, dst, 0, w, flags, xFactor, yFactor);
}

void TDIBmp::RescaleImage(int flags, double xFactor, double yFactor) {
  const int count = FrameCount(), frameWidth = FrameWidth();
  if (count <= 1 || frameWidth <= 0) return TDIB::RescaleImage(flags, xFactor, yFactor);
  // The frame is rounded before multiplying, so all frames stay equally wide: three frames of 5 at
  // 1.5 become 3 x 8 = 24, where scaling the strip of 15 would give 23.
  const int newFrame = ScaledSize(frameWidth, xFactor), h = ScaledSize(Height(), yFactor);
  if (int64_t(newFrame) * count > kMaxDIBDimension) throw EOutOfResources();
  Flush();
  TDIB old;
  old.Adopt(Image_);
  MakeImage(newFrame * count, h, BitCount(), Image_->PixelFormat, Image_->ColorTable.data(),
            Image_->InMemory);
  const int bpp = BitCount() / 8;
  const TPlane src{old.Image_->Bits, old.Width(), old.Height(), old.WidthBytes(), bpp};
  const TPlane dst{Image_->Bits, Width(), h, WidthBytes(), bpp};
  for (int i = 0; i < count; ++i) {
    // Frames are cut from the old strip; the last one may reach past its edge.
    TRect r = OBCount > 0 ? TRect{int((int64_t(old.Width()) * i + count - 1) / count), 0, 0, 0}
                          : TRect{i * frameWidth, 0, 0, 0};
    // With more frames than columns a left edge can fall outside: width 2 in 3 frames puts the
    // last at 2, moved back to 1. This leaves at least one column, and RescaleStrip divides by
    // that width.
    r.Left = std::min(r.Left, old.Width() - 1);
    r.Right = std::min(old.Width(), r.Left + frameWidth);
    RescaleStrip(src, r.Left, r.Right - r.Left, dst, i * newFrame, newFrame, flags, xFactor, yFactor);
  }
  // A negative OBCount holds the frame width, which has just changed; a positive one is a count
  // and still holds.
  if (OBCount < 0) OBCount = -newFrame;
}

// Values below 96 count as 96 on both sides: 96 to 144 scales by 1.5, while 72 to 96 only updates
// the field. PPI is set last, so it keeps its old value if Rescale throws.
void TDIB::SetPPI(int newPPI, int flags) {
  if (newPPI == PPI) return;
  newPPI = std::max(newPPI, 96);
  const double factor = double(newPPI) / std::max(PPI, 96);
  if (factor != 1) Rescale(flags, factor, factor);
  PPI = newPPI;
}

}  // namespace zelko::graphics
