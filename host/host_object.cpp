/*
 * Answers the calls a plug-in makes to its host, through static callbacks held in function tables.
 * The constructor pairs each interface object with a pointer to its TestHost, which the callbacks
 * use to get back to the instance. HostRequest hands out the path manager and the translator,
 * whose own callbacks then look in Paths and Catalogue. Requests, parameter changes and hints end
 * in Record; path queries and translations do not. Lock covers the log, the exceptions and the
 * last hint, but not the lookup tables, so those must not change while the plug-in may be calling.
 */
#include "host_object.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/text.h"
#include "plugin.h"

namespace zelkohost {
namespace {

std::u16string WideAt(zelko::HostInt p) {
  return p ? std::u16string(reinterpret_cast<const char16_t*>(p)) : std::u16string();
}

// The path manager's other operations are not used by the plug-in; any call answers 0.
int32_t ZELKO_STDCALL PathStub(void*) { return 0; }

}  // namespace

TestHost::TestHost() {
  static const zelko::THostOps ops = {&TestHost::HostRequest, &TestHost::NotifyParamChange, &TestHost::ShowHostHint};
  static const zelko::THostPathManagerOps pathOps = {
      {reinterpret_cast<void*>(&PathStub), reinterpret_cast<void*>(&PathStub), reinterpret_cast<void*>(&PathStub),
       reinterpret_cast<void*>(&PathStub), reinterpret_cast<void*>(&PathStub), reinterpret_cast<void*>(&PathStub)},
      &TestHost::QueryPath};
  static const zelko::THostTranslatorOps translatorOps = {&TestHost::Translate};
  // The interface object is the first member of its shell, so its address is also the shell's and
  // a callback can cast it back to reach Self. A shell keeps this, so a copied host would still
  // direct its callbacks to the first one.
  Shape = Shell{{&ops, {0, 0}, nullptr}, this};
  PathShape = PathManagerShell{{&pathOps}, this};
  TranslatorShape = TranslatorShell{{&translatorOps}, this};
}

void TestHost::LoadCatalogue(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot open catalogue " + path);
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the carriage return of a CRLF line, which would otherwise end up in the
    // value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    // The first '=' splits the line, so "a=b=c" maps "a" to "b=c". Spaces are kept, and a repeated
    // key takes the later value.
    Catalogue[line.substr(0, eq)] = line.substr(eq + 1);
  }
}

void TestHost::Record(HostCall call) {
  // Runs without the lock, so the callback may itself use Calls or ClearCalls; this call is not in
  // the log yet.
  if (OnCall) OnCall(call);
  if (!KeepLog) return;
  std::lock_guard<std::mutex> g(Lock);
  Log.push_back(std::move(call));
}

std::vector<HostCall> TestHost::Calls() const {
  std::lock_guard<std::mutex> g(Lock);
  return Log;
}

void TestHost::ClearCalls() {
  std::lock_guard<std::mutex> g(Lock);
  Log.clear();
}

zelko::HostInt ZELKO_STDCALL TestHost::HostRequest(zelko::THostObject* host, int32_t tag, int32_t id,
                                                   zelko::HostInt index, zelko::HostInt value) {
  TestHost* self = From(host);
  HostCall call{"request", tag, id, static_cast<int64_t>(index), static_cast<int64_t>(value), {}};
  zelko::HostInt answer = 0;
  switch (id) {
    case zelko::HR_Progress:
      if (value) call.Text = reinterpret_cast<const char*>(value);
      break;
    case zelko::HR_HostString:
      // The pointer goes into HostName's own storage and holds only until that string changes or
      // the host is destroyed.
      answer = reinterpret_cast<zelko::HostInt>(self->HostName.c_str());
      break;
    case zelko::HR_PathManager:
      answer = reinterpret_cast<zelko::HostInt>(&self->PathShape.Manager);
      break;
    case zelko::HR_Translator:
      answer = self->Translator ? reinterpret_cast<zelko::HostInt>(&self->TranslatorShape.Translator) : 0;
      break;
    case zelko::HR_Exception: {
      const std::string message = zelko::Utf16ToUtf8(WideAt(index));
      const std::string stack = zelko::Utf16ToUtf8(WideAt(value));
      call.Text = message;
      {
        // The inner scope releases Lock before Record takes it again; the mutex is not recursive.
        std::lock_guard<std::mutex> g(self->Lock);
        self->Exceptions.push_back(message + "\n" + stack);
      }
      if (!self->Quiet) std::fprintf(stderr, "zelkohost: plug-in reported an exception: %s\n", message.c_str());
      break;
    }
    case zelko::HR_ParamMenuEntry:
      // With three entries, 0 to 2 give an address and 3 or -1 leaves the answer 0.
      if (value >= 0 && static_cast<size_t>(value) < self->ParamMenu.size())
        answer = reinterpret_cast<zelko::HostInt>(&self->ParamMenu[static_cast<size_t>(value)]);
      break;
    case zelko::HR_ChooseParamEntry: {
      const auto& menu = self->ParamMenu;
      const bool known = value >= 0 && static_cast<size_t>(value) < menu.size();
      std::fprintf(stderr, "zelkohost: host entry %lld (%s) chosen for parameter %lld\n", static_cast<long long>(value),
                   known ? menu[static_cast<size_t>(value)].Name : "unknown", static_cast<long long>(index));
      break;
    }
    default:
      break;
  }
  self->Record(std::move(call));
  return answer;
}

void ZELKO_STDCALL TestHost::NotifyParamChange(zelko::THostObject* host, int32_t tag, int32_t index, int32_t value) {
  From(host)->Record({"notify", tag, 0, index, value, {}});
}

void ZELKO_STDCALL TestHost::ShowHostHint(zelko::THostObject* host, int32_t tag, const char* text) {
  TestHost* self = From(host);
  const std::string t = text ? text : "";
  {
    std::lock_guard<std::mutex> g(self->Lock);
    self->LastHint = t;
  }
  self->Record({"hint", tag, 0, 0, 0, t});
}

int32_t ZELKO_STDCALL TestHost::QueryPath(zelko::THostPathManager* manager, int32_t id, const char*, int32_t, int32_t,
                                          char* buffer) {
  TestHost* self = reinterpret_cast<PathManagerShell*>(manager)->Self;
  auto it = self->Paths.find(id);
  if (it == self->Paths.end() || !buffer) return 0;
  // The buffer needs room for 1024 bytes: a longer path is cut to 1023 plus the terminator and
  // still answers 1.
  const size_t n = std::min<size_t>(it->second.size(), 1023);
  std::memcpy(buffer, it->second.data(), n);
  buffer[n] = 0;
  return 1;
}

void ZELKO_STDCALL TestHost::Translate(zelko::THostTranslator* translator, const char* msgId, char* buffer,
                                       int32_t capacity) {
  TestHost* self = reinterpret_cast<TranslatorShell*>(translator)->Self;
  if (!buffer || capacity <= 0) return;
  const std::string id = msgId ? msgId : "";
  auto it = self->Catalogue.find(id);
  // An unknown id comes back as its own text.
  const std::string& out = it == self->Catalogue.end() ? id : it->second;
  // Capacity 8 leaves 7 bytes of text; the cut counts bytes, so it can split a multi-byte
  // character.
  const size_t n = std::min<size_t>(out.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(buffer, out.data(), n);
  buffer[n] = 0;
}

}  // namespace zelkohost
