#pragma once
// Hooks through which the metrics and settings reach code that lives further up (menus,
// cursors, the ticker, the scratch surface pool, translation) without depending on it.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/abi.h"

namespace zelko {

// What a form's gesture notification does while a popup menu may run.
enum class TMenuGestures {
  Free,        // no menu runs, or the window is one of the menu's own: the usual handling
  Blocked,     // a menu runs: the window takes no gesture
  MenuClosed,  // the menu closed itself on this touch outside it: the usual handling
};

template <class... Args>
class THookList {
 public:
  using TFunc = std::function<void(Args...)>;

  // Returns an id for Remove.
  int Add(TFunc f) {
    Items.emplace_back(++LastId, std::move(f));
    return LastId;
  }
  void Remove(int id) {
    std::erase_if(Items, [id](const auto& item) { return item.first == id; });
  }
  void Clear() { Items.clear(); }
  size_t Count() const { return Items.size(); }
  // Runs a copy of the list, so a hook may add or remove hooks.
  void Run(Args... args) const {
    const auto items = Items;
    for (const auto& item : items) item.second(args...);
  }

 private:
  std::vector<std::pair<int, TFunc>> Items;
  int LastId = 0;
};

struct TGuiHooks {
  // The input device type or the cursors' density changed: the library's cursors are drawn
  // again.
  THookList<> RebuildCursors;
  // The shared popup menu appearance sets itself up again.
  THookList<> RefreshMenuAppearance;
  // Open popup menu windows recompute their translucency and look.
  THookList<> RefreshPopupWindows;
  // The four item-animation margins of the shared menu appearance (0 or 2).
  THookList<int> ItemAnimationMargins;
  // The ticker's smoothing coefficient follows the new smoothing factor.
  THookList<int> SmoothingFactorChanged;
  // Scratch surfaces are dropped so they are made again at the new sizes.
  THookList<> EmptyScratchPool;
  // Runs last in InitDisplayMetrics: starting the font cache, loading the cursors.
  THookList<> StartAfterMetrics;
  // A popup menu's loop has ended and its windows are going: what lies under the pointer
  // may have changed before any command the menu posted runs.
  THookList<> PopupMenuClosed;
  // The popup menus answer this for a window's gesture notification; unset, there are none.
  std::function<TMenuGestures(WindowHandle window)> MenuGestures;
  // Translation of user-visible texts; texts stay as they are while it is unset.
  std::function<std::u16string(const std::u16string&)> Translate;
};

TGuiHooks& GuiHooks();

}  // namespace zelko
