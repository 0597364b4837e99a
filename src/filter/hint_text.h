#pragma once
#include <string>

namespace zelko {

// The part of a hint after "|" (the whole text when there is none).
std::u16string LongHint(const std::u16string& hint);
// Removes the leading hint-bar codes: "^x", and "^^", "^_", "^`" with their argument.
std::u16string StripHintCodes(std::u16string text);

}  // namespace zelko
