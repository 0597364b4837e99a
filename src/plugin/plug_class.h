#pragma once
// The one plug-in class a module makes. The effect defines this factory in a file of its own,
// so the module entry names no effect; the linker takes the definition from the effect's code.
#include <cstdint>

#include "plugin_abi/host_abi.h"

namespace zelko {

class TZelkoPlugBase;

// The object behind one CreatePlugInstance call, not yet given its operation table.
TZelkoPlugBase* CreatePlugObject(THostObject* host, int32_t tag);

}  // namespace zelko
