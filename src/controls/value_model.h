#pragma once
// The value model every value control shares (TCustomSelector), the grid of cells the mouse
// picks a value from (TNoPaintSelector) and the two-position switch drawn over that grid
// (TSwitchSelector).
#include <cstdint>
#include <string>
#include <vector>

#include "controls/quick_controls.h"
#include "graphics/switch_painter.h"

namespace zelko::controls {

// "None" in integer value fields (default value, cell index).
inline constexpr int32_t kNoValue = 2147483647;

enum THighVisibilityMode : uint8_t { HV_Off, HV_Always, HV_OnDown };

// Visible, placed and not being read, with a visible parent window: animations only run then.
bool ControlShowing(const vcl::TControl* control);
// The mouse message's shift state lacks Alt; the keyboard has it.
vcl::TShiftState WithKeyboardAlt(vcl::TShiftState shift);

class TCustomSelector : public TQuickGraphicControl {
 public:
  explicit TCustomSelector(TComponent* owner);

  vcl::TNotifyEvent OnChange;
  vcl::TNotifyEvent OnRelease;

  int32_t Min() const { return MinValue; }
  int32_t Max() const { return MaxValue; }
  int32_t Value() const { return ValueValue; }
  int32_t DefaultValue() const { return DefaultValueValue; }
  bool HasDefault() const { return DefaultValueValue != kNoValue; }
  void SetMin(int32_t v) { SetLimit(0, v); }
  void SetMax(int32_t v) { SetLimit(1, v); }
  // Shows a value without telling anyone (the property setter).
  void SetValue(int32_t v) { ChangeValue(v, false); }
  THighVisibilityMode HighVisibility() const { return HighVisibilityValue; }
  intptr_t TagEx = 0;
  // 1 / (Max - Min), 0 when Max <= Min.
  double ValueScale() const { return ValueScaleValue; }

  virtual void SetDefaultValue(int32_t value);
  // 0 sets Min, 1 sets Max.
  virtual void SetLimit(int index, int32_t value);
  virtual void SetHighVisibility(THighVisibilityMode mode);
  // The one way a value comes in; notify fires OnChange.
  virtual void ChangeValue(int32_t value, bool notify) = 0;
  virtual void ResetToDefault();

 protected:
  int32_t MinValue = 0, MaxValue = 0, ValueValue = 0;
  int32_t DefaultValueValue = kNoValue;
  THighVisibilityMode HighVisibilityValue = HV_OnDown;
  double ValueScaleValue = 0;
};

enum TSelectorOption : uint8_t {
  seCanSlide,
  seNoAutoMax,
  seAnimate,
  seEndless,
  seAltOrder,
  seMustFit,
  seCacheCellRect,
  seMultiImage
};
using TSelectorOptions = vcl::TSet<TSelectorOption>;

struct TSelectorCell {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  float Highlight = 0;
};

class TNoPaintSelector : public TCustomSelector {
 public:
  explicit TNoPaintSelector(TComponent* owner);
  ~TNoPaintSelector() override;

  int32_t CellWidth = 1, CellHeight = 1;
  std::vector<std::u16string> Hints;
  vcl::TNotifyEvent OnPaint;
  std::vector<TSelectorCell> Cells;  // only with seAnimate or seCacheCellRect

  TSelectorOptions Options() const { return OptionsValue; }
  virtual void SetOptions(TSelectorOptions options);
  int NumCols() const { return NumColsValue; }
  int NumRows() const { return NumRowsValue; }
  virtual void SetNumCols(int n);
  virtual void SetNumRows(int n);

  virtual void UpdateCells();
  TRect CellRect(int index) const;
  // The cell under a point, kNoValue for none.
  int CellAt(int x, int y) const;
  // Shows the hint of the cell under the point; with select, makes it the value.
  void Pick(int x, int y, bool select);

  void ChangeValue(int32_t value, bool notify) override;
  bool DoMouseWheel(vcl::TShiftState shift, int wheelDelta, TPoint mousePos) override;
  // One tick of the cell fade.
  void FadeStep();

 protected:
  void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void MouseMove(vcl::TShiftState shift, int x, int y) override;
  void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
  void InvalidateCell(int index);

  TSelectorOptions OptionsValue;
  int NumColsValue = 3, NumRowsValue = 3;
};

class TSwitchSelector : public TNoPaintSelector {
 public:
  explicit TSwitchSelector(TComponent* owner);

  // Replaces the track drawing.
  vcl::TEvent<void(vcl::TObject* Sender, TQuickControlCanvasEx* Canvas)> OnPaint;
  // Replaces one cell's drawing.
  vcl::TEvent<void(TSwitchSelector* Sender, int Value, const TRect& Cell, float Highlight)> OnPaintCell;
  graphics::TCaptionAlign CaptionAlign = graphics::tlaRight;
  std::vector<std::u16string> Captions;

  vcl::TColor BorderColor() const { return BorderColorValue; }
  void SetBorderColor(vcl::TColor color);
  bool Transparent() const { return (QuickFlags() & qfTransparent) != 0; }
  void SetTransparent(bool on);
  bool NoFlicker() const { return (QuickFlags() & qfNoFlicker) != 0; }
  void SetNoFlicker(bool on);

  // At most two columns; either above 1 makes the other 1.
  void SetNumCols(int n) override;
  void SetNumRows(int n) override;
  void Paint() override;

 protected:
  void BoundsChanged() override;

 private:
  vcl::TColor BorderColorValue = vcl::clWindow;
};

}  // namespace zelko::controls
