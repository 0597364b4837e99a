#pragma once
// TQuickPopupMenuWindow: one open level of a TQuickPopupMenu. Lays the level's items out in
// columns, places itself on the monitor, paints with its own copy of the menu appearance,
// scrolls its columns sideways when they do not fit, and animates selection, opening and the
// closing fade on the shared ticker. It never takes the focus: the menu's loop feeds it.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "menus/glass_form.h"
#include "menus/menu_look.h"
#include "menus/menu_scroll_bar.h"
#include "menus/quick_menu.h"

namespace zelko::menus {

struct TMenuItemLayout {
  graphics::TRect Rect;  // window coordinates before scrolling; empty for invisible items
  int Column = 0;
  float ArrowAnim = 0, HighlightAnim = 0;
  bool Visible = false;
  bool Selectable = false;
  TMenuItemKind Kind = mikNormal;
  TQuickMenuItemFlags Flags;
  vcl::TMenuItem* Item = nullptr;
};

struct TMenuColumn {
  int Left = 0, Width = 0;
};

// A pan gesture as the window's touch manager reports it.
struct TPanGesture {
  bool Begin = false, End = false;
  int X = 0;          // client coordinates
  uint32_t Time = 0;  // of the platform's message, milliseconds
};

class TQuickPopupMenuWindow : public TBaseGlassForm {
 public:
  TQuickPopupMenuWindow(TQuickPopupMenu* menu, vcl::TMenuItem* shownItem, int level);
  ~TQuickPopupMenuWindow() override;

  TQuickPopupMenu* Menu() const { return MenuRef; }
  vcl::TMenuItem* ShownItem() const { return ShownItemRef; }
  int Level() const { return LevelValue; }
  TQuickMenuProp Prop;
  TNumBar ScrollBar;

  // Measures the items, arranges the columns and places the window at the screen point.
  void Layout(int x, int y, vcl::TPopupAlignment alignment);
  // The work area a level is kept in; when set, used instead of the monitor's (tests, gallery).
  std::optional<vcl::TRect> WorkAreaOverride;

  const std::vector<TMenuItemLayout>& Items() const { return ItemsValue; }
  const std::vector<TMenuColumn>& Columns() const { return ColumnsValue; }
  int ScrollOffset() const { return ScrollX; }
  int TotalWidth() const { return TotalWidthValue; }
  int IndexOf(const vcl::TMenuItem* item) const;
  // The item's rectangle on screen, scrolled; empty for an item not shown here.
  vcl::TRect ItemScreenRect(const vcl::TMenuItem* item) const;

  vcl::TMenuItem* HotItem() const { return HotItemRef; }
  vcl::TMenuItem* OpenItem() const { return OpenItemRef; }
  void SetOpenItem(vcl::TMenuItem* item) { OpenItemRef = item; }
  void SelectItem(vcl::TMenuItem* item);
  // Moves the selection by steps selectable items, wrapping round (the keyboard's way).
  void MoveSelection(int steps);
  void SelectFirst(bool last);
  // The selection to the item at the same height in the previous or next column.
  bool MoveColumn(int direction);
  vcl::TMenuItem* ItemAt(int x, int y) const;
  void InvalidateItem(const vcl::TMenuItem* item);
  void FlashItem(vcl::TMenuItem* item);

  // Target opacity: animated in translucency mode 2 while the step runs, else at once.
  void SetOpacity(int alpha);
  int OpacityTarget() const { return Target; }
  // Takes the last picture and fades it out; the window releases itself when done. False when
  // there is nothing to fade (the caller releases it).
  bool StartCloseFade();
  void Scroll(int position);
  // A pan scrolls the columns; letting go flings the scroll bar on at the pan's speed.
  void FormGesture(const TPanGesture& gesture);
  // One wheel turn: the bar when shown, else a move of the selection.
  void Wheel(int delta);

  // The area the items are painted in: inside the frame, above the scroll bar.
  graphics::TRect ItemArea() const;
  void ScrollBarChange(TNumBar& bar);
  static int ScrollBarSetKnobWidth(int trackWidth);
  // Ticker step: animation values, the opacity and the closing fade. Public for tests.
  void AnimStep();
  bool Animating() const { return StepRegistered; }
  float GlyphSlide = 0;
  bool Closing() const { return Snapshot != nullptr; }

 protected:
  void CreateParams(vcl::TCreateParams& params) override;
  void WndProc(vcl::TMessage& message) override;
  void PaintSurface(graphics::TDIB& surface) override;

 private:
  friend class TQuickPopupMenu;
  void PaintItem(graphics::TDIB& s, const TMenuItemLayout& layout, const graphics::TRect& r);
  void MeasureItem(TMenuItemLayout& layout, int& width, int& height);
  void Animate(vcl::TMenuItem* item);
  void EnsureStep();
  // The pan gesture comes with the scroll bar.
  void SetPanGesture(bool on);
  void StopStep();
  void ApplyGlassOpacity(int alpha);
  vcl::TRect WorkArea(vcl::TPoint reference) const;

  TQuickPopupMenu* MenuRef;
  vcl::TMenuItem* ShownItemRef;
  int LevelValue;
  std::vector<TMenuItemLayout> ItemsValue;
  std::vector<TMenuColumn> ColumnsValue;
  int ScrollX = 0;
  int TotalWidthValue = 0;
  bool ShowGutter = true, ShowArrows = true;
  vcl::TMenuItem* HotItemRef = nullptr;
  vcl::TMenuItem* OpenItemRef = nullptr;
  std::vector<std::pair<int, vcl::TMenuItem*>> AnimList;
  double Decay750 = 0, Decay300 = 0, Decay200 = 0;
  std::unique_ptr<graphics::TDIB> Snapshot;
  vcl::TRect SnapshotRect;
  int SnapshotStartOpacity = 0;
  double SnapshotElapsed = 0;
  int Start = 255, Target = 255;
  double Current = 255;
  bool StepRegistered = false;
  int PanStart = 0;
};

// Ends the closing fades still running: their windows go at once. The module calls it before it
// stops its ticker, since a fade left without its ticker would stay on the screen for good (and
// keep its window class, and with it the next load's menus, from going).
void FinishClosingMenuFades();

}  // namespace zelko::menus
