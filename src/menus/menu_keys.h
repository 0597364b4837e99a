#pragma once
// Keys of the menus: the letter a caption's "&" marks and the shortcut bits of an item.
#include <cstdint>
#include <cwctype>

#include "platform/messages.h"

namespace zelko::menus {

inline constexpr uint16_t kShortCutShift = 0x2000, kShortCutCtrl = 0x4000, kShortCutAlt = 0x8000;
inline constexpr uint32_t kF3 = platform::VK_F1 + 2, kNumpad0 = 0x60, kNumpad9 = 0x69;

// Accelerators compare without case, for ASCII letters.
inline char16_t Lower(char16_t c) { return c < 0x80 ? static_cast<char16_t>(std::towlower(c)) : c; }

}  // namespace zelko::menus
