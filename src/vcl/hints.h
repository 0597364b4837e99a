#pragma once
// A control's hint holds a short and a long text, "short|long".
#include <string>

namespace zelko::vcl {

// The long part of a hint: after "|", or the whole text without one.
inline std::u16string LongHint(const std::u16string& hint) {
  const size_t bar = hint.find(u'|');
  return bar == std::u16string::npos ? hint : hint.substr(bar + 1);
}

}  // namespace zelko::vcl
