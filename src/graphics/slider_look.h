#pragma once
// What the slider painter reads of a linear slider or value gauge, with the defaults a new
// slider starts from, and the per-paint state the control hands over.
#include <cstdint>

#include "graphics/dib.h"
#include "graphics/knob_look.h"

namespace zelko::graphics {

enum TVectorSliderPauseStepStyle : uint8_t { VSPS_InRuler, VSPS_None, VSPS_Dot, VSPS_Bar, VSPS_Ruler, VSPS_HorseShoe };
enum TVectorSliderRulerStyle : uint8_t {
  VSRU_None,
  VSRU_Transparent,
  VSRU_RulerIn,
  VSRU_RulerOut,
  VSRU_InterFillIn,
  VSRU_InterFill,
};
enum TVectorSliderRailStyle : uint8_t {
  VSR_None,
  VSR_Line,
  VSR_Gauge,
  VSR_AltGauge,
  VSR_Carved,
  VSR_GaugeDarkCenter,
  VSR_GaugeDarkCenterAlt,
};
enum TVectorSliderHandleStyle : uint8_t {
  VSH_None,
  VSH_Classic,
  VSH_ClassicAlt,
  VSH_ClassicChromed,
  VSH_Mixer,
  VSH_Flat,
  VSH_SoftBumpKnob,
  VSH_ChromeKnob,
  VSH_ChromeKnob2,
  VSH_SimpleEqKnob,
  VSH_PointUp,
};
enum TVectorSliderPointerStyle : uint8_t {
  VSP_None,
  VSP_CarvedLine,
  VSP_FullCarvedLine,
  VSP_CarvedLine2,
  VSP_Band,
  VSP_FullBand,
  VSP_Opening,
  VSP_Opening2,
  VSP_SideDots,
  VSP_Grid,
  VSP_Holes,
  VSP_ColorLine,
  VSP_ColorDots,
};
enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

// The slider's own properties the painter reads, with a new slider's values.
struct TSliderLook {
  TVectorWheelOptions VectorOptions = vwSnapRuler | vwSnapHandle | vwFillRail;
  int RulerBigSteps = 8;
  int RulerSmallSteps = 4;
  uint32_t RailColor = 0;
  TTrackBarOrientation Orientation = trVertical;
  TVectorSliderPauseStepStyle PauseStepStyle = VSPS_Dot;
  TVectorSliderRulerStyle RulerStyle = VSRU_RulerOut;
  TVectorSliderRailStyle RailStyle = VSR_Line;
  TVectorSliderHandleStyle HandleStyle = VSH_Classic;
  TVectorSliderPointerStyle PointerStyle = VSP_CarvedLine;
  uint32_t FillColor = uint32_t(-1);
  uint32_t FillPressedColor = uint32_t(-1);
  uint32_t HandleColor = 9932427;
  uint32_t HandlePressedColor = kNoColor;
  int HandleSize = 30;
  int RailSize = 2;
  int RailPressedSize = 2;
  float HandleSizeAspect = 0.6f;
  float HandlePinch = 0;
  float HandleMiddle = 0.7f;
  float HandleBorder = 0;
  float HandleCornerSize = 0;
  float HandleCornerAspect = 1.0f;
  float RailOutline = 1.0f;
  float RulerPan = 0;
  float ShadowSize = 0.2f;
};

// One paint pass, as for the knob.
struct TSliderPaintContext {
  TDIB* Surface = nullptr;  // null or Measuring: nothing is drawn
  int Width = 0, Height = 0;
  float PixelScale = 1;
  float OutlineWidth = 1;
  float Position = 0;  // t, 0..1
  float FXLevel = 0;   // L, 0..1
  TWheelPaintFlags Flags;
  bool OnPause = false;
  const float* Pauses = nullptr;  // pause positions 0..1, marked by PauseStepStyle
  int PauseCount = 0;
  bool Measuring = false;
  TRect* OutsideRect = nullptr;
};

}  // namespace zelko::graphics
