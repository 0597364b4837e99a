#pragma once
#include "plugin/deferred_reports.h"
#include "plugin_abi/host_abi.h"

namespace zelko {

// The operation table every instance record points to.
const TPlugOps* PlugOperations();

// Runs an entry of the interface thread and reports whatever it throws through the
// application's exception handler, so nothing escapes into the host or the platform. Reports
// kept from the audio thread are delivered first.
template <class R, class F>
R Guarded(R fallback, F&& body);
void ReportCaught(const std::exception* error);

// The audio thread's entry: what it throws is kept and reported later from the interface
// thread, since the render path never calls the host.
template <class F>
void GuardedRender(F&& body) noexcept;

template <class R, class F>
R Guarded(R fallback, F&& body) {
  DeliverDeferredReports();
  try {
    return body();
  } catch (const std::exception& e) {
    ReportCaught(&e);
  } catch (...) {
    ReportCaught(nullptr);
  }
  return fallback;
}

template <class F>
void GuardedRender(F&& body) noexcept {
  try {
    body();
  } catch (const std::exception& e) {
    DeferReport(&e);
  } catch (...) {
    DeferReport(nullptr);
  }
}

}  // namespace zelko
