#pragma once
// The library's popup menu: a VCL popup menu whose levels are shown in the library's own
// windows (TQuickPopupMenuWindow, one per open level) and driven by its own nested message
// loop, which hands a quit request back to the host and never keeps the focus. A chosen item's
// command is posted, so its OnClick runs after Popup has returned and the windows are gone.
#include <cstdint>
#include <vector>

#include "base/abi.h"
#include "services/gui_hooks.h"
#include "vcl/application.h"
#include "vcl/menus.h"
#include "vcl/set.h"

namespace zelko {
class TQuickTimer;
}

namespace zelko::menus {

class TQuickPopupMenuWindow;

enum TQuickMenuItemFlag {
  qmfNormalCaption,  // a caption beginning with "-" is text; no accelerator either
  qmfStartEllipsis,
  qmfEndEllipsis,
  qmfClickIfInvisible,
  qmfNoAnim,
  qmfHideIfChild,  // shown on the root level only
  qmfDraggable,
  qmfNoClick,  // mouse clicks are ignored
  qmfNoClose,  // a right-button, touch or pen click leaves the menu open
  qmfCloseOnAutoCheck,
};
using TQuickMenuItemFlags = vcl::TSet<TQuickMenuItemFlag>;

// Column breaks of an item: a new column, with a bar (the frame's width) or a thin line.
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

class TQuickMenuItem : public vcl::TMenuItem {
 public:
  using vcl::TMenuItem::TMenuItem;
  TQuickMenuItemFlags Flags;
  int32_t ImageIndex = -1;
  // A glyph of the menu's glyph font in the gutter, 1..12; 0 for none.
  int32_t GlyphIndex = 0;
  TMenuBreak Break = mbNone;
  // A checked radio item clicked again does nothing.
  void Click() override;
};

// What a caption makes of its item.
enum TMenuItemKind { mikNormal = 0, mikLine = 1, mikTitledSeparator = 2 };
TMenuItemKind ItemKind(const vcl::TMenuItem* item);
TQuickMenuItemFlags ItemFlags(const vcl::TMenuItem* item);
// Visible, enabled and not a separator.
bool ItemSelectable(const vcl::TMenuItem* item);
// The caption as shown: "&&" becomes "&", a single "&" is dropped; a titled separator loses its "-".
std::u16string DisplayCaption(const vcl::TMenuItem* item);
// The "&" accelerator, lower case; 0 for none.
char16_t Accelerator(const std::u16string& caption);
// "Ctrl+Shift+R" and the like; empty for none.
std::u16string ShortCutText(uint16_t shortCut);

enum TQuickPopupOption {
  poHideGutter,
  poHideSubArrows,
  poMultiAlphaBlend,  // levels shallower than the hot one are more translucent
  poSingleColumn,
  poScrollOnMouseWheel,
  poClickAnyOutside,
  poEatClicks,  // a press outside the menu closes it and goes no further
};
using TQuickPopupOptions = vcl::TSet<TQuickPopupOption>;
inline const TQuickPopupOptions kDefaultPopupOptions = {poMultiAlphaBlend, poScrollOnMouseWheel};

// How a click reached an item: the button released (or none for keys and timers), touch or pen.
struct TClickShift {
  enum TSource { csKeyboard, csLeft, csRight, csMiddle, csTouch, csPen } Source = csKeyboard;
  bool Double = false;
};

class TQuickPopupMenu : public vcl::TPopupMenu {
 public:
  explicit TQuickPopupMenu(vcl::TComponent* owner);
  ~TQuickPopupMenu() override;

  TQuickPopupOptions Options() const { return OptionsValue; }
  // Opacities of open windows follow at once.
  void SetOptions(TQuickPopupOptions options);
  // Scroll step of a scrolled level: 0 for the bar's line size, else a column's width.
  int32_t ColumnStep = 0;

  vcl::TEvent<void(TQuickPopupMenu*Sender, TQuickPopupMenuWindow*Window)> OnOpenWindow, OnCloseWindow;
  vcl::TEvent<void(TQuickPopupMenu* Sender, vcl::TMenuItem* Item)> OnSelectItem;
  vcl::TEvent<void(TQuickPopupMenu* Sender)> OnCloseMenu;

  void Popup(int x, int y) override;
  // With an item, its children form the root level.
  void PopupItem(int x, int y, vcl::TMenuItem* item, vcl::TComponent* popupComponent);

  // Closes that level and every deeper one; null closes the whole menu.
  void CloseWindow(TQuickPopupMenuWindow* window);
  void ClickItem(TQuickPopupMenuWindow* window, vcl::TMenuItem* item, TClickShift shift);
  bool NavigateMenu(int command, int direction);

  // ---- State, for the windows and for tests ------------------------------------------------
  const std::vector<TQuickPopupMenuWindow*>& Windows() const { return WindowList; }
  TQuickPopupMenuWindow* DeepestWindow() const { return WindowList.empty() ? nullptr : WindowList.back(); }
  TQuickPopupMenuWindow* HotWindow() const { return HotWindowValue; }
  bool Running() const { return RunningFlag; }
  vcl::TMenuItem* PopupItemValue() const { return PopupItemRef; }
  // Gives every open window its opacity again (after options, hot window or settings change).
  void UpdateOpacities();
  // The submenu timer's item, while it runs.
  vcl::TMenuItem* TimerItem() const;
  TQuickTimer* SubmenuTimer() const { return Timer; }

 private:
  friend class TQuickPopupMenuWindow;
  bool OpenLevel(vcl::TMenuItem* item, int x, int y, int level, TQuickPopupMenuWindow* parent,
                 vcl::TMenuItem* parentItem);
  void RunLoop();
  bool Preview(vcl::TMsg& msg);
  bool HandleKey(uint32_t key);
  // The help context of what is selected, shown through the application's help hook.
  void ShowHelp();
  bool HandleMouse(const vcl::TMsg& msg);
  void Accelerate(char16_t c);
  void StartTimer(TQuickPopupMenuWindow* window, vcl::TMenuItem* item);
  void StopTimer();
  void TimerFired();
  void MenuClosed();
  void RemoveHooks();
  TQuickPopupMenuWindow* WindowAt(vcl::TPoint screen) const;
  TQuickPopupMenuWindow* WindowOf(const vcl::TMenuItem* item) const;

  TQuickPopupOptions OptionsValue = kDefaultPopupOptions;
  std::vector<TQuickPopupMenuWindow*> WindowList;
  vcl::TMenuItem* PopupItemRef = nullptr;
  TQuickTimer* Timer = nullptr;
  vcl::TMenuItem* TimerItemRef = nullptr;
  TQuickPopupMenuWindow* TimerWindow = nullptr;
  bool RunningFlag = false;
  bool CloseRequested = false;
  bool HelpRequested = false;
  TQuickPopupMenuWindow* HotWindowValue = nullptr;
  vcl::TPoint OpenCursor;
  bool ButtonHeld = false;
  WindowHandle PreviousActive = nullptr;
  void* CallHook = nullptr;
  void* MouseHook = nullptr;
  bool CapturedByMenu = false;
  bool PendingDouble = false;
};

// Closes the menu open in the process, if any.
void CloseOpenMenu();
// True while a quick menu runs.
bool IsMenuOpen();
TQuickPopupMenu* OpenMenu();
// A window's gesture notification while a menu may run: free for the menu's own windows and
// when none runs; blocked for other windows, unless the menu closes on any click outside,
// which it then does.
TMenuGestures MenuGesturesFor(WindowHandle window);

}  // namespace zelko::menus
