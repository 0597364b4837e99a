#include "plugin/exception_report.h"

#include "base/os/modules.h"
#include "base/text.h"
#include "platform/stack.h"
#include "plugin/framework.h"

namespace zelko {
namespace {

TStackBuffer gStack{};

std::u16string Hex16(std::uintptr_t v) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string s(16, u'0');
  for (int i = 15; i >= 0 && v; --i, v >>= 4) s[static_cast<size_t>(i)] = kDigits[v & 15];
  return s;
}

}  // namespace

// Not inlined: the return address is the point of the throw in the raising function.
__attribute__((noinline)) EZelkoError::EZelkoError(const std::string& message) : std::runtime_error(message) {
  CaptureStack(__builtin_return_address(0));
}

const TStackBuffer& LastExceptionStack() { return gStack; }

__attribute__((noinline)) void CaptureStack(const void* exceptionAddress) {
  void* frames[kMaxStackFrames];
  const int n = platform::CaptureStackFrames(1, kMaxStackFrames, frames);
  int start = 0;
  for (int k = 0; k < n; ++k)
    if (frames[k] == exceptionAddress) {
      start = k;
      break;
    }
  gStack.Count = static_cast<uint16_t>(n - start);
  for (int k = start; k < n; ++k) gStack.Frames[k - start] = frames[k];
}

std::u16string FormatStackFrame(const void* address) {
  const platform::MemoryRegion region = platform::QueryMemoryRegion(address);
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

std::u16string FormatStack() {
  std::u16string text;
  for (int i = 0; i < gStack.Count; ++i) text += FormatStackFrame(gStack.Frames[i]);
  return text;
}

void ReportException(TZelkoPlugBase* plug, const std::exception& error) {
  try {
    const std::u16string stack = FormatStack();
    const std::u16string message = Utf8ToUtf16(error.what());
    if (plug)
      plug->HostRequest(HR_Exception, reinterpret_cast<HostInt>(message.c_str()),
                        reinterpret_cast<HostInt>(stack.c_str()));
  } catch (...) {
    // Reporting must never raise again into the host.
  }
}

}  // namespace zelko
