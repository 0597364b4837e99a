#pragma once
// The hidden-cursor relative drag shared by all knobs, and the key state query. Both read
// the platform's cursor and keyboard directly; one drag at a time, process-wide.
#include <cstdint>

#include "vcl/control.h"

namespace zelko::controls {

// Starts a drag at a screen point: hides the cursor and keeps it inside the nearest monitor
// (less 32 pixels on each side). False when a drag is already running.
bool BeginRelativeDrag(vcl::TControl* control, vcl::TPoint screenPoint, vcl::TShiftState shift);
// Movement since the last read (last minus now, times 3 for touch and pen); a mouse that
// leaves the bounds is put back at the opposite side. 0, 0 when the cursor cannot be read.
vcl::TPoint ReadRelativeDelta();
// Overrides the movement factor of the running drag (3 for touch and pen, else 1).
void SetRelativeDragFactor(int factor);
// Moves the point the cursor returns to (a screen point, as for the start).
void SetRelativeDragStart(vcl::TControl* control, vcl::TPoint screenPoint);
// Puts a mouse's cursor back at the start and shows it again.
void EndRelativeDrag();
bool RelativeDragActive();

// 1 while the key is down (its state has the top bit set), else 0.
int KeyDown(uint32_t virtualKey);

}  // namespace zelko::controls
