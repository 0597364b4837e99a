// What both backends' message retrieval counts as input for the input routine.
#include "platform/idle.h"

#include "platform/messages.h"

namespace zelko::platform {

bool IsPointerOrKeyMessage(uint32_t message) {
  return (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) ||
         (message >= WM_KEYDOWN && message <= WM_KEYLAST) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEHWHEEL) ||
         message == WM_MOUSEHOVER || message == WM_MOUSELEAVE || message == WM_TOUCH || message == WM_GESTURE;
}

}  // namespace zelko::platform
