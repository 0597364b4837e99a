#pragma once
// Settings shared by every program of the family, read at start-up from
// HKCU\Software\Orbanic\Shared\General. Each value is text holding a decimal integer.
#include <cstdint>
#include <optional>
#include <string>

namespace zelko {

inline constexpr const char16_t* SharedSettingsKey = u"Software\\Orbanic\\Shared\\General";

struct TSharedSettings {
  int32_t FancyAnimations = 2;  // animation level; readers compare it with their thresholds
  int32_t SmoothingFactor = 128;
  bool MenuTransparency = true;
  // Pixels per inch; below 96 means "not set" (the screen's, or Main's).
  int32_t MainPPI = 0;
  int32_t PopupsPPI = 0;
  int32_t ToolbarsPPI = 0;
  int32_t CursorsPPI = 0;
  int32_t RoundedPPI = 0;
  int32_t TruePPI = 0;
  // Bit 0: line widths scale with the full scale, else with half of it (at least 1).
  int32_t PPIFlags = 1;
  bool HighVisibility = false;
};

extern TSharedSettings SharedSettings;

// A decimal integer in 32 bits with an optional sign; anything else gives nothing.
std::optional<int32_t> ParseSettingInt(const std::u16string& text);
// One value of the shared key, or the fallback when it is missing or not an integer.
int32_t ReadSharedInt(const std::u16string& name, int32_t fallback);

// Reads every setting, hands them to their setters and applies the pixel densities.
void ReadSharedSettings();
void ReadHighVisibility();

void SetFancyAnimations(int32_t level);
void SetSmoothingFactor(int32_t value);
void SetMenuTransparency(bool on);
// The density the library's cursors are sized for; they are drawn again when it changes.
void SetCursorsPPI(int32_t ppi);

}  // namespace zelko
