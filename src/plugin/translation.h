#pragma once
// The translation service: a language, a folder, and named domains. A domain with a host
// translator asks it; without one the text stays untranslated (no catalogue files are read).
#include <map>
#include <memory>
#include <string>

#include "plugin/host_abi.h"

namespace zelko {

class TTranslationDomain {
 public:
  TTranslationDomain(std::u16string name, std::u16string folder, std::u16string language)
      : Name(std::move(name)), Folder(std::move(folder)), Language(std::move(language)) {}
  std::u16string Translate(const std::u16string& msgId) const;

  std::u16string Name, Folder, Language;
  THostTranslator* Translator = nullptr;
};

class TTranslationService {
 public:
  // Switches every domain to the language and folder.
  void UseLanguage(const std::u16string& language, const std::u16string& folder);
  // The domain by name, created with the current folder and language when missing.
  TTranslationDomain& Domain(const std::u16string& name);
  const std::u16string& Language() const { return CurrentLanguage; }
  const std::u16string& Folder() const { return CurrentFolder; }

 private:
  std::u16string CurrentLanguage = u"en", CurrentFolder;
  std::map<std::u16string, std::unique_ptr<TTranslationDomain>> Domains;
};

TTranslationService& Translation();
// The "Default" domain's translation of a text.
std::u16string Tr(const std::u16string& msgId);

}  // namespace zelko
