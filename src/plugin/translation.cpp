#include "plugin/translation.h"

#include <cstring>
#include <vector>

#include "base/text.h"

namespace zelko {

std::u16string TTranslationDomain::Translate(const std::u16string& msgId) const {
  if (!Translator || !Translator->Ops || !Translator->Ops->Translate) return msgId;
  const std::string id = Utf16ToUtf8(msgId);
  std::vector<char> buffer(id.size() + 256, 0);
  Translator->Ops->Translate(Translator, id.c_str(), buffer.data(), static_cast<int32_t>(buffer.size() - 1));
  // The translator may fill its capacity without a terminator: stop at the buffer's end.
  const size_t len = strnlen(buffer.data(), buffer.size());
  return Utf8ToUtf16(std::string_view(buffer.data(), len));
}

void TTranslationService::UseLanguage(const std::u16string& language, const std::u16string& folder) {
  CurrentLanguage = language;
  CurrentFolder = folder;
  for (auto& [name, domain] : Domains) {
    domain->Language = language;
    domain->Folder = folder;
  }
}

TTranslationDomain& TTranslationService::Domain(const std::u16string& name) {
  auto& slot = Domains[name];
  if (!slot) slot = std::make_unique<TTranslationDomain>(name, CurrentFolder, CurrentLanguage);
  return *slot;
}

TTranslationService& Translation() {
  // Never destroyed: the module's end still uses it after the statics of other files are gone.
  static TTranslationService& service = *new TTranslationService;
  return service;
}

std::u16string Tr(const std::u16string& msgId) { return Translation().Domain(u"Default").Translate(msgId); }

}  // namespace zelko
