/*
 * Opens, stacks and closes the levels of a popup menu around one nested loop. PopupItem prepares
 * the root item and the submenu timer, opens level 0, installs two hooks, runs the loop and then
 * undoes its own setup. WindowList holds the open levels, root first: OpenLevel appends to it and
 * CloseWindow takes levels off its deep end. Closing the last level leads to MenuClosed, which
 * ends the run. gOpenMenu names the one menu the free functions at the end act on.
 */
#include "menus/quick_menu.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "controls/quick_controls.h"
#include "menus/menu_keys.h"
#include "menus/menu_window.h"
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

// Set by PopupItem before its first level opens; cleared by that call's cleanup or by the
// destructor.
TQuickPopupMenu* gOpenMenu = nullptr;

namespace p = platform;

}  // namespace

// ---- The menu -----------------------------------------------------------------------------

TQuickPopupMenu::TQuickPopupMenu(vcl::TComponent* owner) : vcl::TPopupMenu(owner) {}

TQuickPopupMenu::~TQuickPopupMenu() {
  MarkDestroying();
  // The levels go while the timer still exists, because CloseWindow may stop it.
  if (!WindowList.empty()) CloseWindow(nullptr);
  // Needed even after CloseWindow, since MenuClosed returns early when the menu is not running;
  // the hooks carry this object as their context.
  RemoveHooks();
  delete Timer;
  if (gOpenMenu == this) gOpenMenu = nullptr;
}

void TQuickPopupMenu::SetOptions(TQuickPopupOptions options) {
  OptionsValue = options;
  UpdateOpacities();
}

void TQuickPopupMenu::Popup(int x, int y) { PopupItem(x, y, nullptr, nullptr); }

void TQuickPopupMenu::PopupItem(int x, int y, vcl::TMenuItem* item, vcl::TComponent* popupComponent) {
  if (gOpenMenu && gOpenMenu != this) gOpenMenu->CloseWindow(nullptr);
  // A second call on a menu that is already open, or still running its closing handlers, does
  // nothing.
  if (!WindowList.empty() || RunningFlag) return;
  if (popupComponent) SetPopupComponent(popupComponent);
  PopupPoint = {x, y};
  delete Timer;
  Timer = new TQuickTimer(nullptr);
  Timer->OnTimer = [this](vcl::TComponent*) { TimerFired(); };
  TimerItemRef = nullptr;
  // Shared by the early exits and the normal end. It clears gOpenMenu only if that still names
  // this menu, so another menu opened meanwhile keeps its place.
  auto finish = [this] {
    delete Timer;
    Timer = nullptr;
    TimerItemRef = nullptr;
    TimerWindow = nullptr;
    PopupItemRef = nullptr;
    if (gOpenMenu == this) gOpenMenu = nullptr;
    p::SetCursorShape(p::SystemCursor(p::IDC_ARROW));
  };
  if (item) {
    PopupItemRef = item;
    // An item borrowed from another popup menu gets that menu's OnPopup first, with this menu's
    // component, so the handler can still change the item before Enabled is tested.
    if (auto* other = dynamic_cast<vcl::TPopupMenu*>(item->GetParentMenu()); other && other != this) {
      other->SetPopupComponent(PopupComponent());
      other->OnPopup(other);
    }
    if (!item->Enabled) return finish();
    OnSelectItem(this, item);
  } else {
    PopupItemRef = Items();
    DoPopup();
  }
  if (SharedSettings.HighVisibility) {
    // The hint line speaks what the item says.
    std::vector<vcl::TMenuItem*> pending{PopupItemRef};
    // Visits the whole tree with an explicit stack instead of recursion. Hints already set are
    // kept, and "&Open" without one gets "Open".
    while (!pending.empty()) {
      vcl::TMenuItem* parent = pending.back();
      pending.pop_back();
      for (int i = 0; i < parent->Count(); ++i) {
        vcl::TMenuItem* child = parent->Items(i);
        pending.push_back(child);
        if (ItemSelectable(child) && child->Hint.empty() && child->Caption.size() > 1) {
          std::u16string plain;
          for (char16_t c : child->Caption)
            if (c != u'&') plain += c;
          child->Hint = plain;
        }
      }
    }
  }
  // Keys and clicks outside reach a menu only while its program has the foreground: a menu
  // opened while another has it (a right button pressed elsewhere, released over a control)
  // would stay open, blind to both. The window of the control it is for comes to the front.
  if (auto* control = dynamic_cast<vcl::TControl*>(PopupComponent())) {
    vcl::TWinControl* w = dynamic_cast<vcl::TWinControl*>(control);
    // A control without a window of its own is represented by its parent's.
    if (!w) w = control->Parent();
    if (w && w->HandleAllocated()) p::BringToForeground(w->Handle());
  }
  PreviousActive = p::ActiveWindow();
  p::SetCursorShape(p::SystemCursor(p::IDC_ARROW));
  gOpenMenu = this;
  CloseRequested = false;
  HelpRequested = false;
  // Must be reset before OpenLevel, whose UpdateOpacities reads it.
  HotWindowValue = nullptr;
  // Hooks and mouse capture are taken after this point, so finish is enough when no level opens.
  if (!OpenLevel(PopupItemRef, x, y, 0, nullptr, nullptr)) return finish();

  CapturedByMenu = false;
  // A capture held by something other than a library control moves to the root level; the flag
  // tells MenuClosed to release it.
  if (!controls::CapturedControl() && p::MouseCapture()) {
    p::SetMouseCapture(WindowList.front()->Handle());
    CapturedByMenu = true;
  }
  CallHook = p::HookSentMessages(
      [](void* context, WindowHandle, uint32_t message, uintptr_t wParam, intptr_t) noexcept {
        // Another application became active: the loop closes the menu once this message is done.
        auto* menu = static_cast<TQuickPopupMenu*>(context);
        if (message == p::WM_ACTIVATEAPP && wParam == 0) menu->CloseRequested = true;
        // The system sends the help message (it is never posted); the loop answers it.
        if (message == p::WM_HELP) menu->HelpRequested = true;
      },
      this);
  // A press on a window's non-client area, such as its title bar, asks for closing. Only a flag is
  // set, so no level is destroyed inside the hook.
  MouseHook = p::HookMouseMessages(
      [](void* context, uint32_t message, p::Point, WindowHandle, int32_t) noexcept {
        if (message == p::WM_NCLBUTTONDOWN || message == p::WM_NCRBUTTONDOWN || message == p::WM_NCMBUTTONDOWN)
          static_cast<TQuickPopupMenu*>(context)->CloseRequested = true;
        return false;
      },
      this);
  RunLoop();
  finish();
  // Runs after finish, so OpenMenu no longer returns this menu to the listeners.
  GuiHooks().PopupMenuClosed.Run();
}

bool TQuickPopupMenu::OpenLevel(vcl::TMenuItem* item, int x, int y, int level, TQuickPopupMenuWindow* parent,
                                vcl::TMenuItem* parentItem) {
  // A submenu made on demand fills itself now; a failing handler leaves what is there.
  if (item != Items()) vcl::Guarded([item] { item->CreateChildren(); });
  bool anyVisible = false;
  for (int i = 0; i < item->Count(); ++i) anyVisible = anyVisible || item->Items(i)->Visible;
  if (!anyVisible) return false;
  auto* w = new TQuickPopupMenuWindow(this, item, level);
  // Listed before OnOpenWindow, so the handler already finds the level in Windows().
  WindowList.push_back(w);
  // A submenu starts from its parent's appearance; the handler may then alter it, which is why the
  // colour and the layout are taken afterwards.
  if (parent) w->Prop.Assign(parent->Prop);
  OnOpenWindow(this, w);
  w->SetColor(w->Prop.BackColor);

  const TQuickMenuProp& pr = w->Prop;
  if (!parent) {
    w->Layout(x, y, Alignment);
  } else {
    const vcl::TRect itemRect = parent->ItemScreenRect(parentItem);
    const bool left = gMenuOpenLeft;
    auto place = [&](bool onLeft) {
      if (onLeft)
        w->Layout(itemRect.Left - pr.MarginLeft, y, vcl::paRight);
      else
        w->Layout(x, y, vcl::paLeft);
    };
    place(left);
    const int b = pr.BorderWidth;
    // The frame is left out, so levels whose borders merely overlap the item do not count as
    // covering it. With a border of 2, a window at 100 is tested from 102: an item ending at 102
    // is clear, one ending at 105 is covered.
    const vcl::TRect placed{w->Left() + b, w->Top() + b, w->Left() + w->Width() - b, w->Top() + w->Height() - b};
    if (placed.Left < itemRect.Right && itemRect.Left < placed.Right && placed.Top < itemRect.Bottom &&
        itemRect.Top < placed.Bottom) {
      // Tries the other side and remembers it, so later submenus start with the side that was
      // taken here.
      place(!left);
      gMenuOpenLeft = !left;
    }
  }
  // Comes before ShowAbove so that the level appears with its opacity already chosen.
  UpdateOpacities();
  if (w->GlyphSlide != 0) w->AnimStep();  // registers the opening animation when anything moves
  w->ShowAbove();

  p::Point cursor;
  p::CursorPosition(cursor);
  OpenCursor = {cursor.X, cursor.Y};
  const int b = pr.BorderWidth;
  const vcl::TRect inner{w->Left() + b, w->Top() + b, w->Left() + w->Width() - b, w->Top() + w->Height() - b};
  // A negative key state means the button is down. The right button counts anywhere, the left one
  // only with the cursor inside the new level's frame.
  ButtonHeld =
      p::AsyncKeyState(p::VK_RBUTTON) < 0 || (p::AsyncKeyState(p::VK_LBUTTON) < 0 && inner.Contains(OpenCursor));
  if (parent) parent->SetOpenItem(parentItem);
  return true;
}

// Walks from the deepest level to the root. The hot level and those deeper use their own
// WindowAlpha; each shallower one drops by its AlphaStep but not below that step. With alpha 230,
// step 20 and the deepest of three levels hot, the values are 230, 210 and 190. Mode 0 makes every
// level opaque.
void TQuickPopupMenu::UpdateOpacities() {
  const int mode = MenuTranslucencyMode();
  bool passedHot = false;
  int previous = 255;
  for (auto it = WindowList.rbegin(); it != WindowList.rend(); ++it) {
    TQuickPopupMenuWindow* w = *it;
    int a = 255;
    if (mode > 0) {
      a = w->Prop.WindowAlpha;
      if (passedHot && OptionsValue.Has(poMultiAlphaBlend))
        a = std::max(previous - w->Prop.AlphaStep, w->Prop.AlphaStep);
    }
    w->SetOpacity(a);
    previous = a;
    if (w == HotWindowValue) passedHot = true;
  }
}

// ---- Submenu timer ------------------------------------------------------------------------

void TQuickPopupMenu::StartTimer(TQuickPopupMenuWindow* w, vcl::TMenuItem* item) {
  if (!Timer) return;
  Timer->Stop();
  TimerItemRef = item;
  TimerWindow = w;
  // An item with children waits 300; one without waits 450 before TimerFired closes the levels
  // beyond it.
  Timer->SetInterval(item->Count() > 0 ? 300 : 300 * 3 / 2);
  Timer->Start();
}

void TQuickPopupMenu::StopTimer() {
  if (Timer) Timer->Stop();
  TimerItemRef = nullptr;
  TimerWindow = nullptr;
}

vcl::TMenuItem* TQuickPopupMenu::TimerItem() const { return Timer && Timer->Enabled() ? TimerItemRef : nullptr; }

void TQuickPopupMenu::TimerFired() {
  // Copied first because StopTimer clears both references.
  vcl::TMenuItem* item = TimerItemRef;
  TQuickPopupMenuWindow* w = TimerWindow;
  StopTimer();
  // The level may have closed since the timer started, so its pointer is looked up in the list
  // before use.
  const auto it = std::find(WindowList.begin(), WindowList.end(), w);
  if (!item || it == WindowList.end()) return;
  if (item->Count() == 0) {
    if (it + 1 != WindowList.end()) CloseWindow(*(it + 1));
  } else {
    ClickItem(w, item, {});
  }
}

// ---- Closing ------------------------------------------------------------------------------

void TQuickPopupMenu::CloseWindow(TQuickPopupMenuWindow* window) {
  if (!window) {
    if (WindowList.empty()) return;
    window = WindowList.front();
  }
  auto it = std::find(WindowList.begin(), WindowList.end(), window);
  if (it == WindowList.end()) return;
  // Fires while the level is still listed and before deeper ones go. Closing level 0 of three
  // announces 0, then 2, then 1, while the windows leave the list as 2, 1, 0.
  OnCloseWindow(this, window);
  while (WindowList.back() != window) CloseWindow(WindowList.back());
  WindowList.pop_back();
  if (!WindowList.empty()) WindowList.back()->SetOpenItem(nullptr);
  if (HotWindowValue == window) HotWindowValue = WindowList.empty() ? nullptr : WindowList.back();
  if (TimerWindow == window) StopTimer();
  if (window->HandleAllocated() && p::MouseCapture() == window->Handle()) p::ReleaseMouseCapture();
  // A fading window can outlive the menu, so the link is cut before the fade starts; with no fade
  // the window is deleted here.
  window->MenuRef = nullptr;
  if (!window->StartCloseFade()) delete window;
  if (WindowList.empty()) MenuClosed();
}

void TQuickPopupMenu::MenuClosed() {
  if (!RunningFlag) return;
  OnSelectItem(this, nullptr);
  if (CapturedByMenu && p::MouseCapture()) p::ReleaseMouseCapture();
  CapturedByMenu = false;
  OnCloseMenu(this);
  StopTimer();
  RemoveHooks();
  // Cleared last, so Popup called on this menu from the handlers above returns at once.
  RunningFlag = false;
}

void TQuickPopupMenu::RemoveHooks() {
  if (CallHook) p::Unhook(CallHook);
  if (MouseHook) p::Unhook(MouseHook);
  CallHook = MouseHook = nullptr;
}

// Turns a command number into a key for HandleKey. The first group follows the sign of direction;
// the others act only from 1 up. Command 13 with direction -1 sends no key but still returns true,
// as the number is known.
bool TQuickPopupMenu::NavigateMenu(int command, int direction) {
  uint32_t key = 0;
  switch (command) {
    case 0:
    case 1:
    case 3:
    case 7:
      key = direction > 0 ? p::VK_DOWN : direction < 0 ? p::VK_UP : 0;
      break;
    case 13:
    case 40:
      key = direction >= 1 ? p::VK_UP : 0;
      break;
    case 14:
    case 41:
      key = direction >= 1 ? p::VK_DOWN : 0;
      break;
    case 10:
      key = direction >= 1 ? p::VK_RETURN : 0;
      break;
    case 11:
      key = direction >= 1 ? p::VK_ESCAPE : 0;
      break;
    case 42:
      key = direction >= 1 ? p::VK_LEFT : 0;
      break;
    case 43:
      key = direction >= 1 ? p::VK_RIGHT : 0;
      break;
    default:
      return false;
  }
  if (key && !WindowList.empty()) HandleKey(key);
  return true;
}

void CloseOpenMenu() {
  if (gOpenMenu) gOpenMenu->CloseWindow(nullptr);
}

// gOpenMenu is set before the loop starts, so Running is asked as well.
bool IsMenuOpen() { return gOpenMenu && gOpenMenu->Running(); }

TQuickPopupMenu* OpenMenu() { return gOpenMenu; }

TMenuGestures MenuGesturesFor(WindowHandle window) {
  TQuickPopupMenu* menu = gOpenMenu;
  if (!menu || !menu->Running()) return TMenuGestures::Free;
  for (TQuickPopupMenuWindow* w : menu->Windows())
    if (w->HandleAllocated() && w->Handle() == window) return TMenuGestures::Free;
  if (!menu->Options().Has(poClickAnyOutside)) return TMenuGestures::Blocked;
  // Closes the menu before answering, so the caller learns that this gesture ended it.
  CloseOpenMenu();
  return TMenuGestures::MenuClosed;
}

namespace {
// Forms ask on every gesture notification; the menus live above them and answer here.
[[maybe_unused]] const bool gGestureGateInstalled = [] {
  // Registered during static initialisation, so no menu has to be created first.
  GuiHooks().MenuGestures = &MenuGesturesFor;
  return true;
}();
}  // namespace

}  // namespace zelko::menus
