// TDIBmp: an image holding a horizontal strip of frames.
#include "graphics/dib.h"

namespace zelko::graphics {

void TDIBmp::Assign(const vcl::TGraphic* source) {
  TDIB::Assign(source);
  if (auto* bmp = dynamic_cast<const TDIBmp*>(source)) {
    OBCount = bmp->OBCount;
    DrawMode = bmp->DrawMode;
  }
}

std::unique_ptr<vcl::TGraphic> TDIBmp::Clone() const {
  auto copy = std::make_unique<TDIBmp>();
  copy->Assign(this);
  return copy;
}

// Frame edges are rounded up to whole pixels; integer arithmetic keeps exact quotients exact.
int TDIBmp::FrameWidth() const {
  // A positive OBCount is the number of frames, a negative one is minus the frame width, and 0
  // makes the whole image one frame.
  if (OBCount > 0) return (Width() + OBCount - 1) / OBCount;
  return OBCount < 0 ? -OBCount : Width();
}

int TDIBmp::FrameCount() const {
  if (OBCount > 0) return OBCount;
  return OBCount < 0 ? Width() / -OBCount : 1;
}

TRect TDIBmp::FrameRect(int index) const {
  const int w = FrameWidth();
  // Width 10 in 3 frames gives lefts 0, 4 and 7, each 4 wide: neighbours may share a column and
  // the last frame may pass the edge, where the transfers clip it.
  const int left = OBCount > 0 ? int((int64_t(Width()) * index + OBCount - 1) / OBCount) : index * w;
  return {left, 0, left + w, Height()};
}

void TDIBmp::CopyFrameTo(TDIB& dest, int x, int y, int index) const {
  TRect r = FrameRect(index);
  // The transfers expect drawing coordinates and add the origin back, so it is subtracted here.
  r = {r.Left - OriginX(), r.Top - OriginY(), r.Right - OriginX(), r.Bottom - OriginY()};
  if (DrawMode == TDIBmpDrawMode::dmAlphaBlend && BitCount() == 32 && dest.BitCount() == 32)
    BlendTo(dest, x, y, r, 256);
  else
    CopyTo(dest, x, y, r);
}

void TDIBmp::DrawFrameToDC(void* dc, int x, int y, int index) {
  TRect r = FrameRect(index);
  r = {r.Left - OriginX(), r.Top - OriginY(), r.Right - OriginX(), r.Bottom - OriginY()};
  if (DrawMode == TDIBmpDrawMode::dmAlphaBlend && BitCount() == 32)
    AlphaDrawToDC(dc, x, y, r, 255);
  else
    DrawToDC(dc, x, y, r);
}

}  // namespace zelko::graphics
