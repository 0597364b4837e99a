#pragma once
// Registry reader (and the writer the host and tests use to prepare settings).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelko::platform {

enum class RegRoot { CurrentUser, LocalMachine };

std::optional<std::u16string> RegReadString(RegRoot root, const std::u16string& key, const std::u16string& name);
std::optional<uint32_t> RegReadDword(RegRoot root, const std::u16string& key, const std::u16string& name);
// Every text value of a key as (name, text), names in their stored letter case; empty when the
// key is missing. Values of other types are skipped.
std::vector<std::pair<std::u16string, std::u16string>> RegReadStringValues(RegRoot root, const std::u16string& key);
bool RegWriteString(RegRoot root, const std::u16string& key, const std::u16string& name, const std::u16string& value);
bool RegWriteDword(RegRoot root, const std::u16string& key, const std::u16string& name, uint32_t value);
bool RegRemoveValue(RegRoot root, const std::u16string& key, const std::u16string& name);

// Applies a settings file: one value per line, "ROOT\key\path\Value Name=sz:text" or
// "...=dword:123", ROOT being HKCU or HKLM; "#" starts a comment line. Returns an error text,
// empty on success.
std::string RegApplyFile(const std::string& path);

}  // namespace zelko::platform
