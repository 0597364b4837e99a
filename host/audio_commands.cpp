// render and state: audio through the plug-in, and its state block to and from files.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "commands.h"
#include "wav.h"

namespace zelkohost {

using namespace zelko;

namespace {

struct TimedChange {
  int64_t Frame;
  IndexValue Change;
};

TimedChange ParseTimedChange(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) throw UsageError("expected FRAME:INDEX=VALUE, got '" + text + "'");
  const int32_t frame = ParseInt(text.substr(0, colon), "frame");
  if (frame < 0) throw UsageError("frame must not be negative: '" + text + "'");
  return {frame, ParseIndexValue(text.substr(colon + 1))};
}

// A host can only set CENTER through a state restore: take the current block, change the
// flag, give it back.
void SetCenter(const Instance& plug, bool on) {
  std::vector<uint8_t> state = plug.SaveState();
  if (state.size() < 29)
    throw HostError("the plug-in saved a state block of " + std::to_string(state.size()) + " bytes");
  state[28] = static_cast<uint8_t>((state[28] & ~1u) | (on ? 1u : 0u));
  plug.LoadState(state);
}

int RunRender(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const auto rates = TakeOption(args, "--rate");
  const auto blocks = TakeOption(args, "--block");
  const auto sets = TakeOption(args, "--set");
  const auto ats = TakeOption(args, "--at");
  const auto centers = TakeOption(args, "--center");
  const auto states = TakeOption(args, "--state");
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

  Audio in = ReadWav(args[0]);
  const int32_t rate = rates.empty() ? in.Rate : ParseInt(rates.back(), "rate");
  if (rate <= 0) throw UsageError("rate must be positive");

  Instance plug(ctx.Library(), ctx.Host, 1);
  if (!states.empty()) plug.LoadState(ReadFileBytes(states.back()));
  if (center >= 0) SetCenter(plug, center == 1);
  plug.Request(PR_SampleRate, 0, rate);
  for (const auto& c : initial) plug.Apply(c.Index, c.Value, PF_Store | PF_MoveControl);

  const int64_t total = static_cast<int64_t>(in.FrameCount());
  Audio out;
  out.Rate = in.Rate;
  out.Frames.assign(in.Frames.size(), 0.0f);
  size_t next = 0;
  int64_t pos = 0, calls = 0, applied = 0;
  while (pos < total) {
    while (next < timed.size() && timed[next].Frame <= pos) {
      plug.Apply(timed[next].Change.Index, timed[next].Change.Value, PF_Store | PF_MoveControl);
      ++next;
      ++applied;
    }
    int64_t n = std::min<int64_t>(block, total - pos);
    if (next < timed.size()) n = std::min(n, timed[next].Frame - pos);
    plug.Render(in.Frames.data() + 2 * pos, out.Frames.data() + 2 * pos, static_cast<int32_t>(n));
    pos += n;
    ++calls;
  }
  WriteWavFloatStereo(args[1], out);

  float peak = 0.0f;
  bool finite = true;
  for (float v : out.Frames) {
    finite &= std::isfinite(v);
    peak = std::max(peak, std::fabs(v));
  }
  JsonWriter json;
  json.BeginObject();
  json.Key("frames").Int(total).Key("rate").Int(rate).Key("block").Int(block).Key("calls").Int(calls);
  json.Key("changes").Int(static_cast<int64_t>(initial.size()) + applied);
  json.Key("ignored_changes").Int(static_cast<int64_t>(timed.size() - next));
  json.Key("peak").Number(peak).Key("finite").Bool(finite).Key("output").String(args[1]);
  json.EndObject();
  std::printf("%s\n", json.Text().c_str());
  return 0;
}

int RunState(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  if (args.empty()) throw UsageError("state needs 'save FILE' or 'load FILE'");
  const std::string verb = args.front();
  args.erase(args.begin());
  if (verb == "save") {
    const auto sets = TakeOption(args, "--set");
    if (args.size() != 1) throw UsageError("state save needs one FILE");
    Instance plug(ctx.Library(), ctx.Host, 1);
    for (const auto& s : sets) {
      const IndexValue c = ParseIndexValue(s);
      plug.Apply(c.Index, c.Value, PF_Store | PF_MoveControl);
    }
    const auto bytes = plug.SaveState();
    WriteFileBytes(args[0], bytes);
    std::printf("{\"bytes\":%zu,\"file\":%s}\n", bytes.size(), JsonEscape(args[0]).c_str());
    return 0;
  }
  if (verb == "load") {
    const bool asJson = TakeFlag(args, "--json");
    if (args.size() != 1) throw UsageError("state load needs one FILE");
    const auto bytes = ReadFileBytes(args[0]);
    Instance plug(ctx.Library(), ctx.Host, 1);
    plug.LoadState(bytes);
    const auto saved = plug.SaveState();
    const bool center = saved.size() >= 29 && (saved[28] & 1);
    if (asJson) {
      JsonWriter json;
      WriteInfo(json, plug, ctx.Host);
      std::string text = json.Text();
      text.insert(text.size() - 1, std::string(",\"center\":") + (center ? "1" : "0"));
      std::printf("%s\n", text.c_str());
    } else {
      PrintInfo(plug, ctx.Host, false);
      std::printf("  center: %s\n", center ? "on" : "off");
    }
    return 0;
  }
  throw UsageError("unknown state action '" + verb + "'");
}

}  // namespace

extern const Command kRenderCommand = {
    "render",
    "render IN.wav OUT.wav [--rate HZ] [--block N] [--set I=V]... [--at FRAME:I=V]... [--center 0|1] [--state FILE]",
    RunRender};
extern const Command kStateCommand = {"state", "state save FILE [--set I=V]... | state load FILE [--json]", RunState};

}  // namespace zelkohost
