#pragma once
#include <cstdint>

#include "plugin_abi/host_abi.h"

namespace zelko {

// Language, translation domain and note-name setting, run before every instance is built.
void RunStartupServices(THostObject* host, int32_t tag);

extern int32_t RegionalNoteNames;

}  // namespace zelko
