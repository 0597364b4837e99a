#pragma once
// The host's editor requests (show and hide, size, menu navigation, image): the framework
// passes them here, and they reach the editors' services. Interface thread only.
#include <cstdint>

#include "plugin_abi/host_abi.h"

namespace zelko {

class TZelkoPlugBase;

// PR_Editor, PR_EditorSize, PR_NavigateMenu and PR_EditorImage; their results.
int32_t HandleEditorRequest(TZelkoPlugBase* plug, int32_t id, HostInt index, HostInt value);

}  // namespace zelko
