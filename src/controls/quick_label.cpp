// TQuickLabel: options, text flags, painting, automatic size and the outside rectangle.
#include "controls/quick_label.h"

#include <algorithm>
#include <cmath>

#include "platform/messages.h"
#include "vcl/system_colors.h"

namespace zelko::controls {

namespace {

// Added to a side of the measuring box that the text may run past. It is 2 to the 20th, so a float
// still holds whole pixel positions exactly after the addition.
constexpr int kFar = 1048576;

// Layout flags of the font engine the label passes on.
constexpr uint32_t kAccelerators = 0x8000;
constexpr uint32_t kWordWrap = 0x800;
constexpr uint32_t kEndEllipsis = 0x40;
constexpr uint32_t kPathEllipsis = 0x100;
constexpr uint32_t kVCenterUpper = 0x20;
// Two bits, 0x08 and 0x10. UpdateOutside masks with 0x38 and compares whole values, so this and
// kVCenterUpper form one vertical field and must not be combined.
constexpr uint32_t kVCenter = 0x18;
constexpr uint32_t kKeepInside = 0x2000000;
constexpr uint32_t kMeasure = 0x300000;

// One surface for the measuring of all labels, made on first use. UpdateOutside needs it only as a
// target for DrawText and takes nothing but the resulting box.
graphics::TDIB& MeasureSurface() {
  static graphics::TDIB surface;
  return surface;
}

}  // namespace

// The two lowest bits hold the horizontal alignment: 0 left, 1 right, 2 centre. The flags share no
// bits and each is added at most once, so the sums act like ORs: word wrap with centring gives
// 0x8000 + 2 + 0x800 = 0x8802. loVCenterUpper wins when both vertical options are set.
uint32_t LabelTextFlags(TQuickLabelOptions options, TAlignment alignment) {
  uint32_t flags = kAccelerators + (alignment == taRightJustify ? 1u : alignment == taCenter ? 2u : 0u);
  if (options & loWordWrap) flags += kWordWrap;
  if (options & loEndEllipsis) flags += kEndEllipsis;
  if (options & loPathEllipsis) flags += kPathEllipsis;
  if (options & loVCenterUpper)
    flags += kVCenterUpper;
  else if (options & loVCenter)
    flags += kVCenter;
  if ((options & loKeepInside) && alignment != taCenter) flags += kKeepInside;
  return flags;
}

TQuickLabel::TQuickLabel(TComponent* owner) : TQuickGraphicControl(owner) {
  QuickFont();
  SetQuickFlags(QuickFlags() | qfNoFlicker);
  SetParentColor(true);
  SetBounds(Left(), Top(), 64, 16);
  // The starting options take effect without measuring: the label keeps its first size.
  ++SizingSuspended;
  OptionsChanged();
  --SizingSuspended;
}

// The style decides how much GetRect_Opacity reports as covered, so the parent's paint list has to
// be rebuilt as well as the label repainted.
void TQuickLabel::SetStyle(TQuickLabelStyle style) {
  if (style == StyleValue) return;
  StyleValue = style;
  if (Parent()) InvalidatePaintList(Parent());
  Invalidate();
}

void TQuickLabel::SetOptions(TQuickLabelOptions options) {
  if (options == OptionsValue) return;
  OptionsValue = options;
  OptionsChanged();
}

void TQuickLabel::SetAlignment(TAlignment alignment) {
  if (alignment == AlignmentValue) return;
  AlignmentValue = alignment;
  OptionsChanged();
}

void TQuickLabel::SetLayout(TTextLayout layout) {
  if (layout == LayoutValue) return;
  LayoutValue = layout;
  Invalidate();
}

void TQuickLabel::SetCaption(const std::u16string& caption) {
  if (caption == CaptionValue) return;
  CaptionValue = caption;
  // A new caption can have the same size as the old one. AdjustSize then changes neither bounds
  // nor outside rectangle, so the repaint has to be requested here.
  Invalidate();
  AdjustSize();
}

// The order matters: UpdateHotRect reads the qfSolid flag set above it, the text flags encode the
// alignment that loHCenter may replace, and AdjustSize measures with the new text flags.
void TQuickLabel::OptionsChanged() {
  uint32_t flags = QuickFlags();
  flags = (OptionsValue & loTransparent) ? (flags | qfTransparent) : (flags & ~qfTransparent);
  flags = (OptionsValue & loNoClicks) ? (flags & ~qfSolid) : (flags | qfSolid);
  SetQuickFlags(flags);
  // While loHCenter is set, any other alignment given to SetAlignment is turned back to centred
  // here. Clearing the option later leaves the label centred.
  if (OptionsValue & loHCenter) AlignmentValue = taCenter;
  TextFlagsValue = LabelTextFlags(OptionsValue, AlignmentValue);
  UpdateHotRect();
  Invalidate();
  AdjustSize();
}

int TQuickLabel::LineWidth() const {
  const TQuickControlCanvasEx* canvas = QuickCanvas();
  return canvas && canvas->Metrics ? std::max(canvas->Metrics->PixelScale, 1) : 1;
}

void TQuickLabel::UpdateHotRect() {
  TQuickGraphicControl::UpdateHotRect();
  // A label that ignores the mouse lets it reach the control beneath.
  if (!(QuickFlags() & qfSolid)) HotRect = {};
}

// In control coordinates. A 64 by 16 label at line width 1 has radius 4: QL_Rounded gives {0, 4,
// 64, 12}, QL_RoundedTop {0, 4, 64, 16} and QL_RoundedBottom {0, 0, 64, 12}.
TRect TQuickLabel::GetRect_Opacity() const {
  if (OptionsValue & loTransparent) return {};
  // Rounded corners leave the corner pixels to what lies beneath; only the full-width band
  // between them covers it.
  int radius = 0;
  switch (StyleValue) {
    case QL_Rounded:
    case QL_RoundedTop:
    case QL_RoundedBottom:
      radius = 4 * LineWidth();
      break;
    case QL_RoundedSubtle:
      radius = 2 * LineWidth();
      break;
    default:
      break;
  }
  // Limits the radius to half the shorter side so that top cannot pass bottom. At height 6 a
  // radius of 4 becomes 3, and QL_Rounded has no covered band left.
  radius = std::min(radius, std::min(Width(), Height()) / 2);
  const int top = StyleValue == QL_RoundedBottom ? 0 : radius;
  const int bottom = Height() - (StyleValue == QL_RoundedTop ? 0 : radius);
  TRect r{0, top, Width(), bottom};
  return r.IsEmpty() ? TRect{} : r;
}

void TQuickLabel::Paint() {
  graphics::TDIB* surface = QuickCanvas()->Surface;
  if (!surface) return;
  graphics::TLabelLook look;
  look.Style = StyleValue;
  look.TextFlags = TextFlagsValue;
  look.TextOpacity = TextOpacity;
  look.Color = vcl::ColorToRGB(Color());
  const int32_t fontColor = QuickFont().Color();
  // A quick font without a colour of its own takes the colour of the control's ordinary font.
  look.FontColor =
      static_cast<int32_t>(vcl::ColorToRGB(fontColor == graphics::kNoFontColor ? Font().Color : fontColor));
  look.Transparent = (OptionsValue & loTransparent) != 0;
  // The open side is the one away from the alignment, which UpdateOutside also extends. Centred
  // text sets neither.
  look.OpenRight = AutoSizing() && AlignmentValue == taLeftJustify;
  look.OpenLeft = AutoSizing() && AlignmentValue == taRightJustify;
  look.ShowDisabled = (OptionsValue & loShowDisabled) != 0;
  look.NoMoveUp = (OptionsValue & loNoMoveUp) != 0;
  graphics::PaintLabel(*surface, Width(), Height(), look, LineWidth(), QuickFont(), CaptionValue);
}

// Returns without measuring while sizing is suspended, during its own SetBounds and while loading;
// ChangeScale and Loaded call it again afterwards.
void TQuickLabel::AdjustSize() {
  if (SizingSuspended > 0 || Adjusting || Loading()) return;
  graphics::TQuickFont& font = QuickFont();
  if (AutoSizing() && (!font.Name().empty() || !font.FileName().empty())) {
    const graphics::TTextSizeInt size = font.MeasureTextInt(CaptionValue, (TextFlagsValue & kKeepInside) | 0x308000);
    const int width = size.Width;
    const int height =
        ((OptionsValue & loAutoSize) ? size.Height : Height()) + ((OptionsValue & loShowDisabled) ? 1 : 0);
    // Keeps the aligned edge or the centre in place. With Left 10 and a width going from 64 to 40,
    // right alignment moves Left to 34 (right edge still 74) and centring moves it to 22 (centre
    // still 42).
    int left = Left();
    if (AlignmentValue == taRightJustify)
      left = Left() + Width() - width;
    else if (AlignmentValue == taCenter)
      left = Left() - (width - Width()) / 2;
    if (left != Left() || width != Width() || height != Height()) {
      // Anchors would move the label again when its bounds change here.
      const vcl::TAnchors anchors = Anchors;
      Adjusting = true;
      SetBounds(left, Top(), width, height);
      Adjusting = false;
      Anchors = anchors;
    }
  }
  UpdateOutside();
}

// Finds the area the drawing may touch, which can exceed the bounds. Without a measured text it is
// the bounds plus one pixel at the left and right.
void TQuickLabel::UpdateOutside() {
  const TRect r{0, 0, Width(), Height()};
  TRect outside{r.Left - 1, r.Top, r.Right + 1, r.Bottom};
  const bool showDisabled = (OptionsValue & loShowDisabled) != 0;
  if (AutoSizing() && !CaptionValue.empty()) {
    graphics::TTextRect box{float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)};
    const uint32_t horz = TextFlagsValue & 3, vert = TextFlagsValue & 0x38;
    // Opens the sides the text can grow towards: right for left-aligned, left for right-aligned,
    // both for centred.
    if (horz != 1) box.Right += kFar;
    if (horz != 0) box.Left -= kFar;
    if (vert != kVCenter && vert != 0x10 && vert != kVCenterUpper) box.Bottom += kFar;
    // The caption is drawn a pixel higher unless it keeps its top.
    if (!(OptionsValue & loNoMoveUp)) box.Top -= 1, box.Bottom -= 1;
    const uint32_t flags = TextFlagsValue + ((OptionsValue & loAutoSize) ? 0x380000u : 0x280000u);
    QuickFont().DrawText(MeasureSurface(), CaptionValue, TextOpacity, 0, flags, box);
    if (box.Right > box.Left && box.Bottom > box.Top) {
      // Rounds outwards so that partly covered pixels count: -0.25 to 40.2 becomes -1 to 41.
      outside = {static_cast<int>(std::floor(box.Left)), static_cast<int>(std::floor(box.Top)),
                 static_cast<int>(std::ceil(box.Right)), static_cast<int>(std::ceil(box.Bottom))};
      // The embossed copy lies below and to the right of the caption.
      if (showDisabled) outside.Bottom += 1, outside.Right += 1;
    }
  }
  if (!(OptionsValue & loTransparent))
    outside = {std::min(outside.Left, r.Left), std::min(outside.Top, r.Top), std::max(outside.Right, r.Right),
               std::max(outside.Bottom, r.Bottom)};
  if (outside == OutsideRect) return;
  // Invalidates on both sides of the assignment: GetRect_Outside returns OutsideRect, so the old
  // extent must be repainted before it is lost and the new one after it is stored.
  InvalidateOutside(this);
  OutsideRect = outside;
  if (Parent()) InvalidatePaintList(Parent());
  InvalidateOutside(this);
}

void TQuickLabel::BoundsChanged() {
  TQuickGraphicControl::BoundsChanged();
  // The base class may have set the mouse area again from the new bounds, so it is emptied once
  // more for a label that ignores the mouse.
  if (!(QuickFlags() & qfSolid)) HotRect = {};
  UpdateOutside();
}

void TQuickLabel::SetQuickFont(const graphics::TQuickFont& font) {
  TQuickGraphicControl::SetQuickFont(font);
  AdjustSize();
}

// The counter holds back measuring while the base class changes bounds and font, so the label is
// measured once, at the final scale. It must come down on an exception too, or the label would
// never size itself again.
void TQuickLabel::ChangeScale(int m, int d) {
  ++SizingSuspended;
  try {
    TQuickGraphicControl::ChangeScale(m, d);
  } catch (...) {
    --SizingSuspended;
    throw;
  }
  --SizingSuspended;
  if (!(QuickFlags() & qfSolid)) HotRect = {};
  AdjustSize();
}

void TQuickLabel::Loaded() {
  TQuickGraphicControl::Loaded();
  AdjustSize();
}

void TQuickLabel::WndProc(vcl::TMessage& message) {
  TQuickGraphicControl::WndProc(message);
  // Runs after the base class has handled the message, so that the measuring follows its font
  // changes.
  if (message.Msg == platform::CM_FONTCHANGED) AdjustSize();
}

}  // namespace zelko::controls
