#pragma once
// The shared animation ticker: one per process, calling its registered steps on the
// interface thread once per tick. While no step is registered it sleeps: no platform timer,
// no resolution request, no messages.
//
// It also sleeps while every registered step is quiet. A step declares itself quiet when it
// has nothing to do until something happens (SetSharedAnimStepQuiet); it stays registered, and
// RemoveStep and AddStep answer as before. The timer starts again at Wake (the program calls it
// for every pointer or key message its windows take), when a step is added, and when a step
// says it is not quiet any more; a quiet step still runs at every tick while the ticker is
// awake. Steps added again after a removal start out not quiet.
#include "anim_ticker_abi.h"

namespace zelko::anim {

// Default milliseconds per tick until SetTickInterval says otherwise.
constexpr int32_t kDefaultTickMs = 16;
// Timer resolution requested while awake.
constexpr uint32_t kTickerResolutionMs = 4;
// Window class of the ticker's message-only window.
inline constexpr char16_t kTickerWindowClass[] = u"TAnimTickerWindow";

// The process's ticker, created on first use on the calling (interface) thread. Each acquire
// makes the caller a user until it lets go.
TAnimTickerObject* AcquireSharedAnimTicker();
// Marks the registered step (code and data) quiet or not; 1 when it is registered, else 0.
// The font-cache library exports it as "SetAnimStepQuiet".
int32_t SetSharedAnimStepQuiet(TAnimTickerObject* ticker, TAnimStepProc step, void* data, int32_t quiet);
// How far the process's ticker has come: the ticks whose steps have run (wrapping); 1 while
// ticks are coming, 0 while it sleeps or none exists. The font-cache library exports it as
// "AnimTickerProgress".
int32_t SharedAnimTickerProgress(uint32_t* ticksRun);
// A user is done with the ticker (its module's end). The last one frees a ticker whose owner
// has ended already.
void LetGoSharedAnimTicker(TAnimTickerObject* ticker);
// The owning library's end: frees the ticker with its window, or, while users still hold it
// (a process that exits with their module loaded may end the library first), leaves that to
// the last user's let-go. The next acquire after the free makes a new one.
void ReleaseSharedAnimTicker();

}  // namespace zelko::anim
