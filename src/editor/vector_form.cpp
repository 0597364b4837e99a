/*
 * Gives forms an active level and a sizing level that ease between 0 and 1, and handles focus for
 * forms embedded in a parent. Activation messages and SetSizing choose a target, StartAnimation
 * registers one step callback with the ticker, and AnimStep moves the levels until both match
 * their targets, when the callback removes itself. A change of the active level repaints the form,
 * sends the shaded back color to the child controls and fires OnFocusFX.
 */
#include "editor/vector_form.h"

#include <cmath>

#include "controls/quick_flags.h"
#include "graphics/color_math.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"

namespace zelko::editor {
namespace p = zelko::platform;
using vcl::TMessage;

// ---- TUnpaintedWPForm ---------------------------------------------------------------------------

void TUnpaintedWPForm::PrepareModal() {
  if (FormStyle() == vcl::fsStayOnTop) SetFormStyle(vcl::fsNormal);
}

// An embedded form takes the keyboard focus through its window handle and then becomes the active
// control of the form around it; without a parent the inherited path applies.
void TUnpaintedWPForm::SetFocus() {
  if (Parent()) {
    if (!Focused() && HandleAllocated()) p::SetKeyboardFocus(Handle());
    if (auto* form = vcl::GetParentForm(Parent())) form->SetActiveControl(this);
    return;
  }
  TCustomWPForm::SetFocus();
}

void TUnpaintedWPForm::WndProc(TMessage& m) {
  if (Parent() && (m.Msg == p::WM_LBUTTONDOWN || m.Msg == p::WM_RBUTTONDOWN || m.Msg == p::WM_MBUTTONDOWN)) SetFocus();
  TCustomWPForm::WndProc(m);
}

void TUnpaintedWPForm::VisibleChanged() {
  TCustomWPForm::VisibleChanged();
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
  if (!form->AnimStep()) RemoveAnimStep(&VectorFormStep, data);
}

// The distance to the target shrinks by the decay factor raised to ticks, so a late step catches
// up at once: factor 0.9 and 2 ticks take a rising level from 0 to 0.19. Within 2^-12 of the end
// the level snaps to exactly 0 or 1, which the comparisons with the target need for the animation
// to end.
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

// The ticker holds a bare pointer to this form, so its steps must be gone before the form is.
TVectorForm::~TVectorForm() { RemoveAnimStepsOf(this); }

void TVectorForm::CreateParams(vcl::TCreateParams& params) {
  TUnpaintedWPForm::CreateParams(params);
  params.WindowClassStyle |= p::CS_HREDRAW | p::CS_VREDRAW;
}

void TVectorForm::StartAnimation() {
  if (Options.Has(wpNoFocusAnim) && ActiveLevelValue != ActiveTarget) {
    ActiveLevelValue = ActiveTarget;
    ActiveLevelChanged();
  }
  if (ActiveLevelValue == ActiveTarget && SizingLevelValue == SizingTarget) return;
  // Animating guards against registering the step twice; a new target set during a run is picked
  // up by the next step.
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
  // At least one tick, so that a step called with no time elapsed still moves the levels.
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
  // No shift at level 1, the full ActiveShading at level 0: a shading of 20 at level 0.25 gives
  // 15.
  const int shift = -static_cast<int>(std::nearbyint((ActiveLevelValue - 1) * static_cast<float>(ActiveShading)));
  return static_cast<vcl::TColor>(graphics::ShiftColor(static_cast<uint32_t>(Color()) & 0x00FFFFFF, shift));
}

void TVectorForm::ActiveLevelChanged() {
  Invalidate();
  const vcl::TColor back = GetBackColor();
  // Walks a copy of the list, so a handler that adds or reorders controls cannot upset the loop.
  for (vcl::TControl* c : std::vector<vcl::TControl*>(ControlList())) c->Perform(p::CM_PARENTCOLORCHANGED, 1, back);
  OnFocusFX(this);
}

void TVectorForm::ChangeScale(int m, int d) {
  if (m != d && d != 0) {
    // Multiplied in 64 bits before the division, which truncates: 96 scaled by 144/96 becomes 144.
    PixelsPerInch = static_cast<int>(static_cast<int64_t>(m) * PixelsPerInch / d);
    for (vcl::TPoint& o : CaptionOffsets)
      o = {static_cast<int>(static_cast<int64_t>(o.X) * m / d), static_cast<int>(static_cast<int64_t>(o.Y) * m / d)};
  }
  TUnpaintedWPForm::ChangeScale(m, d);
}

void TVectorForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case p::WM_NCCALCSIZE:
      m.Result = 0;  // the whole window is client area
      return;
    case p::WM_NCHITTEST:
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

TChildVectorForm::TChildVectorForm(vcl::TComponent* owner) : TVectorForm(owner) { Options += wpNoFlickerSizing; }

void TChildVectorForm::WndProc(TMessage& m) {
  // The system sends WM_ACTIVATE to top-level windows only, so an embedded form derives it from
  // the focus: siblings whose active level is not yet 0 are told to deactivate, then this form
  // activates itself and comes to the front.
  if (m.Msg == p::WM_SETFOCUS && Parent()) {
    for (vcl::TControl* c : std::vector<vcl::TControl*>(Parent()->ControlList())) {
      auto* sibling = dynamic_cast<TVectorForm*>(c);
      if (!sibling || sibling == this || sibling->ActiveLevel() == 0) continue;
      sibling->Perform(p::WM_NCACTIVATE, 0, 0);
      sibling->Perform(p::WM_ACTIVATE, p::WA_INACTIVE, 0);
    }
    Perform(p::WM_ACTIVATE, p::WA_ACTIVE, 0);
    if (Visible()) BringToFront();
    if (auto* form = vcl::GetParentForm(Parent())) form->SetActiveControl(this);
  }
  // A maximized embedded form is anchored on all four sides and so follows its parent's size;
  // otherwise it keeps only its left and top distances.
  if (m.Msg == p::WM_SIZE || m.Msg == p::WM_SETFOCUS)
    Anchors = Maximized() && Parent() ? vcl::TAnchors{vcl::akLeft, vcl::akTop, vcl::akRight, vcl::akBottom}
                                      : vcl::TAnchors{vcl::akLeft, vcl::akTop};
  TVectorForm::WndProc(m);
}

}  // namespace zelko::editor
