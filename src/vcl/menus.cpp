/*
 * Builds menus as trees of items and turns a chosen item into a click. Each item registers itself
 * under a 16-bit command in one process-wide map and leaves it when destroyed. PostItemCommand
 * posts that number to the popup-list window, whose procedure looks the item up again and calls
 * Click. A parent item frees its sub-items, and a menu frees its root, so deleting a menu takes
 * the whole tree along.
 */
#include "vcl/menus.h"

#include <algorithm>
#include <unordered_map>

#include "base/os/module_end.h"
#include "base/os/timer_queue.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "vcl/guarded.h"

namespace zelko::vcl {
namespace {

std::unordered_map<uint16_t, TMenuItem*>& Commands() {
  static auto& map = platform::KeepToModuleUnload(new std::unordered_map<uint16_t, TMenuItem*>);
  return map;
}

uint16_t NewCommand(TMenuItem* item) {
  // Commands are 16-bit and reused once their item is gone; 0 stays "no command".
  static uint16_t next = 0;
  auto& map = Commands();
  // Commands 1 to 65535 give at most 65535 entries; with all of them taken the search below would
  // never end.
  if (map.size() >= 0xFFFF) throw EComponentError("Too many menu items");
  do {
    // After 65535 the increment wraps to 0, which is skipped, so the search goes on at 1.
    ++next;
  } while (next == 0 || map.count(next));
  map[next] = item;
  return next;
}

const char16_t kPopupListClass[] = u"ZelkoPopupList";
// Only a cached handle: PopupListWindow checks that the window still exists before handing it out.
WindowHandle gPopupList = nullptr;

bool PopupListProc(void*, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message != platform::ZM_MENU_COMMAND) return false;
  Guarded([&] {
    // A destroyed item has left the map, so a message that outlives its item does not lead to the
    // freed object.
    if (TMenuItem* item = TMenuItem::FindByCommand(static_cast<uint16_t>(wParam & 0xFFFF))) item->Click();
  });
  return true;
}

}  // namespace

// ---- Items ------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), CommandValue(NewCommand(this)) {}

TMenuItem::~TMenuItem() {
  MarkDestroying();
  Clear();
  if (ParentItem) ParentItem->Remove(this);
  Commands().erase(CommandValue);
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  auto it = std::find(ItemsList.begin(), ItemsList.end(), item);
  return it == ItemsList.end() ? -1 : static_cast<int>(it - ItemsList.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* root = this;
  while (root->ParentItem) root = root->ParentItem;
  return root->MenuRef;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->ParentItem) throw EComponentError("The menu item is already in a menu");
  // An item without a parent can still be the root above this one; inserting it would close a ring
  // that GetParentMenu would follow for ever.
  for (const TMenuItem* p = this; p; p = p->ParentItem)
    if (p == item) throw EComponentError("A menu item cannot hold itself");
  // With three items, index 9 becomes 3 (append) and -1 becomes 0.
  index = std::clamp(index, 0, Count());
  ItemsList.insert(ItemsList.begin() + index, item);
  item->ParentItem = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  const int i = IndexOf(item);
  if (i < 0) return;
  ItemsList.erase(ItemsList.begin() + i);
  item->ParentItem = nullptr;
}

void TMenuItem::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("Menu item index out of range");
  // The destructor takes the item out of ItemsList, so nothing is erased here.
  delete ItemsList[static_cast<size_t>(index)];
}

// Each deleted item removes itself from ItemsList in its destructor, which is what ends the loop.
void TMenuItem::Clear() {
  while (!ItemsList.empty()) delete ItemsList.back();
}

void TMenuItem::SetChecked(bool checked) {
  Checked = checked;
  if (!checked || !RadioItem || !ParentItem) return;
  for (TMenuItem* sibling : ParentItem->ItemsList)
    if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex) sibling->Checked = false;
}

void TMenuItem::Click() {
  if (!Enabled) return;
  // Done before OnClick, so the handler reads the new state.
  if (AutoCheck) SetChecked(RadioItem ? true : !Checked);
  OnClick(this);
}

TMenuItem* TMenuItem::FindByCommand(uint16_t command) {
  auto it = Commands().find(command);
  return it == Commands().end() ? nullptr : it->second;
}

// ---- Menus ----------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), ItemsRoot(new TMenuItem(nullptr)) { ItemsRoot->MenuRef = this; }

TMenu::~TMenu() {
  MarkDestroying();
  delete ItemsRoot;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

TPopupMenu::~TPopupMenu() { MarkDestroying(); }

void TPopupMenu::SetPopupComponent(TComponent* component) {
  if (component == PopupComponentValue) return;
  if (PopupComponentValue) RemoveFreeNotification(PopupComponentValue);
  PopupComponentValue = component;
  if (component) FreeNotification(component);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
  TMenu::Notification(component, operation);
  if (operation == opRemove && component == PopupComponentValue) PopupComponentValue = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
  // Set first, so that an OnPopup handler can read it.
  PopupPoint = {x, y};
  DoPopup();
}

// ---- Popup list -------------------------------------------------------------------------------

WindowHandle PopupListWindow() {
  // Made again when it is gone (a desktop reset destroys every window).
  if (!gPopupList || !platform::WindowExists(gPopupList))
    gPopupList = platform::CreateMessageWindow(kPopupListClass, PopupListProc, nullptr);
  return gPopupList;
}

bool PostItemCommand(const TMenuItem* item) {
  if (!item) return false;
  WindowHandle window = PopupListWindow();
  return window && platform::PostWindowMessage(window, platform::ZM_MENU_COMMAND, item->Command(), 0);
}

}  // namespace zelko::vcl
