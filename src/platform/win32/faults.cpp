// A vectored handler placed first sees every fault before the frame-based handlers of the
// host: it reports those of the watched modules and always lets the search go on.
#include <windows.h>

#include <atomic>

#include "platform/faults.h"

namespace zelko::platform {
namespace {

constexpr int kMaxModules = 8;
constexpr int kMaxFrames = 128;

struct TRange {
  std::uintptr_t Begin, End;
};
// Entries below gRangeCount are complete and are not changed while they count, so the handler can
// read them without a lock.
TRange gRanges[kMaxModules];
std::atomic<int> gRangeCount{0};
std::atomic<TFaultRoutine> gRoutine{nullptr};
void* gContext = nullptr;
PVOID gHandler = nullptr;
// The thread inside the routine: a fault while reporting is not reported again.
std::atomic<DWORD> gReportingThread{0};

bool Watched(std::uintptr_t address) {
  const int n = gRangeCount.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (address >= gRanges[i].Begin && address < gRanges[i].End) return true;
  return false;
}

// Sets kind only when it returns true; the caller must not read it otherwise.
bool IsHardwareFault(DWORD code, TFaultKind& kind) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
      kind = TFaultKind::AccessViolation;
      return true;
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      kind = TFaultKind::DivideByZero;
      return true;
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
      kind = TFaultKind::IllegalInstruction;
      return true;
    case EXCEPTION_STACK_OVERFLOW:
      kind = TFaultKind::StackOverflow;
      return true;
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case 0xC00002B4:  // STATUS_FLOAT_MULTIPLE_FAULTS (SSE)
    case 0xC00002B5:  // STATUS_FLOAT_MULTIPLE_TRAPS (SSE)
      kind = TFaultKind::FloatingPoint;
      return true;
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      kind = TFaultKind::Other;
      return true;
    default:  // breakpoints, debugger texts, guard pages, other runtimes' exceptions
      return false;
  }
}

// The faulting instruction, then the return addresses along the frame-pointer chain from the
// fault's context. Every frame is checked against the thread's stack before it is read.
int WalkStack(const CONTEXT& context, void** frames) {
#if defined(__i386__)
  const std::uintptr_t pc = context.Eip, fp0 = context.Ebp;
#else
  const std::uintptr_t pc = context.Rip, fp0 = context.Rbp;
#endif
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  int n = 0;
  frames[n++] = reinterpret_cast<void*>(pc);
  for (std::uintptr_t fp = fp0; n < kMaxFrames;) {
    // Two slots are read at fp, the saved frame pointer and the return address, so both must lie
    // below high. With 8-byte pointers and high at 0x10000, the last accepted fp is 0xFFF0. Code
    // that uses the register for something else usually ends the walk here.
    if (fp < low || fp > high - 2 * sizeof(void*) || fp % sizeof(void*)) break;
    const auto* frame = reinterpret_cast<const std::uintptr_t*>(fp);
    if (!frame[1]) break;
    frames[n++] = reinterpret_cast<void*>(frame[1]);
    // Callers' frames lie at higher addresses, so a link that does not rise is broken; stopping
    // here also rules out an endless loop.
    if (frame[0] <= fp) break;
    fp = frame[0];
  }
  return n;
}

// Runs on the faulting thread, for exceptions of the whole process, so it first drops those that
// are no hardware fault or whose instruction lies outside the watched modules. A fault inside a
// system library called by a watched module is therefore not reported.
LONG CALLBACK OnVectoredException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  TFaultKind kind;
  if (!IsHardwareFault(record->ExceptionCode, kind) ||
      !Watched(reinterpret_cast<std::uintptr_t>(record->ExceptionAddress)))
    return EXCEPTION_CONTINUE_SEARCH;
  const TFaultRoutine routine = gRoutine.load(std::memory_order_acquire);
  DWORD idle = 0;
  // Claims the reporter slot, which works only while it holds 0. A fault raised by the routine
  // itself, or by another thread during a report, goes straight on to the next handler instead of
  // recursing or waiting.
  if (!routine || !gReportingThread.compare_exchange_strong(idle, GetCurrentThreadId()))
    return EXCEPTION_CONTINUE_SEARCH;
  void* frames[kMaxFrames];
  // The frames live on this handler's stack, so the routine must copy whatever it wants to keep
  // after it returns.
  TFault fault{kind, record->ExceptionCode, record->ExceptionAddress, TFaultAccess::None, nullptr, frames, 0};
  if (kind == TFaultKind::AccessViolation && record->NumberParameters >= 2) {
    const ULONG_PTR access = record->ExceptionInformation[0];
    // Windows passes 0 for a read, 1 for a write and 8 for an execution that the page protection
    // refused.
    fault.Access = access == 0 ? TFaultAccess::Read : access == 8 ? TFaultAccess::Execute : TFaultAccess::Write;
    fault.Target = reinterpret_cast<const void*>(record->ExceptionInformation[1]);
  }
  fault.Count = WalkStack(*info->ContextRecord, frames);
  routine(gContext, fault);
  gReportingThread.store(0);
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void StartFaultReports(TFaultRoutine routine, void* context) {
  // The context is stored before the routine is released, so a handler that sees the routine also
  // sees its context.
  gContext = context;
  gRoutine.store(routine, std::memory_order_release);
  // First in line: the report goes out before any handler of the host's decides.
  if (!gHandler) gHandler = AddVectoredExceptionHandler(1, OnVectoredException);
}

void StopFaultReports() {
  // The handler goes first, so that new faults no longer reach it while the state below is
  // cleared. The watched ranges are forgotten too: after a restart, WatchModuleOf must be called
  // again for each module.
  if (gHandler) RemoveVectoredExceptionHandler(gHandler);
  gHandler = nullptr;
  gRoutine.store(nullptr, std::memory_order_release);
  gRangeCount.store(0, std::memory_order_release);
}

// Adds the module that contains the address; returns true as well when it is already watched, and
// false when no module is found or the table is full. Calls must not overlap, because two of them
// could pick the same slot.
bool WatchModuleOf(const void* address) {
  HMODULE module = nullptr;
  if (!address ||
      !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    return false;
  const auto base = reinterpret_cast<std::uintptr_t>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  // End is exclusive: a base of 0x10000000 and an image size of 0x5000 cover addresses up to
  // 0x10004FFF.
  const TRange range{base, base + nt->OptionalHeader.SizeOfImage};
  const int n = gRangeCount.load(std::memory_order_acquire);
  for (int i = 0; i < n; ++i)
    if (gRanges[i].Begin == range.Begin) return true;
  if (n == kMaxModules) return false;
  gRanges[n] = range;
  // Publishing the count after the entry keeps the handler from reading a half-written range.
  gRangeCount.store(n + 1, std::memory_order_release);
  return true;
}

std::uintptr_t CurrentThreadId() { return GetCurrentThreadId(); }

}  // namespace zelko::platform
