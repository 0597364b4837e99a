#pragma once
// The knob's style steps other than the editor's own (rulers, line rails, gears and the other
// caps and pointers), and the state every step of one paint pass shares.
#include "graphics/knob_painter.h"
#include "graphics/painter_support.h"

namespace zelko::graphics {

struct TKnobStyleInput {
  const TKnobLook* Look = nullptr;
  const TKnobPaintContext* Ctx = nullptr;
  TDIB* Dib = nullptr;  // null while measuring
  painter::TVectorPen* Pen = nullptr;
  painter::TExtent* Extent = nullptr;
  TKnobGeometry G;
  TKnobColors Colors;
  double PointerInner = 0;  // where line pointers start; caps may move it out

  bool Drawing() const { return Dib != nullptr; }
  uint32_t ArcColor() const;      // the value colour, faded when shown disabled
  uint32_t PointerColor() const;  // the value colour or, by option, the gear colour
  float PointerOpacity() const;   // a third when shown disabled
};

// The pie from angle f0 to f1 on the rail radius (a full disc when f0 >= f1 + 2π).
void ValueArc(const TKnobStyleInput& in, double f0, double f1, uint32_t color);

void OtherRail(const TKnobStyleInput& in);
void PauseMarks(const TKnobStyleInput& in);
void Gear(const TKnobStyleInput& in);
void OtherCap(TKnobStyleInput& in);
void OtherPointer(const TKnobStyleInput& in);

}  // namespace zelko::graphics
