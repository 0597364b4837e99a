#pragma once
// The six host parameters: range, starting value and the hint whose long part names the
// parameter for the host. The editor's controls are built from this table.
#include <cstdint>

namespace zelko {

struct TParamSpec {
  const char16_t* Hint;  // "|" then the long hint with its hint-bar codes
  int32_t Min, Max, Initial;
};

constexpr int kNumParams = 6;

enum ParamIndex : int32_t { P_Cutoff = 0, P_Resonance, P_LowPass, P_BandPass, P_HighPass, P_X2 };

inline constexpr TParamSpec kParamTable[kNumParams] = {
    {u"|^b^aCutoff frequency", 0, 1024, 1024}, {u"|^b^aResonance", 0, 1024, 205}, {u"|^b^aLow pass", 0, 1024, 1024},
    {u"|^b^aBand pass", 0, 1024, 0},           {u"|^b^aHigh pass", 0, 1024, 512}, {u"|^b^aX 2", 0, 1, 0},
};

}  // namespace zelko
