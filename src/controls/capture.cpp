// The one process-wide captured control, and the parent's background colour.
#include "controls/quick_controls.h"
#include "platform/window.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

TControl* gCaptured = nullptr;

// The window a control's mouse messages arrive at.
TWinControl* MouseWindow(TControl* control) {
  for (TControl* c = control; c; c = c->Parent())
    if (auto* w = dynamic_cast<TWinControl*>(c)) return w;
  return nullptr;
}

}  // namespace

void BeginCapture(TControl* control) {
  gCaptured = control;
  TWinControl* w = MouseWindow(control);
  if (w && w->HandleAllocated() && platform::MouseCapture() != w->Handle()) vcl::window_calls::SetCapture(w->Handle());
}

void EndCapture(TControl* control) {
  if (!control || gCaptured != control) return;
  gCaptured = nullptr;
  vcl::window_calls::ReleaseCapture();
}

TControl* CapturedControl() { return gCaptured; }

vcl::TColor ParentBackColor(const TControl* control) {
  return control && control->Parent() ? control->Parent()->Color() : static_cast<vcl::TColor>(0xff000000);
}

}  // namespace zelko::controls
