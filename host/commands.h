#pragma once
// The command layer: global options, then one command with its own arguments.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host_object.h"
#include "json.h"
#include "plugin.h"

namespace zelkohost {

struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class OutputFile;

struct Context {
  Context();
  ~Context();
  TestHost Host;
  std::u16string PluginPath;
  std::unique_ptr<OutputFile> Trace;  // opened when the option is read, so a bad path fails first
  PluginLibrary& Library();

 private:
  std::unique_ptr<PluginLibrary> Lib;
};

struct Command {
  const char* Name;
  const char* Usage;
  int (*Run)(Context& ctx, const std::vector<std::string>& args);
};

// All commands, in the order the help lists them.
const std::vector<Command>& Commands();

// Shared pieces of the commands.
struct IndexValue {
  int32_t Index, Value;
};
IndexValue ParseIndexValue(const std::string& text);  // "I=V"
// Decimal only: "0700" is seven hundred, as a user means it.
int32_t ParseInt(const std::string& text, const char* what);
// Takes "--flag" out of args; true when it was there.
bool TakeFlag(std::vector<std::string>& args, const std::string& flag);
// Takes every "--option VALUE" out of args, in order.
std::vector<std::string> TakeOption(std::vector<std::string>& args, const std::string& option);
void RejectLeftovers(const std::vector<std::string>& args);
// Names the first argument that looks like an option no one took ("-" alone is a file).
void RejectUnknownOptions(const std::vector<std::string>& args);

// The info object: names, values and hints of every parameter and the fixed request answers.
void WriteInfo(JsonWriter& json, const Instance& plug, TestHost& host);
void PrintInfo(const Instance& plug, TestHost& host, bool asJson);
// Checks the fields the host reads at their binary offsets; throws HostError on a mismatch.
void CheckLayout(const Instance& plug, TestHost& host, int32_t tag);

}  // namespace zelkohost
