// The process-wide animation ticker and thread bank that every module of the family shares
// through this library.
#include "anim_ticker.h"
#include "base/abi.h"

namespace {

// The ticker's timer and window go when the library is unloaded, or, while a module that
// acquired it has not let go yet, when that module does.
struct TickerOwner {
  ~TickerOwner() { zelko::anim::ReleaseSharedAnimTicker(); }
} gTickerOwner;

}  // namespace

extern "C" ZELKO_EXPORT zelko::anim::TAnimTickerObject* ZELKO_STDCALL AcquireSharedAnimTimer() {
  return zelko::anim::AcquireSharedAnimTicker();
}

extern "C" ZELKO_EXPORT void ZELKO_STDCALL ReleaseSharedAnimTimer(zelko::anim::TAnimTickerObject* ticker) {
  zelko::anim::LetGoSharedAnimTicker(ticker);
}

extern "C" ZELKO_EXPORT int32_t ZELKO_STDCALL SetAnimStepQuiet(zelko::anim::TAnimTickerObject* ticker,
                                                               zelko::anim::TAnimStepProc step, void* data,
                                                               int32_t quiet) {
  return zelko::anim::SetSharedAnimStepQuiet(ticker, step, data, quiet);
}

extern "C" ZELKO_EXPORT int32_t ZELKO_STDCALL AnimTickerProgress(uint32_t* ticksRun) {
  return zelko::anim::SharedAnimTickerProgress(ticksRun);
}

// No worker threads are shared by this library's users: there is no bank to hand out.
extern "C" ZELKO_EXPORT void* ZELKO_STDCALL AcquireSharedThreadBank() { return nullptr; }
