// The library's one export and its module start and end.
#include "dsp/ipp_loader.h"
#include "plugin/module_services.h"
#include "plugin/operation_table.h"
#include "plugin/plug_base.h"
#include "plugin/plug_class.h"

namespace zelko {
namespace {

// The single static object ties these calls to the loading and unloading of the module; on
// unloading, the signal library goes last, after LibraryEnd and the module services.
struct TModule {
  TModule() { LibraryStart(reinterpret_cast<const void*>(&LibraryStart)); }
  ~TModule() {
    LibraryEnd();
    StopModuleServices();
    dsp::UnloadSignalLibrary();
  }
};
TModule gModule;

}  // namespace
}  // namespace zelko

extern "C" ZELKO_EXPORT zelko::TZelkoPlug* ZELKO_STDCALL CreatePlugInstance(zelko::THostObject* host, int32_t tag) {
  using namespace zelko;
  return Guarded<TZelkoPlug*>(nullptr, [&]() -> TZelkoPlug* {
    RunCreationStartup(host, tag);
    TZelkoPlugBase* plug = CreatePlugObject(host, tag);
    plug->Interface()->Ops = PlugOperations();
    return plug->Interface();
  });
}
