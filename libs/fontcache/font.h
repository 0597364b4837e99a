#pragma once
// A font object: one face and one parameter set, with its glyph cache.
#include <memory>
#include <string>

#include "face.h"
#include "fontcache_abi.h"
#include "glyph_cache.h"

namespace fontcache {

class Font : public FontObject {
 public:
  // face may be null: such a font measures and draws nothing.
  Font(std::shared_ptr<Face> face, bool ownFace, const FontParams& params, std::string key);

  const Face* FaceData() const { return face_.get(); }
  bool OwnFace() const { return ownFace_; }
  const std::string& Key() const { return key_; }
  const GlyphShape& Shape() const { return shape_; }
  float Height() const { return height_; }
  bool SnapX() const { return snapX_; }
  bool SnapY() const { return snapY_; }
  bool Symbol() const { return symbol_; }
  float Metric(int index) const { return metrics_[index]; }
  GlyphCache& Cache() { return cache_; }
  const GlyphCache& Cache() const { return cache_; }

  int Refs = 1;

 private:
  std::shared_ptr<Face> face_;
  bool ownFace_;
  std::string key_;
  GlyphShape shape_;
  float height_ = 12;
  bool snapX_ = true, snapY_ = true, symbol_ = false;
  float metrics_[FM_Count] = {};
  GlyphCache cache_;
};

// Weight and XSpacing are given for an 11-pixel font and grow with the height.
inline constexpr float kDesignHeight = 11.0f;
// Hinted text up to this height is fitted to the pixel grid vertically.
inline constexpr float kFitUntil = 200.0f;
// Fitted text below these heights is sharpened and darkened a little.
inline constexpr float kSharpenUntil = 18.0f, kDarkenUntil = 15.0f;

}  // namespace fontcache
