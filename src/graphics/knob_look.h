#pragma once
// What the knob painter reads of a rotary knob: its styles, sizes, colours and angles, with
// the defaults a new knob starts from, and the per-paint state the control hands over.
// Colours are VCL colours (0x00BBGGRR); kNoColor marks "none".
#include <cstdint>

#include "graphics/dib.h"

namespace zelko::graphics {

inline constexpr uint32_t kNoColor = 536870911;  // clNone

// Vector options of knobs and sliders (bit order as stored in forms).
enum TVectorWheelOption : uint16_t {
  vwPointerOnCap = 1 << 0,
  vwFillRuler = 1 << 1,
  vwReflection = 1 << 2,
  vwSnapRuler = 1 << 3,
  vwSnapHandle = 1 << 4,
  vwFillRail = 1 << 5,
  vwAutoRailColor = 1 << 6,
  vwAutoGearOutColor = 1 << 7,
  vwRaiseCap = 1 << 8,
  vwAltRulerPan = 1 << 9,
  vwPointerWithGearColor = 1 << 10,
};
using TVectorWheelOptions = uint16_t;

enum TVectorWheelPauseStepStyle : uint8_t { VWPS_InRuler, VWPS_None, VWPS_Dot, VWPS_Arc, VWPS_Arrow, VWPS_Ruler };
enum TVectorWheelRailStyle : uint8_t {
  VWR_None,
  VWR_RulerIn,
  VWR_RulerOut,
  VWR_InterFillIn,
  VWR_InterFill,
  VWR_SolidRulerIn,
  VWR_SolidRulerOut,
  VWR_Gauge,
  VWR_FlatGauge,
  VWR_Line,
  VWR_RulerInDiriz,
  VWR_LineStartEnd,
};
enum TVectorWheelGearStyle : uint8_t { VWG_None, VWG_Smooth, VWG_Cog, VWG_Dented };
enum TVectorWheelGearTexture : uint8_t {
  VWGT_Glossy,
  VWGT_AltGlossy,
  VWGT_BrightGlossy,
  VWGT_HardGlossy,
  VWGT_SmoothGlossy,
  VWGT_MidGlossy,
  VWGT_LinearGlossy,
  VWGT_UnderColor,
  VWGT_Glass,
  VWGT_Glow,
  VWGT_Plain,
  VWGT_BevelledGlossy,
};
enum TVectorWheelCapStyle : uint8_t {
  VWC_None,
  VWC_Nothing,
  VWC_SoftBump,
  VWC_SoftBump2,
  VWC_GearBumpIn,
  VWC_GearBumpOut,
  VWC_GearHole,
  VWC_GearChrome,
  VWC_SofterBump,
  VWC_Bevelled,
  VWC_GearGlow,
  VWC_GearGlass,
  VWC_GearOutline,
  VWC_Chrome,
  VWC_Chrome2,
  VWC_Chrome3,
  VWC_Chrome4,
  VWC_Chrome5,
  VWC_Chrome6,
  VWC_ColorRing,
  VWC_LEDRing,
  VWC_BevelledDiriz,
  VWC_Flat,
  VWC_SoftBumpDbl,
  VWC_Retro,
};
enum TVectorWheelPointerStyle : uint8_t {
  VWP_None,
  VWP_Dot,
  VWP_GlowDot,
  VWP_ShortLine,
  VWP_LongLine,
  VWP_LongestLine,
  VWP_BevelledLine,
  VWP_Hole,
  VWP_LongLineDiriz,
};

// The knob's own properties the painter reads, with a new knob's values.
struct TKnobLook {
  TVectorWheelOptions VectorOptions = 0;
  int RulerBigSteps = 8;
  int RulerSmallSteps = 4;
  uint32_t RailColor = 5064767;
  uint32_t RailRingColor = kNoColor;
  TVectorWheelPauseStepStyle PauseStepStyle = VWPS_Dot;
  TVectorWheelRailStyle RailStyle = VWR_Gauge;
  TVectorWheelGearStyle GearStyle = VWG_None;
  TVectorWheelGearTexture GearTexture = VWGT_Glossy;
  TVectorWheelCapStyle CapStyle = VWC_SoftBump;
  TVectorWheelPointerStyle PointerStyle = VWP_Dot;
  uint32_t FillColor = 3188991;
  uint32_t FillPressedColor = 3188991;
  uint32_t GearColor = 5064767;
  uint32_t CapColor = 5064767;
  uint32_t CapPressedColor = kNoColor;
  // Derived by the control from the rail colour; kNoColor lets the painter derive it the same way.
  uint32_t GearOutColor = kNoColor;
  float GearSize = 0.9f;
  float CapSize = 1.0f;
  float GearShadowSize = 0.1f;
  float CapShadowSize = 0.2f;
  float DentSize = 0.1f;
  float PointerDentSize = 0;
  float DentGap = 0;
  int DentCount = 7;  // 1..28
  float StartAngle = float((1.5 - 1.0 / 7) * 3.14159265358979323846);
  float EndAngle = float((1.5 + 1.0 / 7) * 3.14159265358979323846);
};

// How the wheel fills its value and whether it shows itself disabled (the wheel's options).
struct TWheelPaintFlags {
  bool Endless = false;       // wwEndless
  bool Centered = false;      // wwCentered
  bool Right = false;         // wwRight
  bool ShowDisabled = false;  // wwShowDisabled
};

// One paint pass: the surface with its origin at the control's top-left corner and the clip
// set to the control, the control's size, the metrics' line sizes and the animated state.
struct TKnobPaintContext {
  TDIB* Surface = nullptr;  // null or Measuring: nothing is drawn
  int Width = 0, Height = 0;
  float PixelScale = 1;
  float OutlineWidth = 1;
  float Position = 0;  // t, 0..1
  float FXLevel = 0;   // L, 0..1
  TWheelPaintFlags Flags;
  bool OnPause = false;           // the value rests on a pause value: no pressed colour
  const float* Pauses = nullptr;  // pause positions 0..1, marked by PauseStepStyle
  int PauseCount = 0;
  bool Ghost = false;               // a second range (the ghost handler's), faintly in the value colour
  double GhostF0 = 0, GhostF1 = 0;  // its angles, as the value arc's
  uint32_t BackColor = 0;           // the colour behind the knob (VCL), for derived contrasts
  bool Measuring = false;           // record the extent instead of drawing
  TRect* OutsideRect = nullptr;     // receives everything drawn (or measured), control coordinates
};

}  // namespace zelko::graphics
