#include "services/timing/anim_steps.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "anim_ticker.h"
#include "base/os/module_end.h"
#include "base/os/timer_queue.h"
#include "platform/idle.h"

namespace zelko {
namespace {

// ln 0.01: what is left of a distance after the decay time.
constexpr double kLnOnePercent = -4.605170185988091;
// The smoothing time per unit of the "Smoothing factor" setting, in milliseconds.
constexpr double kSmoothingMsPerUnit = 1.07421875;

anim::TAnimTickerObject* ZELKO_STDCALL AcquireLinkedTicker() { return anim::AcquireSharedAnimTicker(); }
void ZELKO_STDCALL ReleaseLinkedTicker(anim::TAnimTickerObject* ticker) { anim::LetGoSharedAnimTicker(ticker); }
int32_t ZELKO_STDCALL LinkedStepQuiet(anim::TAnimTickerObject* ticker, TAnimStepProc step, void* data, int32_t quiet) {
  return anim::SetSharedAnimStepQuiet(ticker, step, data, quiet);
}

struct AnimState {
  anim::TAcquireSharedAnimTimer Acquire = &AcquireLinkedTicker;
  anim::TReleaseSharedAnimTimer Release = &ReleaseLinkedTicker;
  anim::TSetAnimStepQuiet Quiet = &LinkedStepQuiet;
  anim::TAnimTickerObject* Ticker = nullptr;
  bool HearsInput = false;  // the platform's input routine wakes the ticker
  uint32_t InputCount = 0;
  int32_t TickMs = 0;
  int32_t SmoothingFactor = 128;
  double Smoothing = 1.0;
  bool CallingNow = false;  // a step run by AddAnimStep outside any tick
};

// What a tick lasts for the formulas while the display did not tell.
int32_t EffectiveTickMs(const AnimState& a) { return a.TickMs > 0 ? a.TickMs : anim::kDefaultTickMs; }

void RecomputeSmoothing(AnimState& a) {
  const int32_t s = a.SmoothingFactor;
  a.Smoothing = s > 0 ? 1.0 - std::exp(kLnOnePercent * EffectiveTickMs(a) / (s * kSmoothingMsPerUnit)) : 1.0;
}

AnimState& Anim() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static AnimState& state = []() -> AnimState& {
    AnimState& s = platform::KeepToModuleUnload(new AnimState);
    RecomputeSmoothing(s);
    return s;
  }();
  return state;
}

int32_t EffectiveTickMs() { return EffectiveTickMs(Anim()); }
void RecomputeSmoothing() { RecomputeSmoothing(Anim()); }

// Every pointer or key message: the ticker may be asleep with only quiet steps.
void OnInput(void*) noexcept {
  AnimState& a = Anim();
  ++a.InputCount;
  if (a.Ticker) a.Ticker->Ops->Wake(a.Ticker);
}

}  // namespace

void SetAnimTickerSource(anim::TAcquireSharedAnimTimer acquire, anim::TReleaseSharedAnimTimer release,
                         anim::TSetAnimStepQuiet quiet) {
  ForgetAnimTicker();
  Anim().Acquire = acquire;
  Anim().Release = release;
  Anim().Quiet = quiet;
}

anim::TAnimTickerObject* AnimTicker() {
  AnimState& a = Anim();
  if (!a.Ticker && a.Acquire) {
    a.Ticker = a.Acquire();
    if (a.Ticker && a.TickMs > 0) a.Ticker->Ops->SetTickInterval(a.Ticker, a.TickMs);
  }
  return a.Ticker;
}

void ForgetAnimTicker() {
  AnimState& a = Anim();
  if (a.HearsInput) platform::SetInputRoutine(nullptr, nullptr);
  a.HearsInput = false;
  anim::TAnimTickerObject* t = a.Ticker;
  a.Ticker = nullptr;
  if (t && a.Release) a.Release(t);
}

bool AddAnimStep(bool callNow, TAnimStepProc step, void* data) {
  anim::TAnimTickerObject* t = AnimTicker();
  if (!t || !step) return false;
  const int32_t answer = t->Ops->AddStep(t, step, data);
  if (callNow && answer == 1) {
    const bool outer = Anim().CallingNow;
    Anim().CallingNow = true;
    try {
      step(data);
    } catch (...) {
      Anim().CallingNow = outer;
      throw;
    }
    Anim().CallingNow = outer;
  }
  return answer != 0;
}

bool RemoveAnimStep(TAnimStepProc step, void* data) {
  anim::TAnimTickerObject* t = Anim().Ticker;  // nothing can be registered before it exists
  return t && t->Ops->RemoveStep(t, step, data) != 0;
}

bool RemoveAnimStepsOf(void* control) {
  anim::TAnimTickerObject* t = Anim().Ticker;
  return t && t->Ops->RemoveStepsOf(t, control) != 0;
}

bool SetAnimStepQuiet(TAnimStepProc step, void* data, bool quiet) {
  AnimState& a = Anim();
  anim::TAnimTickerObject* t = a.Ticker;
  if (!t || !a.Quiet || !step) return false;
  if (quiet && !a.HearsInput) {
    platform::SetInputRoutine(&OnInput, nullptr);
    a.HearsInput = true;
  }
  return a.Quiet(t, step, data, quiet ? 1 : 0) != 0;
}

uint32_t AnimInputCount() { return Anim().InputCount; }

int32_t AnimElapsedTicks() {
  // A step run at once by AddAnimStep counts as one tick.
  if (Anim().CallingNow) return 1;
  anim::TAnimTickerObject* t = Anim().Ticker;
  return t ? t->Ops->ElapsedTicks(t) : 0;
}

double DecayFactor(int32_t ms) {
  if (ms <= 0) return 0.0;
  anim::TAnimTickerObject* t = AnimTicker();
  int32_t tick = t ? t->Ops->TickInterval(t) : EffectiveTickMs();
  if (tick <= 0) tick = EffectiveTickMs();
  return std::exp(kLnOnePercent * tick / ms);
}

int32_t TickMs() { return Anim().TickMs; }

int32_t TickMsFromComposition(int64_t refreshPeriod, int64_t frequency) {
  if (refreshPeriod <= 0 || frequency <= 0) return 0;
  int64_t ms = refreshPeriod * 1000 / frequency;
  if (ms <= 0) return 0;
  while (ms < 8) ms *= 2;
  return ms > 20 ? 0 : static_cast<int32_t>(ms);
}

int32_t TickMsFromDisplayHz(uint32_t hz) {
  if (hz <= 49) return 0;
  while (hz > 119) hz /= 2;
  return static_cast<int32_t>(1000 / hz);
}

int32_t StartupTickMs() {
  platform::CompositionTiming timing;
  if (platform::ReadCompositionTiming(timing)) {
    const int32_t ms = TickMsFromComposition(timing.RefreshPeriod, platform::PerformanceFrequency());
    if (ms > 0) return ms;
  }
  return TickMsFromDisplayHz(platform::DisplayRefreshHz());
}

void InitAnimInterval() { SetAnimInterval(StartupTickMs()); }

void SetAnimInterval(int32_t ms) {
  Anim().TickMs = ms == INT32_MIN ? INT32_MAX : std::abs(ms);
  // The ticker hears of it now if it exists already, else when it is first obtained.
  if (anim::TAnimTickerObject* t = Anim().Ticker) t->Ops->SetTickInterval(t, Anim().TickMs);
  RecomputeSmoothing();
}

void SetSmoothingFactorForTicker(int32_t smoothingFactor) {
  Anim().SmoothingFactor = smoothingFactor;
  RecomputeSmoothing();
}

double SmoothingCoefficient() { return Anim().Smoothing; }

}  // namespace zelko
