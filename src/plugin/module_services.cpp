#include "plugin/module_services.h"

#include "dsp/ipp_loader.h"
#include "editor_host/shared_services.h"
#include "graphics/font_cache_library.h"
#include "menus/menu_window.h"
#include "plugin/fault_report.h"
#include "plugin/startup.h"

namespace zelko {

void RunCreationStartup(THostObject* host, int32_t tag) {
  RunStartupServices(host, tag);
  if (!StartSharedServices(0)) return;
  // Faults in our own module and in the companions the services loaded reach the host.
  StartFaultReporting({reinterpret_cast<const void*>(&RunCreationStartup), dsp::Ipp().A,
                       reinterpret_cast<const void*>(graphics::FontCache().AcquireFont)});
}

void StopModuleServices() {
  if (!SharedServicesStarted()) return;
  menus::FinishClosingMenuFades();
  // The fault handler goes before this module or a companion can unload.
  StopFaultReporting();
  StopSharedServices();
}

}  // namespace zelko
