#pragma once
// Menu items and popup menus. A popup menu's items are shown by its descendants (the library's
// own menu windows); a chosen item's command is posted to the process's popup-list window,
// which clicks the item once the menu's loop has returned and its windows are gone.
#include <cstdint>
#include <string>
#include <vector>

#include "base/abi.h"
#include "vcl/component.h"
#include "vcl/events.h"
#include "vcl/types.h"

namespace zelko::vcl {

class TMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);
  // Frees the sub-items too, and leaves the parent item.
  ~TMenuItem() override;

  std::u16string Caption;
  bool Checked = false;
  bool Enabled = true;
  bool Visible = true;
  bool Default = false;
  bool RadioItem = false;
  bool AutoCheck = false;
  uint8_t GroupIndex = 0;
  std::u16string Hint;
  int32_t HelpContext = 0;
  uint16_t ShortCut = 0;
  TNotifyEvent OnClick;

  // A separator line ("-").
  bool IsLine() const { return Caption == u"-"; }
  // The number posted for this item; unique in the process while the item lives.
  uint16_t Command() const { return CommandValue; }

  int Count() const { return static_cast<int>(ItemsList.size()); }
  TMenuItem* Items(int index) const { return ItemsList.at(static_cast<size_t>(index)); }
  TMenuItem* operator[](int index) const { return Items(index); }
  int IndexOf(const TMenuItem* item) const;
  TMenuItem* Parent() const { return ParentItem; }
  // The menu whose item tree holds this item, or null.
  TMenu* GetParentMenu() const;

  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes the item out without freeing it.
  void Remove(TMenuItem* item);
  // Frees the item at index.
  void Delete(int index);
  void Clear();

  // Checking a radio item unchecks the radio items of its group among its siblings.
  void SetChecked(bool checked);
  // AutoCheck toggles Checked first (a radio item only becomes checked), then OnClick fires.
  virtual void Click();

  // Asked before the item's sub-items are shown (its submenu opens), so that a menu built at
  // open time can make or refresh them: fires OnCreateChildren.
  virtual void CreateChildren() { OnCreateChildren(this); }
  TNotifyEvent OnCreateChildren;

  static TMenuItem* FindByCommand(uint16_t command);

 private:
  friend class TMenu;
  std::vector<TMenuItem*> ItemsList;
  TMenuItem* ParentItem = nullptr;
  TMenu* MenuRef = nullptr;  // set on the root item only
  uint16_t CommandValue = 0;
};

enum TMenuAutoFlag { maAutomatic, maManual, maParent };
enum TPopupAlignment { paLeft, paRight, paCenter };

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  // The root item; its sub-items are the menu's entries.
  TMenuItem* Items() const { return ItemsRoot; }
  TMenuAutoFlag AutoHotkeys = maAutomatic;
  TMenuAutoFlag AutoLineReduction = maAutomatic;

 private:
  TMenuItem* ItemsRoot;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  // The control whose context request opened the menu; cleared when it is freed.
  TComponent* PopupComponent() const { return PopupComponentValue; }
  void SetPopupComponent(TComponent* component);
  TPopupAlignment Alignment = paLeft;
  bool AutoPopup = true;
  int32_t HelpContext = 0;
  TPoint PopupPoint;
  TNotifyEvent OnPopup;

  // Opens the menu at a screen point. This base only fires OnPopup; the library's own menu
  // shows its windows and runs its loop.
  virtual void Popup(int x, int y);

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  virtual void DoPopup() { OnPopup(this); }

 private:
  TComponent* PopupComponentValue = nullptr;
};

// The process's popup-list window: made on first use, it clicks the item whose command it
// receives (guarded, like every window procedure).
WindowHandle PopupListWindow();
// Posts the item's command to the popup-list window; false when it cannot be posted.
bool PostItemCommand(const TMenuItem* item);

}  // namespace zelko::vcl
