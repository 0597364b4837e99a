/*
 * Plays the host through three tables of callbacks: for the host object, its path manager and its
 * translator. A callback gets only the address of the object it was called on, finds the FakeHost
 * through the Self pointer stored beside it, and answers from the members the test has filled.
 * Requests, notifications and hints are logged in Calls in the order they come; path queries and
 * translations are not.
 */
#include "support/fake_host.h"

#include <algorithm>
#include <cstring>

#include "services/translation.h"

namespace zelko::test {

namespace {
// Works only while the object handed out is the first member of its shell S, because the two then
// share one address.
template <class S>
FakeHost* SelfOf(void* p) {
  return reinterpret_cast<S*>(p)->Self;
}
}  // namespace

// The shells point back to this object and their addresses are handed out, so a FakeHost must stay
// where it was built.
FakeHost::FakeHost() {
  static const THostOps ops = {OnRequest, OnNotify, OnHint};
  static const THostPathManagerOps pathOps = {{}, OnQueryPath};
  static const THostTranslatorOps trOps = {OnTranslate};
  Shell.Host = THostObject{&ops, {0, 0}, reinterpret_cast<WindowHandle>(0x1234)};
  Shell.Self = this;
  PathShell.Manager.Ops = &pathOps;
  PathShell.Self = this;
  TranslatorShell.Translator.Ops = &trOps;
  TranslatorShell.Self = this;
}

FakeHost::~FakeHost() {
  TTranslationDomain& domain = Translation().Domain(u"Default");
  // Another host may have registered its translator since; that one stays.
  if (domain.Translator.Context == &TranslatorShell.Translator) domain.Translator = {};
}

std::vector<Call> FakeHost::Requests(int32_t id) const {
  std::vector<Call> out;
  std::copy_if(Calls.begin(), Calls.end(), std::back_inserter(out),
               [&](const Call& c) { return c.What == "request" && c.Id == id; });
  return out;
}

std::vector<std::string> FakeHost::Hints() const {
  std::vector<std::string> out;
  for (const auto& c : Calls)
    if (c.What == "hint") out.push_back(c.Text);
  return out;
}

HostInt ZELKO_STDCALL FakeHost::OnRequest(THostObject* h, int32_t tag, int32_t id, HostInt index, HostInt value) {
  FakeHost* self = SelfOf<decltype(Shell)>(h);
  Call c{"request", tag, id, index, value, {}};
  HostInt answer = 0;
  switch (id) {
    case HR_Progress:
      c.Text = reinterpret_cast<const char*>(value);
      break;
    case HR_HostString:
      answer = reinterpret_cast<HostInt>(self->HostName.c_str());
      break;
    case HR_MainWindow:
      answer = reinterpret_cast<HostInt>(self->MainWindow);
      break;
    case HR_PathManager:
      answer = reinterpret_cast<HostInt>(&self->PathShell.Manager);
      break;
    case HR_Translator:
      answer = self->AnswerTranslator ? reinterpret_cast<HostInt>(&self->TranslatorShell.Translator) : 0;
      break;
    // Here value is the entry's index: with two entries, 0 and 1 give an address, -1 and 2 give 0.
    case HR_ParamMenuEntry:
      if (value >= 0 && static_cast<size_t>(value) < self->ParamMenu.size())
        answer = reinterpret_cast<HostInt>(&self->ParamMenu[static_cast<size_t>(value)]);
      break;
    case HR_Exception:
      self->ExceptionMessages.push_back(reinterpret_cast<const char16_t*>(index));
      self->ExceptionStacks.push_back(reinterpret_cast<const char16_t*>(value));
      break;
  }
  // Logged after the switch so that Text is filled in. An id without a case is logged too and
  // answered with 0.
  self->Calls.push_back(c);
  return answer;
}

void ZELKO_STDCALL FakeHost::OnNotify(THostObject* h, int32_t tag, int32_t index, int32_t value) {
  SelfOf<decltype(Shell)>(h)->Calls.push_back({"notify", tag, 0, index, value, {}});
}

void ZELKO_STDCALL FakeHost::OnHint(THostObject* h, int32_t tag, const char* text) {
  SelfOf<decltype(Shell)>(h)->Calls.push_back({"hint", tag, 0, 0, 0, text});
}

int32_t ZELKO_STDCALL FakeHost::OnQueryPath(THostPathManager* m, int32_t id, const char*, int32_t a, int32_t b,
                                            char* buffer) {
  FakeHost* self = SelfOf<decltype(PathShell)>(m);
  auto it = self->Paths.find(id);
  if (it == self->Paths.end()) return 0;
  std::strcpy(buffer, it->second.c_str());
  return 1;
}

// A text without a translation is answered with itself. strncpy pads with zeros, so a result
// shorter than capacity ends with a terminator.
void ZELKO_STDCALL FakeHost::OnTranslate(THostTranslator* t, const char* msgId, char* buffer, int32_t capacity) {
  FakeHost* self = SelfOf<decltype(TranslatorShell)>(t);
  auto it = self->Translations.find(msgId);
  const std::string out = it == self->Translations.end() ? msgId : it->second;
  std::strncpy(buffer, out.c_str(), static_cast<size_t>(capacity));
}

}  // namespace zelko::test
