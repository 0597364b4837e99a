/*
 * Finds which of several screen rectangles a touch most likely meant and packs that choice as the
 * reply to a touch hit-testing message.
 */
#include "services/touch_hit_test.h"

#include "platform/messages.h"
#include "platform/window.h"

namespace zelko {

std::optional<intptr_t> AnswerTouchHitTest(intptr_t input, const std::vector<platform::Rect>& candidates) {
  if (!input) return std::nullopt;
  const auto& request = *reinterpret_cast<const platform::TouchHitTestInput*>(input);
  platform::ProximityEvaluation best;
  best.Score = platform::TOUCH_HIT_TESTING_PROXIMITY_FARTHEST;
  bool found = false;
  for (const platform::Rect& r : candidates) {
    platform::ProximityEvaluation e;
    if (!platform::EvaluateProximity(r, request, e)) return std::nullopt;
    // Strictly less: on equal scores the earlier candidate wins, and a score equal to the farthest
    // value does not count as found.
    if (e.Score < best.Score) best = e, found = true;
  }
  if (!found) return std::nullopt;
  return platform::PackProximityEvaluation(request, best);
}

}  // namespace zelko
