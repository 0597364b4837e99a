#pragma once
// The rotary knob drawn from vectors: rail, gear (or the gap ring), cap and pointer, each in
// its style. Plain code over a surface: the knob control calls it from its paint pass.
#include "graphics/knob_look.h"

namespace zelko::graphics {

// The geometry one paint pass works with (surface-span coordinates: the system's own
// primitives take these minus 0.5).
struct TKnobGeometry {
  double R = 0, CX = 0, CY = 0;
  double RailR = 0;
  double Avail = 0;  // room inside the rail: whole pixels unless the rail leaves less
  int CapR0 = 0;
  double CapR = 0;                // CapR0 shrunk by the dent as the FX level rises
  double V0 = 0, M = 0, Vin = 0;  // gap ring: outer, bevel width, inner
  double Angle = 0;               // pointer angle A(t)
  double F0 = 0, F1 = 0;          // value arc
};

// A(t): StartAngle at t = 0, turning clockwise to EndAngle − 2π at t = 1.
double KnobAngle(const TKnobLook& look, double t);
TKnobGeometry KnobGeometry(const TKnobLook& look, const TKnobPaintContext& ctx);

// Value, rail outline, cap and gear outline colours as pixels.
struct TKnobColors {
  uint32_t Value = 0, Rail = 0, RailOutline = 0, Cap = 0, GearOut = 0;
};
TKnobColors KnobColors(const TKnobLook& look, const TKnobPaintContext& ctx);

// Draws the knob (or, with ctx.Measuring, only records its extent in *ctx.OutsideRect).
void PaintKnob(const TKnobLook& look, const TKnobPaintContext& ctx);

}  // namespace zelko::graphics
