#pragma once
// The answer to the platform's touch hit-testing request: which of a window's targets a touch
// near them meant.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/region.h"

namespace zelko {

// input: the request's lParam (the platform's touch hit-testing input). Scores each candidate
// (screen rectangles) with the platform's proximity evaluation and answers with the best one,
// the lowest score below the farthest (4095). None when no candidate comes closer or the
// platform cannot evaluate proximity: the default handling answers then.
std::optional<intptr_t> AnswerTouchHitTest(intptr_t input, const std::vector<platform::Rect>& candidates);

}  // namespace zelko
