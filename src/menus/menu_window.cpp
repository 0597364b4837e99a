#include "menus/menu_window.h"

#include <algorithm>
#include <cmath>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "fontcache/fontcache_abi.h"
#include "graphics/color_math.h"
#include "graphics/primitives.h"
#include "menus/menu_glyphs.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/display_metrics.h"
#include "services/shared_settings.h"
#include "services/timing/anim_steps.h"
#include "vcl/gestures.h"

namespace zelko::menus {
namespace {

using graphics::TRect;

// A menu window keeps this far from the edges of the monitor's work area.
constexpr int kScreenMarginLeft = 1, kScreenMarginTop = 1, kScreenMarginRight = 1, kScreenMarginBottom = 12;
constexpr uint32_t kAccel = fontcache::FTF_Accelerators;

int Round(double v) { return static_cast<int>(std::lround(v)); }
uint32_t Pixel(vcl::TColor c) { return graphics::ColorToOpaquePixel(static_cast<uint32_t>(c)); }
vcl::TColor Mix(vcl::TColor a, vcl::TColor b, int t) {
  return static_cast<vcl::TColor>(graphics::MixColors(static_cast<uint32_t>(a), static_cast<uint32_t>(b), t));
}

void ZELKO_STDCALL WindowStep(void* data) { static_cast<TQuickPopupMenuWindow*>(data)->AnimStep(); }

// The windows fading out after their menu closed; each deletes itself when its fade ends.
std::vector<TQuickPopupMenuWindow*>& Fading() {
  static auto& fading = platform::KeepToModuleUnload(new std::vector<TQuickPopupMenuWindow*>);
  return fading;
}

// Glyphs of the glyph font live in its private-use block.
std::u16string GlyphText(int glyph) { return std::u16string(1, static_cast<char16_t>(0xF000 + glyph)); }

// Without the glyph font file the marks are drawn as shapes (another font would show boxes).
bool GlyphFontPresent(const TQuickMenuProp& p) { return platform::FileExists(p.GlyphFont.FileName()); }

// The fallback of 16 ms keeps elapsed time moving forward, so a fade that counts milliseconds
// still ends.
int TickInterval() {
  const int ms = TickMs();
  return ms > 0 ? ms : 16;
}

}  // namespace

TQuickPopupMenuWindow::TQuickPopupMenuWindow(TQuickPopupMenu* menu, vcl::TMenuItem* shownItem, int level)
    : TBaseGlassForm(nullptr), MenuRef(menu), ShownItemRef(shownItem), LevelValue(level) {
  // A copy taken now: a later refresh of the shared appearance does not restyle a window that
  // already exists.
  Prop.Assign(MenuProp());
  // CreateParams reads Layered when the handle is made, so it has to be decided here.
  Layered = MenuTranslucencyMode() > 0;
  SetNoFlicker(true);
  ControlStyle -= vcl::csCaptureMouse;  // the menu's loop decides who holds the mouse
  if (PopupMetrics) QuickCanvas()->Metrics = PopupMetrics;
  SetFormStyle(vcl::fsStayOnTop);
  // These are factors for one tick. AnimStep raises those it uses to the number of ticks passed,
  // so a late step catches up.
  Decay750 = DecayFactor(750);
  Decay300 = DecayFactor(300);
  Decay200 = DecayFactor(200);
  GlyphSlide = SharedSettings.FancyAnimations > 2 ? 1.0f : 0.0f;
  ScrollBar.OnChange = [this](TNumBar& bar) { ScrollBarChange(bar); };
  ScrollBar.OnSetKnobWidth = &TQuickPopupMenuWindow::ScrollBarSetKnobWidth;
  ScrollBar.InertiaTime = 1500;
  // No gestures until the scroll bar shows; pans then come here.
  Touch.InteractiveGestures = {};
  Touch.ParentTabletOptions = false;
  Touch.TabletOptions = {vcl::toTouchUIForceOff};
  OnGesture = [this](vcl::TObject*, const vcl::TGestureEventInfo& g, bool& handled) {
    if (g.GestureID != static_cast<int32_t>(platform::GID_PAN)) return;
    FormGesture({g.Flags.Has(vcl::gfBegin), g.Flags.Has(vcl::gfEnd), g.Location.X, platform::LastMessageTime()});
    handled = true;
  };
}

TQuickPopupMenuWindow::~TQuickPopupMenuWindow() {
  // The ticker holds a bare pointer to this window, so the step must be gone before the object is.
  // Leaving Fading() here is also what lets FinishClosingMenuFades reach its end.
  StopStep();
  std::erase(Fading(), this);
}

void TQuickPopupMenuWindow::WndProc(vcl::TMessage& m) {
  // A fading window is only a picture: the mouse reaches what lies beneath it.
  if (m.Msg == platform::WM_NCHITTEST && Closing()) {
    m.Result = platform::HTTRANSPARENT;
    return;
  }
  TBaseGlassForm::WndProc(m);
}

void TQuickPopupMenuWindow::CreateParams(vcl::TCreateParams& params) {
  TBaseGlassForm::CreateParams(params);
  params.WinClassName = u"TQuickPopupMenuWindow";
}

// ---- Layout -------------------------------------------------------------------------------

vcl::TRect TQuickPopupMenuWindow::WorkArea(vcl::TPoint p) const {
  // The override wins, then the monitor nearest the point; the primary work area serves when that
  // monitor cannot be read.
  if (WorkAreaOverride) return *WorkAreaOverride;
  platform::MonitorInfo info;
  if (platform::MonitorHandle m = platform::MonitorAtPoint({p.X, p.Y}, platform::MONITOR_DEFAULTTONEAREST);
      m && platform::ReadMonitorInfo(m, info))
    return {info.WorkArea.Left, info.WorkArea.Top, info.WorkArea.Right, info.WorkArea.Bottom};
  const platform::Rect wa = platform::PrimaryWorkArea();
  return {wa.Left, wa.Top, wa.Right, wa.Bottom};
}

// Gives the width without gutter and arrow, which Layout adds per column. The gaps must match
// those in PaintItem: with a caption of 80, a shortcut of 40 and an IconGap of 8 the width is 80 +
// 8 + 8 + 40 = 136, and PaintItem takes off 4, 4 and 48, leaving the caption its 80.
void TQuickPopupMenuWindow::MeasureItem(TMenuItemLayout& l, int& width, int& height) {
  TQuickMenuProp& p = Prop;
  const vcl::TMenuItem* item = l.Item;
  switch (l.Kind) {
    case mikLine:
      // A zero width keeps a separator from widening its column.
      width = 0;
      height = 2 * p.SeparatorPad + p.LineWidth;
      return;
    case mikTitledSeparator:
      width = p.SmallFont.MeasureTextInt(DisplayCaption(item), 0).Width + p.IconGap;
      height = std::max(p.SmallItemHeight, 1);
      return;
    case mikNormal:
      break;
  }
  graphics::TQuickFont& font = item->Default ? Prop.BoldFont : Prop.ItemFont;
  width = font.MeasureTextInt(item->Caption, l.Flags.Has(qmfNormalCaption) ? 0 : kAccel).Width + p.IconGap;
  const std::u16string shortcut = ShortCutText(item->ShortCut);
  if (!shortcut.empty()) width += p.IconGap + Prop.ItemFont.MeasureTextInt(shortcut, 0).Width;
  height = std::max(p.ItemHeight, 1);
}

void TQuickPopupMenuWindow::Layout(int x, int y, vcl::TPopupAlignment alignment) {
  const TQuickMenuProp& p = Prop;
  const TQuickPopupOptions options = MenuRef ? MenuRef->Options() : kDefaultPopupOptions;
  // Setting the lowest bit makes the height odd: scale 1 gives 17, and scale 1.5 gives 26, raised
  // to 27.
  const int barHeight = Round(p.MenuScale * 17) | 1;
  ScrollBar.ArrowsWidth = Round(p.MenuScale * 23) | 1;
  ScrollBar.Visible = false;
  ScrollBar.Min = ScrollBar.Max = 0;
  ScrollBar.SetPosition(0);
  ShowGutter = !options.Has(poHideGutter);
  ShowArrows = !options.Has(poHideSubArrows);

  const vcl::TRect wa = WorkArea({x + p.BorderWidth, y + p.BorderWidth});
  const int usableWidth = wa.Width() - kScreenMarginLeft - kScreenMarginRight;
  const int usableHeight = wa.Height() - kScreenMarginTop - kScreenMarginBottom - 2 * p.BorderWidth;

  ItemsValue.clear();
  ColumnsValue.clear();
  std::vector<int> gaps;
  int running = p.MarginTop + p.MarginBottom, top = p.BorderWidth + p.MarginTop, tallest = 0;
  bool columnEmpty = true;
  ColumnsValue.push_back({});
  // Hidden items get an entry too, so an index into ItemsValue is also the item's index in its
  // parent.
  for (int i = 0; i < ShownItemRef->Count(); ++i) {
    TMenuItemLayout l;
    l.Item = ShownItemRef->Items(i);
    l.Flags = ItemFlags(l.Item);
    l.Kind = ItemKind(l.Item);
    const bool visible = l.Item->Visible && (LevelValue == 0 || !l.Flags.Has(qmfHideIfChild));
    l.Selectable = visible && ItemSelectable(l.Item);
    l.Visible = visible;
    if (visible) {
      // A selectable default item starts out hot; if there are several, the last one stays.
      if (l.Item->Default && l.Selectable) HotItemRef = l.Item;
      int w = 0, h = 0;
      MeasureItem(l, w, h);
      const auto* quick = dynamic_cast<const TQuickMenuItem*>(l.Item);
      const TMenuBreak brk = quick ? quick->Break : mbNone;
      // A column ends at an explicit break or when the next item would not fit with a scroll bar
      // below, whose need is not known yet. With 1063 usable, a bar of 17, margins of 2 + 2 and
      // rows of 20, the limit is 1047: 52 rows take 1044 and the 53rd starts a new column. An
      // empty column does not break, so an item taller than the limit still gets a place.
      if (!columnEmpty && (brk != mbNone || usableHeight - barHeight + 1 < running + h)) {
        // gaps[k] lies between columns k and k + 1. An overflow break gets the narrow divider,
        // because only mbBreak asks for the wide one.
        gaps.push_back(p.MarginRight + (brk == mbBreak ? p.BorderWidth : p.BarBreakWidth) + p.MarginLeft);
        tallest = std::max(tallest, running);
        running = p.MarginTop + p.MarginBottom + h;
        ColumnsValue.push_back({0, w});
        top = p.BorderWidth + p.MarginTop;
      } else {
        running += h;
        ColumnsValue.back().Width = std::max(ColumnsValue.back().Width, w);
      }
      columnEmpty = false;
      l.Column = static_cast<int>(ColumnsValue.size()) - 1;
      l.Rect = {0, top, 0, top + h};
      top += h;
    }
    ItemsValue.push_back(l);
  }
  int height = std::max(tallest, running) + 2 * p.BorderWidth;
  const int extra =
      (ShowGutter ? p.GutterWidth : p.NoGutterWidth) + (ShowArrows ? p.ArrowWidth : p.NoArrowWidth) + p.ShortcutGap;
  int total = 2 * p.BorderWidth + p.MarginLeft + p.MarginRight, widest = 0;
  for (TMenuColumn& c : ColumnsValue) {
    c.Width += extra;
    total += c.Width;
    widest = std::max(widest, c.Width);
  }
  for (int g : gaps) total += g;
  // Space missing to the minimum width goes to the last column, so the columns before it keep
  // their places.
  if (total < p.MinWidth) {
    ColumnsValue.back().Width += p.MinWidth - total;
    widest = std::max(widest, ColumnsValue.back().Width);
    total = p.MinWidth;
  }
  int left = p.BorderWidth + p.MarginLeft;
  for (size_t c = 0; c < ColumnsValue.size(); ++c) {
    ColumnsValue[c].Left = left;
    left += ColumnsValue[c].Width + (c < gaps.size() ? gaps[c] : 0);
  }
  for (TMenuItemLayout& l : ItemsValue)
    if (l.Visible) {
      const TMenuColumn& c = ColumnsValue[static_cast<size_t>(l.Column)];
      l.Rect.Left = c.Left;
      l.Rect.Right = c.Left + c.Width;
    }
  TotalWidthValue = total;
  // With poSingleColumn the window is as wide as the widest column, and the rest is reached by
  // scrolling.
  const int width = options.Has(poSingleColumn) ? widest + 2 * p.BorderWidth + p.MarginLeft + p.MarginRight
                                                : std::min(usableWidth, total);
  ScrollX = 0;
  if (ColumnsValue.size() > 1 && (width < total || options.Has(poSingleColumn))) {
    ScrollBar.Visible = true;
    ScrollBar.Min = 0;
    ScrollBar.Max = std::max(0, total - width);
    ScrollBar.SetPosition(0);
    // One less than the bar's height: the bar covers the last row of the area the items had. This
    // matches the + 1 in the column limit above, so a full column plus the bar still fits the work
    // area.
    height += barHeight - 1;
    ScrollBar.LineSize = MenuRef && MenuRef->ColumnStep != 0 ? widest + p.BarBreakWidth : 50;
    ScrollBar.PageSize = 4 * ScrollBar.LineSize;
    ScrollBar.Bounds = {p.BorderWidth, height - p.BorderWidth - barHeight, width - p.BorderWidth,
                        height - p.BorderWidth};
  }
  SetPanGesture(ScrollBar.Visible);

  // Placement: at the point by the alignment, then inside the work area less its margins.
  int wx = x;
  if (alignment == vcl::paRight)
    wx = x - width;
  else if (alignment == vcl::paCenter)
    wx = x - width / 2;
  // The outer max comes last, so a window too large for the work area keeps its left edge in view.
  // With an area of 0..1000 and a width of 300, x = 900 becomes 1000 - 1 - 300 = 699.
  wx = std::max(wa.Left + kScreenMarginLeft, std::min(wx, wa.Right - kScreenMarginRight - width));
  const int wy = std::max(wa.Top + kScreenMarginTop, std::min(y, wa.Bottom - kScreenMarginBottom - height));
  SetColor(Prop.BackColor);
  SetBounds(wx, wy, width, height);
}

// ---- Items --------------------------------------------------------------------------------

int TQuickPopupMenuWindow::IndexOf(const vcl::TMenuItem* item) const {
  for (size_t i = 0; i < ItemsValue.size(); ++i)
    if (ItemsValue[i].Item == item) return static_cast<int>(i);
  return -1;
}

vcl::TRect TQuickPopupMenuWindow::ItemScreenRect(const vcl::TMenuItem* item) const {
  const int i = IndexOf(item);
  if (i < 0) return {};
  const TRect r = ItemsValue[static_cast<size_t>(i)].Rect;
  return {Left() + r.Left - ScrollX, Top() + r.Top, Left() + r.Right - ScrollX, Top() + r.Bottom};
}

TRect TQuickPopupMenuWindow::ItemArea() const {
  const int b = Prop.BorderWidth;
  TRect r{b, b, Width() - b, Height() - b};
  if (ScrollBar.Visible) r.Bottom = ScrollBar.Bounds.Top;
  return r;
}

vcl::TMenuItem* TQuickPopupMenuWindow::ItemAt(int x, int y) const {
  const TRect area = ItemArea();
  // The frame and the scroll bar hold no items. Right and bottom edges are exclusive, so a point
  // on the seam of two rows belongs to the lower one.
  if (x < area.Left || x >= area.Right || y < area.Top || y >= area.Bottom) return nullptr;
  for (const TMenuItemLayout& l : ItemsValue)
    if (x + ScrollX >= l.Rect.Left && x + ScrollX < l.Rect.Right && y >= l.Rect.Top && y < l.Rect.Bottom) return l.Item;
  return nullptr;
}

void TQuickPopupMenuWindow::InvalidateItem(const vcl::TMenuItem* item) {
  if (!item || !HandleAllocated()) return;
  Invalidate();
}

void TQuickPopupMenuWindow::Animate(vcl::TMenuItem* item) {
  const int i = IndexOf(item);
  // A null item is not in the list, so clearing the selection ends here, before item is
  // dereferenced.
  if (i < 0 || ItemsValue[static_cast<size_t>(i)].Flags.Has(qmfNoAnim) || SharedSettings.FancyAnimations <= 2) return;
  TMenuItemLayout& l = ItemsValue[static_cast<size_t>(i)];
  l.HighlightAnim = 1.75f * Prop.MenuScale;
  if (item->Count() > 0) l.ArrowAnim = 1.0f;
  // An item still fading is already listed; its values were just restarted, so a second entry
  // would only decay it twice per step.
  if (std::none_of(AnimList.begin(), AnimList.end(), [&](const auto& a) { return a.second == item; }))
    AnimList.emplace_back(i, item);
  EnsureStep();
}

void TQuickPopupMenuWindow::SelectItem(vcl::TMenuItem* item) {
  // Without this, selecting the hot item again would restart its highlight.
  if (item == HotItemRef) return;
  vcl::TMenuItem* old = HotItemRef;
  HotItemRef = item;
  InvalidateItem(old);
  InvalidateItem(item);
  Animate(item);
}

void TQuickPopupMenuWindow::MoveSelection(int steps) {
  std::vector<int> selectable;
  for (size_t i = 0; i < ItemsValue.size(); ++i)
    if (ItemsValue[i].Selectable) selectable.push_back(static_cast<int>(i));
  if (selectable.empty()) return;
  const int n = static_cast<int>(selectable.size());
  const int current = IndexOf(HotItemRef);
  auto at = std::find(selectable.begin(), selectable.end(), current);
  int pos;
  if (at == selectable.end())
    pos = steps > 0 ? steps - 1 : n + steps;  // from before the first, or after the last
  else
    pos = static_cast<int>(at - selectable.begin()) + steps;
  // The % operator keeps the sign of its left side, hence the second round. With five items,
  // stepping +1 from position 4 gives 5 and wraps to 0; stepping -1 from 0 gives -1 and wraps to
  // 4.
  pos = ((pos % n) + n) % n;
  SelectItem(ItemsValue[static_cast<size_t>(selectable[static_cast<size_t>(pos)])].Item);
}

void TQuickPopupMenuWindow::SelectFirst(bool last) {
  for (size_t k = 0; k < ItemsValue.size(); ++k) {
    const TMenuItemLayout& l = ItemsValue[last ? ItemsValue.size() - 1 - k : k];
    if (l.Selectable) return SelectItem(l.Item);
  }
}

bool TQuickPopupMenuWindow::MoveColumn(int direction) {
  const int current = IndexOf(HotItemRef);
  // With nothing hot the first column is taken whatever the direction. Stepping past either outer
  // column returns false and leaves the selection alone.
  const int column = current < 0 ? 0 : ItemsValue[static_cast<size_t>(current)].Column + direction;
  if (column < 0 || column >= static_cast<int>(ColumnsValue.size())) return false;
  const int y = current < 0 ? 0 : ItemsValue[static_cast<size_t>(current)].Rect.Top;
  const TMenuItemLayout* best = nullptr;
  for (const TMenuItemLayout& l : ItemsValue)
    if (l.Selectable && l.Column == column && (!best || std::abs(l.Rect.Top - y) < std::abs(best->Rect.Top - y)))
      best = &l;
  if (!best) return false;
  SelectItem(best->Item);
  // Keep the new column in view.
  const TMenuColumn& c = ColumnsValue[static_cast<size_t>(column)];
  // Column positions are unscrolled, so ScrollX is taken off before comparing. With an area of
  // 2..202 and a column at 210 of width 100, the right edge 310 lies outside, and position 310 -
  // 202 = 108 brings it just into view.
  const TRect area = ItemArea();
  if (c.Left - ScrollX < area.Left)
    ScrollBar.SetPosition(c.Left - area.Left);
  else if (c.Left + c.Width - ScrollX > area.Right)
    ScrollBar.SetPosition(c.Left + c.Width - area.Right);
  return true;
}

void TQuickPopupMenuWindow::FlashItem(vcl::TMenuItem* item) {
  if (SharedSettings.FancyAnimations <= 0) return;
  const int i = IndexOf(item);
  if (i < 0) return;
  ItemsValue[static_cast<size_t>(i)].HighlightAnim = 1.75f * Prop.MenuScale;
  HotItemRef = item;
  if (HandleAllocated()) {
    Invalidate();
    // Paints at once, so the flash is on screen before this returns instead of waiting for the
    // next paint message.
    platform::UpdateWindowNow(Handle());
  }
}

// ---- Scrolling ----------------------------------------------------------------------------

void TQuickPopupMenuWindow::Scroll(int position) { ScrollBar.SetPosition(position); }

void TQuickPopupMenuWindow::ScrollBarChange(TNumBar& bar) {
  if (MenuRef && MenuRef->Running()) {
    // Deeper levels hang off items that move away.
    const auto& list = MenuRef->Windows();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end() && it + 1 != list.end()) MenuRef->CloseWindow(*(it + 1));
  }
  // Scrolling forward moves the picture left: from position 0 to 50 dx is -50. Passing the item
  // area as the clip too keeps the frame and the bar where they are.
  const int dx = ScrollX - bar.Position();
  ScrollX = bar.Position();
  if (dx != 0 && HandleAllocated()) {
    const TRect a = ItemArea();
    const platform::Rect area{a.Left, a.Top, a.Right, a.Bottom};
    platform::ScrollWindowArea(Handle(), dx, 0, &area, &area);
    Invalidate();  // the scroll bar's knob moved too
  }
}

// The two cases meet without a jump: a track of 503 gives 125 + 2 = 127, and from 504 on the knob
// stays at 128.
int TQuickPopupMenuWindow::ScrollBarSetKnobWidth(int trackWidth) { return trackWidth < 504 ? trackWidth / 4 + 2 : 128; }

void TQuickPopupMenuWindow::FormGesture(const TPanGesture& g) {
  if (!ScrollBar.Visible) return;
  if (g.Begin) {
    // The sum of position and finger stays constant during a pan, so the items follow the finger:
    // starting at position 100 and X 300 stores 400, and moving to X 260 gives position 140.
    PanStart = ScrollBar.Position() + g.X;
    ScrollBar.DragTo(ScrollBar.Position(), g.Time);
    return;
  }
  ScrollBar.DragTo(PanStart - g.X, g.Time);
  if (g.End && ScrollBar.Fling()) EnsureStep();
}

void TQuickPopupMenuWindow::SetPanGesture(bool on) {
  if (on == Touch.InteractiveGestures.Has(vcl::igPan)) return;
  if (on)
    Touch.InteractiveGestures += vcl::igPan;
  else
    Touch.InteractiveGestures -= vcl::igPan;
  // A window that exists asks the platform at once; later touches ask again on their own.
  if (HandleAllocated()) platform::ConfigureGestures(Handle(), vcl::GestureConfigFor(this));
}

void TQuickPopupMenuWindow::Wheel(int delta) {
  // A glide still running would go on moving the position set here.
  ScrollBar.StopFling();
  // Multiplying before dividing lets part of a notch scroll: a delta of 60 with a LineSize of 50
  // moves 60 * 50 / 120 = 25. For the selection below, part of a notch truncates to 0 and does
  // nothing.
  if (ScrollBar.Visible)
    ScrollBar.SetPosition(ScrollBar.Position() - delta * ScrollBar.LineSize / static_cast<int>(platform::WHEEL_DELTA));
  else if (const int steps = -delta / static_cast<int>(platform::WHEEL_DELTA); steps != 0)
    MoveSelection(steps);
}

// ---- Opacity and animation ----------------------------------------------------------------

void TQuickPopupMenuWindow::ApplyGlassOpacity(int alpha) {
  Current = alpha;
  SetGlassOpacity(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
}

void TQuickPopupMenuWindow::SetOpacity(int alpha) {
  Start = GlassOpacity();
  Target = std::clamp(alpha, 0, 255);
  // Only a step that is already running can ease the opacity; otherwise the target is applied at
  // once, as nothing here starts one.
  if (MenuTranslucencyMode() == 2 && StepRegistered && !Closing()) return;  // the step moves it
  ApplyGlassOpacity(Target);
}

void TQuickPopupMenuWindow::EnsureStep() {
  if (!StepRegistered) StepRegistered = AddAnimStep(false, &WindowStep, this);
}

void TQuickPopupMenuWindow::StopStep() {
  if (StepRegistered) RemoveAnimStep(&WindowStep, this);
  StepRegistered = false;
}

// On true the window belongs to its own fade, and AnimStep or FinishClosingMenuFades deletes it.
// On false it has not joined Fading(), and disposing of it is left to the caller.
bool TQuickPopupMenuWindow::StartCloseFade() {
  // Only a translucent window can fade; an opaque one would just linger.
  if (!Layered || SharedSettings.FancyAnimations <= 0 || !HandleAllocated() || !Visible() || Width() <= 0 ||
      !AnimTicker())
    return false;
  Snapshot = std::make_unique<graphics::TDIB>();
  TBaseGlassForm::PaintTo(*Snapshot);
  // On a layered window this style sends mouse input to whatever lies below, including windows of
  // other threads, which HTTRANSPARENT alone does not reach.
  platform::SetWindowExStyle(Handle(), platform::WindowExStyle(Handle()) | platform::WS_EX_TRANSPARENT);
  SnapshotRect = {0, 0, Width(), Height()};
  SnapshotStartOpacity = GlassOpacity();
  SnapshotElapsed = 0;
  EnsureStep();
  // Without the step nothing would fade or delete the window. Dropping Snapshot also returns
  // painting to the normal path.
  if (!StepRegistered) {
    Snapshot.reset();
    return false;
  }
  Fading().push_back(this);
  return true;
}

void TQuickPopupMenuWindow::AnimStep() {
  // At least one tick, so that a step makes progress even when the ticker reports none.
  const int ticks = std::max(1, AnimElapsedTicks());
  bool moving = false;
  if (Snapshot) {
    SnapshotElapsed += double(ticks) * TickInterval();
    const double s = SnapshotStartOpacity / 5000.0;
    // The curve starts at the full opacity, since exp(log(5001)) - 1 = 5000, and reaches 0 at 1152
    // ms, falling fastest at first. From 251 it is near 30 after 288 ms and near 3 after 576 ms;
    // the window goes as soon as the value rounds to 0.
    const int a = Round((std::exp(std::log(5001.0) * (1 - SnapshotElapsed / 1152.0)) - 1) * s);
    if (a <= 0) {
      StopStep();
      delete this;  // the ticker touches nothing of a step after it has run
      return;
    }
    ApplyGlassOpacity(std::min(a, 255));
    return;
  }
  const double decay = std::pow(Decay750, ticks);
  for (auto it = AnimList.begin(); it != AnimList.end();) {
    const int i = IndexOf(it->second);
    if (i < 0) {
      it = AnimList.erase(it);
      continue;
    }
    TMenuItemLayout& l = ItemsValue[static_cast<size_t>(i)];
    // Decay alone only creeps towards zero. Cutting it off below 1/1024 gives the exact 0 that the
    // test below needs to drop the entry and let the step stop.
    l.HighlightAnim = l.HighlightAnim * decay < 1.0 / 1024 ? 0.0f : static_cast<float>(l.HighlightAnim * decay);
    l.ArrowAnim = l.ArrowAnim * decay < 1.0 / 1024 ? 0.0f : static_cast<float>(l.ArrowAnim * decay);
    if (l.HighlightAnim == 0 && l.ArrowAnim == 0)
      it = AnimList.erase(it);
    else
      ++it;
    InvalidateItem(l.Item);
  }
  moving = !AnimList.empty();
  if (ScrollBar.Flinging()) {
    ScrollBar.FlingStep(double(ticks) * TickInterval());
    moving = moving || ScrollBar.Flinging();
  }
  if (GlyphSlide != 0) {
    GlyphSlide = GlyphSlide * std::pow(Decay300, ticks) < 1.0 / 1024
                     ? 0.0f
                     : static_cast<float>(GlyphSlide * std::pow(Decay300, ticks));
    if (HandleAllocated()) Invalidate();
    moving = moving || GlyphSlide != 0;
  }
  if (std::lround(Current) != Target) {
    const double factor = std::pow(DecayFactor(Target >= Current ? 400 : 1800), ticks);
    double next = Target + (Current - Target) * factor;
    if (std::abs(next - Target) < 0.5) next = Target;
    // ApplyGlassOpacity sets Current to the rounded value, so the fraction is put back afterwards.
    // Going from 110 to 100 with a factor of 0.99 gives 109.9, which rounds to 110; without the
    // fraction the fade would stay there.
    const double keep = next;
    ApplyGlassOpacity(Round(next));
    Current = keep;
    moving = moving || std::lround(Current) != Target;
  }
  // An idle window leaves the ticker; Animate and a fling register it again through EnsureStep.
  if (!moving) StopStep();
}

// ---- Painting -----------------------------------------------------------------------------

void TQuickPopupMenuWindow::PaintSurface(graphics::TDIB& s) {
  if (Snapshot) {
    Snapshot->CopyTo(s, SnapshotRect.Left, SnapshotRect.Top, Snapshot->FullRect());
    return;
  }
  const TQuickMenuProp& p = Prop;
  graphics::FrameRectAlpha(s, s.FullRect(), Pixel(p.ShadeColor), p.BorderWidth, 256);
  const TRect area = ItemArea();
  // From here on drawing is held inside the item area, so scrolled items cannot run over the frame
  // or the scroll bar.
  if (!s.IntersectClip(area, 0)) return;
  graphics::FillRectAlpha(s, area, Pixel(p.BackColor), 256);
  const TRect clip = s.GetClipRect();
  for (size_t c = 1; c < ColumnsValue.size(); ++c) {
    const TMenuColumn& prev = ColumnsValue[c - 1];
    const TMenuColumn& next = ColumnsValue[c];
    // Columns run from left to right, so once one divider lies beyond the clip the later ones do
    // too.
    if (prev.Left + prev.Width + p.MarginRight - ScrollX >= clip.Right) break;
    graphics::FillRectAlpha(
        s,
        {prev.Left + prev.Width + p.MarginRight - ScrollX, area.Top, next.Left - p.MarginLeft - ScrollX, area.Bottom},
        Pixel(p.ShadeColor), 256);
  }
  for (const TMenuItemLayout& l : ItemsValue) {
    if (!l.Visible) continue;
    const TRect r{l.Rect.Left - ScrollX, l.Rect.Top, l.Rect.Right - ScrollX, l.Rect.Bottom};
    if (r.Right <= clip.Left || r.Left >= clip.Right || r.Bottom <= clip.Top || r.Top >= clip.Bottom) continue;
    PaintItem(s, l, r);
  }
  // The scroll bar lies below the item area and would be cut away by the clip.
  s.ResetClip();
  ScrollBar.Color = Mix(p.HotFrameColor, p.BackColor, 128);
  ScrollBar.TextColor = p.TextColor;
  ScrollBar.Paint(s);
}

void TQuickPopupMenuWindow::PaintItem(graphics::TDIB& s, const TMenuItemLayout& l, const TRect& r) {
  TQuickMenuProp& p = Prop;
  const vcl::TMenuItem* item = l.Item;
  vcl::TColor text = p.AccentColor, fill = p.BackColor;
  if (l.Kind == mikTitledSeparator) {
    text = p.HotTextColor;
    fill = p.HotFrameColor;
  } else if (item == HotItemRef && l.Selectable) {
    text = p.BrightTextColor;
    fill = p.TextColor;
    if (SharedSettings.FancyAnimations > 2)
      fill = Mix(p.TextColor, p.BackColor, std::min(256, Round(l.HighlightAnim * 80 / (p.MenuScale * 1.75)) + 176));
  } else if (!item->Enabled) {
    text = p.HotColor;
  }
  if (fill != p.BackColor) graphics::FillRectAlpha(s, r, Pixel(fill), 256);

  const int gutter = ShowGutter ? p.GutterWidth : p.NoGutterWidth;
  const int arrow = ShowArrows ? p.ArrowWidth : p.NoArrowWidth;
  const TRect caption{r.Left + gutter, r.Top, r.Right - arrow, r.Bottom};
  if (l.Kind == mikLine) {
    const int y = (r.Top + r.Bottom - p.LineWidth) / 2;
    graphics::FillRectAlpha(s, {caption.Left, y, caption.Right, y + p.LineWidth}, Pixel(p.LineColor), 256);
    return;
  }
  if (l.Kind == mikTitledSeparator) {
    p.SmallFont.DrawTextRect(s, DisplayCaption(item), 256, static_cast<uint32_t>(text), graphics::QTF_VCenter,
                             {caption.Left + p.IconGap / 2, r.Top, caption.Right, r.Bottom});
    return;
  }
  uint32_t flags = graphics::QTF_VCenter | graphics::QTF_ClipToRect;
  if (!l.Flags.Has(qmfNormalCaption)) flags |= kAccel;
  if (l.Flags.Has(qmfEndEllipsis)) flags |= fontcache::FTF_EndEllipsis;
  if (l.Flags.Has(qmfStartEllipsis)) flags |= fontcache::FTF_StartEllipsis;
  const std::u16string shortcut = ShortCutText(item->ShortCut);
  int shortcutWidth = 0;
  if (!shortcut.empty()) {
    shortcutWidth = p.ItemFont.MeasureTextInt(shortcut, 0).Width;
    p.ItemFont.DrawTextRect(s, shortcut, 256, static_cast<uint32_t>(text), graphics::QTF_VCenter | graphics::QTF_Right,
                            {caption.Left, r.Top, caption.Right - p.IconGap / 2, r.Bottom});
  }
  graphics::TQuickFont& font = item->Default ? p.BoldFont : p.ItemFont;
  font.DrawTextRect(s, item->Caption, 256, static_cast<uint32_t>(text), flags,
                    {caption.Left + p.IconGap / 2, r.Top,
                     caption.Right - p.IconGap / 2 - (shortcutWidth ? shortcutWidth + p.IconGap : 0), r.Bottom});

  const uint32_t glyphPixel = Pixel(text);
  if (ShowGutter) {
    const auto* quick = dynamic_cast<const TQuickMenuItem*>(item);
    int glyph = 0;
    if (l.Flags.Has(qmfDraggable))
      glyph = mgDrag;
    else if (quick && quick->ImageIndex >= 0)
      glyph = mgImage;
    else if (item->Checked)
      glyph = item->RadioItem ? mgRadio : mgCheck;
    else if (quick)
      glyph = std::clamp(quick->GlyphIndex, 0, kLastMenuGlyph);
    if (glyph != 0) {
      const float slide = GlyphSlide != 0 ? std::sqrt(GlyphSlide) * 1.5f * p.MenuScale : 0.0f;
      const float cx = r.Left + gutter / 2.0f - slide, cy = (r.Top + r.Bottom - 1) / 2.0f;
      if (GlyphFontPresent(p))
        p.GlyphFont.DrawTextAt(s, GlyphText(glyph), 256, static_cast<uint32_t>(text),
                               graphics::QTF_HCenter | graphics::QTF_VCenter, Round(cy), Round(cx));
      else
        DrawMenuGlyph(s, glyph, cx, cy, p.MenuScale, glyphPixel);
    }
  }
  if (ShowArrows && item->Count() > 0) {
    const float shift = std::abs(l.ArrowAnim * 6 - 3) * p.MenuScale;
    const float cx = r.Right - arrow / 2.0f - shift + 3 * p.MenuScale, cy = (r.Top + r.Bottom - 1) / 2.0f;
    if (GlyphFontPresent(p))
      p.GlyphFont.DrawTextAt(s, GlyphText(mgArrowRight), 256, static_cast<uint32_t>(text),
                             graphics::QTF_HCenter | graphics::QTF_VCenter, Round(cy), Round(cx));
    else
      DrawMenuGlyph(s, mgArrowRight, cx, cy, p.MenuScale, glyphPixel);
  }
}

// Ends the fades at once. Each delete removes the window from Fading() through its destructor, so
// the loop takes the last entry afresh instead of iterating over a changing vector.
void FinishClosingMenuFades() {
  while (!Fading().empty()) delete Fading().back();
}

}  // namespace zelko::menus
