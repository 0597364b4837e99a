/*
 * Compares a parameter change with a fixed table of control ranges and warns when it does not fit,
 * then forwards it unaltered either way; the stripped name serves only the warning text.
 */
#include "parameters.h"

#include <cstdio>

namespace zelkohost {

std::optional<ParamRange> RangeOf(int32_t index) {
  // The position in the table is the parameter index, and its length bounds the lookup.
  static constexpr ParamRange kRanges[] = {{0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1024}, {0, 1}};
  if (index < 0 || index >= static_cast<int32_t>(std::size(kRanges))) return std::nullopt;
  return kRanges[index];
}

std::string DisplayName(std::string text) {
  while (text.size() >= 2 && text[0] == '^') {
    const char code = text[1];
    text.erase(0, 2);
    if (code == '^' || code == '_' || code == '`') {
      // A code with an argument, which runs up to the next "^".
      const auto end = text.find('^');
      if (end != std::string::npos) text.erase(0, end + 1);
    }
  }
  return text;
}

void ApplyChecked(const Instance& plug, const IndexValue& c) {
  const int32_t count = plug.Raw()->InfoRecord->NumParams;
  const auto range = RangeOf(c.Index);
  // An index passes only if both the plug-in and the table know it; this also guards the use of
  // range below.
  if (c.Index < 0 || c.Index >= count || !range) {
    std::fprintf(stderr, "zelkohost: warning: the plug-in has no parameter %d (it has 0 to %d); passed on anyway\n",
                 c.Index, count - 1);
  } else if (c.Value < range->Min || c.Value > range->Max) {
    std::fprintf(stderr,
                 "zelkohost: warning: %d is outside the range %d to %d of parameter %d (%s); passed on anyway\n",
                 c.Value, range->Min, range->Max, c.Index, DisplayName(plug.Name(c.Index)).c_str());
  }
  plug.Apply(c.Index, c.Value, zelko::PF_Store | zelko::PF_MoveControl);
}

}  // namespace zelkohost
