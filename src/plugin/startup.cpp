/*
 * Prepares the plug-in's texts and note-name setting from two sources: the current user's registry
 * gives the language and RegionalNoteNames, the host gives the translation folder and the
 * translator.
 */
#include "plugin/startup.h"

#include "platform/registry.h"
#include "plugin/path_manager.h"
#include "plugin/translation.h"

namespace zelko {

int32_t RegionalNoteNames = 0;

namespace {

const std::u16string kLanguageKey = u"Software\\Orbanic\\Shared\\Language";
constexpr int32_t kTranslationFolderId = 1039;

HostInt Ask(THostObject* host, int32_t tag, int32_t id) {
  // A host without a request function answers 0, which the callers cast to a null pointer; with a
  // null translator, Translate returns its text unchanged.
  if (!host || !host->Ops || !host->Ops->HostRequest) return 0;
  return host->Ops->HostRequest(host, tag, id, 0, 0);
}

}  // namespace

void RunStartupServices(THostObject* host, int32_t tag) {
  using platform::RegRoot;
  TPathManagerWrapper pm(reinterpret_cast<THostPathManager*>(Ask(host, tag, HR_PathManager)));
  const std::u16string lang =
      platform::RegReadString(RegRoot::CurrentUser, kLanguageKey, u"Program Language").value_or(u"en");
  const std::u16string dir = pm.QueryPath(kTranslationFolderId);
  Translation().UseLanguage(lang, dir);
  Translation().Domain(u"Default").Translator = reinterpret_cast<THostTranslator*>(Ask(host, tag, HR_Translator));
  RegionalNoteNames = static_cast<int32_t>(
      platform::RegReadDword(RegRoot::CurrentUser, kLanguageKey, u"Regional note names").value_or(0));
}

}  // namespace zelko
