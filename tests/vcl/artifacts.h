#pragma once
// Where tests save the images they make (build/<preset>/test-artifacts) and where the golden
// images they are held against live (tests/vcl/golden).
#include <string>

#include "base/text.h"

namespace zelko::vcl::test {

inline std::u16string ArtifactPath(const std::u16string& name) { return Utf8ToUtf16(ZELKO_TEST_ARTIFACTS "/") + name; }
inline std::u16string GoldenPath(const std::u16string& name) { return Utf8ToUtf16(ZELKO_TEST_GOLDEN "/") + name; }

}  // namespace zelko::vcl::test
