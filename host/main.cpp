// zelkohost: loads the plug-in through its binary interface and runs one command.
#include <cstdio>
#include <cstdlib>

#include "base/text.h"
#include "commands.h"
#include "files.h"
#include "platform/console.h"
#include "platform/process_memory.h"
#include "platform/registry.h"

#ifndef ZELKOHOST_VERSION
// Reads the global options into one Context, hands the remaining arguments to the command whose
// name matches, and turns exceptions into exit codes. Options take effect from left to right as
// they are read, so registry values and path answers are in place before the command runs. The
// trace file is opened during that pass but filled only after the command returns. A usage error
// exits with 2 and another exception with 1; otherwise the command's own code is returned.
#define ZELKOHOST_VERSION "unknown"
#endif

namespace zelkohost {

// A const object at namespace scope is private to its source file unless it is declared extern, so
// the definitions have to be extern as well.
extern const Command kInfoCommand, kSetCommand, kRenderCommand, kResponseCommand, kStateCommand, kValidateCommand,
    kEditorImageCommand, kEditorCommand, kShowCommand;

// The list is copied on the first call, not during static initialisation, when the command objects
// of other source files might not be constructed yet. Its order is also the order in the help
// text.
const std::vector<Command>& Commands() {
  static const std::vector<Command> all = {kInfoCommand,        kSetCommand,    kRenderCommand,
                                           kResponseCommand,    kStateCommand,  kValidateCommand,
                                           kEditorImageCommand, kEditorCommand, kShowCommand};
  return all;
}

namespace {

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: zelkohost [options] COMMAND [ARGS]\n"
               "options:\n"
               "  --plugin PATH      the plug-in library (default: the one beside zelkohost)\n"
               "  --registry FILE    settings to apply first (lines ROOT\\key\\Value=sz:TEXT or =dword:N)\n"
               "  --path ID=DIR      the host path manager's answer for a path ID\n"
               "  --catalog FILE     translations the host translator serves (lines msgid=text)\n"
               "  --no-translator    answer request 86 with nothing\n"
               "  --trace FILE       write every call the plug-in makes to the host\n"
               "  --peak-memory      report the most memory the process held, on standard error\n"
               "  -h, --help         this text;  --version  the program's version\n"
               "commands:\n");
  for (const auto& c : Commands()) std::fprintf(out, "  %s\n", c.Usage);
  std::fprintf(out,
               "audio in: WAV or RF64, mono or stereo, 8/16/24/32-bit PCM or 32/64-bit float;\n"
               "audio out: 32-bit float stereo WAV (RF64 beyond 4 GiB)\n");
}

void WriteTrace(Context& ctx) {
  if (!ctx.Trace) return;
  for (const auto& c : ctx.Host.Calls()) {
    JsonWriter j;
    j.BeginObject().Key("call").String(c.What).Key("tag").Int(c.Tag);
    // A HostCall has fields for all kinds of call: only a request has an ID, and a hint has
    // neither index nor value but keeps its text key even when the text is empty.
    if (c.What == "request") j.Key("id").Int(c.Id);
    if (c.What != "hint") j.Key("index").Int(c.Index).Key("value").Int(c.Value);
    if (!c.Text.empty() || c.What == "hint") j.Key("text").String(c.Text);
    j.EndObject();
    const std::string line = j.Text() + "\n";
    ctx.Trace->Write(line.data(), line.size());
  }
  ctx.Trace->Commit();
}

bool IsHelp(const std::string& a) { return a == "-h" || a == "--help"; }

// Lives outside Context because main reads it after Run has returned or thrown, when the Context
// is gone; a failed run is reported too.
bool PeakMemory = false;

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Context ctx;
  // Global options come before the command.
  size_t i = 0;
  // Moves i onto the value, so the loop's own ++i then steps past it: with "--path 7=/a info", i
  // goes from 0 to 1 here and to 2 in the loop, where "info" ends the options.
  auto value = [&](const std::string& name) -> std::string {
    if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
    return args[++i];
  };
  for (; i < args.size() && args[i].size() > 1 && args[i][0] == '-'; ++i) {
    const std::string& a = args[i];
    if (a == "--plugin") {
      ctx.PluginPath = zelko::Utf8ToUtf16(value(a));
    } else if (a == "--registry") {
      const std::string file = value(a);
      // The plug-in reads the same registry: the real one, or the headless platform's one
      // registry of the process.
      const std::string error = zelko::platform::RegApplyFile(file);
      if (!error.empty()) throw HostError(error);
    } else if (a == "--path") {
      const std::string spec = value(a);
      // Splits at the first '=', so the folder may hold more of them: "7=/a=b" stores "/a=b" under
      // 7. A repeated ID replaces the earlier answer.
      const auto eq = spec.find('=');
      if (eq == std::string::npos) throw UsageError("--path needs ID=DIR");
      ctx.Host.Paths[ParseInt(spec.substr(0, eq), "path ID")] = spec.substr(eq + 1);
    } else if (a == "--catalog") {
      ctx.Host.LoadCatalogue(value(a));
    } else if (a == "--no-translator") {
      ctx.Host.Translator = false;
    } else if (a == "--trace") {
      const std::string path = value(a);
      try {
        // Opened before the command runs, so a path that cannot be written stops the program
        // before any work is done.
        ctx.Trace = std::make_unique<OutputFile>(path);
      } catch (const HostError&) {
        throw HostError("cannot write the trace to " + path);
      }
    } else if (a == "--peak-memory") {
      PeakMemory = true;
    } else if (IsHelp(a)) {
      PrintUsage(stdout);
      return 0;
    } else if (a == "--version") {
      std::printf("zelkohost %s (plug-in interface version 1)\n", ZELKOHOST_VERSION);
      return 0;
    } else {
      throw UsageError("unknown option '" + a + "'");
    }
  }
  if (i >= args.size()) throw UsageError("no command given");
  const std::string name = args[i];
  const std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
  for (const auto& c : Commands())
    if (name == c.Name) {
      // Help is looked for among all the command's arguments, even where an option's value would
      // stand, and wins before the command runs.
      for (const auto& a : rest)
        if (IsHelp(a)) {
          std::printf("usage: zelkohost [options] %s\n", c.Usage);
          return 0;
        }
      const int rc = c.Run(ctx, rest);
      WriteTrace(ctx);
      return rc;
    }
  throw UsageError("unknown command '" + name + "'");
}

// UsageError is caught first so that it keeps its own exit code and hint. By the time a message is
// printed, unwinding has already destroyed Run's Context.
int Main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "zelkohost: %s\nTry 'zelkohost --help' for more information.\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelkohost: %s\n", e.what());
    return 1;
  }
}

}  // namespace
}  // namespace zelkohost

int main(int argc, char** argv) {
  zelko::platform::UseBinaryConsole();
  const int rc = zelkohost::Main(argc, argv);
  if (zelkohost::PeakMemory)
    std::fprintf(stderr, "zelkohost: peak memory %llu bytes\n",
                 static_cast<unsigned long long>(zelko::platform::PeakResidentBytes()));
  std::fflush(stdout);
  std::fflush(stderr);
  return rc;
}
