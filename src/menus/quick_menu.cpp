#include "menus/quick_menu.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "controls/quick_controls.h"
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

TQuickPopupMenu* gOpenMenu = nullptr;

namespace p = platform;

constexpr uint16_t kShortCutShift = 0x2000, kShortCutCtrl = 0x4000, kShortCutAlt = 0x8000;
constexpr uint32_t kF3 = p::VK_F1 + 2, kNumpad0 = 0x60, kNumpad9 = 0x69;

char16_t Lower(char16_t c) { return c < 0x80 ? static_cast<char16_t>(std::towlower(c)) : c; }

bool IsMouseMessage(uint32_t m) { return m >= p::WM_MOUSEMOVE && m <= p::WM_MOUSEHWHEEL; }

}  // namespace

// ---- Items --------------------------------------------------------------------------------

void TQuickMenuItem::Click() {
  if (RadioItem && Checked) return;
  vcl::TMenuItem::Click();
}

TQuickMenuItemFlags ItemFlags(const vcl::TMenuItem* item) {
  const auto* quick = dynamic_cast<const TQuickMenuItem*>(item);
  return quick ? quick->Flags : TQuickMenuItemFlags{};
}

TMenuItemKind ItemKind(const vcl::TMenuItem* item) {
  if (item->Caption.empty() || item->Caption[0] != u'-' || ItemFlags(item).Has(qmfNormalCaption)) return mikNormal;
  return item->Caption.size() == 1 ? mikLine : mikTitledSeparator;
}

bool ItemSelectable(const vcl::TMenuItem* item) {
  return item && item->Visible && item->Enabled && ItemKind(item) == mikNormal;
}

std::u16string DisplayCaption(const vcl::TMenuItem* item) {
  std::u16string c = item->Caption;
  if (ItemKind(item) == mikTitledSeparator) {
    c.erase(0, c.find_first_not_of(u"- "));
    return c;
  }
  if (ItemFlags(item).Has(qmfNormalCaption)) return c;
  std::u16string out;
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == u'&' && i + 1 < c.size())
      ++i;
    else if (c[i] == u'&')
      continue;
    out += c[i];
  }
  return out;
}

char16_t Accelerator(const std::u16string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == u'&') {
      if (caption[i + 1] != u'&') return Lower(caption[i + 1]);
      ++i;
    }
  return 0;
}

std::u16string ShortCutText(uint16_t shortCut) {
  const uint16_t key = shortCut & 0xFF;
  if (key == 0) return {};
  std::u16string name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    name = std::u16string(1, static_cast<char16_t>(key));
  else if (key >= p::VK_F1 && key < p::VK_F1 + 24) {
    const int n = key - p::VK_F1 + 1;
    name = u"F";
    if (n >= 10) name.push_back(static_cast<char16_t>(u'0' + n / 10));
    name.push_back(static_cast<char16_t>(u'0' + n % 10));
  } else if (key == p::VK_DELETE)
    name = u"Del";
  else if (key == p::VK_INSERT)
    name = u"Ins";
  else if (key == p::VK_RETURN)
    name = u"Enter";
  else if (key == p::VK_ESCAPE)
    name = u"Esc";
  else if (key == p::VK_SPACE)
    name = u"Space";
  else
    return {};
  std::u16string text;
  if (shortCut & kShortCutCtrl) text.append(u"Ctrl+");
  if (shortCut & kShortCutShift) text.append(u"Shift+");
  if (shortCut & kShortCutAlt) text.append(u"Alt+");
  text.append(name);
  return text;
}

// ---- The menu -----------------------------------------------------------------------------

TQuickPopupMenu::TQuickPopupMenu(vcl::TComponent* owner) : vcl::TPopupMenu(owner) {}

TQuickPopupMenu::~TQuickPopupMenu() {
  MarkDestroying();
  if (!WindowList.empty()) CloseWindow(nullptr);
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
  if (!WindowList.empty() || RunningFlag) return;
  if (popupComponent) SetPopupComponent(popupComponent);
  PopupPoint = {x, y};
  delete Timer;
  Timer = new TQuickTimer(nullptr);
  Timer->OnTimer = [this](vcl::TComponent*) { TimerFired(); };
  TimerItemRef = nullptr;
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
    if (!w) w = control->Parent();
    if (w && w->HandleAllocated()) p::BringToForeground(w->Handle());
  }
  PreviousActive = p::ActiveWindow();
  p::SetCursorShape(p::SystemCursor(p::IDC_ARROW));
  gOpenMenu = this;
  CloseRequested = false;
  HelpRequested = false;
  HotWindowValue = nullptr;
  if (!OpenLevel(PopupItemRef, x, y, 0, nullptr, nullptr)) return finish();

  CapturedByMenu = false;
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
  MouseHook = p::HookMouseMessages(
      [](void* context, uint32_t message, p::Point, WindowHandle, int32_t) noexcept {
        if (message == p::WM_NCLBUTTONDOWN || message == p::WM_NCRBUTTONDOWN || message == p::WM_NCMBUTTONDOWN)
          static_cast<TQuickPopupMenu*>(context)->CloseRequested = true;
        return false;
      },
      this);
  RunLoop();
  finish();
}

bool TQuickPopupMenu::OpenLevel(vcl::TMenuItem* item, int x, int y, int level, TQuickPopupMenuWindow* parent,
                                vcl::TMenuItem* parentItem) {
  // A submenu made on demand fills itself now; a failing handler leaves what is there.
  if (item != Items()) vcl::Guarded([item] { item->CreateChildren(); });
  bool anyVisible = false;
  for (int i = 0; i < item->Count(); ++i) anyVisible = anyVisible || item->Items(i)->Visible;
  if (!anyVisible) return false;
  auto* w = new TQuickPopupMenuWindow(this, item, level);
  WindowList.push_back(w);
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
    const vcl::TRect placed{w->Left() + b, w->Top() + b, w->Left() + w->Width() - b, w->Top() + w->Height() - b};
    if (placed.Left < itemRect.Right && itemRect.Left < placed.Right && placed.Top < itemRect.Bottom &&
        itemRect.Top < placed.Bottom) {
      place(!left);
      gMenuOpenLeft = !left;
    }
  }
  UpdateOpacities();
  if (w->GlyphSlide != 0) w->AnimStep();  // registers the opening animation when anything moves
  w->ShowAbove();

  p::Point cursor;
  p::CursorPosition(cursor);
  OpenCursor = {cursor.X, cursor.Y};
  const int b = pr.BorderWidth;
  const vcl::TRect inner{w->Left() + b, w->Top() + b, w->Left() + w->Width() - b, w->Top() + w->Height() - b};
  ButtonHeld =
      p::AsyncKeyState(p::VK_RBUTTON) < 0 || (p::AsyncKeyState(p::VK_LBUTTON) < 0 && inner.Contains(OpenCursor));
  if (parent) parent->SetOpenItem(parentItem);
  return true;
}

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

// ---- The loop -----------------------------------------------------------------------------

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

bool TQuickPopupMenu::Preview(vcl::TMsg& m) {
  switch (m.Message) {
    case p::WM_CLOSE:
    case p::WM_NCLBUTTONDOWN:
    case p::WM_NCRBUTTONDOWN:
    case p::WM_NCMBUTTONDOWN:
    case p::WM_NCLBUTTONDBLCLK:
    case p::WM_NCRBUTTONDBLCLK:
    case p::WM_NCMBUTTONDBLCLK:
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
    if (OptionsValue.Has(poScrollOnMouseWheel) && !WindowList.empty())
      DeepestWindow()->Wheel(static_cast<int16_t>((m.WParam >> 16) & 0xFFFF));
    return true;
  }
  TQuickPopupMenuWindow* w = WindowAt(m.Pt);
  const int cx = w ? m.Pt.X - w->Left() : 0, cy = w ? m.Pt.Y - w->Top() : 0;
  switch (m.Message) {
    case p::WM_MOUSEMOVE: {
      if (w != HotWindowValue) {
        HotWindowValue = w;
        UpdateOpacities();
      }
      if (!w) return true;
      vcl::TMenuItem* item = w->ItemAt(cx, cy);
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
      PendingDouble = m.Message == p::WM_LBUTTONDBLCLK || m.Message == p::WM_RBUTTONDBLCLK;
      w->ScrollBar.Press({cx, cy});
      return true;
    case p::WM_LBUTTONUP:
    case p::WM_RBUTTONUP: {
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
  TQuickPopupMenuWindow* w = DeepestWindow();
  int32_t context = 0;
  // The selected item, else the nearest item above it (the open items of the upper levels).
  for (const vcl::TMenuItem* item = w ? (w->HotItem() ? w->HotItem() : w->ShownItem()) : nullptr; item && !context;
       item = item->Parent())
    context = item->HelpContext;
  if (!context) context = HelpContext;
  if (context) vcl::Application().HelpContext(context);
}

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
      if (w->Level() > 0 && w->Columns().size() == 1)
        CloseWindow(w);
      else
        w->MoveColumn(-1);
      return true;
    case p::VK_RIGHT:
      if (hot && hot->Count() > 0 && ItemSelectable(hot)) {
        ClickItem(w, hot, {});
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
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    c = Lower(static_cast<char16_t>(key));
  else if (key >= kNumpad0 && key <= kNumpad9)
    c = static_cast<char16_t>(u'0' + (key - kNumpad0));
  if (c) Accelerate(c);
  return c != 0;
}

void TQuickPopupMenu::Accelerate(char16_t c) {
  TQuickPopupMenuWindow* w = DeepestWindow();
  const auto& items = w->Items();
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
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
    if (count == 1 || wasSelected) ClickItem(w, first, {});
    return;
  }
}

void TQuickPopupMenu::ClickItem(TQuickPopupMenuWindow* w, vcl::TMenuItem* item, TClickShift shift) {
  if (!ItemSelectable(item) || !w) return;
  if (item->Count() > 0) {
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
    if (it + 1 != WindowList.end()) CloseWindow(*(it + 1));
    const vcl::TRect r = w->ItemScreenRect(item);
    OpenLevel(item, r.Right + w->Prop.MarginRight, r.Top - w->Prop.BorderWidth - w->Prop.MarginTop, w->Level() + 1, w,
              item);
    if (PreviousActive && p::ActiveWindow() != PreviousActive) vcl::Application().SetActiveWindow(PreviousActive);
    return;
  }
  const TQuickMenuItemFlags flags = ItemFlags(item);
  const bool pointer = shift.Source == TClickShift::csRight || shift.Source == TClickShift::csTouch ||
                       shift.Source == TClickShift::csPen;
  const bool staysOpen = pointer && dynamic_cast<TQuickMenuItem*>(item) &&
                         (flags.Has(qmfNoClose) || (item->AutoCheck && !flags.Has(qmfCloseOnAutoCheck)));
  if (shift.Double) {
    if (staysOpen) CloseWindow(nullptr);
    return;
  }
  if (!staysOpen) w->FlashItem(item);
  vcl::PostItemCommand(item);
  if (!staysOpen)
    CloseWindow(nullptr);
  else
    w->InvalidateItem(item);
}

// ---- Submenu timer ------------------------------------------------------------------------

void TQuickPopupMenu::StartTimer(TQuickPopupMenuWindow* w, vcl::TMenuItem* item) {
  if (!Timer) return;
  Timer->Stop();
  TimerItemRef = item;
  TimerWindow = w;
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
  vcl::TMenuItem* item = TimerItemRef;
  TQuickPopupMenuWindow* w = TimerWindow;
  StopTimer();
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
  OnCloseWindow(this, window);
  while (WindowList.back() != window) CloseWindow(WindowList.back());
  WindowList.pop_back();
  if (!WindowList.empty()) WindowList.back()->SetOpenItem(nullptr);
  if (HotWindowValue == window) HotWindowValue = WindowList.empty() ? nullptr : WindowList.back();
  if (TimerWindow == window) StopTimer();
  if (window->HandleAllocated() && p::MouseCapture() == window->Handle()) p::ReleaseMouseCapture();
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
  RunningFlag = false;
}

void TQuickPopupMenu::RemoveHooks() {
  if (CallHook) p::Unhook(CallHook);
  if (MouseHook) p::Unhook(MouseHook);
  CallHook = MouseHook = nullptr;
}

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

bool IsMenuOpen() { return gOpenMenu && gOpenMenu->Running(); }

TQuickPopupMenu* OpenMenu() { return gOpenMenu; }

TMenuGestures MenuGesturesFor(WindowHandle window) {
  TQuickPopupMenu* menu = gOpenMenu;
  if (!menu || !menu->Running()) return TMenuGestures::Free;
  for (TQuickPopupMenuWindow* w : menu->Windows())
    if (w->HandleAllocated() && w->Handle() == window) return TMenuGestures::Free;
  if (!menu->Options().Has(poClickAnyOutside)) return TMenuGestures::Blocked;
  CloseOpenMenu();
  return TMenuGestures::MenuClosed;
}

namespace {
// Forms ask on every gesture notification; the menus live above them and answer here.
[[maybe_unused]] const bool gGestureGateInstalled = [] {
  GuiHooks().MenuGestures = &MenuGesturesFor;
  return true;
}();
}  // namespace

}  // namespace zelko::menus
