#pragma once
// Gestures the platform recognised, as the controls see them: which control a gesture goes to
// (the one under it that takes it by its Touch settings, or a parent it passes it on to), one
// step decoded for that control, and the gesture configuration a window asks the platform for.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/window.h"
#include "vcl/control.h"

namespace zelko::vcl {

// The kind of a platform gesture identifier; none for the begin and end of a sequence and for
// identifiers it does not know.
std::optional<TInteractiveGesture> GestureKind(uint32_t id);

// From the control under the gesture upwards: the first control whose InteractiveGestures hold
// the kind, passing to the parent only from a control with igoParentPassthrough; else none.
TControl* GestureTarget(TControl* under, TInteractiveGesture kind);

// One step for its target: the location in the target's client coordinates, the distance of
// zoom and two-finger tap, the angle of rotate (radians, as the platform packs it), the step flags
// and, with inertia, the platform's inertia vector.
TGestureEventInfo DecodeGesture(const platform::GestureInfo& info, const TControl& target);

// What a window asks for when fingers touch down over a control: every gesture some control on
// the way up takes is wanted, the others blocked; pan with the options of the control taking it.
std::vector<platform::GestureConfig> GestureConfigFor(TControl* under);

}  // namespace zelko::vcl
