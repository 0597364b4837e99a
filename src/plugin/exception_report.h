#pragma once
// Stack capture for raised exceptions and the report to the host (request 85).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zelko {

class TZelkoPlugBase;

// The exception type of the system: it captures the stack where it is raised.
class EZelkoError : public std::runtime_error {
 public:
  explicit EZelkoError(const std::string& message);
};

constexpr int kMaxStackFrames = 128;

// One process-wide buffer: the stack of the most recently raised exception.
struct TStackBuffer {
  void* Frames[kMaxStackFrames];
  uint16_t Count;
};
const TStackBuffer& LastExceptionStack();

// Captures the current stack, skipping one frame, and keeps it from exceptionAddress onwards
// when that address is among the frames.
void CaptureStack(const void* exceptionAddress);
// One line per frame: "BASE:ADDRESS: module\r", both numbers as 16 hexadecimal digits.
std::u16string FormatStack();
std::u16string FormatStackFrame(const void* address);

// The application's exception handler bound to an instance: sends message and stack text to
// the host as UTF-16. Never throws.
void ReportException(TZelkoPlugBase* plug, const std::exception& error);

}  // namespace zelko
