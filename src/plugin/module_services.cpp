#include "plugin/module_services.h"

#include "controls/quick_cursors.h"
#include "dsp/ipp_loader.h"
#include "graphics/dib.h"
#include "graphics/font_startup.h"
#include "graphics/renderer_link.h"
#include "menus/menu_look.h"
#include "menus/menu_window.h"
#include "plugin/fault_report.h"
#include "plugin/startup.h"
#include "plugin/translation.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "services/timing/timers.h"
#include "services/touch_engine.h"

namespace zelko {
namespace {

struct TModuleServices {
  bool Started = false;
  int SmoothingHook = 0, ScratchHook = 0, CursorsHook = 0;
};
TModuleServices gServices;

// The services read the shared settings and apply the densities while they start, so
// everything those steps pass on has to be listening first.
void InstallHooks() {
  TGuiHooks& hooks = GuiHooks();
  gServices.SmoothingHook = hooks.SmoothingFactorChanged.Add(SetSmoothingFactorForTicker);
  gServices.ScratchHook = hooks.EmptyScratchPool.Add(graphics::EmptyScratchPool);
  gServices.CursorsHook = hooks.RebuildCursors.Add([] {
    if (controls::QuickCursorsLoaded()) controls::LoadQuickCursors(SharedSettings.CursorsPPI);
  });
  hooks.Translate = [](const std::u16string& text) { return Tr(text); };
}

void RemoveHooks() {
  TGuiHooks& hooks = GuiHooks();
  hooks.SmoothingFactorChanged.Remove(gServices.SmoothingHook);
  hooks.EmptyScratchPool.Remove(gServices.ScratchHook);
  hooks.RebuildCursors.Remove(gServices.CursorsHook);
  hooks.Translate = nullptr;
}

// pixelsPerInch stands in for the display's density where the shared settings leave it to
// the display (0: the display's); faultReports: faults reach the host through our handler.
void StartModuleServices(bool faultReports, int32_t pixelsPerInch) {
  if (gServices.Started) return;
  gServices.Started = true;
  InstallHooks();
  dsp::LoadSignalLibrary();
  InitDisplayMetrics();
  if (pixelsPerInch > 0) {
    const auto or_ppi = [&](int32_t set) { return set > 0 ? set : pixelsPerInch; };
    MonitorRawPPI = pixelsPerInch;
    ApplyPPI(or_ppi(SharedSettings.MainPPI), SharedSettings.PopupsPPI, SharedSettings.ToolbarsPPI,
             or_ppi(SharedSettings.TruePPI), SharedSettings.RoundedPPI);
  }
  // The control library's own start: menus give their items spoken hints while "High
  // Visibility" is on; the increment cursors are drawn for their density.
  ReadHighVisibility();
  controls::LoadQuickCursors(SharedSettings.CursorsPPI);
  // Surfaces make their vector renderer from the signal library's factory "A".
  graphics::SetRendererFactory(dsp::Ipp().A);
  graphics::SetRendererDensity(MainMetrics ? MainMetrics->TruePPI : 96);
  graphics::InitFonts();
  // Every module of the family shares the one ticker the font-cache library hands out.
  if (void* acquire = graphics::FontCache().AcquireSharedAnimTimer)
    SetAnimTickerSource(reinterpret_cast<anim::TAcquireSharedAnimTimer>(acquire),
                        reinterpret_cast<anim::TReleaseSharedAnimTimer>(graphics::FontCache().ReleaseSharedAnimTimer),
                        reinterpret_cast<anim::TSetAnimStepQuiet>(graphics::FontCache().SetAnimStepQuiet));
  InitAnimInterval();
  InitTouchEngine();
  if (!faultReports) return;
  // Faults in our own module and in the companions loaded above reach the host.
  StartFaultReporting({reinterpret_cast<const void*>(&StartModuleServices), dsp::Ipp().A,
                       reinterpret_cast<const void*>(graphics::FontCache().AcquireFont)});
}

}  // namespace

void RunCreationStartup(THostObject* host, int32_t tag) {
  RunStartupServices(host, tag);
  StartModuleServices(true, 0);
}

void StartEditorServices(int32_t pixelsPerInch) {
  RunStartupServices(nullptr, 0);
  StartModuleServices(false, pixelsPerInch);
}

void StopModuleServices() {
  if (!gServices.Started) return;
  menus::FinishClosingMenuFades();
  // The fault handler goes before this module or a companion can unload.
  StopFaultReporting();
  ShutdownTimers();
  ForgetAnimTicker();
  FinalizeTouchEngine();
  // The menu appearance holds fonts of the font cache and hooks of the GUI settings.
  menus::FreeMenuProp();
  controls::FreeQuickCursors();
  graphics::FinalizeFonts();
  // Pooled surfaces may hold renderers of the signal library, which is unloaded after this.
  graphics::FreeScratchPool();
  FinalizeDisplayMetrics();
  RemoveHooks();
  gServices = TModuleServices{};
}

}  // namespace zelko
