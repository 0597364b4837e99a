// Why a fault is not turned into a C++ exception at the entry point: the i686 compiler has no
// structured exception handling (__try), and the two ways around it are unsafe. Throwing
// from the fault's context needs unwind tables and landing pads at every instruction that
// may fault (-fnon-call-exceptions throughout, the C++ runtime included); without them the
// unwinder terminates the process or runs the wrong clean-ups. Jumping back to the entry
// (a frame handler and longjmp) skips every destructor in between: locks stay held, objects
// stay half-changed, and memory a wild pointer has already hit stays corrupt. The host's own
// handling, which follows the report, is the better judge of whether to go on.
#include "plugin/fault_report.h"

#include <atomic>
#include <cstring>

namespace zelko {
namespace {

std::atomic<std::uintptr_t> gInterfaceThread{0};

void OnFault(void*, const platform::TFault& fault) {
  char text[kDeferredMessageBytes];
  FaultMessage(fault, text);
  DeferReport(text, fault.Frames, fault.Count);
  // On a stack overflow too little stack is left to call the host.
  if (fault.Kind != platform::TFaultKind::StackOverflow &&
      platform::CurrentThreadId() == gInterfaceThread.load(std::memory_order_relaxed))
    DeliverDeferredReports();
}

// Appends text, keeping the terminating zero inside the buffer.
void Append(char (&to)[kDeferredMessageBytes], size_t& at, const char* text) {
  while (*text && at + 1 < kDeferredMessageBytes) to[at++] = *text++;
  to[at] = 0;
}

void AppendAddress(char (&to)[kDeferredMessageBytes], size_t& at, const void* address) {
  static const char kDigits[] = "0123456789ABCDEF";
  char hex[2 * sizeof(void*) + 1];
  auto v = reinterpret_cast<std::uintptr_t>(address);
  for (int i = 2 * sizeof(void*) - 1; i >= 0; --i, v >>= 4) hex[i] = kDigits[v & 15];
  hex[2 * sizeof(void*)] = 0;
  Append(to, at, hex);
}

}  // namespace

void FaultMessage(const platform::TFault& fault, char (&text)[kDeferredMessageBytes]) {
  using platform::TFaultAccess;
  using platform::TFaultKind;
  size_t at = 0;
  text[0] = 0;
  switch (fault.Kind) {
    case TFaultKind::AccessViolation:
      Append(text, at, "Access violation");
      break;
    case TFaultKind::DivideByZero:
      Append(text, at, "Integer division by zero");
      break;
    case TFaultKind::IllegalInstruction:
      Append(text, at, "Illegal instruction");
      break;
    case TFaultKind::StackOverflow:
      Append(text, at, "Stack overflow");
      break;
    case TFaultKind::FloatingPoint:
      Append(text, at, "Floating-point fault");
      break;
    case TFaultKind::Other:
      Append(text, at, "Hardware fault ");
      AppendAddress(text, at, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(fault.Code)));
      break;
  }
  Append(text, at, " at address ");
  AppendAddress(text, at, fault.Address);
  if (fault.Kind == TFaultKind::AccessViolation && fault.Access != TFaultAccess::None) {
    Append(text, at,
           fault.Access == TFaultAccess::Read    ? ": read of address "
           : fault.Access == TFaultAccess::Write ? ": write of address "
                                                 : ": execution of address ");
    AppendAddress(text, at, fault.Target);
  }
}

void StartFaultReporting(std::initializer_list<const void*> moduleAddresses) {
  gInterfaceThread.store(platform::CurrentThreadId(), std::memory_order_relaxed);
  for (const void* address : moduleAddresses)
    if (address) platform::WatchModuleOf(address);
  platform::StartFaultReports(OnFault, nullptr);
}

void StopFaultReporting() { platform::StopFaultReports(); }

}  // namespace zelko
