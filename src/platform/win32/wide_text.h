#pragma once
// Our UTF-16 strings as the W functions of the platform take them: the same 16-bit units.
#include <string>

namespace zelko::platform {

inline const wchar_t* Wide(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace zelko::platform
