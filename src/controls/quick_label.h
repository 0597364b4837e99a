#pragma once
// TQuickLabel: a caption drawn with the library's font engine on an optional rounded
// background. Windowless; paints only on the canvas's surface.
#include <cstdint>
#include <string>

#include "controls/quick_controls.h"
#include "graphics/panel_painter.h"

namespace zelko::controls {

using graphics::QL_Rounded;
using graphics::QL_RoundedBottom;
using graphics::QL_RoundedSubtle;
using graphics::QL_RoundedTop;
using graphics::QL_Square;
using graphics::TQuickLabelStyle;

enum TQuickLabelOption : uint16_t {
  loAutoSize = 1 << 0,
  loAutoWidth = 1 << 1,
  loKeepInside = 1 << 2,
  loVCenter = 1 << 3,
  loVCenterUpper = 1 << 4,
  loWordWrap = 1 << 5,
  loEndEllipsis = 1 << 6,
  loPathEllipsis = 1 << 7,
  loTransparent = 1 << 8,
  loNoFlicker = 1 << 9,
  loNoClicks = 1 << 10,
  loShowDisabled = 1 << 11,
  loNoMoveUp = 1 << 12,
  loHCenter = 1 << 13,
};
using TQuickLabelOptions = uint16_t;

enum TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout : uint8_t { tlTop, tlCenter, tlBottom };

// The text flags of a label's options and alignment.
uint32_t LabelTextFlags(TQuickLabelOptions options, TAlignment alignment);

class TQuickLabel : public TQuickGraphicControl {
 public:
  explicit TQuickLabel(TComponent* owner);

  TQuickLabelStyle Style() const { return StyleValue; }
  void SetStyle(TQuickLabelStyle style);
  TQuickLabelOptions Options() const { return OptionsValue; }
  void SetOptions(TQuickLabelOptions options);
  TAlignment Alignment() const { return AlignmentValue; }
  void SetAlignment(TAlignment alignment);
  // Stored only: the drawing does not use it.
  TTextLayout Layout() const { return LayoutValue; }
  void SetLayout(TTextLayout layout);
  const std::u16string& Caption() const { return CaptionValue; }
  void SetCaption(const std::u16string& caption);

  uint32_t TextFlags() const { return TextFlagsValue; }
  int32_t TextOpacity = 272;

  void Paint() override;
  TRect GetRect_Outside() const override { return OutsideRect; }
  TRect GetRect_Opacity() const override;
  void UpdateHotRect() override;
  void SetQuickFont(const graphics::TQuickFont& font) override;
  void ChangeScale(int m, int d) override;
  void Loaded() override;
  void WndProc(vcl::TMessage& message) override;

  // Measures the caption and resizes the label (automatic sizing), then updates the outside.
  void AdjustSize();
  void UpdateOutside();

 protected:
  void BoundsChanged() override;

 private:
  void OptionsChanged();
  int LineWidth() const;
  bool AutoSizing() const { return (OptionsValue & (loAutoSize | loAutoWidth)) != 0; }

  TQuickLabelStyle StyleValue = QL_Square;
  uint32_t TextFlagsValue = 0x8000;
  TRect OutsideRect;
  TQuickLabelOptions OptionsValue = loAutoSize;
  TAlignment AlignmentValue = taLeftJustify;
  TTextLayout LayoutValue = tlTop;
  std::u16string CaptionValue;
  int SizingSuspended = 0;
  bool Adjusting = false;
};

}  // namespace zelko::controls
