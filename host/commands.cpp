// Pieces every command shares.
#include "commands.h"

namespace zelkohost {

PluginLibrary& Context::Library() {
  if (!Lib) Lib = std::make_unique<PluginLibrary>(PluginPath.empty() ? DefaultPluginPath() : PluginPath);
  return *Lib;
}

int32_t ParseInt(const std::string& text, const char* what) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used, 0);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) throw std::invalid_argument(text);
    return static_cast<int32_t>(v);
  } catch (const std::exception&) {
    throw UsageError(std::string("bad ") + what + ": '" + text + "'");
  }
}

IndexValue ParseIndexValue(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw UsageError("expected INDEX=VALUE, got '" + text + "'");
  return {ParseInt(text.substr(0, eq), "parameter index"), ParseInt(text.substr(eq + 1), "parameter value")};
}

bool TakeFlag(std::vector<std::string>& args, const std::string& flag) {
  for (auto it = args.begin(); it != args.end(); ++it)
    if (*it == flag) {
      args.erase(it);
      return true;
    }
  return false;
}

std::vector<std::string> TakeOption(std::vector<std::string>& args, const std::string& option) {
  std::vector<std::string> values;
  for (size_t i = 0; i < args.size();) {
    if (args[i] == option) {
      if (i + 1 >= args.size()) throw UsageError(option + " needs a value");
      values.push_back(args[i + 1]);
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else {
      ++i;
    }
  }
  return values;
}

void RejectLeftovers(const std::vector<std::string>& args) {
  if (!args.empty()) throw UsageError("unexpected argument '" + args.front() + "'");
}

}  // namespace zelkohost
