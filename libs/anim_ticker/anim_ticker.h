#pragma once
// The shared animation ticker: one per process, calling its registered steps on the
// interface thread once per tick. While no step is registered it sleeps: no platform timer,
// no resolution request, no messages.
#include "anim_ticker_abi.h"

namespace zelko::anim {

// Default milliseconds per tick until SetTickInterval says otherwise.
constexpr int32_t kDefaultTickMs = 16;
// Timer resolution requested while awake.
constexpr uint32_t kTickerResolutionMs = 4;
// Window class of the ticker's message-only window.
inline constexpr char16_t kTickerWindowClass[] = u"TAnimTickerWindow";

// The process's ticker, created on first use on the calling (interface) thread.
TAnimTickerObject* AcquireSharedAnimTicker();
// Library end: stops the ticker and frees it with its window. The next acquire makes a new one.
void ReleaseSharedAnimTicker();

}  // namespace zelko::anim
