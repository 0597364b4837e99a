// ticker_idle: shows that the shared animation ticker sleeps when no step is registered.
// It runs a step for half a second (the ticker ticks), removes it, then lets the message
// loop idle for two seconds and reports the ticks and processor time of each phase.
#include <cstdio>

#include "anim_ticker_abi.h"
#include "base/os/modules.h"
#include "base/os/timer_queue.h"
#include "base/text.h"
#include "platform/process_time.h"

namespace {

int gTicks = 0;
void ZELKO_STDCALL CountTick(void*) { ++gTicks; }

}  // namespace

int main() {
  namespace p = zelko::platform;
  const std::u16string path = p::FolderOf(p::ExecutablePath()) + p::LibraryFileName(u"RizazAdivAzore");
  p::ModuleHandle lib = p::LoadModule(path);
  auto acquire = reinterpret_cast<zelko::anim::TAcquireSharedAnimTimer>(p::ModuleSymbol(lib, "AcquireSharedAnimTimer"));
  if (!acquire) {
    std::fprintf(stderr, "ticker_idle: cannot load %s\n", zelko::Utf16ToUtf8(path).c_str());
    return 1;
  }
  zelko::anim::TAnimTickerObject* ticker = acquire();
  if (!ticker) return 1;
  double cpu0 = p::ProcessCpuMilliseconds();
  ticker->Ops->AddStep(ticker, CountTick, nullptr);
  p::RunMessagesUntil([] { return false; }, 500);
  const int activeTicks = gTicks;
  double cpu1 = p::ProcessCpuMilliseconds();
  ticker->Ops->RemoveStep(ticker, CountTick, nullptr);
  p::RunMessagesUntil([] { return false; }, 2000);
  double cpu2 = p::ProcessCpuMilliseconds();
  std::printf("{\"active_ticks\":%d,\"active_cpu_ms\":%.1f,\"idle_ticks\":%d,\"idle_cpu_ms\":%.1f}\n", activeTicks,
              cpu1 - cpu0, gTicks - activeTicks, cpu2 - cpu1);
  return gTicks - activeTicks == 0 ? 0 : 1;
}
