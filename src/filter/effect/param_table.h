#pragma once
// The six host parameters: range and starting value. The editor's parameter controls take
// theirs from here (filter/editor/editor_layout.h); the names the host and its hint bar show
// come from those controls' hints, as the form translated them.
#include <cstdint>

namespace zelko {

struct TParamSpec {
  int32_t Min, Max, Initial;
};

constexpr int kNumParams = 6;

enum ParamIndex : int32_t { P_Cutoff = 0, P_Resonance, P_LowPass, P_BandPass, P_HighPass, P_X2 };

inline constexpr TParamSpec kParamTable[kNumParams] = {
    {0, 1024, 1024}, {0, 1024, 205}, {0, 1024, 1024}, {0, 1024, 0}, {0, 1024, 512}, {0, 1, 0},
};

}  // namespace zelko
