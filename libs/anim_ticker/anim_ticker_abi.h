#pragma once
// The binary contract of the shared animation ticker that the font-cache library hands out
// through "AcquireSharedAnimTimer". One ticker per process; every operation takes the object
// first, uses the standard call convention and is called on the interface thread only. The
// object stays the library's: callers never free it.
#include <cstddef>
#include <cstdint>

#include "base/abi.h"

namespace zelko::anim {

struct TAnimTickerObject;

// An animation step: the code and data of a method. Called on the interface thread once per
// tick with its data; it removes itself with RemoveStep when it has nothing left to animate.
using TAnimStepProc = void(ZELKO_STDCALL*)(void* data);

// Slots the program never calls; they answer 0.
using TAnimTickerStub = int32_t(ZELKO_STDCALL*)(TAnimTickerObject* self);

struct TAnimTickerOps {
  TAnimTickerStub Reserved0;
  // Ticks since the calling step last ran (at least 1 inside a step; 0 outside any step).
  int32_t(ZELKO_STDCALL* ElapsedTicks)(TAnimTickerObject* self);
  // Milliseconds per tick.
  int32_t(ZELKO_STDCALL* TickInterval)(TAnimTickerObject* self);
  TAnimTickerStub Reserved3;
  // Milliseconds per tick; 0 or less restores the ticker's own default.
  void(ZELKO_STDCALL* SetTickInterval)(TAnimTickerObject* self, int32_t milliseconds);
  TAnimTickerStub Reserved5;
  TAnimTickerStub Reserved6;
  // Makes sure ticks are coming while steps are registered; nothing while none is.
  void(ZELKO_STDCALL* Wake)(TAnimTickerObject* self);
  // 1: added; 2: that step (code and data) was registered already; 0: refused.
  int32_t(ZELKO_STDCALL* AddStep)(TAnimTickerObject* self, TAnimStepProc step, void* data);
  // Non-zero when the step was registered before the call.
  int32_t(ZELKO_STDCALL* RemoveStep)(TAnimTickerObject* self, TAnimStepProc step, void* data);
  // Removes every step with that data; non-zero when any was removed.
  int32_t(ZELKO_STDCALL* RemoveStepsOf)(TAnimTickerObject* self, void* data);
};

struct TAnimTickerObject {
  const TAnimTickerOps* Ops;  // first word of the object
};

// The font-cache library's export "AcquireSharedAnimTimer": the process's ticker, created on
// the first call; null when it cannot be made.
using TAcquireSharedAnimTimer = TAnimTickerObject*(ZELKO_STDCALL*)();
// Its export "ReleaseSharedAnimTimer": the caller of an acquire is done with the ticker (at its
// module's end, after its last step is removed). Libraries without it keep the ticker until
// their own end.
using TReleaseSharedAnimTimer = void(ZELKO_STDCALL*)(TAnimTickerObject* ticker);

// Its optional export "SetAnimStepQuiet": the registered step needs no ticks until the ticker is
// woken (quiet 1) or needs them again (quiet 0); 1 when the step is registered. While every step
// is quiet the ticker may stop its timer. Without it, quiet steps simply keep ticking.
using TSetAnimStepQuiet = int32_t(ZELKO_STDCALL*)(TAnimTickerObject* ticker, TAnimStepProc step, void* data,
                                                  int32_t quiet);

// Its optional export "AnimTickerProgress", for a program that paces itself by the ticker (a
// test host that waits for the hint a step takes): through ticksRun, the ticks whose steps have
// run since the ticker was made (wrapping, 0 while none exists); 1 while ticks are coming, 0
// while the ticker sleeps or none exists. Called on the interface thread.
using TAnimTickerProgress = int32_t(ZELKO_STDCALL*)(uint32_t* ticksRun);

// The Win32 product's layout: eleven 4-byte slots.
static_assert(sizeof(void*) != 4 || sizeof(TAnimTickerOps) == 44);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, ElapsedTicks) == 4);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, TickInterval) == 8);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, SetTickInterval) == 16);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, Wake) == 28);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, AddStep) == 32);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, RemoveStep) == 36);
static_assert(sizeof(void*) != 4 || offsetof(TAnimTickerOps, RemoveStepsOf) == 40);
static_assert(offsetof(TAnimTickerObject, Ops) == 0);

}  // namespace zelko::anim
