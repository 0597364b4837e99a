// The measurement behind `response`. An impulse, not a sweep: for a linear time-invariant run
// the impulse response is the system, and its transform is the frequency response exactly,
// with no deconvolution, windowing or sweep-rate error. The run is made time-invariant by
// letting the coefficient ramps finish on silence before the impulse arrives.
#include "response_measure.h"

#include <algorithm>
#include <cmath>

#include "base/det_math.h"
#include "parameters.h"

namespace zelkohost {

using zelko::dsp::DetAtan2;
using zelko::dsp::DetExp;
using zelko::dsp::DetLog;
using zelko::dsp::DetSinCos;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLn10 = 2.30258509299404568402;
constexpr double kLowestHz = 10.0;

// The ramps reach their targets in one block of 128 frames or more; a longer block of silence
// leaves every coefficient at its target and the filter state at zero.
constexpr int32_t kSettleFrames = 1024;
constexpr int32_t kBlockFrames = 8192;
// The impulse's height: every float operation of the filter scales exactly with a power of two,
// so the response is the unit one times 2^32, while the flush of values below 2^-24 that ends
// each block now lies 2^-56 below the impulse instead of at the response's own resolution.
constexpr double kImpulseHeight = 4294967296.0;
// A block this far below the response's peak ends it: what follows cannot change a gain by
// anything a printed figure shows.
constexpr double kTailRatio = 1.0 / 1099511627776.0;  // 2^-40
constexpr double kProminenceDb = 0.1;

// Cycles per sample of hz, and the angle -2 pi frac(cycles n) of e^(-2 pi i f n / rate),
// reduced before the multiplication by 2 pi so that large n keep their precision.
double TurnAngle(double cyclesPerSample, double n) {
  const double turns = cyclesPerSample * n;
  return -2.0 * kPi * (turns - std::floor(turns));
}

// |H|^2 at one frequency.
double PowerAt(const ImpulseResponse& h, double hz, int32_t rate) {
  const auto point = Spectrum(h, {hz}, rate);
  return point[0].Re * point[0].Re + point[0].Im * point[0].Im;
}

}  // namespace

ImpulseResponse MeasureImpulse(const PluginLibrary& lib, TestHost& host, const ResponseSetup& setup) {
  Instance plug(lib, host, 1);
  SetCenter(plug, setup.Center);
  plug.Request(zelko::PR_SampleRate, 0, setup.Rate);
  for (const auto& c : setup.Settings) ApplyChecked(plug, c);

  std::vector<float> in(2 * static_cast<size_t>(kBlockFrames), 0.0f), out(in.size());
  plug.Render(in.data(), out.data(), kSettleFrames);
  for (int32_t i = 0; i < 2 * kSettleFrames; ++i)
    if (out[static_cast<size_t>(i)] != 0.0f)
      throw HostError("the plug-in's output was not silent while its settings settled");

  ImpulseResponse h;
  in[0] = in[1] = static_cast<float>(kImpulseHeight);
  double peak = 0.0;
  for (int64_t done = 0;; done += kBlockFrames) {
    if (done >= kMaxImpulseFrames) {
      h.Decayed = false;
      break;
    }
    plug.Render(in.data(), out.data(), kBlockFrames);
    in[0] = in[1] = 0.0f;
    double blockPeak = 0.0;
    for (int32_t i = 0; i < kBlockFrames; ++i) {
      const float left = out[2 * static_cast<size_t>(i)], right = out[2 * static_cast<size_t>(i) + 1];
      // Both channels run the same coefficients on the same input.
      if (!(left == right)) throw HostError("the left and right impulse responses differ");
      const double v = left / kImpulseHeight;
      if (!std::isfinite(v)) throw HostError("the impulse response is not finite");
      h.Samples.push_back(v);
      blockPeak = std::max(blockPeak, std::fabs(v));
    }
    peak = std::max(peak, blockPeak);
    if (done > 0 && blockPeak <= peak * kTailRatio) break;
  }
  while (!h.Samples.empty() && h.Samples.back() == 0.0) h.Samples.pop_back();
  return h;
}

double SpectrumPoint::Db() const { return 10.0 * DetLog(Re * Re + Im * Im) / kLn10; }

double SpectrumPoint::Degrees() const { return DetAtan2(Im, Re) * (180.0 / kPi); }

std::vector<double> LogFrequencies(int32_t rate, int pointsPerDecade) {
  const double nyquist = rate / 2.0;
  std::vector<double> hz;
  for (int k = 0;; ++k) {
    const double f = kLowestHz * DetExp(k * kLn10 / pointsPerDecade);
    if (!(f < nyquist)) break;
    hz.push_back(f);
  }
  hz.push_back(nyquist);
  return hz;
}

std::vector<double> EvenLogFrequencies(int32_t rate, int count) {
  const double nyquist = rate / 2.0;
  const double span = DetLog(nyquist / kLowestHz);
  std::vector<double> hz;
  for (int k = 0; k < count; ++k) hz.push_back(kLowestHz * DetExp(span * k / count));
  hz.push_back(nyquist);
  return hz;
}

// The sum in chunks: within a chunk each frequency takes its factors e^(-2 pi i f m / rate)
// from a table, and the chunk's sum is turned by the chunk's start angle; the frequencies are
// the inner loop, so each keeps its own sums in a fixed order.
std::vector<SpectrumPoint> Spectrum(const ImpulseResponse& h, const std::vector<double>& hz, int32_t rate) {
  constexpr size_t kChunk = 256;
  const size_t count = hz.size(), frames = h.Samples.size();
  std::vector<double> cycles(count);
  for (size_t j = 0; j < count; ++j) cycles[j] = hz[j] / rate;
  std::vector<double> tableRe(kChunk * count), tableIm(kChunk * count);
  for (size_t m = 0; m < kChunk; ++m)
    for (size_t j = 0; j < count; ++j)
      DetSinCos(TurnAngle(cycles[j], double(m)), tableIm[m * count + j], tableRe[m * count + j]);
  std::vector<double> sumRe(count, 0.0), sumIm(count, 0.0), chunkRe(count), chunkIm(count);
  for (size_t start = 0; start < frames; start += kChunk) {
    std::fill(chunkRe.begin(), chunkRe.end(), 0.0);
    std::fill(chunkIm.begin(), chunkIm.end(), 0.0);
    const size_t length = std::min(kChunk, frames - start);
    for (size_t m = 0; m < length; ++m) {
      const double v = h.Samples[start + m];
      if (v == 0.0) continue;
      const double* re = &tableRe[m * count];
      const double* im = &tableIm[m * count];
      for (size_t j = 0; j < count; ++j) {
        chunkRe[j] += v * re[j];
        chunkIm[j] += v * im[j];
      }
    }
    for (size_t j = 0; j < count; ++j) {
      double s, c;
      DetSinCos(TurnAngle(cycles[j], double(start)), s, c);
      sumRe[j] += chunkRe[j] * c - chunkIm[j] * s;
      sumIm[j] += chunkRe[j] * s + chunkIm[j] * c;
    }
  }
  std::vector<SpectrumPoint> points(count);
  for (size_t j = 0; j < count; ++j) points[j] = {hz[j], sumRe[j], sumIm[j]};
  return points;
}

CurveFigures FindFigures(const ImpulseResponse& h, const std::vector<SpectrumPoint>& grid, int32_t rate) {
  CurveFigures figures;
  double dc = 0.0;
  for (double v : h.Samples) dc += v;
  figures.DcDb = SpectrumPoint{0.0, dc, 0.0}.Db();
  const size_t n = grid.size();
  std::vector<double> power(n);
  for (size_t i = 0; i < n; ++i) power[i] = grid[i].Re * grid[i].Re + grid[i].Im * grid[i].Im;

  // The peak: the highest interior maximum of the grid, refined by a golden-section search on
  // the log axis between its neighbours. It must stand out by kProminenceDb above the deeper
  // of the lowest points on either side, so a ripple of rounding on a plateau is no resonance.
  size_t top = 0;
  for (size_t i = 1; i + 1 < n; ++i)
    if (power[i] >= power[i - 1] && power[i] > power[i + 1] && power[i] > 0.0 && (top == 0 || power[i] > power[top]))
      top = i;
  if (top > 0) {
    const double leftLow = *std::min_element(power.begin(), power.begin() + static_cast<long>(top));
    const double rightLow = *std::min_element(power.begin() + static_cast<long>(top) + 1, power.end());
    if (power[top] < std::max(leftLow, rightLow) * DetExp(kProminenceDb / 10 * kLn10)) top = 0;
  }
  if (top > 0) {
    constexpr double kGolden = 0.61803398874989484820;
    double lo = DetLog(grid[top - 1].Hz), hi = DetLog(grid[top + 1].Hz);
    double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
    double pa = PowerAt(h, DetExp(a), rate), pb = PowerAt(h, DetExp(b), rate);
    for (int step = 0; step < 48; ++step) {
      if (pa >= pb) {
        hi = b, b = a, pb = pa;
        a = hi - kGolden * (hi - lo);
        pa = PowerAt(h, DetExp(a), rate);
      } else {
        lo = a, a = b, pa = pb;
        b = lo + kGolden * (hi - lo);
        pb = PowerAt(h, DetExp(b), rate);
      }
    }
    const double best = pa >= pb ? a : b;
    SpectrumPoint p = grid[top];
    if (std::max(pa, pb) > power[top]) p = Spectrum(h, {DetExp(best)}, rate)[0];
    figures.Peak = p;
  }

  // The -3 dB point of a curve that passes DC: the first fall below DC gain - 3 dB above the
  // peak, bisected on the log axis.
  if (figures.DcDb > -60.0) {
    const double level = dc * dc * DetExp(-0.3 * kLn10);  // (10^(-3/20))^2
    for (size_t i = top + 1; i < n; ++i) {
      if (!(power[i - 1] >= level && power[i] < level)) continue;
      double lo = DetLog(grid[i - 1].Hz), hi = DetLog(grid[i].Hz);
      for (int step = 0; step < 50; ++step) {
        const double mid = 0.5 * (lo + hi);
        (PowerAt(h, DetExp(mid), rate) >= level ? lo : hi) = mid;
      }
      figures.Minus3DbHz = DetExp(0.5 * (lo + hi));
      break;
    }
  }
  return figures;
}

std::string FixedText(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  decimals = std::clamp(decimals, 0, 9);
  const double scaled = std::round(value * kPowers[decimals]);
  if (std::fabs(scaled) >= 9e18) throw HostError("a number too large to print");
  const long long whole = static_cast<long long>(scaled);
  const unsigned long long magnitude = static_cast<unsigned long long>(whole < 0 ? -whole : whole);
  const auto unit = static_cast<unsigned long long>(kPowers[decimals]);
  std::string text = whole < 0 ? "-" : "";
  text += std::to_string(magnitude / unit);
  if (decimals > 0) {
    const std::string fraction = std::to_string(magnitude % unit);
    text += '.';
    text.append(static_cast<size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

}  // namespace zelkohost
