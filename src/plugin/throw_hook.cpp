// Every C++ throw of the plug-in passes through here: the link wraps the runtime's
// __cxa_throw (-Wl,--wrap=__cxa_throw), so a report can name the code that threw and not
// only the entry that caught. In the Win32 build the runtime is linked in, so its own throws
// (bad_alloc, out_of_range) pass here too.
#include <cxxabi.h>

#include "plugin/exception_report.h"

namespace zelko {
namespace {

// One per thread: a throw on another thread at the same moment cannot overwrite it.
thread_local TThrowRecord tLastThrow{};

}  // namespace

TThrowRecord& ThreadThrowRecord() { return tLastThrow; }

}  // namespace zelko

extern "C" {

[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void(_GLIBCXX_CDTOR_CALLABI* destroy)(void*));

// Cheap enough to run on every throw: one walk of the stack into the thread's buffer, no
// allocation and nothing that can throw. Visible, because a program linked under the wrap that
// also loads the native build's shared platform library must offer the wrapper to it.
[[noreturn]] __attribute__((noinline, visibility("default"))) void __wrap___cxa_throw(
    void* object, std::type_info* type, void(_GLIBCXX_CDTOR_CALLABI* destroy)(void*)) {
  zelko::TThrowRecord& r = zelko::ThreadThrowRecord();
  // The return address lies in the throwing function: the report starts there.
  zelko::CaptureStack(r.Stack, __builtin_return_address(0));
  r.Object = object;
  r.Type = type;
  __real___cxa_throw(object, type, destroy);
}

}  // extern "C"
