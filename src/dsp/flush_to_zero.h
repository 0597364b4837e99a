#pragma once
// The SSE control word the audio loop runs under, set for the scope's lifetime and the
// caller's restored after it (flags included), whatever mode the host left behind.
#include <xmmintrin.h>

namespace zelko::dsp {

class TFlushToZeroScope {
 public:
  // Flush-to-zero and denormals-are-zero: no subnormal reaches the output or costs the
  // loop time. All exceptions masked and round to nearest, so every host hears the same.
  static constexpr unsigned kControlWord = 0x8000u | 0x0040u | 0x1F80u;

  static constexpr unsigned kFlagBits = 0x003Fu;

  // A write to the control word costs more than a read: it is written only when the mode
  // differs (the sticky flags do not change a result) or, at the end, when anything changed.
  TFlushToZeroScope() : Saved(_mm_getcsr()) {
    if ((Saved & ~kFlagBits) != kControlWord) _mm_setcsr(kControlWord);
  }
  ~TFlushToZeroScope() {
    if (_mm_getcsr() != Saved) _mm_setcsr(Saved);
  }
  TFlushToZeroScope(const TFlushToZeroScope&) = delete;
  TFlushToZeroScope& operator=(const TFlushToZeroScope&) = delete;

 private:
  unsigned Saved;
};

}  // namespace zelko::dsp
