#pragma once
// The host's calls run our code in the mode the binary interface's hosts run it in (round to
// nearest, exceptions masked; the block render sets its flush to zero itself), and hand the
// host's mode back exactly, sticky flags included. The control word is written only when it
// differs: a write costs more than a block's worth of conversion.
#include <xmmintrin.h>

namespace zelko::lv2 {

class THostModeScope {
 public:
  THostModeScope() : Saved(_mm_getcsr()) {
    if (Saved != kMode) _mm_setcsr(kMode);
  }
  ~THostModeScope() {
    if (_mm_getcsr() != Saved) _mm_setcsr(Saved);
  }
  THostModeScope(const THostModeScope&) = delete;
  THostModeScope& operator=(const THostModeScope&) = delete;

 private:
  static constexpr unsigned kMode = 0x1F80u;
  unsigned Saved;
};

}  // namespace zelko::lv2
