#pragma once
// The plug-in module's process-wide services: the signal-processing library, the display
// metrics and shared settings, the fonts and the animation ticker. They start with the first
// instance rather than with the module, whose start runs under the platform's loader lock.
#include <cstdint>

#include "plugin_abi/host_abi.h"

namespace zelko {

// What CreatePlugInstance runs before it builds an instance: the language and path start-up
// for this instance, then, the first time, the module's services. In this order the texts the
// services translate while starting (the scaling notice) reach the host's translator.
void RunCreationStartup(THostObject* host, int32_t tag);
// The same for an editor that runs apart from the audio in a host's process: no host object
// to ask (no translator, paths or hint bar of the binary interface's hosts), no fault handler,
// and the density pixelsPerInch where the shared settings leave it to the display (0: the
// display's). Only the first call of a run of the services starts them.
void StartEditorServices(int32_t pixelsPerInch);
// Ends what the start-up started and removes its hooks; nothing when it did not run. The
// signal-processing library stays loaded: the module's end unloads it.
void StopModuleServices();

}  // namespace zelko
