/*
 * Loads the user's shared settings from the registry into one global record and passes them on.
 * Setters store a value and run the hooks of the code that depends on it, whereas the densities
 * are stored first and applied together by ApplyPPI. High visibility is read separately, by
 * ReadHighVisibility.
 */
#include "services/shared_settings.h"

#include <limits>

#include "platform/registry.h"
#include "services/display_metrics.h"
#include "services/gui_hooks.h"
#include "services/input_device.h"

namespace zelko {

TSharedSettings SharedSettings;

std::optional<int32_t> ParseSettingInt(const std::u16string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  // Empty text and a lone sign are both refused.
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // One above the maximum is let through so that "-2147483648" parses; without a minus sign the
    // later range check refuses it. Stopping here also keeps long digit strings from overflowing
    // the 64-bit value.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t ReadSharedInt(const std::u16string& name, int32_t fallback) {
  using platform::RegRoot;
  // Text takes precedence: when it exists but does not parse, the fallback is returned and a DWORD
  // is not tried.
  if (auto text = platform::RegReadString(RegRoot::CurrentUser, SharedSettingsKey, name))
    return ParseSettingInt(*text).value_or(fallback);
  // A number stored as a DWORD means the same as its text.
  if (auto number = platform::RegReadDword(RegRoot::CurrentUser, SharedSettingsKey, name))
    return static_cast<int32_t>(*number);
  return fallback;
}

void ReadSharedSettings() {
  TSharedSettings& s = SharedSettings;
  // The refresh is left to ApplyPPI below, which runs it once for everything.
  const int32_t type = ReadSharedInt(u"Input device type", InputDeviceType);
  // A number that is neither mouse nor touch keeps the current type.
  SetInputDeviceType(type == IDT_Mouse || type == IDT_Touch ? type : InputDeviceType, true);
  SetFancyAnimations(ReadSharedInt(u"Fancy animations", 2));
  SetSmoothingFactor(ReadSharedInt(u"Smoothing factor", 128));
  SetMenuTransparency(ReadSharedInt(u"Menu transparency", 1) != 0);
  s.MainPPI = ReadSharedInt(u"Main PPI", 0);
  s.PopupsPPI = ReadSharedInt(u"Popups PPI", 0);
  s.ToolbarsPPI = ReadSharedInt(u"Toolbars PPI", 0);
  // Stored only: the start-up draws the cursors once everything is read.
  s.CursorsPPI = ReadSharedInt(u"Cursors PPI", 0);
  s.RoundedPPI = ReadSharedInt(u"Rounded PPI", 0);
  s.TruePPI = ReadSharedInt(u"True PPI", 0);
  // Has to be stored before ApplyPPI runs, since SetPPI reads bit 0 to choose the line scale.
  s.PPIFlags = ReadSharedInt(u"PPI flags", 1);
  ApplyPPI(s.MainPPI, s.PopupsPPI, s.ToolbarsPPI, s.TruePPI, s.RoundedPPI);
}

void ReadHighVisibility() { SharedSettings.HighVisibility = ReadSharedInt(u"High Visibility", 0) != 0; }

void SetFancyAnimations(int32_t level) {
  if (level == SharedSettings.FancyAnimations) return;
  SharedSettings.FancyAnimations = level;
  GuiHooks().RefreshPopupWindows.Run();
  GuiHooks().ItemAnimationMargins.Run(level < 3 ? 0 : 2);
}

void SetSmoothingFactor(int32_t value) {
  SharedSettings.SmoothingFactor = value;
  GuiHooks().SmoothingFactorChanged.Run(value);
}

void SetCursorsPPI(int32_t ppi) {
  if (ppi == SharedSettings.CursorsPPI) return;
  SharedSettings.CursorsPPI = ppi;
  GuiHooks().RebuildCursors.Run();
}

void SetMenuTransparency(bool on) {
  SharedSettings.MenuTransparency = on;
  GuiHooks().RefreshPopupWindows.Run();
}

}  // namespace zelko
