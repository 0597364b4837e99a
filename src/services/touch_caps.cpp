/*
 * Derives a touch level from system metrics and holds one process-wide copy; detection only
 * returns its result, so readers see defaults until a caller stores it.
 */
#include "services/touch_caps.h"

#include <algorithm>

#include "platform/messages.h"
#include "platform/window.h"

namespace zelko {
namespace {
TTouchCapabilities gCaps;
}

TTouchCapabilities DetectTouchCapabilities() {
  using namespace platform;
  TTouchCapabilities c;
  const int32_t digitizer = SystemMetric(SM_DIGITIZER);
  c.IntegratedTouch = (digitizer & NID_INTEGRATED_TOUCH) != 0;
  c.Pen = (digitizer & (NID_INTEGRATED_PEN | NID_EXTERNAL_PEN)) != 0;
  c.TabletPC = SystemMetric(SM_TABLETPC) != 0;
  // The metric is 0 in slate mode and non-zero in laptop mode.
  c.SlateMode = SystemMetric(SM_CONVERTIBLESLATEMODE) == 0;
  c.Docked = SystemMetric(SM_SYSTEMDOCKED) != 0;
  c.MaxTouches = std::max(SystemMetric(SM_MAXIMUMTOUCHES), 0);
  // Integrated touch in laptop mode falls through: level 1 with a pen or tablet metric, else 0.
  if (c.IntegratedTouch && c.SlateMode) {
    c.TouchLevel = 2;
    // A reported 0 or 1 becomes 2; 10 stays 10.
    c.MaxTouches = std::max(c.MaxTouches, 2);
  } else if (c.Pen || c.TabletPC) {
    c.TouchLevel = 1;
  }
  c.RegistrationAvailable = TouchFunctionsPresent();
  return c;
}

// A reference kept by a caller shows later SetTouchCapabilities values too.
const TTouchCapabilities& TouchCapabilities() { return gCaps; }
void SetTouchCapabilities(const TTouchCapabilities& caps) { gCaps = caps; }

}  // namespace zelko
