#pragma once
// What the host knows of the plug-in's parameters beyond the binary interface, which carries
// neither ranges nor display names: the ranges of the editor's controls, and the hint-code
// stripping that turns a host name into the name shown to people.
#include <cstdint>
#include <optional>
#include <string>

#include "commands.h"

namespace zelkohost {

struct ParamRange {
  int32_t Min, Max;
};
std::optional<ParamRange> RangeOf(int32_t index);

// "^b^aCutoff frequency" -> "Cutoff frequency".
std::string DisplayName(std::string hostName);

// Applies a change as a host would, after a warning on standard error when the plug-in has
// no such parameter or the value lies outside its range.
void ApplyChecked(const Instance& plug, const IndexValue& change);

}  // namespace zelkohost
