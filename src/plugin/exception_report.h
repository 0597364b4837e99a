#pragma once
// Stack capture for raised exceptions and the report to the host (HR_Exception).
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace zelko {

class TZelkoPlugBase;

// The exception type of the system. Its stack, like that of every C++ exception thrown in
// the plug-in, is captured where it is thrown (throw_hook.cpp).
class EZelkoError : public std::runtime_error {
 public:
  explicit EZelkoError(const std::string& message);
};

constexpr int kMaxStackFrames = 128;

struct TStackBuffer {
  void* Frames[kMaxStackFrames];
  uint16_t Count;
};

// What the runtime's throw leaves behind on its thread: the object and type thrown last and
// the stack at the throw, the throwing code first. Type is null once a report used it.
struct TThrowRecord {
  const void* Object;
  const std::type_info* Type;
  TStackBuffer Stack;
};
TThrowRecord& ThreadThrowRecord();

// The stack of the calling thread's most recently raised exception.
const TStackBuffer& LastExceptionStack();

// Captures the current stack, skipping one frame, and keeps it from exceptionAddress onwards
// when that address is among the frames. Never allocates or locks.
void CaptureStack(TStackBuffer& stack, const void* exceptionAddress);
// The stack to report for the exception being handled now (error null: one of another type
// than std::exception): where this thread threw it, or else the stack of the caller, the
// catching entry. Never allocates or locks, so the audio thread may call it.
void StackOfCaught(const std::exception* error, TStackBuffer& stack);

// One line per frame: "BASE:ADDRESS: module\r", both numbers as 16 hexadecimal digits.
std::u16string FormatStack();  // the calling thread's last exception
std::u16string FormatStack(const TStackBuffer& stack);
std::u16string FormatStackFrame(const void* address);

// What the catching entries hand to the application's exception handler: the message and
// the stack to report, taken when the exception was caught.
class EStackReport : public std::runtime_error {
 public:
  EStackReport(const std::string& message, const TStackBuffer& stack) : std::runtime_error(message), Stack(stack) {}
  TStackBuffer Stack;
};

// The application's exception handler bound to an instance: sends message and stack text to
// the host as UTF-16. The stack is the report's own for an EStackReport, else that of
// StackOfCaught. Never throws.
void ReportException(TZelkoPlugBase* plug, const std::exception& error);

}  // namespace zelko
