// The library's one export and its module start and end.
#include "dsp/ipp_loader.h"
#include "filter/filter_plugin.h"
#include "graphics/font_startup.h"
#include "graphics/renderer_link.h"
#include "plugin/interface.h"
#include "plugin/startup.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/timing/anim_steps.h"
#include "services/timing/timers.h"

namespace zelko {
namespace {

// Start-up work that loads other libraries or asks the window system runs with the first
// instance, not during the module's own start, where the platform's loader lock is held.
bool gServicesStarted = false;

void StartServices() {
  if (gServicesStarted) return;
  gServicesStarted = true;
  dsp::LoadSignalLibrary();
  InitDisplayMetrics();
  // Surfaces make their vector renderer from the signal library's factory "A".
  graphics::SetRendererFactory(dsp::Ipp().A);
  graphics::SetRendererDensity(MainMetrics ? MainMetrics->TruePPI : 96);
  graphics::InitFonts();
  // Every module of the family shares the one ticker the font-cache library hands out.
  if (void* acquire = graphics::FontCache().AcquireSharedAnimTimer)
    SetAnimTickerSource(reinterpret_cast<anim::TAcquireSharedAnimTimer>(acquire));
  InitAnimInterval();
  GuiHooks().SmoothingFactorChanged.Add(SetSmoothingFactorForTicker);
}

struct TModule {
  TModule() { LibraryStart(reinterpret_cast<const void*>(&LibraryStart)); }
  ~TModule() {
    LibraryEnd();
    if (gServicesStarted) {
      ShutdownTimers();
      ForgetAnimTicker();
      graphics::FinalizeFonts();
      FinalizeDisplayMetrics();
    }
    dsp::UnloadSignalLibrary();
  }
};
TModule gModule;

}  // namespace
}  // namespace zelko

extern "C" ZELKO_EXPORT zelko::TZelkoPlug* ZELKO_STDCALL CreatePlugInstance(zelko::THostObject* host, int32_t tag) {
  using namespace zelko;
  return Guarded<TZelkoPlug*>(nullptr, [&]() -> TZelkoPlug* {
    StartServices();
    RunStartupServices(host, tag);
    auto* plug = new TTestPlug(host, tag);
    plug->Interface()->Ops = PlugOperations();
    return plug->Interface();
  });
}
