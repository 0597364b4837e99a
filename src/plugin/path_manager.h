#pragma once
#include <string>

#include "plugin_abi/host_abi.h"

namespace zelko {

// Thin wrapper around the host's path-manager interface.
class TPathManagerWrapper {
 public:
  explicit TPathManagerWrapper(THostPathManager* manager) : Manager(manager) {}
  // The folder for a path ID, empty when the host does not know it.
  std::u16string QueryPath(int32_t id) const;
  THostPathManager* Interface() const { return Manager; }

 private:
  THostPathManager* Manager;
};

}  // namespace zelko
