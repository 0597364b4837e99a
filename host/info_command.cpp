// info and set: what a host sees of a fresh or adjusted instance.
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "parameters.h"

namespace zelkohost {

using namespace zelko;

// Reads the instance and its info record as raw bytes instead of through the struct types, so a
// shifted field is noticed even if both sides were built from the same declarations. The first
// mismatch throws. It has to run before request 0, since the editor field must still be null.
void CheckLayout(const Instance& plug, TestHost& host, int32_t tag) {
  // Offsets as the host reads them: 32-bit fields, pointers of the build's width.
  constexpr size_t P = sizeof(void*);
  // With 4-byte pointers the host field is at 12 + 4 + 132 = 148. With 8-byte pointers the same
  // sum is 24 + 8 + 132 = 164, and 4 bytes of padding bring it to 168, a multiple of 8.
  constexpr size_t kTag = P, kInfo = 2 * P, kEditor = 3 * P, kHost = P == 4 ? 148 : 3 * P + P + 132 + 4;
  const auto* raw = reinterpret_cast<const uint8_t*>(plug.Raw());
  int32_t tagField;
  const void* info;
  const void* hostField;
  const void* editor;
  // memcpy reads each field without relying on the alignment or type of the raw bytes.
  std::memcpy(&tagField, raw + kTag, 4);
  std::memcpy(&info, raw + kInfo, P);
  std::memcpy(&editor, raw + kEditor, P);
  std::memcpy(&hostField, raw + kHost, P);
  if (tagField != tag) throw HostError("instance tag is not at its offset");
  if (hostField != host.Object()) throw HostError("host object is not at its offset");
  if (editor != nullptr) throw HostError("editor window is set before request 0");
  for (size_t off = kEditor + P; off < kEditor + P + 132; ++off)  // not the padding before HostObject
    if (raw[off] != 0) throw HostError("unused interface fields are not zero");
  const auto* rec = static_cast<const uint8_t*>(info);
  int32_t version, flags, count;
  std::memcpy(&version, rec, 4);
  // Version comes first, then pointer-aligned space up to 3 * P, so with 8-byte pointers flags is
  // at 24, count at 28 and the 33 reserved fields run from 32 to 163.
  std::memcpy(&flags, rec + 3 * P, 4);
  std::memcpy(&count, rec + 3 * P + 4, 4);
  if (version != 1 || flags != 0x400000 || count <= 0) throw HostError("info record is not in its layout");
  for (size_t off = 3 * P + 8; off < 3 * P + 8 + 33 * 4; ++off)
    if (rec[off] != 0) throw HostError("reserved info record fields are not zero");
}

void WriteInfo(JsonWriter& json, const Instance& plug, TestHost& host) {
  const TPlugInfo* info = plug.Raw()->InfoRecord;
  json.BeginObject();
  json.Key("interface_version").Int(info->InterfaceVersion);
  json.Key("long_name").String(info->LongName ? info->LongName : "");
  json.Key("short_name").String(info->ShortName ? info->ShortName : "");
  json.Key("flags").Int(info->Flags);
  json.Key("num_params").Int(info->NumParams);
  json.Key("params").BeginArray();
  for (int32_t i = 0; i < info->NumParams; ++i) {
    const int32_t value = plug.Apply(i, 0, PF_Fetch);
    // The hint comes back through the host's callback while Apply runs, not as a return value.
    // Clearing first keeps the previous parameter's text from showing up for one that sends none.
    host.LastHint.clear();
    plug.Apply(i, value, PF_Hint);
    json.BeginObject();
    json.Key("index").Int(i);
    json.Key("name").String(plug.Name(i));
    json.Key("value").Int(value);
    json.Key("hint").String(host.LastHint);
    json.EndObject();
  }
  json.EndArray();
  json.Key("requests").BeginObject();
  json.Key("47").Int(plug.Request(PR_Unnamed47));
  json.Key("50").Int(plug.Request(PR_Unnamed50));
  // 9999 serves as the unknown request, to show what the plug-in answers to a number it is not
  // expected to handle.
  json.Key("unknown").Int(plug.Request(9999));
  json.EndObject();
  json.EndObject();
}

// Both forms query the live instance, so values set beforehand show up in the listing. The JSON
// text is built completely before it is printed.
void PrintInfo(const Instance& plug, TestHost& host, bool asJson) {
  if (asJson) {
    JsonWriter json;
    WriteInfo(json, plug, host);
    std::printf("%s\n", json.Text().c_str());
    return;
  }
  const TPlugInfo* info = plug.Raw()->InfoRecord;
  std::printf("%s (short name %s), %d parameters, plug-in interface version %d\n", info->LongName, info->ShortName,
              info->NumParams, info->InterfaceVersion);
  std::printf("  flags 0x%X: the option bits the plug-in's info record gives the host\n",
              static_cast<unsigned>(info->Flags));
  std::printf("  %-3s%-20s%6s  %-10s %s\n", "#", "name", "value", "range", "hint bar text");
  for (int32_t i = 0; i < info->NumParams; ++i) {
    const int32_t value = plug.Apply(i, 0, PF_Fetch);
    host.LastHint.clear();
    plug.Apply(i, value, PF_Hint);
    const auto range = RangeOf(i);
    // A parameter without a known range shows "?"; one from 0 to 127 would show "0..127".
    const std::string span = range ? std::to_string(range->Min) + ".." + std::to_string(range->Max) : "?";
    std::printf("  %-3d%-20s%6d  %-10s %s\n", i, DisplayName(plug.Name(i)).c_str(), value, span.c_str(),
                host.LastHint.c_str());
  }
  std::printf("  requests (the plug-in's answers to numbered host queries): 47 -> %d, 50 -> %d, unknown -> %d\n",
              plug.Request(PR_Unnamed47), plug.Request(PR_Unnamed50), plug.Request(9999));
}

namespace {

int RunInfo(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const bool json = TakeFlag(args, "--json");
  RejectUnknownOptions(args);
  RejectLeftovers(args);
  Instance plug(ctx.Library(), ctx.Host, 1);
  // The tag must match the one given to Instance above, as CheckLayout compares it with the stored
  // field.
  CheckLayout(plug, ctx.Host, 1);
  PrintInfo(plug, ctx.Host, json);
  return 0;
}

int RunSet(Context& ctx, const std::vector<std::string>& argsIn) {
  auto args = argsIn;
  const bool json = TakeFlag(args, "--json");
  RejectUnknownOptions(args);
  std::vector<IndexValue> changes;
  // What is left after the flag and option checks is taken as INDEX=VALUE. All of it is parsed
  // before the instance is created.
  for (const auto& a : args) changes.push_back(ParseIndexValue(a));
  if (changes.empty()) throw UsageError("set needs at least one INDEX=VALUE");
  Instance plug(ctx.Library(), ctx.Host, 1);
  // Changes are applied in command-line order, so if an index is given twice, the later value is
  // applied last.
  for (const auto& c : changes) ApplyChecked(plug, c);
  PrintInfo(plug, ctx.Host, json);
  return 0;
}

}  // namespace

// A const object at namespace scope is private to its source file by default; extern makes it
// visible to the others.
extern const Command kInfoCommand = {"info", "info [--json]", RunInfo};
extern const Command kSetCommand = {"set", "set INDEX=VALUE... [--json]", RunSet};

}  // namespace zelkohost
