#pragma once
// UTF-8 / UTF-16 conversion and locale-free number formatting.
#include <cstdint>
#include <string>
#include <string_view>

namespace zelko {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Plain ASCII literal to UTF-16, for short fixed texts.
std::u16string Ascii(std::string_view text);

// "." as decimal separator, no thousands separator, whatever the process locale says.
std::u16string FormatInt(long long value);
std::u16string FormatFloat(double value, int decimals);

}  // namespace zelko
