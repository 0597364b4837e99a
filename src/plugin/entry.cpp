// The library's one export and its module start and end.
#include "dsp/ipp_loader.h"
#include "filter/test_plug.h"
#include "plugin/interface.h"
#include "plugin/startup.h"

namespace zelko {
namespace {

struct TModule {
  TModule() { LibraryStart(reinterpret_cast<const void*>(&LibraryStart)); }
  ~TModule() {
    LibraryEnd();
    dsp::UnloadSignalLibrary();
  }
};
TModule gModule;

}  // namespace
}  // namespace zelko

extern "C" ZELKO_EXPORT zelko::TZelkoPlug* ZELKO_STDCALL CreatePlugInstance(zelko::THostObject* host, int32_t tag) {
  using namespace zelko;
  return Guarded<TZelkoPlug*>(nullptr, [&]() -> TZelkoPlug* {
    // Filled once, before the first instance; not during the module's own start, where the
    // platform's loader lock is held and loading another library risks a deadlock.
    dsp::LoadSignalLibrary();
    RunStartupServices(host, tag);
    auto* plug = new TTestPlug(host, tag);
    plug->Interface()->Ops = PlugOperations();
    return plug->Interface();
  });
}
