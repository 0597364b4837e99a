/*
 * Plays a host that survives access violations: a trap page is made inaccessible, and the handler
 * makes it writable again, counts the fault and resumes. InstallHostFaultHandler must run before
 * ArmFaultTrap, since it allocates the page.
 */
#include "platform/win32/fault_testing.h"

#include <windows.h>

#include <atomic>
#include <vector>

namespace zelko::platform::win32_testing {
namespace {

void* gPage = nullptr;
PVOID gHandler = nullptr;
std::atomic<int> gResumed{0};

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  const auto page = reinterpret_cast<ULONG_PTR>(gPage);
  // The unsigned subtraction checks both ends at once: an address below the page wraps to a huge
  // value and fails the test against 4096.
  if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2 ||
      r->ExceptionInformation[1] - page >= 4096)
    return EXCEPTION_CONTINUE_SEARCH;
  DWORD old;
  VirtualProtect(gPage, 4096, PAGE_READWRITE, &old);
  ++gResumed;
  // The faulting instruction runs again and now succeeds, because the page is accessible.
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void InstallHostFaultHandler() {
  if (!gPage) gPage = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!gHandler) gHandler = AddVectoredExceptionHandler(0, OnException);
  gResumed = 0;
}

void RemoveHostFaultHandler() {
  if (gHandler) RemoveVectoredExceptionHandler(gHandler);
  gHandler = nullptr;
}

int HostResumedFaults() { return gResumed; }

volatile int* ArmFaultTrap() {
  DWORD old;
  VirtualProtect(gPage, 4096, PAGE_NOACCESS, &old);
  return static_cast<volatile int*>(gPage);
}

int FreeTlsIndices() {
  std::vector<DWORD> taken;
  // Takes indices until none is left, then gives them back; meanwhile no other thread can get one.
  for (DWORD i; (i = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(i);
  for (DWORD i : taken) TlsFree(i);
  return static_cast<int>(taken.size());
}

}  // namespace zelko::platform::win32_testing
