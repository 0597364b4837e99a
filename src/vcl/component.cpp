#include "platform/components.h"

#include <algorithm>

namespace zelko::platform {

TComponent::TComponent(TComponent* owner) : OwnerRef(owner) {
  if (owner) owner->Owned.push_back(this);
}

TComponent::~TComponent() {
  // Children go first, last created first; each leaves this list as it is destroyed.
  while (!Owned.empty()) delete Owned.back();
  if (OwnerRef) {
    auto& list = OwnerRef->Owned;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

}  // namespace zelko::platform
