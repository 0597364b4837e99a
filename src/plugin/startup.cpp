#include "plugin/startup.h"

#include "base/text.h"
#include "platform/registry.h"
#include "plugin/path_manager.h"
#include "plugin/translation.h"

namespace zelko {

int32_t RegionalNoteNames = 0;

namespace {

const std::u16string kLanguageKey = u"Software\\Orbanic\\Shared\\Language";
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

}  // namespace

void RunStartupServices(THostObject* host, int32_t tag) {
  using platform::RegRoot;
  TPathManagerWrapper pm(reinterpret_cast<THostPathManager*>(Ask(host, tag, HR_PathManager)));
  const std::u16string lang =
      platform::RegReadString(RegRoot::CurrentUser, kLanguageKey, u"Program Language").value_or(u"en");
  const std::u16string dir = pm.QueryPath(kTranslationFolderId);
  Translation().UseLanguage(lang, dir);
  TTranslationDomain& domain = Translation().Domain(u"Default");
  domain.Translator = reinterpret_cast<THostTranslator*>(Ask(host, tag, HR_Translator));
  // A host translator serves the domain; only without one are the folder's files read.
  if (domain.Translator)
    domain.ForgetCatalogue();
  else if (const std::string error = domain.ReadCatalogue(); !error.empty())
    ReportToHost(host, tag, error);
  RegionalNoteNames = static_cast<int32_t>(
      platform::RegReadDword(RegRoot::CurrentUser, kLanguageKey, u"Regional note names").value_or(0));
}

}  // namespace zelko
