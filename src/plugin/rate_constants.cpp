/*
 * Derives the rate-dependent constants from one sample rate; a rate of zero or below leaves the
 * earlier values standing.
 */
#include "plugin/rate_constants.h"

#include "base/det_math.h"

namespace zelko {

void TAudioRenderer::SetRate(int32_t rate) {
  if (rate <= 0) return;  // a rate of 0 would turn every derived value into infinity
  Rate = rate;
  const double r = rate;
  InvRate = 1.0 / r;
  Ratio44100 = 44100.0 / r;
  TwoPiOverRate = 2.0 * 3.14159265358979323846 / r;
  Nyquist = static_cast<float>(0.4999 * r);
  MsStep = static_cast<float>(0.001 * 44100.0 / r);
  MsStep10 = static_cast<float>(static_cast<double>(MsStep) * 10.0);
  MsStep32768 = static_cast<float>(static_cast<double>(MsStep) * 32768.0);
  const double n = 0.015 * r;
  // Multiplying by this once per sample for n samples leaves 0.01: at 44100, n is 661.5 and the
  // factor about 0.99306.
  DecayPerSample15ms = static_cast<float>(dsp::DetExp(dsp::DetLog(0.01) / n));
}

}  // namespace zelko
