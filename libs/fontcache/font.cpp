#include "font.h"

#include <algorithm>
#include <cmath>

namespace fontcache {
namespace {

float Finite(float v, float otherwise) { return std::isfinite(v) ? v : otherwise; }

}  // namespace

extern const FontOps kFontOps;

Font::Font(std::shared_ptr<Face> face, bool ownFace, const FontParams& params, std::string key)
    : FontObject{&kFontOps}, face_(std::move(face)), ownFace_(ownFace), key_(std::move(key)) {
  height_ = std::clamp(std::fabs(Finite(params.Height, 12)), 1.0f, 1000.0f);
  const float aspect = std::clamp(Finite(params.Aspect, 1), 0.1f, 10.0f);
  // Emboldening beyond a quarter of the em only smears the glyph.
  const float bold = std::clamp(Finite(params.Weight, 0) * height_ / kDesignHeight, -height_ / 4, height_ / 4);
  shape_.BoldX = bold;
  shape_.BoldY = bold * std::clamp(Finite(params.WeightAspect, 0), 0.0f, 4.0f);
  shape_.Shear = 0.4f * std::clamp(Finite(params.Italic, 0), -2.0f, 2.0f);
  shape_.Sharpness = std::clamp(Finite(params.Sharpness, 1), 0.25f, 4.0f);
  shape_.Filter = params.Filter <= QFF_OutGlow ? params.Filter : std::uint16_t(QFF_Default);
  switch (params.Hinting) {
    case QFH_None:
      snapX_ = snapY_ = false;
      break;
    case QFH_Light:
    case QFH_LCD:
      snapX_ = false;
      break;
    default:
      break;
  }
  symbol_ = (params.Options & (FCO_Symbol | FCO_WebSymbol)) != 0;
  if (!face_) return;
  shape_.ScaleY = face_->EmScale(height_);
  shape_.ScaleX = shape_.ScaleY * aspect;
  // Every mode that puts baselines on whole pixels fits heights to the grid as well, up to
  // sizes where a pixel no longer matters.
  if (snapY_ && height_ <= kFitUntil) shape_.Fit = VerticalFit::ForZones(face_->Zones(), shape_.ScaleY);
  // Small fitted text also gets a little contrast and stem darkening, the more the smaller:
  // stems keep their horizontal places, so this is what brings them to full ink.
  if (shape_.Fit.Active()) {
    auto fade = [&](float until) { return std::clamp((until - height_) / (until - 9), 0.0f, 1.0f); };
    shape_.Sharpness *= 1 + 0.5f * fade(kSharpenUntil);
    shape_.Darken = 0.2f * fade(kDarkenUntil);
  }
  const float s = shape_.ScaleY;
  metrics_[FM_Ascent] = face_->Ascent() * s;
  metrics_[FM_Descent] = face_->Descent() * s;
  metrics_[FM_LineGap] = face_->LineGap() * s;
  metrics_[FM_LineHeight] = (face_->Ascent() + face_->Descent() + face_->LineGap()) * s;
  metrics_[FM_CapHeight] = face_->CapHeight() * s;
  metrics_[FM_XHeight] = face_->XHeight() * s;
  metrics_[FM_DigitWidth] = face_->Advance(face_->GlyphIndex(U'0')) * shape_.ScaleX;
}

}  // namespace fontcache
