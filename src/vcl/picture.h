#pragma once
// TPicture holds one graphic (any image kind that derives from TGraphic), owns it, copies it
// on Assign and tells its owner about every change.
#include <memory>

#include "vcl/events.h"

namespace zelko::vcl {

class TGraphic : public TObject {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
};

class TPicture : public TObject {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return GraphicValue.get(); }
  // Takes the graphic over (null empties the picture).
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  // A copy of the source's graphic; null or an empty source empties this one.
  void Assign(const TPicture* source);

  int Width() const { return GraphicValue ? GraphicValue->Width() : 0; }
  int Height() const { return GraphicValue ? GraphicValue->Height() : 0; }
  bool Empty() const { return !GraphicValue || GraphicValue->Empty(); }

  TNotifyEvent OnChange;

 private:
  std::unique_ptr<TGraphic> GraphicValue;
};

}  // namespace zelko::vcl
