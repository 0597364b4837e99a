// The items of the quick menus: clicks, captions and their accelerators, shortcut texts.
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

namespace p = platform;

// A radio item that is already checked swallows the click, so the inherited Click does not run for
// it.
void TQuickMenuItem::Click() {
  if (RadioItem && Checked) return;
  vcl::TMenuItem::Click();
}

// Null and plain menu items both fail the cast and get default flags, so callers need no type
// check.
TQuickMenuItemFlags ItemFlags(const vcl::TMenuItem* item) {
  const auto* quick = dynamic_cast<const TQuickMenuItem*>(item);
  return quick ? quick->Flags : TQuickMenuItemFlags{};
}

// "-" is a line and "-Tools" a titled separator; qmfNormalCaption makes either an ordinary item.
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
    // "-- Tools" leaves "Tools"; with nothing but dashes and spaces the search gives npos and the
    // whole text goes.
    c.erase(0, c.find_first_not_of(u"- "));
    return c;
  }
  if (ItemFlags(item).Has(qmfNormalCaption)) return c;
  std::u16string out;
  // An ampersand is dropped and the character after it copied unexamined: "Save && E&xit" becomes
  // "Save & Exit", and a trailing ampersand vanishes.
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] == u'&' && i + 1 < c.size())
      ++i;
    else if (c[i] == u'&')
      continue;
    out += c[i];
  }
  return out;
}

// Skips doubled ampersands as pairs, so "A&&B&c" gives 'c'; 0 means no accelerator.
char16_t Accelerator(const std::u16string& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == u'&') {
      if (caption[i + 1] != u'&') return Lower(caption[i + 1]);
      ++i;
    }
  return 0;
}

// The low byte holds the key; a key with no name here gives an empty text, whatever modifiers are
// set.
std::u16string ShortCutText(uint16_t shortCut) {
  const uint16_t key = shortCut & 0xFF;
  if (key == 0) return {};
  std::u16string name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
    name = std::u16string(1, static_cast<char16_t>(key));
  else if (key >= p::VK_F1 && key < p::VK_F1 + 24) {
    const int n = key - p::VK_F1 + 1;
    name = u"F";
    // F12 has n = 12 and appends '1' then '2'; below 10 no leading zero is written.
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

}  // namespace zelko::menus
