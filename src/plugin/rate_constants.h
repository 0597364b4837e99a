#pragma once
// Rate-dependent values kept for the derived plug-ins (the filter reads none of them).
#include <cstdint>

namespace zelko {

class TAudioRenderer {
 public:
  explicit TAudioRenderer(int32_t rate) { SetRate(rate); }
  void SetRate(int32_t rate);

  int32_t Rate = 0;
  double InvRate = 0, Ratio44100 = 0, TwoPiOverRate = 0;
  float Nyquist = 0;             // 0.4999 R
  float MsStep = 0;              // 0.001 * 44100 / R
  float MsStep10 = 0;            // that times 10
  float MsStep32768 = 0;         // that times 32768
  float DecayPerSample15ms = 0;  // reaches 1 % after 15 ms
};

}  // namespace zelko
