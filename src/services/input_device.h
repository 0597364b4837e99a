#pragma once
// The user's input device type (mouse or touch) and the values that follow from it.
#include <cstdint>

namespace zelko {

enum : int32_t { IDT_Mouse = 0, IDT_Touch = 1 };

extern int32_t InputDeviceType;  // IDT_Mouse at start-up
// Read by the scroll and drag code: (1, 59) for the mouse, (-1, 79) for touch.
extern int32_t InputScrollDirection;
extern int32_t InputDragExtent;

// Stores the type. When it changed and noRefresh is false the cursors are rebuilt; the
// shared menu appearance is set up again in any case.
void SetInputDeviceType(int32_t type, bool noRefresh);

}  // namespace zelko
