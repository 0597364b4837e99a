/*
 * Runs forms that draw their own frame and may live inside a parent. The whole window counts as
 * client area, so a press on the border arrives as an ordinary mouse message, and WndProc turns it
 * into a frame drag that ends on release or loss of capture. Activation and sizing only set target
 * levels; a shared ticker step then fades the current levels towards them and unregisters itself
 * once both have arrived. A change of the active level repaints the form and passes the new
 * background colour to its children.
 */
#include "forms/vector_form.h"

#include <cmath>

#include "controls/quick_flags.h"
#include "graphics/color_math.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "vcl/screen.h"

namespace zelko::editor {
namespace p = zelko::platform;
using vcl::TMessage;

// ---- TUnpaintedWPForm ---------------------------------------------------------------------------

void TUnpaintedWPForm::PrepareModal() {
  if (FormStyle() == vcl::fsStayOnTop) SetFormStyle(vcl::fsNormal);
}

vcl::TModalResult TUnpaintedWPForm::ShowModal() {
  PrepareModal();
  return TCustomWPForm::ShowModal();
}

void TUnpaintedWPForm::SetFocus() {
  // Inside a parent the keyboard focus is set directly, and the enclosing form is told which
  // control is active even when the focus was already here.
  if (Parent()) {
    if (!Focused() && HandleAllocated()) p::SetKeyboardFocus(Handle());
    if (auto* form = vcl::GetParentForm(Parent())) form->SetActiveControl(this);
    return;
  }
  TCustomWPForm::SetFocus();
}

void TUnpaintedWPForm::WndProc(TMessage& m) {
  // The platform does not activate a child window on a click, so a press takes the focus itself,
  // before the message is handled further.
  if (Parent() && (m.Msg == p::WM_LBUTTONDOWN || m.Msg == p::WM_RBUTTONDOWN || m.Msg == p::WM_MBUTTONDOWN)) SetFocus();
  TCustomWPForm::WndProc(m);
}

void TUnpaintedWPForm::GetTabOrderList(std::vector<vcl::TWinControl*>& list) {
  if (Parent() && vcl::Screen().ActiveControl == this) return;
  TCustomWPForm::GetTabOrderList(list);
}

void TUnpaintedWPForm::VisibleChanged() {
  TCustomWPForm::VisibleChanged();
  // Only a form hidden inside a parent while it holds the focus passes it on; with no suitable
  // sibling the focus is left alone.
  if (Visible() || !Parent() || !Focused()) return;
  // The focus goes on to the next visible windowed sibling, the last one first.
  const auto& siblings = Parent()->ControlList();
  for (auto it = siblings.rbegin(); it != siblings.rend(); ++it)
    if (auto* w = dynamic_cast<vcl::TWinControl*>(*it); w && w != this && w->Visible()) {
      w->SetFocus();
      return;
    }
}

// ---- TVectorForm --------------------------------------------------------------------------------

namespace {

void ZELKO_STDCALL VectorFormStep(void* data) {
  auto* form = static_cast<TVectorForm*>(data);
  // AnimStep has just set Animating to the same result, so the flag and the registration stay in
  // agreement and StartAnimation can register again later.
  if (!form->AnimStep()) RemoveAnimStep(&VectorFormStep, data);
}

// The distance to the target shrinks by the decay factor once per tick, so a late call catches up
// through the power. With a factor of 0.5, two ticks take level 0 to (0 - 1) * 0.25 + 1 = 0.75.
// Within 1/4096 of the end the level becomes exactly 1 or 0, which the equality tests in AnimStep
// rely on to stop.
float Approach(float level, float target, int risingMs, int fallingMs, int ticks) {
  constexpr float kTop = 0.999755859375f, kBottom = 0.000244140625f;
  if (target >= 1) {
    const float f = static_cast<float>(std::pow(DecayFactor(risingMs), ticks));
    level = (level - 1) * f + 1;
    return level >= kTop ? 1.0f : level;
  }
  const float f = static_cast<float>(std::pow(DecayFactor(fallingMs), ticks));
  level *= f;
  return level <= kBottom ? 0.0f : level;
}

}  // namespace

TVectorForm::TVectorForm(vcl::TComponent* owner) : TUnpaintedWPForm(owner) {
  SetQuickFlags(QuickFlags() | controls::qfClipByRects);
  PixelsPerInch = 96;
  Touch.ParentTabletOptions = false;
  Touch.InteractiveGestures = {};
}

// The ticker holds a plain pointer to this form, so its steps must be gone before the form is.
TVectorForm::~TVectorForm() { RemoveAnimStepsOf(this); }

void TVectorForm::CreateParams(vcl::TCreateParams& params) {
  TUnpaintedWPForm::CreateParams(params);
  // The frame is painted inside the client area, so a change of width or height has to repaint all
  // of it, not just the newly uncovered strip.
  params.WindowClassStyle |= p::CS_HREDRAW | p::CS_VREDRAW;
}

void TVectorForm::StartAnimation() {
  // Without focus animation the active level jumps here, and the ticker is then needed only if the
  // sizing level still has a way to go.
  if (Options.Has(wpNoFocusAnim) && ActiveLevelValue != ActiveTarget) {
    ActiveLevelValue = ActiveTarget;
    ActiveLevelChanged();
  }
  if (ActiveLevelValue == ActiveTarget && SizingLevelValue == SizingTarget) return;
  // Animating keeps the step from being registered twice; a new target during a fade is picked up
  // by the step already running.
  if (!Animating) Animating = AddAnimStep(false, &VectorFormStep, this);
  if (!Animating) {
    // No ticker: the levels jump.
    SizingLevelValue = SizingTarget;
    if (ActiveLevelValue != ActiveTarget) {
      ActiveLevelValue = ActiveTarget;
      ActiveLevelChanged();
    }
  }
}

void TVectorForm::SetActive(bool active) {
  ActiveTarget = active ? 1.0f : 0.0f;
  StartAnimation();
}

void TVectorForm::SetSizing(bool sizing) {
  if (SharedSettings.FancyAnimations <= 1) return;
  SizingTarget = sizing ? 1.0f : 0.0f;
  StartAnimation();
}

bool TVectorForm::AnimStep() {
  // At least one tick, since zero would give a factor of 1 and leave the levels where they are.
  const int ticks = std::max(1, static_cast<int>(AnimElapsedTicks()));
  if (SizingLevelValue != SizingTarget) SizingLevelValue = Approach(SizingLevelValue, SizingTarget, 200, 300, ticks);
  if (Options.Has(wpNoFocusAnim)) {
    if (ActiveLevelValue != ActiveTarget) ActiveLevelValue = ActiveTarget, ActiveLevelChanged();
  } else if (ActiveLevelValue != ActiveTarget) {
    ActiveLevelValue = Approach(ActiveLevelValue, ActiveTarget, 300, 600, ticks);
    ActiveLevelChanged();
  }
  Animating = SizingLevelValue != SizingTarget || ActiveLevelValue != ActiveTarget;
  return Animating;
}

vcl::TColor TVectorForm::GetBackColor() const {
  // The shift grows as the level falls: with ActiveShading 4, level 1 gives 0, level 0.5 gives 2
  // and level 0 gives 4.
  const int shift = -static_cast<int>(std::nearbyint((ActiveLevelValue - 1) * static_cast<float>(ActiveShading)));
  return static_cast<vcl::TColor>(graphics::ShiftColor(static_cast<uint32_t>(Color()) & 0x00FFFFFF, shift));
}

void TVectorForm::ActiveLevelChanged() {
  Invalidate();
  const vcl::TColor back = GetBackColor();
  // The loop runs over a copy because a child's handler may change the control list and invalidate
  // its iterators.
  for (vcl::TControl* c : std::vector<vcl::TControl*>(ControlList())) c->Perform(p::CM_PARENTCOLORCHANGED, 1, back);
  OnFocusFX(this);
}

void TVectorForm::ChangeScale(int m, int d) {
  if (m != d && d != 0) {
    // The products are 64-bit so they cannot overflow before the division, which drops fractions:
    // from 96 to 144 an offset of 5 becomes 7. A zero divisor skips this block.
    PixelsPerInch = static_cast<int>(static_cast<int64_t>(m) * PixelsPerInch / d);
    for (vcl::TPoint& o : CaptionOffsets)
      o = {static_cast<int>(static_cast<int64_t>(o.X) * m / d), static_cast<int>(static_cast<int64_t>(o.Y) * m / d)};
  }
  TUnpaintedWPForm::ChangeScale(m, d);
}

// ---- Frame drag ---------------------------------------------------------------------------

TFrameZone TVectorForm::FrameZoneAt(vcl::TPoint c) const {
  const int w = Width(), h = Height();
  if (c.X < 0 || c.Y < 0 || c.X >= w || c.Y >= h) return fzNone;
  const vcl::TRect& b = NCBorder();
  const bool left = c.X < b.Left, right = c.X >= w - b.Right, top = c.Y < b.Top, bottom = c.Y >= h - b.Bottom;
  if (left || right || top || bottom) {
    const TDispMetrics* metrics = QuickCanvas()->Metrics;
    const int corner = metrics ? metrics->ScaleInt(12) : 12;
    // The quarter limit leaves at least half of a short side to the plain edge: unscaled, a side
    // of 40 has corners of 10, one of 200 has 12.
    const int cx = std::min(w / 4, corner), cy = std::min(h / 4, corner);
    // -1, 0 or 1 per direction: which edges follow the mouse.
    int dx = 0, dy = 0;
    // With borders of 4 and unscaled corners on a 200 by 100 form, point (5, 2) lies in the top
    // band and within 12 of the left, so dx and dy are both -1 and the zone is fzTopLeft. With a
    // fixed width dx stays 0 and the same point gives fzTop.
    if (!FixedWidth())
      dx = left || ((top || bottom) && c.X < cx) ? -1 : right || ((top || bottom) && c.X >= w - cx) ? 1 : 0;
    if (!FixedHeight())
      dy = top || ((left || right) && c.Y < cy) ? -1 : bottom || ((left || right) && c.Y >= h - cy) ? 1 : 0;
    static constexpr TFrameZone kZones[3][3] = {
        {fzTopLeft, fzTop, fzTopRight}, {fzLeft, fzNone, fzRight}, {fzBottomLeft, fzBottom, fzBottomRight}};
    if (const TFrameZone z = kZones[dy + 1][dx + 1]; z != fzNone) return z;
    // A frame that cannot size is a grip to move by.
    return Options.Has(wpMovable) ? fzMove : fzNone;
  }
  return Options.Has(wpMovable) && !Options.Has(wpNoMoveFromClient) ? fzMove : fzNone;
}

void TVectorForm::BeginFrameDrag(TFrameZone zone, vcl::TPoint screen) {
  if (zone == fzNone || Maximized()) return;
  DragZone = zone;
  DragStart = screen;
  DragStartBounds = BoundsRect();
  // Capture keeps the moves and the release coming while the mouse is outside the window.
  if (HandleAllocated()) p::SetMouseCapture(Handle());
  if (zone != fzMove) SetSizing(true);
}

void TVectorForm::FrameDragTo(vcl::TPoint screen) {
  if (DragZone == fzNone) return;
  const int dx = screen.X - DragStart.X, dy = screen.Y - DragStart.Y;
  // Each step starts from the bounds at the press, not the current ones, so adjustments by
  // snapping, limits and grid do not add up over the drag.
  vcl::TRect r = DragStartBounds;
  if (DragZone == fzMove) {
    r = r.Offset(dx, dy);
    // Moved whole, every edge may snap.
    if (ScreenSnap && p::KeyState(p::VK_MENU) >= 0) r = SnapRect(r, 0, true);
  } else {
    const int e = DragZone;
    if (e == fzLeft || e == fzTopLeft || e == fzBottomLeft) r.Left += dx;
    if (e == fzRight || e == fzTopRight || e == fzBottomRight) r.Right += dx;
    if (e == fzTop || e == fzTopLeft || e == fzTopRight) r.Top += dy;
    if (e == fzBottom || e == fzBottomLeft || e == fzBottomRight) r.Bottom += dy;
    r = AdjustSizingRect(e, r, true);
    // Compared after limits and grid, so the parent's painting is held back only when the size
    // really changes, and before SetBounds changes it.
    if ((r.Width() != Width() || r.Height() != Height()) && Options.Has(wpNoFlickerSizing)) LockParentUpdates();
  }
  if (!(r == BoundsRect())) SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TVectorForm::EndFrameDrag() {
  if (DragZone == fzNone) return;
  const bool sizing = DragZone != fzMove;
  // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED at once
  // and that handler would otherwise end the drag a second time.
  DragZone = fzNone;
  if (HandleAllocated() && p::MouseCapture() == Handle()) p::ReleaseMouseCapture();
  if (sizing) SetSizing(false);
}

void TVectorForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case p::WM_LBUTTONDOWN:
      if (DragZone == fzNone)
        if (const vcl::TPoint c = vcl::PointFromLParam(m.LParam); const TFrameZone z = FrameZoneAt(c))
          BeginFrameDrag(z, ClientToScreen(c));
      break;
    case p::WM_MOUSEMOVE:
      if (DragZone != fzNone) {
        // Screen coordinates are used because client coordinates shift along with the form being
        // dragged.
        FrameDragTo(ClientToScreen(vcl::PointFromLParam(m.LParam)));
        m.Result = 0;
        return;
      }
      break;
    case p::WM_LBUTTONUP:
      EndFrameDrag();
      break;
    case p::WM_CAPTURECHANGED:
      // Someone else took the mouse: the drag ends where it is.
      if (DragZone != fzNone && reinterpret_cast<WindowHandle>(m.LParam) != (HandleAllocated() ? Handle() : nullptr)) {
        const bool sizing = DragZone != fzMove;
        DragZone = fzNone;
        if (sizing) SetSizing(false);
      }
      break;
    case p::WM_SETCURSOR:
      // Only the form's own client area counts; windowed children choose their own cursors. During
      // a drag its zone decides, even when the mouse has left the band.
      if (p::LowSigned(m.LParam) == p::HTCLIENT && HandleAllocated() &&
          reinterpret_cast<WindowHandle>(m.WParam) == Handle()) {
        p::Point cursor;
        const TFrameZone z = DragZone != fzNone          ? DragZone
                             : p::CursorPosition(cursor) ? FrameZoneAt(ScreenToClient({cursor.X, cursor.Y}))
                                                         : fzNone;
        // Indexed by zone from 1 to 8; fzMove has no entry and is ruled out by the test below.
        static constexpr uint32_t kCursors[] = {0,
                                                p::IDC_SIZEWE,
                                                p::IDC_SIZEWE,
                                                p::IDC_SIZENS,
                                                p::IDC_SIZENWSE,
                                                p::IDC_SIZENESW,
                                                p::IDC_SIZENS,
                                                p::IDC_SIZENESW,
                                                p::IDC_SIZENWSE};
        if (z != fzNone && z != fzMove) {
          p::SetCursorShape(p::SystemCursor(kCursors[z]));
          m.Result = 1;
          return;
        }
      }
      break;
    case p::WM_NCCALCSIZE:
      m.Result = 0;  // the whole window is client area
      return;
    case p::WM_NCHITTEST:
      // Answering client area for the border too keeps the platform from starting its own sizing
      // or moving there.
      m.Result = p::HTCLIENT;
      return;
    case p::WM_ACTIVATE:
      SetActive(p::LowWord(m.WParam) != p::WA_INACTIVE);
      break;
    default:
      break;
  }
  TUnpaintedWPForm::WndProc(m);
}

// ---- TChildVectorForm ---------------------------------------------------------------------------

TChildVectorForm::TChildVectorForm(vcl::TComponent* owner) : TVectorForm(owner) {
  TabStop = true;
  // Makes FrameDragTo hold back the parent's painting while this form is sized.
  Options += wpNoFlickerSizing;
}

void TChildVectorForm::WndProc(TMessage& m) {
  // The platform sends WM_ACTIVATE to top-level windows only, so among siblings the focus stands
  // in for it: active ones are told they are inactive, then this form that it is active, which
  // starts the fades in TVectorForm.
  if (m.Msg == p::WM_SETFOCUS && Parent()) {
    for (vcl::TControl* c : std::vector<vcl::TControl*>(Parent()->ControlList())) {
      auto* sibling = dynamic_cast<TCustomWPForm*>(c);
      if (!sibling || sibling == this || !sibling->Active()) continue;
      sibling->Perform(p::WM_NCACTIVATE, 0, 0);
      sibling->Perform(p::WM_ACTIVATE, p::WA_INACTIVE, 0);
    }
    Perform(p::WM_ACTIVATE, p::WA_ACTIVE, 0);
    if (Visible()) BringToFront();
    if (auto* form = vcl::GetParentForm(Parent())) form->SetActiveControl(this);
  }
  // A maximized child is anchored on four sides to follow its parent's size; otherwise it keeps
  // its size and its distance from the top left.
  if (m.Msg == p::WM_SIZE || m.Msg == p::WM_SETFOCUS)
    Anchors = Maximized() && Parent() ? vcl::TAnchors{vcl::akLeft, vcl::akTop, vcl::akRight, vcl::akBottom}
                                      : vcl::TAnchors{vcl::akLeft, vcl::akTop};
  TVectorForm::WndProc(m);
}

}  // namespace zelko::editor
