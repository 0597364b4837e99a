#include <dlfcn.h>
#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "base/os/modules.h"
#include "base/text.h"
#include "platform/headless/testing.h"
#include "platform/stack.h"

namespace zelko::platform {
namespace {

std::string Native(const std::u16string& path) {
  std::string p = Utf16ToUtf8(path);
  for (auto& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::mutex& DebugLock() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static std::mutex& m = *new std::mutex;
  return m;
}
std::vector<std::u16string>& DebugStore() {
  static std::vector<std::u16string> lines;
  return lines;
}

}  // namespace

ModuleHandle LoadModule(const std::u16string& path) {
  // A path with a folder never searches LD_LIBRARY_PATH or the current directory.
  const std::string p = Native(path);
  if (p.find('/') == std::string::npos) return nullptr;
  // Kept mapped after the last close: thread-local data of the library may outlive it.
  return dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}

ModuleHandle FindLoadedModule(const std::u16string& name) {
  return dlopen(Native(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
}

void* ModuleSymbol(ModuleHandle module, const char* name) { return module ? dlsym(module, name) : nullptr; }

void UnloadModule(ModuleHandle module) {
  if (module) dlclose(module);
}

std::u16string ModulePathOf(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) && info.dli_fname) {
    char resolved[4096];
    if (realpath(info.dli_fname, resolved)) return Utf8ToUtf16(resolved);
    return Utf8ToUtf16(info.dli_fname);
  }
  return {};
}

std::u16string ExecutablePath() {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return Utf8ToUtf16(buf);
}

bool FileExists(const std::u16string& path) {
  struct stat st {};
  return stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::u16string LibraryFileName(const std::u16string& baseName) { return baseName + u".so"; }
char16_t PathSeparator() { return u'/'; }

void DebugOutput(const std::u16string& text) {
  std::lock_guard<std::mutex> g(DebugLock());
  DebugStore().push_back(text);
  if (const char* echo = std::getenv("ZELKO_DEBUG_OUTPUT"); echo && *echo == '1')
    std::fprintf(stderr, "debug: %s\n", Utf16ToUtf8(text).c_str());
}

__attribute__((noinline)) int CaptureStackFrames(int skip, int maxFrames, void** frames) {
  // Runs inside the runtime's throw and on the audio thread: a fixed buffer, never the heap.
  constexpr int kMaxWalk = 256;
  void* all[kMaxWalk];
  const int n = backtrace(all, std::min(kMaxWalk, maxFrames + skip + 2));
  // backtrace reports this function first, and under the sanitizers its own interceptor
  // before that: the caller's frame is found by its return address.
  int first = 1;
  for (int i = 0; i < std::min(n, 3); ++i)
    if (all[i] == __builtin_return_address(0)) {
      first = i;
      break;
    }
  int count = 0;
  for (int i = first + skip; i < n && count < maxFrames; ++i) frames[count++] = all[i];
  return count;
}

MemoryRegion QueryMemoryRegion(const void* address) {
  Dl_info info{};
  MemoryRegion r;
  if (dladdr(address, &info) && info.dli_fbase) {
    r.Committed = true;
    r.AllocationBase = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  }
  return r;
}

std::u16string ModuleFileAtBase(std::uintptr_t base) {
  Dl_info info{};
  if (base && dladdr(reinterpret_cast<const void*>(base), &info) && info.dli_fname &&
      reinterpret_cast<std::uintptr_t>(info.dli_fbase) == base)
    return Utf8ToUtf16(info.dli_fname);
  return {};
}

namespace headless {

const std::vector<std::u16string>& DebugLines() { return DebugStore(); }
void ClearDebugLines() {
  std::lock_guard<std::mutex> g(DebugLock());
  DebugStore().clear();
}

}  // namespace headless
}  // namespace zelko::platform
