#pragma once
// The process-wide services that editors need, whatever format hosts them: the
// signal-processing library, the display metrics and shared settings, the fonts, the
// animation ticker and the touch engine. They start with the first instance rather than with
// the module, whose start runs under the platform's loader lock.
#include <cstdint>

namespace zelko {

// pixelsPerInch stands in for the display's density where the shared settings leave it to the
// display (0: the display's). Only the first call of a run starts them: true then.
bool StartSharedServices(int32_t pixelsPerInch);
bool SharedServicesStarted();
// Ends what the start started and removes its hooks; nothing when it did not run. The
// signal-processing library stays loaded: the module's end unloads it.
void StopSharedServices();

// The user's language for an editor that runs without a host to ask: no host translator and
// no folder of catalogues, so the texts stay as they are written.
void UseLanguageWithoutHost();

}  // namespace zelko
