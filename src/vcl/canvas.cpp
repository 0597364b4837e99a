#include "vcl/canvas.h"

#include "vcl/picture.h"

namespace zelko::vcl {

void* TCanvas::Handle() {
  if (!Dc) CreateHandle();
  return Dc;
}

void TCanvas::Draw(int x, int y, TGraphic& graphic) {
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic& graphic) {
  if (graphic.Empty() || rect.IsEmpty()) return;
  Changing();
  // Changing may have given the canvas another device context: the graphic asks for it.
  graphic.Draw(*this, rect);
  Changed();
}

}  // namespace zelko::vcl
