// Style generators of knobs and sliders.
#include "graphics/look_random.h"

#include <cmath>

#include "graphics/color_math.h"

namespace zelko::graphics {

// Draws pseudo-random numbers and fills knob and slider looks with them. Each draw multiplies and
// adds on the 32-bit State, wrapping on overflow, and scales its upper 24 bits to a fraction below
// 1; Int and Real stretch that fraction to a range. Both Randomize functions take their draws from
// the caller's generator, so adding, removing or moving a draw changes what later fields get from
// the same seed.
double TLookRandom::Unit() {
  State = State * 1664525u + 1013904223u;
  return (State >> 8) / 16777216.0;
}
// From State 1 the first fraction is about 0.236, so Int(0, 5) gives int(0.236 * 6) = 1. The + 1
// is what makes hi reachable.
int TLookRandom::Int(int lo, int hi) { return lo + int(Unit() * (hi - lo + 1)); }
double TLookRandom::Real(double lo, double hi) { return lo + Unit() * (hi - lo); }

namespace {

// An HSL colour of random hue, saturation 0.9 and lightness 0.5..0.8, as a VCL colour.
uint32_t RandomFill(TLookRandom& random) {
  const TRGBF c = HSLToRGB(float(random.Unit()), 0.9f, float(random.Real(0.5, 0.8)));
  // Clamping comes first so that a channel slightly outside 0..1 cannot spill into its neighbour's
  // byte; 0.5 becomes 128.
  auto byte = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255)); };
  return byte(c.R) | byte(c.G) << 8 | byte(c.B) << 16;
}

// ShiftColor works on the three low bytes alike, so it shifts VCL colours too.
uint32_t Lighter(uint32_t vcl, int delta) { return ShiftColor(vcl, delta) & 0xFFFFFFu; }

void RandomRuler(int& big, int& small, TLookRandom& random) {
  big = random.Int(0, 10);
  small = random.Int(1, 5);
}

}  // namespace

void RandomizeKnobLook(TKnobLook& look, TLookRandom& random) {
  look.PauseStepStyle = TVectorWheelPauseStepStyle(random.Int(0, 5));
  // Kept in a local because the cap, drawn later, may still overrule it; RailStyle is stored only
  // after that check.
  int rail = random.Int(1, 11);
  look.GearStyle = TVectorWheelGearStyle(random.Int(0, 3));
  look.GearTexture = TVectorWheelGearTexture(random.Int(0, 11));
  look.CapStyle = TVectorWheelCapStyle(random.Int(2, 24));
  if (rail == VWR_RulerInDiriz && look.CapStyle != VWC_BevelledDiriz) rail = VWR_Gauge;
  look.RailStyle = TVectorWheelRailStyle(rail);
  look.PointerStyle = TVectorWheelPointerStyle(random.Int(0, 8));
  // Both bits are cleared first so that a look randomized twice does not keep an old choice; the
  // other options survive.
  look.VectorOptions &= TVectorWheelOptions(~(vwPointerOnCap | vwFillRuler));
  if (random.Int(0, 1)) look.VectorOptions |= vwPointerOnCap;
  if (random.Int(0, 1)) look.VectorOptions |= vwFillRuler;
  // The two line rails use the fixed size 1 and take no draw here, so the fields below get
  // different numbers than with other rails.
  look.GearSize = rail == VWR_Line || rail == VWR_LineStartEnd ? 1.0f : float(random.Real(0.7, 0.9));
  look.CapSize = float(random.Real(0.8, 1.0));
  look.DentSize = float(random.Real(0, 0.3));
  look.PointerDentSize = float(random.Real(0, 1));
  look.DentGap = float(random.Real(-1, 1));
  RandomRuler(look.RulerBigSteps, look.RulerSmallSteps, random);
  look.FillColor = RandomFill(random);
  look.FillPressedColor = Lighter(look.FillColor, 64);
  if (rail == VWR_RulerInDiriz) look.RailColor = look.RailRingColor = look.CapColor;
  look.DentCount = random.Int(3, 12);
}

void RandomizeSliderLook(TSliderLook& look, TLookRandom& random) {
  look.PauseStepStyle = TVectorSliderPauseStepStyle(random.Int(0, 5));
  look.RulerStyle = TVectorSliderRulerStyle(random.Int(0, 5));
  look.RailStyle = TVectorSliderRailStyle(random.Int(1, 6));
  look.HandleStyle = TVectorSliderHandleStyle(random.Int(1, 10));
  look.PointerStyle = TVectorSliderPointerStyle(random.Int(0, 12));
  look.HandleSizeAspect = float(random.Real(0.45, 1.0));
  look.HandlePinch = float(random.Real(0, 0.5));
  look.HandleMiddle = float(random.Real(0.5, 0.9));
  look.HandleBorder = float(random.Real(0, 0.2));
  look.HandleCornerSize = float(random.Real(0, 0.3));
  look.HandleCornerAspect = float(random.Real(0.5, 1.5));
  // Gives 2, 4 or 6; the pressed rail is equally wide or 2 wider, never thinner.
  look.RailSize = look.RailPressedSize = 2 * random.Int(1, 3);
  if (random.Int(0, 1)) look.RailPressedSize += 2;
  // Odd sizes only, from 19 to 33.
  look.HandleSize = 2 * random.Int(9, 16) + 1;
  RandomRuler(look.RulerBigSteps, look.RulerSmallSteps, random);
  look.FillColor = RandomFill(random);
  look.FillPressedColor = Lighter(look.FillColor, 64);
}

}  // namespace zelko::graphics
