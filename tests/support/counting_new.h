#pragma once
// Counts every operator new of the process (a program's plug-ins included), for tests that
// hold the audio path to no allocation, and the blocks not yet given back, for tests that hold
// a load and unload to leaving nothing behind. Include it in one source file of the program only: it
// replaces the global operators. The replacement pairs malloc with free on purpose.
#include <atomic>
#include <cstdlib>
#include <new>

namespace zelko::test {
inline std::atomic<long> gAllocations{0};
inline std::atomic<long> gLiveBlocks{0};
}  // namespace zelko::test

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++zelko::test::gAllocations;
  if (void* p = std::malloc(size ? size : 1)) {
    ++zelko::test::gLiveBlocks;
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
  if (p) --zelko::test::gLiveBlocks;
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
