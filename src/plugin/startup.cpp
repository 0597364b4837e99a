#include "plugin/startup.h"

#include "base/text.h"
#include "platform/registry.h"
#include "plugin/path_manager.h"
#include "services/translation.h"

namespace zelko {

int32_t RegionalNoteNames = 0;

namespace {

constexpr int32_t kTranslationFolderId = 1039;

HostInt Ask(THostObject* host, int32_t tag, int32_t id, HostInt index = 0, HostInt value = 0) {
  if (!host || !host->Ops || !host->Ops->HostRequest) return 0;
  return host->Ops->HostRequest(host, tag, id, index, value);
}

// No instance exists yet to report through, so the host's exception display hears of it
// directly; the instance is still built, with its texts as they are.
void ReportToHost(THostObject* host, int32_t tag, const std::string& message) {
  const std::u16string text = Utf8ToUtf16(message), stack;
  Ask(host, tag, HR_Exception, reinterpret_cast<HostInt>(text.c_str()), reinterpret_cast<HostInt>(stack.c_str()));
}

// The host's translator as the translation service calls one.
bool CallHostTranslator(void* context, const char* msgId, char* buffer, int32_t capacity) {
  auto* translator = static_cast<THostTranslator*>(context);
  if (!translator->Ops || !translator->Ops->Translate) return false;
  translator->Ops->Translate(translator, msgId, buffer, capacity);
  return true;
}

}  // namespace

void RunStartupServices(THostObject* host, int32_t tag) {
  using platform::RegRoot;
  TPathManagerWrapper pm(reinterpret_cast<THostPathManager*>(Ask(host, tag, HR_PathManager)));
  const std::u16string lang = UserLanguage();
  const std::u16string dir = pm.QueryPath(kTranslationFolderId);
  Translation().UseLanguage(lang, dir);
  TTranslationDomain& domain = Translation().Domain(u"Default");
  auto* translator = reinterpret_cast<THostTranslator*>(Ask(host, tag, HR_Translator));
  domain.Translator = translator ? TOuterTranslator{&CallHostTranslator, translator} : TOuterTranslator{};
  // A host translator serves the domain; only without one are the folder's files read.
  if (domain.Translator)
    domain.ForgetCatalogue();
  else if (const std::string error = domain.ReadCatalogue(); !error.empty())
    ReportToHost(host, tag, error);
  RegionalNoteNames = static_cast<int32_t>(
      platform::RegReadDword(RegRoot::CurrentUser, kLanguageKey, u"Regional note names").value_or(0));
}

}  // namespace zelko
