// Touch on a TCustomWPForm: raw touch goes to the touch engine, the touch hit test scores the
// form's own targets, and gestures stay off a form while a popup menu runs over it.
#include "controls/quick_controls.h"
#include "forms/frameless_form.h"
#include "platform/messages.h"
#include "services/gui_hooks.h"
#include "services/touch_engine.h"
#include "services/touch_hit_test.h"

namespace zelko::editor {
namespace p = zelko::platform;
using controls::qfSolid;
using controls::qfTouchTarget;

namespace {
constexpr uint32_t kTouchTargetFlags = qfSolid | qfTouchTarget;
}

std::vector<p::Rect> TCustomWPForm::TouchHitCandidates() {
  std::vector<p::Rect> candidates;
  if (!HandleAllocated()) return candidates;
  const p::Rect w = p::WindowRect(Handle());
  const vcl::TRect& nc = NCBorderValue;
  const bool resizable = !Maximized() && !FixedBoth() && !(nc == vcl::TRect{});
  if ((QuickFlagsValue & kTouchTargetFlags) == kTouchTargetFlags) {
    candidates.push_back(w);
  } else if (resizable) {
    if (!FixedHeight()) {
      candidates.push_back({w.Left, w.Top, w.Right, w.Top + nc.Top});
      candidates.push_back({w.Left, w.Bottom - nc.Bottom, w.Right, w.Bottom});
    }
    if (!FixedWidth()) {
      candidates.push_back({w.Left, w.Top, w.Left + nc.Left, w.Bottom});
      candidates.push_back({w.Right - nc.Right, w.Top, w.Right, w.Bottom});
    }
  }
  for (vcl::TControl* c : ControlList()) {
    if (!c->Visible() || (controls::QuickFlagsOf(c) & kTouchTargetFlags) != kTouchTargetFlags) continue;
    const vcl::TRect r = c->GetRect_Outside();
    const vcl::TPoint tl = c->ClientToScreen({r.Left, r.Top});
    candidates.push_back({tl.X, tl.Y, tl.X + r.Width(), tl.Y + r.Height()});
  }
  std::erase_if(candidates, [](const p::Rect& r) { return r.Empty(); });
  return candidates;
}

bool TCustomWPForm::HandleTouch(vcl::TMessage& m) {
  switch (m.Msg) {
    case p::WM_TOUCH:
      // The engine reads and closes the input; the default handling still follows.
      if (TTouchEngine* engine = TouchEngine()) engine->HandleTouchMessage(this, m);
      return false;
    case p::WM_TOUCHHITTESTING:
      if (const auto answer = AnswerTouchHitTest(m.LParam, TouchHitCandidates())) {
        m.Result = *answer;
        return true;
      }
      return false;
    case p::WM_GESTURENOTIFY: {
      const auto& gate = GuiHooks().MenuGestures;
      if (!gate || !HandleAllocated() || gate(Handle()) != TMenuGestures::Blocked) return false;
      p::ConfigureGestures(Handle(), {{0, 0, p::GC_ALLGESTURES}});
      m.Result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace zelko::editor
