// The filter is the plug-in class of this module.
#include "plugin/plug_class.h"

#include "filter/filter_plugin.h"

namespace zelko {

TZelkoPlugBase* CreatePlugObject(THostObject* host, int32_t tag) { return new TTestPlug(host, tag); }

}  // namespace zelko
