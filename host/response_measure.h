#pragma once
// What the filter does to frequencies, measured through the binary interface: the impulse
// response of an instance with its settings settled, its spectrum on a logarithmic frequency
// grid, and the figures a person reads off a curve. All arithmetic is plain double with our
// own exponential, logarithm, sine and arc tangent, in a fixed order, so both builds produce
// the same numbers to the last bit.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands.h"

namespace zelkohost {

struct ResponseSetup {
  int32_t Rate = 48000;
  bool Center = false;
  std::vector<IndexValue> Settings;  // applied in order, as a host would
};

struct ImpulseResponse {
  std::vector<float> Samples;  // the left channel's response to a unit impulse
  bool Decayed = true;         // false: cut off at the length limit while still ringing
};

// The longest response kept (about 3 minutes at 48 kHz).
inline constexpr int64_t kMaxImpulseFrames = int64_t(1) << 23;

// Renders an impulse through a new instance of the plug-in after its settings have settled.
ImpulseResponse MeasureImpulse(const PluginLibrary& lib, TestHost& host, const ResponseSetup& setup);

// One frequency of a spectrum.
struct SpectrumPoint {
  double Hz = 0;
  double Re = 0, Im = 0;   // the impulse response's transform at Hz
  double Db() const;       // 20 log10 |H|; minus infinity for 0
  double Degrees() const;  // the angle of H in -180..180
};

// Frequencies from 10 Hz up, pointsPerDecade to a decade, the last one the Nyquist
// frequency.
std::vector<double> LogFrequencies(int32_t rate, int pointsPerDecade);
// count + 1 frequencies from 10 Hz to the Nyquist frequency, evenly spaced on the log axis.
std::vector<double> EvenLogFrequencies(int32_t rate, int count);

// The transform sum h[n] e^(-2 pi i f n / rate) of the whole response at each frequency.
std::vector<SpectrumPoint> Spectrum(const ImpulseResponse& h, const std::vector<double>& hz, int32_t rate);

// The figures printed for a curve.
struct CurveFigures {
  double DcDb = 0;                    // gain at 0 Hz (the sum of the response)
  std::optional<SpectrumPoint> Peak;  // the highest maximum inside 10 Hz..Nyquist, 0.1 dB clear
  std::optional<double> Minus3DbHz;   // passes DC: where the gain first falls 3 dB below it
};
// grid: the spectrum on an ascending grid; the peak and the crossing are refined from it.
CurveFigures FindFigures(const ImpulseResponse& h, const std::vector<SpectrumPoint>& grid, int32_t rate);

// value rounded to `decimals` places (halves away from zero) as "-12.345"; "inf", "-inf" or
// "nan" for those. Exact and the same in every build, unlike the C libraries' formatting.
std::string FixedText(double value, int decimals);

}  // namespace zelkohost
