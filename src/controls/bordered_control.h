#pragma once
// TQuickBorderedControl: a windowed container with a frame in its non-client area. The frame
// is there only when the control paints itself; under a paint root it has none.
#include <cstdint>

#include "controls/quick_controls.h"
#include "graphics/panel_painter.h"

namespace zelko::controls {

using graphics::TQuickBorderStyle;

struct TBevelColors {
  vcl::TColor Darker = 0, Lighter = 0;
  bool operator==(const TBevelColors&) const = default;
};

class TQuickBorderedControl : public TExtraQuickCustomControl {
 public:
  explicit TQuickBorderedControl(TComponent* owner);

  TQuickBorderStyle BorderStyle() const { return BorderStyleValue; }
  void SetBorderStyle(TQuickBorderStyle style);
  int32_t BevelDepth() const { return BevelDepthValue; }
  void SetBevelDepth(int32_t depth);
  const TBevelColors& BevelColors() const { return BevelColorsValue; }
  // The frame width in effect: that of the style while the control paints itself, else 0.
  int FrameWidth() const;

  void WndProc(vcl::TMessage& message) override;
  void SetParent(TWinControl* parent) override;

 protected:
  void ParentChanged(uint32_t notification) override;

 private:
  void UpdateBevelColors();
  bool PaintsItself() const;
  void FrameChanged();
  void PaintFrame(uintptr_t updateRegion);

  TQuickBorderStyle BorderStyleValue = graphics::bsNone;
  int32_t BevelDepthValue = 86;
  TBevelColors BevelColorsValue;
};

}  // namespace zelko::controls
