// In-memory registry, one per process: the headless platform is one shared library in the
// native build, so a host and the plug-in it loads see the same values.
#include <map>
#include <mutex>
#include <variant>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "base/text.h"
#include "platform/headless/testing.h"
#include "platform/registry.h"

namespace zelko::platform {
namespace {

using Value = std::variant<std::u16string, uint32_t>;

// The value name is kept as written, for enumeration.
struct Entry {
  std::u16string Name;
  Value Data;
};

std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

struct Store {
  std::mutex Lock;
  // Keys and value names compare without case, as the real registry does.
  std::map<std::u16string, Entry> Values;

  static std::u16string Path(RegRoot root, const std::u16string& key, const std::u16string& name) {
    return KeyPrefix(root, key) + Lower(name);
  }
  static std::u16string KeyPrefix(RegRoot root, const std::u16string& key) {
    return Lower((root == RegRoot::CurrentUser ? u"HKCU\\" : u"HKLM\\") + key + u"\\\\");
  }
};

Store& TheStore() {
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload of this library frees it.
  static Store& store = KeepToModuleUnload(new Store);
  return store;
}

std::optional<Value> Read(RegRoot root, const std::u16string& key, const std::u16string& name) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  auto it = s.Values.find(Store::Path(root, key, name));
  if (it == s.Values.end()) return std::nullopt;
  return it->second.Data;
}

bool Write(RegRoot root, const std::u16string& key, const std::u16string& name, Value v) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Values[Store::Path(root, key, name)] = Entry{name, std::move(v)};
  return true;
}

}  // namespace

std::optional<std::u16string> RegReadString(RegRoot root, const std::u16string& key, const std::u16string& name) {
  auto v = Read(root, key, name);
  if (!v || !std::holds_alternative<std::u16string>(*v)) return std::nullopt;
  return std::get<std::u16string>(*v);
}

std::optional<uint32_t> RegReadDword(RegRoot root, const std::u16string& key, const std::u16string& name) {
  auto v = Read(root, key, name);
  if (!v || !std::holds_alternative<uint32_t>(*v)) return std::nullopt;
  return std::get<uint32_t>(*v);
}

std::vector<std::pair<std::u16string, std::u16string>> RegReadStringValues(RegRoot root, const std::u16string& key) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  // A sub-key's path continues with a single separator, so the prefix ends this key's values.
  const std::u16string prefix = Store::KeyPrefix(root, key);
  std::vector<std::pair<std::u16string, std::u16string>> values;
  for (auto it = s.Values.lower_bound(prefix); it != s.Values.end() && it->first.starts_with(prefix); ++it)
    if (const auto* text = std::get_if<std::u16string>(&it->second.Data)) values.emplace_back(it->second.Name, *text);
  return values;
}

bool RegWriteString(RegRoot root, const std::u16string& key, const std::u16string& name, const std::u16string& value) {
  return Write(root, key, name, value);
}

bool RegWriteDword(RegRoot root, const std::u16string& key, const std::u16string& name, uint32_t value) {
  return Write(root, key, name, value);
}

bool RegRemoveValue(RegRoot root, const std::u16string& key, const std::u16string& name) {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  return s.Values.erase(Store::Path(root, key, name)) > 0;
}

namespace headless {

void ClearRegistry() {
  Store& s = TheStore();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Values.clear();
}

}  // namespace headless
}  // namespace zelko::platform
