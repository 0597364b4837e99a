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

// The process's ticker, created on first use on the calling (interface) thread. Each acquire
// makes the caller a user until it lets go.
TAnimTickerObject* AcquireSharedAnimTicker();
// A user is done with the ticker (its module's end). The last one frees a ticker whose owner
// has ended already.
void LetGoSharedAnimTicker(TAnimTickerObject* ticker);
// The owning library's end: frees the ticker with its window, or, while users still hold it
// (a process that exits with their module loaded may end the library first), leaves that to
// the last user's let-go. The next acquire after the free makes a new one.
void ReleaseSharedAnimTicker();

}  // namespace zelko::anim
