#include "editor_host/shared_services.h"

#include "controls/quick_cursors.h"
#include "dsp/ipp_loader.h"
#include "graphics/dib.h"
#include "graphics/font_startup.h"
#include "graphics/renderer_link.h"
#include "menus/menu_look.h"
#include "menus/menu_window.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "services/timing/timers.h"
#include "services/touch_engine.h"
#include "services/translation.h"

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

}  // namespace

bool StartSharedServices(int32_t pixelsPerInch) {
  if (gServices.Started) return false;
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
  return true;
}

bool SharedServicesStarted() { return gServices.Started; }

void StopSharedServices() {
  if (!gServices.Started) return;
  menus::FinishClosingMenuFades();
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

void UseLanguageWithoutHost() {
  Translation().UseLanguage(UserLanguage(), u"");
  TTranslationDomain& domain = Translation().Domain(u"Default");
  domain.Translator = {};
  domain.ReadCatalogue();
}

}  // namespace zelko
