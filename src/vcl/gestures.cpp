/*
 * Translates between the platform's gesture identifiers and flags and the controls' gesture kinds
 * and option sets. One table, kKinds, serves both directions: GestureKind searches it by
 * identifier, and GestureConfigFor walks it to produce one entry per kind. GestureConfigFor picks
 * the control for each kind through GestureTarget, so two kinds over the same point can belong to
 * different controls. Nothing is kept between calls.
 */
#include "vcl/gestures.h"

#include "platform/messages.h"
#include "vcl/win_control.h"

namespace zelko::vcl {
namespace p = zelko::platform;

namespace {

struct TGestureKindId {
  TInteractiveGesture Kind;
  uint32_t Id;
};
constexpr TGestureKindId kKinds[] = {{igZoom, p::GID_ZOOM},
                                     {igPan, p::GID_PAN},
                                     {igRotate, p::GID_ROTATE},
                                     {igTwoFingerTap, p::GID_TWOFINGERTAP},
                                     {igPressAndTap, p::GID_PRESSANDTAP}};

// GID_ROTATE_ANGLE_FROM_ARGUMENT: 0..65535 covers -2 pi .. 2 pi.
double RotateAngle(uint64_t argument) {
  constexpr double kPi = 3.14159265358979323846;
  // Only the low 16 bits count. 0 gives -2 pi and 65535 gives 2 pi; no value gives exactly zero,
  // since 32767 and 32768 fall just either side of it.
  return static_cast<double>(argument & 0xFFFF) / 65535.0 * 4.0 * kPi - 2.0 * kPi;
}

uint32_t PanFlags(const TInteractiveGestureOptions& o) {
  // GC_PAN is set even for an empty option set, so a control that takes igPan without options
  // still gets panning.
  uint32_t want = p::GC_PAN;
  if (o.Has(igoPanSingleFingerVertical)) want |= p::GC_PAN_WITH_SINGLE_FINGER_VERTICALLY;
  if (o.Has(igoPanSingleFingerHorizontal)) want |= p::GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY;
  if (o.Has(igoPanGutter)) want |= p::GC_PAN_WITH_GUTTER;
  if (o.Has(igoPanInertia)) want |= p::GC_PAN_WITH_INERTIA;
  return want;
}

}  // namespace

std::optional<TInteractiveGesture> GestureKind(uint32_t id) {
  for (const TGestureKindId& k : kKinds)
    if (k.Id == id) return k.Kind;
  return std::nullopt;
}

TControl* GestureTarget(TControl* under, TInteractiveGesture kind) {
  for (TControl* c = under; c; c = c->Parent()) {
    if (c->Touch.InteractiveGestures.Has(kind)) return c;
    if (!c->Touch.InteractiveGestureOptions.Has(igoParentPassthrough)) return nullptr;
  }
  return nullptr;
}

TGestureEventInfo DecodeGesture(const p::GestureInfo& info, const TControl& target) {
  TGestureEventInfo e;
  e.GestureID = static_cast<int32_t>(info.Id);
  e.Location = target.ScreenToClient({info.Location.X, info.Location.Y});
  if (info.Flags & p::GF_BEGIN) e.Flags += gfBegin;
  if (info.Flags & p::GF_INERTIA) e.Flags += gfInertia;
  if (info.Flags & p::GF_END) e.Flags += gfEnd;
  switch (info.Id) {
    case p::GID_ZOOM:
    case p::GID_TWOFINGERTAP:
      e.Distance = static_cast<int32_t>(info.Arguments & 0xFFFFFFFFu);
      break;
    case p::GID_ROTATE:
      e.Angle = RotateAngle(info.Arguments);
      break;
    default:
      break;
  }
  if (info.Flags & p::GF_INERTIA)
    e.InertiaVector = {static_cast<int16_t>(info.Arguments & 0xFFFF),
                       static_cast<int16_t>((info.Arguments >> 16) & 0xFFFF)};
  return e;
}

std::vector<p::GestureConfig> GestureConfigFor(TControl* under) {
  std::vector<p::GestureConfig> configs;
  for (const TGestureKindId& k : kKinds) {
    TControl* target = GestureTarget(under, k.Kind);
    // Pan has a flag for each option, so its full mask comes from passing every option; a new pan
    // option must be added here too, or it would never be blocked.
    const uint32_t all =
        k.Kind == igPan ? PanFlags(TInteractiveGestureOptions{igoPanSingleFingerVertical, igoPanSingleFingerHorizontal,
                                                              igoPanGutter, igoPanInertia})
                        : uint32_t{p::GC_ALLGESTURES};
    if (!target) {
      configs.push_back({k.Id, 0, all});
      continue;
    }
    const uint32_t want = k.Kind == igPan ? PanFlags(target->Touch.InteractiveGestureOptions) : all;
    // Wanted and blocked bits never overlap. A pan target with only igoPanInertia wants GC_PAN and
    // the inertia flag, and blocks both single-finger flags and the gutter. For other kinds
    // nothing is left to block.
    configs.push_back({k.Id, want, all & ~want});
  }
  return configs;
}

}  // namespace zelko::vcl
