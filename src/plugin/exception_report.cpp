#include "plugin/exception_report.h"

#include <cxxabi.h>

#include "base/os/modules.h"
#include "base/text.h"
#include "platform/stack.h"
#include "plugin/plug_base.h"

namespace zelko {
namespace {

std::u16string Hex16(std::uintptr_t v) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string s(16, u'0');
  // Fills digits from the right and stops once v is 0, leaving the leading zeros: 0x1A3 gives
  // 00000000000001A3.
  for (int i = 15; i >= 0 && v; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
  return s;
}

}  // namespace

EZelkoError::EZelkoError(const std::string& message) : std::runtime_error(message) {}

const TStackBuffer& LastExceptionStack() { return ThreadThrowRecord().Stack; }

// Not inlined: the frame skipped is this function's own.
__attribute__((noinline)) void CaptureStack(TStackBuffer& stack, const void* exceptionAddress) {
  const int n = platform::CaptureStackFrames(1, kMaxStackFrames, stack.Frames);
  // Drops the frames before the given address: found at index 3 of 10 frames, it moves to 0 and
  // Count becomes 7. When it is not found, start stays 0 and all frames are kept.
  int start = 0;
  for (int k = 0; k < n; ++k)
    if (stack.Frames[k] == exceptionAddress) {
      start = k;
      break;
    }
  for (int k = start; k < n; ++k) stack.Frames[k - start] = stack.Frames[k];
  stack.Count = static_cast<uint16_t>(n - start);
}

__attribute__((noinline)) void StackOfCaught(const std::exception* error, TStackBuffer& stack) {
  TThrowRecord& r = ThreadThrowRecord();
  bool thrownHere = false;
  // The object's address alone could be an old exception's: its memory is reused.
  if (r.Type) {
    // The cast to void pointer yields the address of the complete object, which can differ from
    // that of its std::exception base.
    if (error)
      thrownHere = r.Object == dynamic_cast<const void*>(error) && *r.Type == typeid(*error);
    else if (const std::type_info* current = abi::__cxa_current_exception_type())
      thrownHere = *current == *r.Type;
  }
  if (thrownHere) {
    stack = r.Stack;
    // Used once: a later exception at the same address must not find this stack.
    r.Type = nullptr;
  } else {
    // The return address lies in the function that called this one, so the stack begins there.
    CaptureStack(stack, __builtin_return_address(0));
  }
}

std::u16string FormatStackFrame(const void* address) {
  const platform::MemoryRegion region = platform::QueryMemoryRegion(address);
  // An address outside committed memory gets base 0 and no module name, but still its line.
  const std::uintptr_t base = region.Committed ? region.AllocationBase : 0;
  std::u16string module;
  if (base) {
    const std::u16string path = platform::ModuleFileAtBase(base);
    module = platform::FileNameOf(path);
    if (module.find(u"Zelko Wrapper") != std::u16string::npos)
      module = (path.find(u"Effects") != std::u16string::npos ? u"E" : u"G") + module;
  }
  return Hex16(base) + u":" + Hex16(reinterpret_cast<std::uintptr_t>(address)) + u": " + module + u"\r";
}

std::u16string FormatStack(const TStackBuffer& stack) {
  std::u16string text;
  for (int i = 0; i < stack.Count; ++i) text += FormatStackFrame(stack.Frames[i]);
  return text;
}

std::u16string FormatStack() { return FormatStack(LastExceptionStack()); }

void ReportException(TZelkoPlugBase* plug, const std::exception& error) {
  try {
    std::u16string stack;
    // This stack was taken when the error was first caught, perhaps on another thread, whose throw
    // record cannot be reached from here.
    if (const auto* report = dynamic_cast<const EStackReport*>(&error)) {
      stack = FormatStack(report->Stack);
    } else {
      TStackBuffer caught;
      StackOfCaught(&error, caught);
      stack = FormatStack(caught);
    }
    const std::u16string message = Utf8ToUtf16(error.what());
    if (plug)
      plug->HostRequest(HR_Exception, reinterpret_cast<HostInt>(message.c_str()),
                        reinterpret_cast<HostInt>(stack.c_str()));
  } catch (...) {
    // Reporting must never raise again into the host.
  }
}

}  // namespace zelko
