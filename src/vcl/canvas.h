#pragma once
// TCanvas: drawing on a device context through the component library, by graphics drawing
// themselves. The device context is made on first use (a descendant binds its own, a DIB's
// canvas the DIB's), and every drawing is told before it starts and after it ends, so the
// owner of the pixels can make them its own first and learn of the change afterwards.
#include "vcl/events.h"
#include "vcl/types.h"

namespace zelko::vcl {

class TGraphic;

class TCanvas : public TObject {
 public:
  TCanvas() = default;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  // The device context, made by CreateHandle when there is none; null when none can be made.
  void* Handle();
  bool HandleAllocated() const { return Dc != nullptr; }
  // Binds a device context the canvas does not own; null lets go of it.
  void SetHandle(void* dc) { Dc = dc; }

  // The graphic at its own size, its top-left corner at (x, y).
  void Draw(int x, int y, TGraphic& graphic);
  // The graphic into the rectangle, as the graphic draws itself into one.
  void StretchDraw(const TRect& rect, TGraphic& graphic);

  TNotifyEvent OnChanging, OnChange;

 protected:
  virtual void CreateHandle() {}
  virtual void Changing() { OnChanging(this); }
  virtual void Changed() { OnChange(this); }

 private:
  void* Dc = nullptr;
};

}  // namespace zelko::vcl
