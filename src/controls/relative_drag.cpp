/*
 * Turns cursor movement into deltas for a drag that can run on past the screen edges.
 * BeginRelativeDrag hides the cursor and fills gDrag, ReadRelativeDelta is then polled for the
 * movement since the previous read, and EndRelativeDrag shows the cursor again. The one gDrag
 * serves the whole process, so a second begin is refused, and reading, adjusting or ending has no
 * effect while no drag runs.
 */
#include "controls/relative_drag.h"

#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/win_control.h"

namespace zelko::controls {
namespace {

struct TDrag {
  bool Active = false;
  platform::Point Start, Last;
  vcl::TShiftState Shift;
  int Factor = 1;
  platform::Rect Bounds;
  bool Mouse() const { return !Shift.Has(vcl::ssTouch) && !Shift.Has(vcl::ssPen); }
};
TDrag gDrag;

// A drag still running when the library goes must not leave the cursor hidden.
struct TDragAtUnload {
  // Declared after gDrag and so destroyed before it, which leaves the state readable here; after a
  // normal end the call does nothing.
  ~TDragAtUnload() { EndRelativeDrag(); }
} gDragAtUnload;

// The top-level window a control lives in, when it has one.
WindowHandle TopWindow(vcl::TControl* control) {
  vcl::TWinControl* top = nullptr;
  // The last match wins, so the outermost window with a handle is returned.
  for (vcl::TControl* c = control; c; c = c->Parent())
    if (auto* w = dynamic_cast<vcl::TWinControl*>(c); w && w->HandleAllocated()) top = w;
  return top ? top->Handle() : nullptr;
}

}  // namespace

bool BeginRelativeDrag(vcl::TControl* control, vcl::TPoint screenPoint, vcl::TShiftState shift) {
  if (gDrag.Active) return false;
  platform::Point p{screenPoint.X, screenPoint.Y};
  // The cursor is read and set in physical pixels; a density-unaware window reports logical.
  if (WindowHandle w = TopWindow(control)) platform::LogicalToPhysical(w, p);
  platform::ShowCursorCount(false);
  gDrag.Active = true;
  gDrag.Start = gDrag.Last = p;
  gDrag.Shift = shift;
  gDrag.Factor = gDrag.Mouse() ? 1 : 3;
  platform::MonitorInfo info;
  platform::Rect bounds{p.X - 1, p.Y - 1, p.X + 1, p.Y + 1};
  if (platform::ReadMonitorInfo(platform::MonitorAtPoint(p, platform::MONITOR_DEFAULTTONEAREST), info))
    bounds = info.Bounds;
  if (platform::Rect clip; platform::CursorClip(clip)) {
    const platform::Rect cut = platform::IntersectRects(bounds, clip);
    if (!cut.Empty()) bounds = cut;
  }
  gDrag.Bounds = {bounds.Left + 32, bounds.Top + 32, bounds.Right - 32, bounds.Bottom - 32};
  return true;
}

vcl::TPoint ReadRelativeDelta() {
  if (!gDrag.Active) return {};
  platform::Point p;
  // Last stays as it was on a failed read, so the next good one includes the missed movement.
  if (!platform::CursorPosition(p)) return {};
  const vcl::TPoint delta{(gDrag.Last.X - p.X) * gDrag.Factor, (gDrag.Last.Y - p.Y) * gDrag.Factor};
  gDrag.Last = p;
  if (gDrag.Mouse()) {
    // A drag never stops at a screen edge: the cursor goes on from the other side.
    const platform::Rect& b = gDrag.Bounds;
    platform::Point w = p;
    // The overshoot is kept: with bounds 32 to 1888, X 30 becomes 1886 and X 1890 becomes 34.
    if (w.X < b.Left)
      w.X = b.Right + w.X - b.Left;
    else if (w.X > b.Right)
      w.X = w.X + b.Left - b.Right;
    if (w.Y < b.Top)
      w.Y = b.Bottom + w.Y - b.Top;
    else if (w.Y > b.Bottom)
      w.Y = w.Y + b.Top - b.Bottom;
    if (!(w == p)) {
      platform::SetCursorPosition(w);
      // Without this the next read would take the jump for movement.
      gDrag.Last = w;
    }
  }
  return delta;
}

void SetRelativeDragFactor(int factor) {
  if (gDrag.Active) gDrag.Factor = factor;
}

void SetRelativeDragStart(vcl::TControl* control, vcl::TPoint screenPoint) {
  if (!gDrag.Active) return;
  platform::Point p{screenPoint.X, screenPoint.Y};
  if (WindowHandle w = TopWindow(control)) platform::LogicalToPhysical(w, p);
  // Last is left alone, so the next delta is not affected.
  gDrag.Start = p;
}

void EndRelativeDrag() {
  if (!gDrag.Active) return;
  // The cursor is moved before it is shown, so it reappears at the start point.
  if (gDrag.Mouse()) platform::SetCursorPosition(gDrag.Start);
  platform::ShowCursorCount(true);
  gDrag.Active = false;
}

bool RelativeDragActive() { return gDrag.Active; }

int KeyDown(uint32_t virtualKey) { return platform::KeyState(virtualKey) < 0 ? 1 : 0; }

}  // namespace zelko::controls
