#pragma once
// A lock between threads for short sections, which takes nothing from the system and needs
// nothing to end. On Win32 std::mutex is the thread runtime's mutex: it makes a record on its
// first lock (and an event on its first contention) that destroying the std::mutex never
// frees, so every object with one would leave both behind; the system's slim lock is one word,
// zero when free. Not recursive, as std::mutex.
#if defined(_WIN32)
namespace zelko::platform {

class TLock {
 public:
  TLock() = default;
  TLock(const TLock&) = delete;
  TLock& operator=(const TLock&) = delete;
  void lock() noexcept;
  void unlock() noexcept;

 private:
  void* Word = nullptr;
};

}  // namespace zelko::platform
#else
#include <mutex>

namespace zelko::platform {
using TLock = std::mutex;
}  // namespace zelko::platform
#endif
