// Pieces every command shares.
#include "commands.h"

#include "files.h"

namespace zelkohost {

// Defined here because the header only forward-declares OutputFile, and destroying its unique_ptr
// needs the full type.
Context::Context() = default;
Context::~Context() = default;

// Loads on first use and returns the same library afterwards, so PluginPath has to be set before
// the first call.
PluginLibrary& Context::Library() {
  if (!Lib) Lib = std::make_unique<PluginLibrary>(PluginPath.empty() ? DefaultPluginPath() : PluginPath);
  return *Lib;
}

int32_t ParseInt(const std::string& text, const char* what) {
  const bool negative = !text.empty() && text[0] == '-';
  // Skips one sign; a text that is empty or only a sign then has no digits left and fails.
  const size_t first = negative || (!text.empty() && text[0] == '+') ? 1 : 0;
  long long v = 0;
  bool ok = text.size() > first;
  for (size_t i = first; ok && i < text.size(); ++i) {
    // Testing v before it is multiplied keeps it below about 43 billion, so a long run of digits
    // can't overflow; the exact 32-bit range is checked after the loop.
    ok = text[i] >= '0' && text[i] <= '9' && v <= (1LL << 32);
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (!ok || v < INT32_MIN || v > INT32_MAX) throw UsageError(std::string("bad ") + what + ": '" + text + "'");
  return static_cast<int32_t>(v);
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
      // The index stays put, since the next argument has moved into this place.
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

void RejectUnknownOptions(const std::vector<std::string>& args) {
  // A dash followed by a digit passes as a negative number: "-5" is accepted, "-x" is not.
  for (const auto& a : args)
    if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) throw UsageError("unknown option '" + a + "'");
}

}  // namespace zelkohost
