#pragma once
// The translation service: a language, a folder, and named domains. A domain with a host
// translator asks it; without one it serves the catalogue file it read from the folder, in the
// layout of GNU gettext: FOLDER/LANG/LC_MESSAGES/<domain in lower case>.mo.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "services/mo_catalogue.h"

namespace zelko {

// A translator outside the module, such as a host's: writes msgId's translation into buffer,
// at most capacity bytes, terminated or not; false when it cannot translate at all (the
// domain's catalogue then answers). Context is the translator's own.
struct TOuterTranslator {
  bool (*Translate)(void* context, const char* msgId, char* buffer, int32_t capacity) = nullptr;
  void* Context = nullptr;
  explicit operator bool() const { return Context != nullptr; }
};

class TTranslationDomain {
 public:
  TTranslationDomain(std::u16string name, std::u16string folder, std::u16string language)
      : Name(std::move(name)), Folder(std::move(folder)), Language(std::move(language)) {}
  // The text itself when nothing translates it; an empty text stays empty.
  std::u16string Translate(const std::u16string& msgId) const;

  // Reads the catalogue file for Folder and Language, replacing the one read before; tries
  // the language as given, then without its codeset and modifier ("de_AT.UTF-8@euro" gives
  // "de_AT"), then without its region ("de"). No file is no catalogue. Returns what was wrong
  // with a damaged file, naming it; the domain then has no catalogue.
  std::string ReadCatalogue();
  void ForgetCatalogue() { Catalogue.Clear(); }
  size_t CatalogueSize() const { return Catalogue.Count(); }

  std::u16string Name, Folder, Language;
  TOuterTranslator Translator;

 private:
  TMoCatalogue Catalogue;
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
// The settings key (under the current user) that holds the user's language for the family's
// programs, as "Program Language"; the user's language from it, "en" when it holds none.
extern const char16_t kLanguageKey[];
std::u16string UserLanguage();
// The "Default" domain's translation of a text.
std::u16string Tr(const std::u16string& msgId);

}  // namespace zelko
