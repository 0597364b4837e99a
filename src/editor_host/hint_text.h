#pragma once
#include <string>

#include "vcl/hints.h"

namespace zelko {

using vcl::LongHint;
// Removes the leading hint-bar codes: "^x", and "^^", "^_", "^`" with their argument.
std::u16string StripHintCodes(std::u16string text);

}  // namespace zelko
