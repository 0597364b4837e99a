// The popup menu's own loop: it runs inside Popup, takes the mouse and the keys of every level
// window, and returns when the menu has closed.
#include <algorithm>
#include <string>

#include "controls/quick_controls.h"
#include "menus/menu_keys.h"
#include "menus/menu_window.h"
#include "menus/quick_menu.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "services/gui_hooks.h"
#include "services/shared_settings.h"
#include "services/timing/timers.h"
#include "vcl/application.h"
#include "vcl/guarded.h"
#include "vcl/window_calls.h"

namespace zelko::menus {
namespace {

namespace p = platform;

bool IsMouseMessage(uint32_t m) { return m >= p::WM_MOUSEMOVE && m <= p::WM_MOUSEHWHEEL; }

}  // namespace

// Blocks until RunningFlag drops, the last window closes, a close is requested or the application
// quits. The breaks can leave windows open, so closing them comes after the loop.
void TQuickPopupMenu::RunLoop() {
  RunningFlag = true;
  // A caret blinking in the host's window under the menu would say it still types there.
  const bool caretHidden = p::HideWindowCaret();
  // Settings changed meanwhile (translucency, animation level) reach the open windows.
  const int refresh = GuiHooks().RefreshPopupWindows.Add([this] {
    for (TQuickPopupMenuWindow* w : WindowList) w->Prop.WindowAlpha = MenuTranslucencyMode() == 0 ? 255 : 251;
    UpdateOpacities();
  });
  const vcl::TEvent<bool(vcl::TMsg&)> preview = [this](vcl::TMsg& m) { return Preview(m); };
  while (RunningFlag && !WindowList.empty()) {
    if (CloseRequested) break;
    if (HelpRequested) {
      // Cleared first, so a request that arrives while the help is being shown survives to the
      // next pass.
      HelpRequested = false;
      ShowHelp();
    }
    if (vcl::Application().HandleMessage(preview) == vcl::TLoopStep::Quit) break;
  }
  if (!WindowList.empty()) CloseWindow(nullptr);
  GuiHooks().RefreshPopupWindows.Remove(refresh);
  if (caretHidden) p::ShowWindowCaret();
  RunningFlag = false;
}

// Sees a message before it is dispatched: true keeps it from going further, false lets it go on to
// its window.
bool TQuickPopupMenu::Preview(vcl::TMsg& m) {
  switch (m.Message) {
    case p::WM_CLOSE:
    case p::WM_NCLBUTTONDOWN:
    case p::WM_NCRBUTTONDOWN:
    case p::WM_NCMBUTTONDOWN:
    case p::WM_NCLBUTTONDBLCLK:
    case p::WM_NCRBUTTONDBLCLK:
    case p::WM_NCMBUTTONDBLCLK:
      // A press on a window frame ends the whole menu and still reaches that frame.
      CloseWindow(nullptr);
      return false;
    case p::WM_HELP:
      ShowHelp();
      return true;
    case p::WM_KEYF1:
      return true;  // the help was shown for the key itself
    case p::WM_KEYDOWN:
    case p::WM_SYSKEYDOWN:
      if (m.WParam == p::VK_F1) {
        // Some systems already sent the help message while taking the key: once is enough.
        if (!HelpRequested) ShowHelp();
        return true;
      }
      // The result is ignored: even a key the menu has no use for is kept from the host.
      HandleKey(static_cast<uint32_t>(m.WParam));
      return true;
    case p::WM_KEYUP:
    case p::WM_SYSKEYUP:
    case p::WM_CHAR:
    case p::WM_SYSCHAR:
      return true;
    case p::ZM_MENU_COMMAND:
      // An item that stays open shows what its click changed.
      p::DispatchWindowMessage({m.Window, m.Message, m.WParam, m.LParam, m.Time, {m.Pt.X, m.Pt.Y}});
      for (TQuickPopupMenuWindow* w : WindowList) w->Invalidate();
      return true;
    default:
      break;
  }
  if (IsMouseMessage(m.Message)) return HandleMouse(m);
  return false;
}

// Searches from the deepest level back, so where windows overlap the submenu wins over its parent.
// Right and bottom edges are exclusive.
TQuickPopupMenuWindow* TQuickPopupMenu::WindowAt(vcl::TPoint s) const {
  for (auto it = WindowList.rbegin(); it != WindowList.rend(); ++it) {
    const TQuickPopupMenuWindow* w = *it;
    if (s.X >= w->Left() && s.X < w->Left() + w->Width() && s.Y >= w->Top() && s.Y < w->Top() + w->Height()) return *it;
  }
  return nullptr;
}

TQuickPopupMenuWindow* TQuickPopupMenu::WindowOf(const vcl::TMenuItem* item) const {
  for (TQuickPopupMenuWindow* w : WindowList)
    if (w->IndexOf(item) >= 0) return w;
  return nullptr;
}

bool TQuickPopupMenu::HandleMouse(const vcl::TMsg& m) {
  if (m.Message == p::WM_MOUSEWHEEL || m.Message == p::WM_MOUSEHWHEEL) {
    // The wheel turns the deepest level wherever the pointer is. The delta is the signed high
    // word: 0xFF88 becomes -120.
    if (OptionsValue.Has(poScrollOnMouseWheel) && !WindowList.empty())
      DeepestWindow()->Wheel(static_cast<int16_t>((m.WParam >> 16) & 0xFFFF));
    return true;
  }
  TQuickPopupMenuWindow* w = WindowAt(m.Pt);
  const int cx = w ? m.Pt.X - w->Left() : 0, cy = w ? m.Pt.Y - w->Top() : 0;
  switch (m.Message) {
    case p::WM_MOUSEMOVE: {
      // Leaving all the windows counts as a change too: the hot window becomes null and the
      // opacities follow.
      if (w != HotWindowValue) {
        HotWindowValue = w;
        UpdateOpacities();
      }
      if (!w) return true;
      vcl::TMenuItem* item = w->ItemAt(cx, cy);
      // A newly reached selectable item is selected and timed. Moving within the timed item leaves
      // its timer running; moving onto anything else, such as a disabled item, stops it but keeps
      // the selection.
      if (item && ItemSelectable(item) && item != w->HotItem()) {
        w->SelectItem(item);
        StartTimer(w, item);
      } else if (item != TimerItemRef) {
        StopTimer();
      }
      return true;
    }
    case p::WM_LBUTTONDOWN:
    case p::WM_RBUTTONDOWN:
    case p::WM_MBUTTONDOWN:
    case p::WM_LBUTTONDBLCLK:
    case p::WM_RBUTTONDBLCLK:
    case p::WM_MBUTTONDBLCLK:
      if (!w) {
        CloseWindow(nullptr);
        return OptionsValue.Has(poEatClicks);  // otherwise the press goes on to what is under it
      }
      // Clicks happen on release, so the double press is remembered until the button comes up. A
      // middle double press does not count.
      PendingDouble = m.Message == p::WM_LBUTTONDBLCLK || m.Message == p::WM_RBUTTONDBLCLK;
      w->ScrollBar.Press({cx, cy});
      return true;
    case p::WM_LBUTTONUP:
    case p::WM_RBUTTONUP: {
      // Both flags are used up by this release, even when it lands outside the menu, so they
      // cannot affect a later one.
      const bool wasHeld = ButtonHeld;
      ButtonHeld = false;
      const bool isDouble = PendingDouble;
      PendingDouble = false;
      if (!w) return true;
      // The release of the press that opened the menu, where it opened, chooses nothing.
      if (wasHeld && m.Pt == OpenCursor) return true;
      vcl::TMenuItem* item = w->ItemAt(cx, cy);
      if (item && !ItemFlags(item).Has(qmfNoClick)) {
        TClickShift shift;
        shift.Source = m.Message == p::WM_LBUTTONUP ? TClickShift::csLeft : TClickShift::csRight;
        // A tap or a pen stroke the system turned into mouse input keeps an item open as a right click does.
        const vcl::TShiftState origin = vcl::window_calls::PointerOriginShift();
        if (origin.Has(vcl::ssTouch)) shift.Source = TClickShift::csTouch;
        if (origin.Has(vcl::ssPen)) shift.Source = TClickShift::csPen;
        shift.Double = isDouble;
        ClickItem(w, item, shift);
      }
      return true;
    }
    default:
      return true;
  }
}

void TQuickPopupMenu::ShowHelp() {
  // With a modifier held the key means something else to the host.
  if (p::KeyState(p::VK_SHIFT) < 0 || p::KeyState(p::VK_CONTROL) < 0 || p::KeyState(p::VK_MENU) < 0) return;
  // Walks up through the parents until a context is not 0: a selected item with 0 under a parent
  // with 120 shows 120. The menu's own context is the last resort.
  TQuickPopupMenuWindow* w = DeepestWindow();
  int32_t context = 0;
  // The selected item, else the nearest item above it (the open items of the upper levels).
  for (const vcl::TMenuItem* item = w ? (w->HotItem() ? w->HotItem() : w->ShownItem()) : nullptr; item && !context;
       item = item->Parent())
    context = item->HelpContext;
  if (!context) context = HelpContext;
  if (context) vcl::Application().HelpContext(context);
}

// Works on the deepest window. Shift and Ctrl return before StopTimer, so pressing them alone
// leaves a pending timer running.
bool TQuickPopupMenu::HandleKey(uint32_t key) {
  if (key == p::VK_SHIFT || key == p::VK_CONTROL || key == p::VK_LSHIFT || key == p::VK_RSHIFT ||
      key == p::VK_LCONTROL || key == p::VK_RCONTROL)
    return false;
  StopTimer();
  TQuickPopupMenuWindow* w = DeepestWindow();
  if (!w) return false;
  vcl::TMenuItem* hot = w->HotItem();
  switch (key) {
    case p::VK_RETURN:
      if (hot && !ItemFlags(hot).Has(qmfNoClick)) ClickItem(w, hot, {});
      return true;
    case p::VK_UP:
      w->MoveSelection(-1);
      return true;
    case p::VK_DOWN:
      w->MoveSelection(1);
      return true;
    case p::VK_PRIOR:
      w->MoveSelection(-8);
      return true;
    case p::VK_NEXT:
      w->MoveSelection(8);
      return true;
    case p::VK_HOME:
      w->SelectFirst(false);
      return true;
    case p::VK_END:
      w->SelectFirst(true);
      return true;
    case p::VK_LEFT:
      // Left goes back one level only from a single-column submenu; the top level and multi-column
      // windows move between columns instead.
      if (w->Level() > 0 && w->Columns().size() == 1)
        CloseWindow(w);
      else
        w->MoveColumn(-1);
      return true;
    case p::VK_RIGHT:
      if (hot && hot->Count() > 0 && ItemSelectable(hot)) {
        ClickItem(w, hot, {});
        // The click may not have opened a level, so the deepest window is compared with w before
        // its first item is selected.
        if (DeepestWindow() != w && !DeepestWindow()->HotItem()) DeepestWindow()->SelectFirst(false);
      } else {
        w->MoveColumn(1);
      }
      return true;
    case p::VK_ESCAPE:
    case kF3:
      CloseWindow(w);
      return true;
    default:
      break;
  }
  char16_t c = 0;
  // Virtual key codes of digits and letters equal their characters, so they need only lowering;
  // numpad digits are shifted onto '0' to '9'.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    c = Lower(static_cast<char16_t>(key));
  else if (key >= kNumpad0 && key <= kNumpad9)
    c = static_cast<char16_t>(u'0' + (key - kNumpad0));
  if (c) Accelerate(c);
  return c != 0;
}

// The first pass matches marked accelerators; only if none fits does the second try the first
// letter of captions without one.
void TQuickPopupMenu::Accelerate(char16_t c) {
  TQuickPopupMenuWindow* w = DeepestWindow();
  const auto& items = w->Items();
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  // Starts after the selected item and wraps round: with index 2 of 5 the order is 3, 4, 0, 1, 2.
  // An index of -1 starts at 0.
  const int start = w->IndexOf(w->HotItem()) + 1;
  for (int pass = 0; pass < 2; ++pass) {
    vcl::TMenuItem* first = nullptr;
    int count = 0;
    for (int k = 0; k < n; ++k) {
      const TMenuItemLayout& l = items[static_cast<size_t>((start + k) % n)];
      if (!l.Selectable || l.Flags.Has(qmfNormalCaption)) continue;
      const char16_t accel = Accelerator(l.Item->Caption);
      const bool match =
          pass == 0 ? accel == c : accel == 0 && !l.Item->Caption.empty() && Lower(l.Item->Caption[0]) == c;
      if (!match) continue;
      if (!first) first = l.Item;
      ++count;
    }
    if (!first) continue;
    const bool wasSelected = first == w->HotItem();
    w->SelectItem(first);
    // A single match is clicked at once; several only move the selection, so repeating the key
    // steps through them.
    if (count == 1 || wasSelected) ClickItem(w, first, {});
    return;
  }
}

// An item with children opens its submenu; one without posts its command and, unless it stays
// open, closes the menu.
void TQuickPopupMenu::ClickItem(TQuickPopupMenuWindow* w, vcl::TMenuItem* item, TClickShift shift) {
  if (!ItemSelectable(item) || !w) return;
  if (item->Count() > 0) {
    // A double click on a submenu item runs its first default child; without one it goes on to
    // open the submenu.
    if (shift.Double) {
      for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Default) {
          vcl::PostItemCommand(item->Items(i));
          CloseWindow(nullptr);
          return;
        }
    }
    if (w->OpenItem() == item && WindowList.back() != w) return;
    const auto it = std::find(WindowList.begin(), WindowList.end(), w);
    if (it == WindowList.end()) return;
    // Another item's submenu may hang from this window and must go before the new level is added.
    if (it + 1 != WindowList.end()) CloseWindow(*(it + 1));
    const vcl::TRect r = w->ItemScreenRect(item);
    // Raised by border and top margin so the first item lines up with its parent, given equal
    // margins: an item at 100 with border 1 and margin 2 puts the window at 97.
    OpenLevel(item, r.Right + w->Prop.MarginRight, r.Top - w->Prop.BorderWidth - w->Prop.MarginTop, w->Level() + 1, w,
              item);
    // If opening the level moved the activation, it goes back to the window that had it before.
    if (PreviousActive && p::ActiveWindow() != PreviousActive) vcl::Application().SetActiveWindow(PreviousActive);
    return;
  }
  const TQuickMenuItemFlags flags = ItemFlags(item);
  const bool pointer = shift.Source == TClickShift::csRight || shift.Source == TClickShift::csTouch ||
                       shift.Source == TClickShift::csPen;
  // Needs a right click, touch or pen on a quick item that either has qmfNoClose or checks itself
  // without qmfCloseOnAutoCheck.
  const bool staysOpen = pointer && dynamic_cast<TQuickMenuItem*>(item) &&
                         (flags.Has(qmfNoClose) || (item->AutoCheck && !flags.Has(qmfCloseOnAutoCheck)));
  // The first click of the pair already posted the command, so the second posts nothing and only
  // closes a menu the first left open.
  if (shift.Double) {
    if (staysOpen) CloseWindow(nullptr);
    return;
  }
  // Must precede CloseWindow, while the item's window is still there to flash.
  if (!staysOpen) w->FlashItem(item);
  vcl::PostItemCommand(item);
  if (!staysOpen)
    CloseWindow(nullptr);
  else
    w->InvalidateItem(item);
}

}  // namespace zelko::menus
