#include "plugin/module_services.h"

#include "dsp/ipp_loader.h"
#include "graphics/font_startup.h"
#include "graphics/renderer_link.h"
#include "plugin/startup.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/timing/anim_steps.h"
#include "services/timing/timers.h"

namespace zelko {
namespace {

bool gServicesStarted = false;

void StartModuleServices() {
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

}  // namespace

void RunCreationStartup(THostObject* host, int32_t tag) {
  StartModuleServices();
  RunStartupServices(host, tag);
}

void StopModuleServices() {
  if (!gServicesStarted) return;
  ShutdownTimers();
  ForgetAnimTicker();
  graphics::FinalizeFonts();
  FinalizeDisplayMetrics();
}

}  // namespace zelko
