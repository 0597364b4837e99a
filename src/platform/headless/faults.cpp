// No hardware fault is caught here (the sanitizers own those signals); tests raise faults
// through headless::RaiseFault instead.
#include <dlfcn.h>
#include <pthread.h>

#include "platform/faults.h"
#include "platform/headless/testing.h"

namespace zelko::platform {
namespace {

constexpr int kMaxModules = 8;
TFaultRoutine gRoutine = nullptr;
void* gContext = nullptr;
const void* gBases[kMaxModules];
int gBaseCount = 0;

// Gives the load address of the module that contains the address, which serves as the module's
// identity; null when the address is null or lies in no loaded module.
const void* BaseOf(const void* address) {
  Dl_info info{};
  return address && dladdr(address, &info) ? info.dli_fbase : nullptr;
}

}  // namespace

void StartFaultReports(TFaultRoutine routine, void* context) {
  gRoutine = routine;
  gContext = context;
}

void StopFaultReports() {
  gRoutine = nullptr;
  // Forgets the watched modules, so they must be registered again after a restart.
  // StartFaultReports leaves the list alone.
  gBaseCount = 0;
}

bool WatchModuleOf(const void* address) {
  const void* base = BaseOf(address);
  if (!base) return false;
  // A module already on the list counts as success and uses no second slot, even when the list is
  // full.
  for (int i = 0; i < gBaseCount; ++i)
    if (gBases[i] == base) return true;
  if (gBaseCount == kMaxModules) return false;
  gBases[gBaseCount++] = base;
  return true;
}

std::uintptr_t CurrentThreadId() { return static_cast<std::uintptr_t>(pthread_self()); }

namespace headless {

bool RaiseFault(const TFault& fault) {
  const void* base = BaseOf(fault.Address);
  // The routine runs on the calling thread, and only for a fault inside a watched module. An
  // address outside any module gives a null base, which is never on the list.
  for (int i = 0; i < gBaseCount; ++i)
    if (base == gBases[i] && gRoutine) {
      gRoutine(gContext, fault);
      return true;
    }
  return false;
}

}  // namespace headless
}  // namespace zelko::platform
