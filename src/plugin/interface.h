#pragma once
#include "plugin/host_abi.h"

namespace zelko {

// The operation table every instance record points to.
const TPlugOps* PlugOperations();

// Runs an entry from the outside world and reports whatever it throws through the
// application's exception handler, so nothing escapes into the host or the platform.
template <class R, class F>
R Guarded(R fallback, F&& body);
void ReportCaught(const std::exception* error);

template <class R, class F>
R Guarded(R fallback, F&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    ReportCaught(&e);
  } catch (...) {
    ReportCaught(nullptr);
  }
  return fallback;
}

}  // namespace zelko
