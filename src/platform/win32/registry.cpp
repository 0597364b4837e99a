/*
 * Reads, writes and removes string and 32-bit values under the current user's or the local
 * machine's registry root. Each call opens its key, works on it and closes it through the scoped
 * Key, so no handle or other state lasts between calls. Reads answer a failure or a wrong type
 * with no value or a shorter list. Both writers go through one helper that creates a missing key,
 * which reading and removing do not.
 */
#include <windows.h>

#include <algorithm>

#include "platform/registry.h"
#include "platform/win32/wide_text.h"

namespace zelko::platform {
namespace {

HKEY RootKey(RegRoot root) { return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// Closes the handle at the end of the scope, so the early returns below need no cleanup.
struct Key {
  HKEY Handle = nullptr;
  ~Key() {
    if (Handle) RegCloseKey(Handle);
  }
};

}  // namespace

std::optional<std::u16string> RegReadString(RegRoot root, const std::u16string& key, const std::u16string& name) {
  Key k;
  if (RegOpenKeyExW(RootKey(root), Wide(key), 0, KEY_READ, &k.Handle) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, size = 0;
  // Called without a buffer first, to learn the type and the size in bytes.
  if (RegQueryValueExW(k.Handle, Wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  // The size counts bytes: "abc" stored with its terminator is 8, which gives 4 units and a spare
  // one. The spare also leaves room for an odd last byte.
  std::u16string value(size / 2 + 1, u'\0');
  if (RegQueryValueExW(k.Handle, Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // Stored text may have one terminator, several or none, so trailing nulls are dropped: 8 bytes
  // become 4 units and then "abc".
  value.resize(size / 2);
  while (!value.empty() && value.back() == u'\0') value.pop_back();
  return value;
}

std::optional<uint32_t> RegReadDword(RegRoot root, const std::u16string& key, const std::u16string& name) {
  Key k;
  if (RegOpenKeyExW(RootKey(root), Wide(key), 0, KEY_READ, &k.Handle) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof value;
  // The buffer holds four bytes, so longer data fails the query; the type check turns away short
  // data of another type.
  if (RegQueryValueExW(k.Handle, Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return std::nullopt;
  return value;
}

std::vector<std::pair<std::u16string, std::u16string>> RegReadStringValues(RegRoot root, const std::u16string& key) {
  std::vector<std::pair<std::u16string, std::u16string>> values;
  Key k;
  if (RegOpenKeyExW(RootKey(root), Wide(key), 0, KEY_READ, &k.Handle) != ERROR_SUCCESS) return values;
  DWORD count = 0, maxName = 0, maxData = 0;
  if (RegQueryInfoKeyW(k.Handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName, &maxData,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return values;
  // The longest name is reported in characters without its terminator, hence the extra one.
  std::u16string name(maxName + 1, u'\0');
  std::vector<BYTE> data(maxData + 2);
  for (DWORD i = 0; i < count; ++i) {
    // Both sizes are overwritten by each enumeration call with what it stored, so they must be set
    // to the full capacity again for every value.
    DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
    if (RegEnumValueW(k.Handle, i, reinterpret_cast<wchar_t*>(name.data()), &nameSize, nullptr, &type, data.data(),
                      &dataSize) != ERROR_SUCCESS)
      continue;  // changed while we read: skip it rather than read past our buffers
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    std::u16string text(dataSize / 2, u'\0');
    // Only whole units are copied: 7 bytes give 3 units and the odd byte is left out.
    std::copy(data.data(), data.data() + text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    values.emplace_back(name.substr(0, nameSize), std::move(text));
  }
  return values;
}

static bool WriteValue(RegRoot root, const std::u16string& key, const std::u16string& name, DWORD type,
                       const void* data, DWORD size) {
  Key k;
  if (RegCreateKeyExW(RootKey(root), Wide(key), 0, nullptr, 0, KEY_WRITE, nullptr, &k.Handle, nullptr) != ERROR_SUCCESS)
    return false;
  return RegSetValueExW(k.Handle, Wide(name), 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

bool RegWriteString(RegRoot root, const std::u16string& key, const std::u16string& name, const std::u16string& value) {
  // The size is in bytes and includes the terminator: "abc" is written as 8.
  return WriteValue(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

bool RegWriteDword(RegRoot root, const std::u16string& key, const std::u16string& name, uint32_t value) {
  DWORD v = value;
  return WriteValue(root, key, name, REG_DWORD, &v, sizeof v);
}

bool RegRemoveValue(RegRoot root, const std::u16string& key, const std::u16string& name) {
  Key k;
  // A missing key or value gives false, so a second removal of the same value does too.
  if (RegOpenKeyExW(RootKey(root), Wide(key), 0, KEY_SET_VALUE, &k.Handle) != ERROR_SUCCESS) return false;
  return RegDeleteValueW(k.Handle, Wide(name)) == ERROR_SUCCESS;
}

}  // namespace zelko::platform
