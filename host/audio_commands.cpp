// render and state: audio through the plug-in, and its state block to and from files.
// render streams: it holds one block of input and one of output whatever the file's length.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/text.h"
#include "commands.h"
#include "files.h"
#include "parameters.h"
#include "platform/console.h"
#include "wav.h"

namespace zelkohost {

using namespace zelko;

namespace {

constexpr size_t kStateFileLimit = 1 << 16;  // a state block is a few dozen bytes

// The frame counts from the start of the input. RunRender sorts these and cuts its blocks so that
// each change lands on its own frame.
struct TimedChange {
  int64_t Frame;
  IndexValue Change;
};

// Splits at the first colon: "48000:2=5" becomes frame 48000 with index 2 set to 5. ParseInt
// bounds the frame to 32 bits, though the field holds 64.
TimedChange ParseTimedChange(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) throw UsageError("expected FRAME:INDEX=VALUE, got '" + text + "'");
  const int32_t frame = ParseInt(text.substr(0, colon), "frame");
  if (frame < 0) throw UsageError("frame must not be negative: '" + text + "'");
  return {frame, ParseIndexValue(text.substr(colon + 1))};
}

}  // namespace

// Why the plug-in ignores this block, or empty when it takes it: it reads a version, then six
// values and (for version 2) a flags byte, and leaves itself as it was for a later version or
// a block that ends early.
std::string StateBlockProblem(const std::vector<uint8_t>& b) {
  if (b.size() < 4) return "not a state block (" + std::to_string(b.size()) + " bytes)";
  // Little-endian, low byte first. The top byte is widened to unsigned before its shift, because a
  // value of 0x80 or more shifted by 24 would not fit a signed int.
  const auto version = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  if (version > 2) return "unknown state version " + std::to_string(version);
  // Four bytes of version and six values of four bytes make 28; the flags byte of version 2 makes
  // 29 and sits at index 28.
  const size_t needed = version == 2 ? 29 : 28;
  if (b.size() < needed)
    return "state block too short (" + std::to_string(b.size()) + " of " + std::to_string(needed) + " bytes)";
  return {};
}

// Shared by render and state load, so both refuse a file over the limit with the same wording.
std::vector<uint8_t> ReadStateFile(const std::string& path) {
  return ReadSmallFile(path, kStateFileLimit, "a state block");
}

// A host can only set CENTER through a state restore: take the current block, change the
// flag, give it back.
void SetCenter(const Instance& plug, bool on) {
  std::vector<uint8_t> state = plug.SaveState();
  // Index 28 is read and written below, so a block without the flags byte has to stop here.
  if (state.size() < 29)
    throw HostError("the plug-in saved a state block of " + std::to_string(state.size()) + " bytes");
  // Replaces bit 0 alone and keeps the other flags: 0x06 switched on becomes 0x07, and 0x07
  // switched off becomes 0x06.
  state[28] = static_cast<uint8_t>((state[28] & ~1u) | (on ? 1u : 0u));
  plug.LoadState(state);
}

namespace {

// "12.5 of 1800.0 s" on one terminal line, rewritten in place.
class Progress {
 public:
  // A total of -1 stands for an unknown length. Update then prints the seconds without a share,
  // and does the same for a total of 0, which also avoids dividing by zero.
  Progress(int32_t rate, const WavInfo& info)
      : Rate(rate),
        Total(info.LengthKnown ? static_cast<int64_t>(info.Frames) : -1),
        Shown(platform::StandardErrorIsTerminal()) {}
  void Update(int64_t frames) {
    // Redraws only after another 131072 frames, about 2.7 s of audio at 48 kHz, so short inputs
    // print nothing and small blocks don't flood the terminal.
    if (!Shown || frames - Last < kStep) return;
    Last = frames;
    std::string line = "\rrendering " + Utf16ToUtf8(FormatFloat(static_cast<double>(frames) / Rate, 1));
    if (Total > 0)
      line += " of " + Utf16ToUtf8(FormatFloat(static_cast<double>(Total) / Rate, 1)) + " s (" +
              std::to_string(frames * 100 / Total) + " %)";
    else
      line += " s";
    std::fprintf(stderr, "%s ", line.c_str());
    std::fflush(stderr);
    // The size counts the leading carriage return, which takes no column, and that makes up for
    // the trailing space printed after the line.
    Width = line.size();
  }
  // Blanks the last line and returns the cursor to the start. Width stays 0 when nothing was
  // drawn, so redirected error output gets no stray characters.
  ~Progress() {
    if (Width) std::fprintf(stderr, "\r%s\r", std::string(Width, ' ').c_str());
  }

 private:
  static constexpr int64_t kStep = 1 << 17;
  int32_t Rate;
  int64_t Total;
  bool Shown;
  int64_t Last = 0;
  size_t Width = 0;
};

int RunRender(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const auto rates = TakeOption(args, "--rate");
  const auto blocks = TakeOption(args, "--block");
  const auto sets = TakeOption(args, "--set");
  const auto ats = TakeOption(args, "--at");
  const auto centers = TakeOption(args, "--center");
  const auto states = TakeOption(args, "--state");
  RejectUnknownOptions(args);
  if (args.size() != 2) throw UsageError("render needs IN.wav and OUT.wav");
  const int32_t block = blocks.empty() ? 512 : ParseInt(blocks.back(), "block size");
  if (block <= 0) throw UsageError("block size must be positive");
  std::vector<IndexValue> initial;
  for (const auto& s : sets) initial.push_back(ParseIndexValue(s));
  std::vector<TimedChange> timed;
  for (const auto& a : ats) timed.push_back(ParseTimedChange(a));
  // Same frame: in the order given.
  std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.Frame < b.Frame; });
  int center = -1;
  if (!centers.empty()) {
    if (centers.back() != "0" && centers.back() != "1") throw UsageError("--center takes 0 or 1");
    center = centers.back() == "1";
  }
  const int32_t givenRate = rates.empty() ? 0 : ParseInt(rates.back(), "rate");
  if (!rates.empty() && givenRate <= 0) throw UsageError("rate must be positive");

  // Everything that can be refused is refused before any audio is read or written.
  InputFile inFile(args[0]);
  const std::string inName = args[0] == "-" ? "standard input" : args[0];
  std::unique_ptr<WavReader> reader;
  try {
    reader = std::make_unique<WavReader>(inFile);
  } catch (const HostError& e) {
    throw HostError(inName + ": " + e.what());
  }
  const int32_t rate = givenRate ? givenRate : reader->Info().Rate;
  std::vector<uint8_t> state;
  if (!states.empty()) {
    state = ReadStateFile(states.back());
    const std::string problem = StateBlockProblem(state);
    if (!problem.empty()) throw HostError(states.back() + ": " + problem + ", which the plug-in ignores");
  }

  Instance plug(ctx.Library(), ctx.Host, 1);
  if (!states.empty()) plug.LoadState(state);
  if (center >= 0) SetCenter(plug, center == 1);
  plug.Request(PR_SampleRate, 0, rate);
  for (const auto& c : initial) ApplyChecked(plug, c);

  OutputFile outFile(args[1]);
  // The render writes a frame for every frame read: a known input length is the output's.
  const WavInfo& info = reader->Info();
  WavWriter writer(outFile, rate, WavWriter::kRiffLimit, info.LengthKnown ? info.Frames : WavWriter::kUnknownFrames);
  std::vector<float> in(2 * static_cast<size_t>(block)), out(in.size());
  Progress progress(rate, reader->Info());
  size_t next = 0;
  int64_t pos = 0, calls = 0, applied = 0;
  float peak = 0.0f;
  bool finite = true;
  for (;;) {
    // Changes due here apply only when audio follows them.
    size_t due = next;
    while (due < timed.size() && timed[due].Frame <= pos) ++due;
    int64_t n = block;
    if (due < timed.size()) n = std::min(n, timed[due].Frame - pos);
    try {
      n = static_cast<int64_t>(reader->Read(in.data(), static_cast<size_t>(n)));
    } catch (const HostError& e) {
      throw HostError(inName + ": " + e.what());
    }
    if (n == 0) break;
    for (; next < due; ++next, ++applied) ApplyChecked(plug, timed[next].Change);
    plug.Render(in.data(), out.data(), static_cast<int32_t>(n));
    for (size_t i = 0; i < 2 * static_cast<size_t>(n); ++i) {
      finite &= std::isfinite(out[i]);
      peak = std::max(peak, std::fabs(out[i]));
    }
    writer.Write(out.data(), static_cast<size_t>(n));
    pos += n;
    ++calls;
    progress.Update(pos);
  }
  const uint64_t padded = writer.Finish();
  outFile.Commit();
  if (reader->MissingBytes())
    std::fprintf(stderr, "zelkohost: warning: %s ended %llu bytes before the length its header gives\n", inName.c_str(),
                 static_cast<unsigned long long>(reader->MissingBytes()));
  if (padded)
    std::fprintf(stderr, "zelkohost: warning: the output ends with %llu frames of silence, to the length given\n",
                 static_cast<unsigned long long>(padded));
  for (size_t k = next; k < timed.size(); ++k)
    std::fprintf(stderr, "zelkohost: warning: --at %lld is past the end of the input (%lld frames); not applied\n",
                 static_cast<long long>(timed[k].Frame), static_cast<long long>(pos));

  JsonWriter json;
  json.BeginObject();
  json.Key("frames").Int(pos).Key("rate").Int(rate).Key("block").Int(block).Key("calls").Int(calls);
  json.Key("changes").Int(static_cast<int64_t>(initial.size()) + applied);
  json.Key("ignored_changes").Int(static_cast<int64_t>(timed.size() - next));
  json.Key("peak").Number(peak).Key("finite").Bool(finite).Key("output").String(args[1]);
  json.EndObject();
  // Standard output may be carrying the audio.
  std::fprintf(outFile.IsStandardOutput() ? stderr : stdout, "%s\n", json.Text().c_str());
  return 0;
}

// Save writes the block of a fresh instance after any --set changes. Load feeds a file to a fresh
// instance, shows the result and returns 1 when the block was one the plug-in ignores.
int RunState(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  if (args.empty()) throw UsageError("state needs 'save FILE' or 'load FILE'");
  const std::string verb = args.front();
  args.erase(args.begin());
  if (verb == "save") {
    const auto sets = TakeOption(args, "--set");
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError("state save needs one FILE");
    std::vector<IndexValue> changes;
    for (const auto& s : sets) changes.push_back(ParseIndexValue(s));
    Instance plug(ctx.Library(), ctx.Host, 1);
    for (const auto& c : changes) ApplyChecked(plug, c);
    const auto bytes = plug.SaveState();
    WriteFileBytes(args[0], bytes);
    std::printf("{\"bytes\":%zu,\"file\":%s}\n", bytes.size(), JsonEscape(args[0]).c_str());
    return 0;
  }
  if (verb == "load") {
    const bool asJson = TakeFlag(args, "--json");
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError("state load needs one FILE");
    const auto bytes = ReadStateFile(args[0]);
    Instance plug(ctx.Library(), ctx.Host, 1);
    plug.LoadState(bytes);
    const auto saved = plug.SaveState();
    // Read from a new save rather than from the file, so it shows what the plug-in holds now, even
    // after an ignored block or one without a flags byte.
    const bool center = saved.size() >= 29 && (saved[28] & 1);
    if (asJson) {
      JsonWriter json;
      WriteInfo(json, plug, ctx.Host);
      std::string text = json.Text();
      // Slips the key in before the closing brace, the last character: {"a":1} becomes
      // {"a":1,"center":1}.
      text.insert(text.size() - 1, std::string(",\"center\":") + (center ? "1" : "0"));
      std::printf("%s\n", text.c_str());
    } else {
      PrintInfo(plug, ctx.Host, false);
      std::printf("  center: %s\n", center ? "on" : "off");
    }
    // What is shown above is the instance as it was: say why.
    const std::string problem = StateBlockProblem(bytes);
    if (!problem.empty()) {
      // Pushes the buffered info out first, so the reason follows it when both streams go to one
      // terminal.
      std::fflush(stdout);
      std::fprintf(stderr, "zelkohost: %s: %s, which the plug-in ignored\n", args[0].c_str(), problem.c_str());
      return 1;
    }
    return 0;
  }
  throw UsageError("unknown state action '" + verb + "'");
}

}  // namespace

// A const at namespace scope is private to its source file unless declared extern, and the command
// list needs to reach it.
extern const Command kRenderCommand = {"render",
                                       "render IN.wav OUT.wav [--rate HZ] [--block N] [--set I=V]... "
                                       "[--at FRAME:I=V]... [--center 0|1] [--state FILE]   (- for stdin/stdout)",
                                       RunRender};
extern const Command kStateCommand = {"state", "state save FILE [--set I=V]... | state load FILE [--json]", RunState};

}  // namespace zelkohost
