#pragma once
// Hardware faults (access violations, illegal instructions, division by zero) raised by code
// inside the watched modules: a routine hears of each on the faulting thread, then the
// process's own handling goes on as if nothing had looked. Faults anywhere else, such as in
// the host's own code, which it may handle itself, are left alone.
#include <cstdint>

namespace zelko::platform {

enum class TFaultKind { AccessViolation, DivideByZero, IllegalInstruction, StackOverflow, FloatingPoint, Other };
enum class TFaultAccess { None, Read, Write, Execute };

struct TFault {
  TFaultKind Kind;
  uint32_t Code;        // the platform's own code for it
  const void* Address;  // the faulting instruction
  TFaultAccess Access;  // access violations: what was tried at Target
  const void* Target;
  void* const* Frames;  // the faulting thread's stack, Address first
  int Count;
};
// Runs on the faulting thread inside the fault's dispatch. On a stack overflow little stack
// is left: the routine should only note it.
using TFaultRoutine = void (*)(void* context, const TFault& fault);

void StartFaultReports(TFaultRoutine routine, void* context);
// Stops reporting and forgets the watched modules; before any of them unloads.
void StopFaultReports();
// Watches the module that holds the address; false when it lies in none.
bool WatchModuleOf(const void* address);

// The calling thread, cheaply and without allocation (fault routines compare it).
std::uintptr_t CurrentThreadId();

}  // namespace zelko::platform
