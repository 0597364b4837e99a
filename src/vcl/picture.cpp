/*
 * Replaces a picture's graphic, taking one over or cloning another picture's, and fires OnChange
 * after each replacement.
 */
#include "vcl/picture.h"

namespace zelko::vcl {

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  GraphicValue = std::move(graphic);
  OnChange(this);
}

void TPicture::Assign(const TPicture* source) {
  if (source == this) return;
  SetGraphic(source && source->GraphicValue ? source->GraphicValue->Clone() : nullptr);
}

}  // namespace zelko::vcl
