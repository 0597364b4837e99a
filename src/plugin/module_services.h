#pragma once
// The plug-in module's process-wide services as the binary interface starts them: the host's
// language and paths first, then the services every editor needs (editor_host/
// shared_services.h), then the fault reports to the host.
#include <cstdint>

#include "plugin_abi/host_abi.h"

namespace zelko {

// What CreatePlugInstance runs before it builds an instance: the language and path start-up
// for this instance, then, the first time, the module's services. In this order the texts the
// services translate while starting (the scaling notice) reach the host's translator.
void RunCreationStartup(THostObject* host, int32_t tag);
// Ends what the start-up started and removes its hooks; nothing when it did not run. The
// signal-processing library stays loaded: the module's end unloads it.
void StopModuleServices();

}  // namespace zelko
