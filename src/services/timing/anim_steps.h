#pragma once
// The program's side of the shared animation ticker: registering animation steps, the tick
// interval chosen for the display, and the factors that animations derive from it.
#include <cstdint>

#include "anim_ticker_abi.h"

namespace zelko {

using anim::TAnimStepProc;

// Where the ticker comes from and where it is let go. By default the ticker library linked into
// this module; the font-cache library's "AcquireSharedAnimTimer", "ReleaseSharedAnimTimer" and
// "SetAnimStepQuiet" exports can be set instead (release and quiet may be null). The ticker
// obtained so far is let go.
void SetAnimTickerSource(anim::TAcquireSharedAnimTimer acquire, anim::TReleaseSharedAnimTimer release,
                         anim::TSetAnimStepQuiet quiet = nullptr);
// The process's ticker, obtained on first use and kept; null while it cannot be had.
anim::TAnimTickerObject* AnimTicker();
// Lets go of the ticker obtained (module end, or a new source); the next use obtains it again.
void ForgetAnimTicker();

// Registers the step; with callNow a step that was not registered yet also runs once at
// once. True when the ticker accepted it (or had it already).
bool AddAnimStep(bool callNow, TAnimStepProc step, void* data);
// True when the step was registered.
bool RemoveAnimStep(TAnimStepProc step, void* data);
// Removes every step of that control; true when any was removed.
bool RemoveAnimStepsOf(void* control);
// A registered step that needs no ticks until something happens declares itself quiet; while
// every registered step is quiet the ticker may stop its timer. From the first such call on,
// every pointer or key message the thread takes wakes the ticker (and counts for
// AnimInputCount). False when the step is not registered or the ticker cannot be quiet.
bool SetAnimStepQuiet(TAnimStepProc step, void* data, bool quiet);
// Pointer and key messages taken since quiet steps were first declared.
uint32_t AnimInputCount();
// Inside a step: ticks since it last ran.
int32_t AnimElapsedTicks();
// Factor per tick after which 1 % is left after ms milliseconds; 0 for ms <= 0.
double DecayFactor(int32_t ms);

// The tick interval chosen at start-up from the display; 0 when unknown.
int32_t TickMs();
// From the compositor's refresh period (counts per frame at frequency counts per second):
// whole milliseconds doubled until at least 8; above 20, or no period, is unknown (0).
int32_t TickMsFromComposition(int64_t refreshPeriod, int64_t frequency);
// From the display mode's refresh frequency: above 49 Hz, halved until at most 119 Hz, and
// the period in whole milliseconds; otherwise unknown (0).
int32_t TickMsFromDisplayHz(uint32_t hz);
// Reads the compositor first, then the display mode.
int32_t StartupTickMs();
// Start-up: SetAnimInterval(StartupTickMs()).
void InitAnimInterval();

// Stores |ms| as TickMs, passes it to the ticker and recomputes the smoothing coefficient.
void SetAnimInterval(int32_t ms);
// Follows the shared "Smoothing factor" setting.
void SetSmoothingFactorForTicker(int32_t smoothingFactor);
// Share of the remaining distance a smoothed value moves per tick (1: no smoothing).
double SmoothingCoefficient();

}  // namespace zelko
