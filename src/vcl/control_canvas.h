#pragma once
// TControlCanvas: what a control paints through. It carries the device context of the paint
// in progress (null outside painting) and where the control's origin lies in it; drawing
// itself is done by the graphics code into 32-bit surfaces.
#include "vcl/types.h"

namespace zelko::vcl {

class TControl;

class TControlCanvas {
 public:
  explicit TControlCanvas(TControl* control) : ControlRef(control) {}
  virtual ~TControlCanvas() = default;
  TControlCanvas(const TControlCanvas&) = delete;
  TControlCanvas& operator=(const TControlCanvas&) = delete;

  TControl* Control() const { return ControlRef; }
  void* Handle() const { return Dc; }
  // The control's origin in the device context's coordinates.
  TPoint Origin() const { return OriginValue; }
  void Bind(void* dc, TPoint origin) {
    Dc = dc;
    OriginValue = origin;
  }
  void Unbind() { Bind(nullptr, {}); }

 private:
  TControl* ControlRef;
  void* Dc = nullptr;
  TPoint OriginValue;
};

// Binds a canvas to a device context for one paint and unbinds it when it goes, also when the
// paint throws.
class TBoundCanvas {
 public:
  TBoundCanvas(TControlCanvas* canvas, void* dc, TPoint origin) : Canvas(canvas) { canvas->Bind(dc, origin); }
  ~TBoundCanvas() { Canvas->Unbind(); }
  TBoundCanvas(const TBoundCanvas&) = delete;
  TBoundCanvas& operator=(const TBoundCanvas&) = delete;

 private:
  TControlCanvas* Canvas;
};

}  // namespace zelko::vcl
