#pragma once
// What the machine offers for touch and pen, detected once as the library starts.
#include <cstdint>

namespace zelko {

struct TTouchCapabilities {
  bool IntegratedTouch = false;
  bool Pen = false;  // integrated or external
  bool TabletPC = false;
  bool SlateMode = false;  // a convertible not in laptop mode
  bool Docked = false;
  int32_t MaxTouches = 0;  // at least 2 at touch level 2
  // 2: integrated touch in slate mode; 1: a pen or a tablet computer; 0: neither.
  int32_t TouchLevel = 0;
  // The touch input functions (read, close, register, unregister, query) all exist.
  bool RegistrationAvailable = false;
};

// Reads the capabilities from the platform now.
TTouchCapabilities DetectTouchCapabilities();

// The process-wide capabilities, as InitTouchEngine detected them (all off before).
const TTouchCapabilities& TouchCapabilities();
void SetTouchCapabilities(const TTouchCapabilities& caps);

}  // namespace zelko
