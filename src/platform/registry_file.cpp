/*
 * Reads a settings file line by line and writes each entry to the registry as soon as it is
 * parsed. The first bad line ends the run with an error text that carries the path and line
 * number, while what earlier lines wrote stays in place.
 */
#include <fstream>
#include <string>

#include "base/text.h"
#include "platform/registry.h"

namespace zelko::platform {

std::string RegApplyFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open registry file " + path;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const auto where = path + ":" + std::to_string(lineNo) + ": ";
    const auto eq = line.find('=');
    const auto firstSlash = line.find('\\');
    if (eq == std::string::npos || firstSlash == std::string::npos || firstSlash > eq)
      return where + "expected ROOT\\key\\Value=type:data";
    // Searching back from the first "=" keeps backslashes in the data out of the split:
    // HKCU\A\B\Size=sz:C:\x gives key A\B, name Size and data sz:C:\x.
    const auto lastSlash = line.rfind('\\', eq);
    const std::string rootName = line.substr(0, firstSlash);
    RegRoot root;
    if (rootName == "HKCU")
      root = RegRoot::CurrentUser;
    else if (rootName == "HKLM")
      root = RegRoot::LocalMachine;
    else
      return where + "root must be HKCU or HKLM";
    const auto key = Utf8ToUtf16(line.substr(firstSlash + 1, lastSlash - firstSlash - 1));
    const auto name = Utf8ToUtf16(line.substr(lastSlash + 1, eq - lastSlash - 1));
    const std::string data = line.substr(eq + 1);
    bool ok;
    if (data.rfind("sz:", 0) == 0) {
      ok = RegWriteString(root, key, name, Utf8ToUtf16(data.substr(3)));
    } else if (data.rfind("dword:", 0) == 0) {
      try {
        // Base 0 lets the prefix choose the base, so 0x10 gives 16 and 10 gives 10; text without
        // digits or out of range throws.
        ok = RegWriteDword(root, key, name, static_cast<uint32_t>(std::stoul(data.substr(6), nullptr, 0)));
      } catch (const std::exception&) {
        return where + "bad dword value";
      }
    } else if (data == "delete") {
      // The result is ignored, so a value that cannot be removed does not stop the file.
      RegRemoveValue(root, key, name);
      ok = true;
    } else {
      return where + "type must be sz:, dword: or delete";
    }
    if (!ok) return where + "cannot write the value";
  }
  return {};
}

}  // namespace zelko::platform
