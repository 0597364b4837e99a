// The selector value model, the picking grid of cells with its fade, and the switch.
#include "controls/value_model.h"

#include <algorithm>
#include <cmath>

#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "vcl/application.h"
#include "vcl/hints.h"
#include "vcl/system_colors.h"
#include "vcl/win_control.h"
#include "vcl/window_calls.h"

namespace zelko::controls {
namespace {

// The function and the object pointer together identify the animation step, so adding and removing
// must pass the same pair.
void ZELKO_STDCALL FadeTrampoline(void* data) { static_cast<TNoPaintSelector*>(data)->FadeStep(); }

// Either kind of capture counts, the quick controls' own or that of the VCL layer.
bool HoldsMouse(const TControl* control) { return CapturedControl() == control || vcl::CaptureControl() == control; }

}  // namespace

// False for null, while loading, when hidden or without a parent. The parent's handle is tested
// before Showing. ChangeValue uses this to skip a fade nobody would see.
bool ControlShowing(const vcl::TControl* control) {
  if (!control || control->Loading() || !control->Visible()) return false;
  vcl::TWinControl* parent = control->Parent();
  return parent && parent->HandleAllocated() && parent->Showing();
}

// Adds Alt when the keyboard reports it; an Alt already in the mouse event's state is kept.
vcl::TShiftState WithKeyboardAlt(vcl::TShiftState shift) {
  if (vcl::window_calls::KeyboardShift().Has(vcl::ssAlt)) shift += vcl::ssAlt;
  return shift;
}

// ---- TCustomSelector ---------------------------------------------------------------------------

TCustomSelector::TCustomSelector(TComponent* owner) : TQuickGraphicControl(owner) {}

void TCustomSelector::SetDefaultValue(int32_t value) { DefaultValueValue = value; }

// Index 0 sets the minimum, any other index the maximum. The limits become doubles before the
// subtraction, so a wide range cannot overflow: 0 to 4 gives a scale of 0.25, an empty or reversed
// range 0. The current value is not adjusted here.
void TCustomSelector::SetLimit(int index, int32_t value) {
  if (index == 0)
    MinValue = value;
  else
    MaxValue = value;
  ValueScaleValue = MaxValue > MinValue ? 1.0 / (double(MaxValue) - double(MinValue)) : 0.0;
}

void TCustomSelector::SetHighVisibility(THighVisibilityMode mode) {
  if (mode == HighVisibilityValue) return;
  HighVisibilityValue = mode;
  Invalidate();
}

// OnRelease follows even when the value was already the default, since it does not depend on a
// change.
void TCustomSelector::ResetToDefault() {
  if (!HasDefault()) return;
  ChangeValue(DefaultValueValue, true);
  OnRelease(this);
}

// ---- TNoPaintSelector --------------------------------------------------------------------------

TNoPaintSelector::TNoPaintSelector(TComponent* owner) : TCustomSelector(owner) { UpdateCells(); }

// A fade may still be running; without this the step would call into a destroyed object.
TNoPaintSelector::~TNoPaintSelector() { RemoveAnimStep(&FadeTrampoline, this); }

void TNoPaintSelector::SetOptions(TSelectorOptions options) {
  OptionsValue = options;
  UpdateCells();
  Invalidate();
}

void TNoPaintSelector::SetNumCols(int n) {
  // UpdateCells and CellRect divide by the column and row counts, so neither may reach 0.
  NumColsValue = std::max(n, 1);
  UpdateCells();
  Invalidate();
}

void TNoPaintSelector::SetNumRows(int n) {
  NumRowsValue = std::max(n, 1);
  UpdateCells();
  Invalidate();
}

// Must run after each change of size, counts or options. The limit goes first because it sets the
// number of cells: 3 columns by 2 rows give a maximum of 5.
void TNoPaintSelector::UpdateCells() {
  if (!OptionsValue.Has(seNoAutoMax)) SetLimit(1, NumColsValue * NumRowsValue - 1);
  // Whole pixels, so a remainder stays uncovered at the right or bottom: 101 pixels in 3 columns
  // give 33 each and leave 2. The minimum of 1 keeps the divisions in CellAt valid.
  CellWidth = std::max(Width() / NumColsValue, 1);
  CellHeight = std::max(Height() / NumRowsValue, 1);
  Cells.clear();
  if (!OptionsValue.Has(seAnimate) && !OptionsValue.Has(seCacheCellRect)) return;
  const int count = std::max(MaxValue + 1, 0);
  // Filled apart from Cells, which stays empty meanwhile, because CellRect would otherwise return
  // the unfinished entries instead of calculating.
  std::vector<TSelectorCell> cells(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const TRect r = CellRect(i);
    // The current cell starts fully lit and the others dark, so a rebuild ends a running fade in
    // its final state.
    cells[size_t(i)] = {r.Left, r.Top, r.Right, r.Bottom, i == ValueValue ? 1.0f : 0.0f};
  }
  Cells = std::move(cells);
}

TRect TNoPaintSelector::CellRect(int index) const {
  if (index >= 0 && index < int(Cells.size())) {
    const TSelectorCell& c = Cells[size_t(index)];
    return {c.Left, c.Top, c.Right, c.Bottom};
  }
  // seAltOrder counts down the columns. In a grid of 3 columns by 2 rows, index 1 becomes 0 + 3 *
  // 1 = 3, which is the second row of the first column.
  const int i = OptionsValue.Has(seAltOrder) ? index / NumRowsValue + NumColsValue * (index % NumRowsValue) : index;
  const int row = i / NumColsValue, col = i % NumColsValue;
  if (OptionsValue.Has(seMustFit)) {
    // Rounds the edges rather than the sizes, so neighbours share an edge and the full width is
    // used: 100 pixels in 3 columns have edges at 0, 33, 67 and 100.
    auto at = [](int k, int size, int n) { return RoundToInt(double(k) * size / n); };
    return {at(col, Width(), NumColsValue), at(row, Height(), NumRowsValue), at(col + 1, Width(), NumColsValue),
            at(row + 1, Height(), NumRowsValue)};
  }
  return {col * CellWidth, row * CellHeight, col * CellWidth + CellWidth, row * CellHeight + CellHeight};
}

int TNoPaintSelector::CellAt(int x, int y) const {
  if (!Cells.empty()) {
    const TPoint p{std::clamp(x, 0, std::max(Width() - 1, 0)), std::clamp(y, 0, std::max(Height() - 1, 0))};
    for (size_t i = 0; i < Cells.size(); ++i) {
      const TSelectorCell& c = Cells[i];
      if (TRect{c.Left, c.Top, c.Right, c.Bottom}.Contains(p)) return int(i);
    }
    // Reached when the point lies in the uncovered remainder, such as x = 100 in a width of 101
    // with 3 columns. Without cached cells the same point is clamped into the last column.
    return kNoValue;
  }
  int col, row;
  if (OptionsValue.Has(seMustFit) && Width() > 0 && Height() > 0) {
    // Subtracting a half makes the rounding act as a floor. At width 100 with 3 columns, x = 40
    // gives 1.2 - 0.5 = 0.7 and so column 1.
    col = RoundToInt(double(x) * NumColsValue / Width() - 0.5);
    row = RoundToInt(double(y) * NumRowsValue / Height() - 0.5);
  } else {
    // Floor division: a point left of or above the control is in the first cell.
    col = x >= 0 ? x / CellWidth : -1;
    row = y >= 0 ? y / CellHeight : -1;
  }
  col = std::clamp(col, 0, NumColsValue - 1);
  row = std::clamp(row, 0, NumRowsValue - 1);
  const int index = col + NumColsValue * row;
  if (!OptionsValue.Has(seAltOrder)) return index;
  // The inverse of the reordering in CellRect: position 3 in a grid of 3 columns by 2 rows gives 1
  // + 2 * 0 = 1.
  return index / NumColsValue + NumRowsValue * (index % NumColsValue);
}

void TNoPaintSelector::InvalidateCell(int index) {
  if (OptionsValue.Has(seMultiImage)) {
    Invalidate();
    return;
  }
  InvalidateRect(CellRect(index));
}

// Brings the value into range, then either switches the highlight at once or leaves both cells to
// FadeStep. An unchanged value ends here without an event.
void TNoPaintSelector::ChangeValue(int32_t value, bool notify) {
  if (OptionsValue.Has(seEndless)) {
    const int64_t span = int64_t(MaxValue) - MinValue + 1;
    if (span > 0) {
      // Wraps in 64 bits so that extreme limits cannot overflow. In a range of 0 to 4, 5 becomes
      // 0; -1 leaves a remainder of -1, which the next line raises to 4.
      int64_t v = (int64_t(value) - MinValue) % span;
      if (v < 0) v += span;
      value = int32_t(MinValue + v);
    }
  } else {
    // The inner max keeps the bounds in order, as std::clamp requires, when the maximum is below
    // the minimum.
    value = std::clamp(value, MinValue, std::max(MinValue, MaxValue));
  }
  if (value == ValueValue) return;
  const bool animated =
      OptionsValue.Has(seAnimate) && !Cells.empty() && ControlShowing(this) && SharedSettings.FancyAnimations > 0;
  const int old = ValueValue;
  if (!animated) {
    if (old >= 0 && old < int(Cells.size())) Cells[size_t(old)].Highlight = 0;
    InvalidateCell(old);
  }
  ValueValue = value;
  // The new value is already stored, so a handler can read it. The handler may also change it
  // again, which is why the lines below use ValueValue and not the argument.
  if (notify) OnChange(this);
  if (animated) {
    AddAnimStep(true, &FadeTrampoline, this);
  } else {
    if (ValueValue >= 0 && ValueValue < int(Cells.size())) Cells[size_t(ValueValue)].Highlight = 1;
    InvalidateCell(ValueValue);
  }
}

void TNoPaintSelector::FadeStep() {
  const double up = DecayFactor(150), down = DecayFactor(450);
  bool busy = false;
  for (size_t i = 0; i < Cells.size(); ++i) {
    float& h = Cells[i].Highlight;
    const float target = int(i) == ValueValue ? 1.0f : 0.0f;
    if (h == target) continue;
    if (target > 0) {
      // Moves a share of the remaining way to 1: with a factor of 0.5, 0 becomes 0.5 and then
      // 0.75. That approach slows down near its target, so the last 1/2048 is snapped, here and in
      // the fade-out, for the exact comparison with target to succeed.
      h = float((h - 1) * up + 1);
      if (h >= 0.99951171875f) h = 1;
    } else {
      h = float(h * down);
      if (h <= 1.0f / 2048) h = 0;
    }
    busy |= h != target;
    InvalidateCell(int(i));
  }
  // Once all cells have settled the step removes itself; the next animated ChangeValue adds it
  // again.
  if (!busy) RemoveAnimStep(&FadeTrampoline, this);
}

// Shows the hint of the cell under the point even when nothing is to be selected.
void TNoPaintSelector::Pick(int x, int y, bool select) {
  const int cell = CellAt(x, y);
  if (cell != kNoValue && cell >= 0 && cell < int(Hints.size())) {
    const int shown = std::clamp(cell, MinValue, std::max(MinValue, MaxValue));
    const std::u16string text = Hint.empty() ? Hints[size_t(shown)] : Hint + u": " + Hints[size_t(shown)];
    vcl::Application().DirectHint(this, vcl::LongHint(text));
  }
  if (!select) return;
  // With just two values a press anywhere flips to the other one, unless sliding is allowed.
  // MouseMove does not call Pick in that case, or each movement would flip it again.
  if (MaxValue == MinValue + 1 && !OptionsValue.Has(seCanSlide))
    ChangeValue(ValueValue == MinValue ? MaxValue : MinValue, true);
  else if (cell != kNoValue && cell >= MinValue && cell <= MaxValue)
    ChangeValue(cell, true);
}

void TNoPaintSelector::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  shift = WithKeyboardAlt(shift);
  TCustomSelector::MouseDown(button, shift, x, y);
  if (button == vcl::mbRight && PopupMenu()) return;
  // Middle button or Alt resets instead of picking; without a default the press goes on as an
  // ordinary pick.
  if ((button == vcl::mbMiddle || shift.Has(vcl::ssAlt)) && HasDefault()) {
    ResetToDefault();
    // The press ends here: nothing follows it until the next one.
    TCustomSelector::MouseUp(button, shift, x, y);
    if (vcl::CaptureControl() == this) vcl::SetCaptureControl(nullptr);
    EndCapture(this);
    return;
  }
  Pick(x, y, true);
  // HoldsMouse accepts this capture, so a drag with the right button can go on selecting in
  // MouseMove.
  if (button != vcl::mbLeft) BeginCapture(this);
}

void TNoPaintSelector::MouseMove(vcl::TShiftState shift, int x, int y) {
  // Selects only while the mouse is held, and then only with the right button or with seCanSlide;
  // other movement just updates the hint.
  if (MaxValue - MinValue > 1 || OptionsValue.Has(seCanSlide))
    Pick(x, y, HoldsMouse(this) && (shift.Has(vcl::ssRight) || OptionsValue.Has(seCanSlide)));
  TCustomSelector::MouseMove(shift, x, y);
}

void TNoPaintSelector::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
  EndCapture(this);
  TCustomSelector::MouseUp(button, shift, x, y);
}

// Reports the wheel as handled on every path, and ignores it during a mouse capture. Only the sign
// of the delta counts: turning up lowers the value by 1, or by 2 with Shift, so 3 becomes 2 or 1.
// OnRelease follows even at the end of the range.
bool TNoPaintSelector::DoMouseWheel(vcl::TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (platform::MouseCapture()) return true;
  if (TCustomSelector::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  int s = wheelDelta > 0 ? 1 : (wheelDelta < 0 ? -1 : 0);
  if (s == 0) return true;
  if (shift.Has(vcl::ssShift)) s *= 2;
  ChangeValue(ValueValue - s, true);
  OnRelease(this);
  return true;
}

// ---- TSwitchSelector --------------------------------------------------------------------------

TSwitchSelector::TSwitchSelector(TComponent* owner) : TNoPaintSelector(owner) {
  // With qfClipByRects, Paint and its handlers can run several times for one update, once per clip
  // rectangle. With qfSurfaceOnly the canvas is bound without a device context.
  SetQuickFlags(QuickFlags() | qfNoFlicker | qfClipByRects | qfSurfaceOnly);
  QuickFont();
  SetColor(vcl::clWindow);
  // The track takes the colour of what the switch sits on until a colour of its own is set.
  SetParentColor(true);
}

void TSwitchSelector::SetBorderColor(vcl::TColor color) {
  if (color == BorderColorValue) return;
  BorderColorValue = color;
  Invalidate();
}

void TSwitchSelector::SetTransparent(bool on) {
  SetQuickFlags(on ? QuickFlags() | qfTransparent : QuickFlags() & ~qfTransparent);
  Invalidate();
}

void TSwitchSelector::SetNoFlicker(bool on) {
  SetQuickFlags(on ? QuickFlags() | qfNoFlicker : QuickFlags() & ~qfNoFlicker);
}

void TSwitchSelector::SetNumCols(int n) {
  n = std::clamp(n, 1, 2);
  // A switch is a single row or a single column. The other count is written directly so that the
  // base setter rebuilds the cells once, with both counts final.
  if (n > 1) NumRowsValue = 1;
  TNoPaintSelector::SetNumCols(n);
}

void TSwitchSelector::SetNumRows(int n) {
  n = std::max(n, 1);
  if (n > 1) NumColsValue = 1;
  TNoPaintSelector::SetNumRows(n);
}

void TSwitchSelector::BoundsChanged() {
  TNoPaintSelector::BoundsChanged();
  // Cell sizes and cached rectangles derive from the width and height, so they are stale after a
  // resize.
  UpdateCells();
}

void TSwitchSelector::Paint() {
  TQuickControlCanvasEx* canvas = QuickCanvas();
  if (!canvas->Surface) return;
  graphics::TSwitchLook look;
  look.NumCols = NumColsValue;
  look.NumRows = NumRowsValue;
  look.CaptionAlign = CaptionAlign;
  look.Color = vcl::ColorToRGB(Color());
  look.BorderColor = vcl::ColorToRGB(BorderColorValue);
  const int32_t fontColor = QuickFont().Color();
  look.FontColor = vcl::ColorToRGB(fontColor == graphics::kNoFontColor ? Font().Color : fontColor);
  look.Captions = Captions;
  graphics::TSwitchPaintContext ctx;
  ctx.Surface = canvas->Surface;
  ctx.Width = Width();
  ctx.Height = Height();
  ctx.MouseTop = HotRect.Top;
  ctx.MouseBottom = HotRect.Bottom;
  ctx.Value = ValueValue;
  const int count = NumColsValue * NumRowsValue;
  ctx.Highlight.assign(size_t(std::max(count, 0)), 0.0f);
  // Without cached cells there is no fade: the current value is fully lit and the rest dark.
  for (int v = 0; v < count; ++v)
    ctx.Highlight[size_t(v)] = v < int(Cells.size()) ? Cells[size_t(v)].Highlight : (v == ValueValue ? 1.0f : 0.0f);
  ctx.Font = &QuickFont();
  // PaintSwitch draws everything when no handler is set, one part when one is set, and is not
  // called when both are.
  if (!OnPaint && !OnPaintCell) {
    graphics::PaintSwitch(look, ctx);
    return;
  }
  // A handler replaces the track, or the cells: the painter then draws only the other part.
  if (OnPaint) {
    OnPaint(this, canvas);
    if (!OnPaintCell) {
      graphics::TSwitchPaintContext cells = ctx;
      cells.Track = false;
      graphics::PaintSwitch(look, cells);
    }
  } else {
    graphics::TSwitchPaintContext track = ctx;
    // Removes the current value, the highlights and the font, which belong to the cells that
    // OnPaintCell draws below.
    track.Value = -1;
    track.Highlight.clear();
    track.Font = nullptr;
    graphics::PaintSwitch(look, track);
  }
  if (!OnPaintCell) return;
  // The current cell is drawn last so that anything reaching over its edges lies above its
  // neighbours.
  for (int v = 0; v < count; ++v)
    if (v != ValueValue) OnPaintCell(this, v, CellRect(v), ctx.Highlight[size_t(v)]);
  if (ValueValue >= 0 && ValueValue < count)
    OnPaintCell(this, ValueValue, CellRect(ValueValue), ctx.Highlight[size_t(ValueValue)]);
}

}  // namespace zelko::controls
