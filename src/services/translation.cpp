#include "services/translation.h"

#include <cstring>
#include <vector>

#include "base/os/module_end.h"
#include "base/os/modules.h"
#include "base/text.h"
#include "platform/file_stream.h"
#include "platform/registry.h"

namespace zelko {
namespace {

// A language code names a folder: letters, digits and "_-.@" only, so no setting can lead
// the file name out of the translation folder.
bool IsLanguageCode(const std::u16string& language) {
  if (language.empty() || language[0] == u'.' || language.find(u"..") != std::u16string::npos) return false;
  for (char16_t c : language) {
    const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    if (!plain && c != u'_' && c != u'-' && c != u'.' && c != u'@') return false;
  }
  return true;
}

// The languages to look for, most specific first.
std::vector<std::u16string> LanguageCandidates(const std::u16string& language) {
  std::vector<std::u16string> out{language};
  const std::u16string plain = language.substr(0, language.find_first_of(u".@"));
  const std::u16string base = plain.substr(0, plain.find(u'_'));
  for (const std::u16string& c : {plain, base})
    if (!c.empty() && c != out.back()) out.push_back(c);
  return out;
}

std::u16string LowerAscii(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return s;
}

enum class TFileRead { Missing, Read, Failed };

// The whole file, refused when larger than a catalogue can be.
TFileRead ReadCatalogueBytes(const std::u16string& path, std::vector<uint8_t>& bytes, std::string& error) {
  platform::FileStream* f = platform::OpenFileForReading(path);
  if (!f) return TFileRead::Missing;
  bytes.clear();
  const int64_t known = platform::KnownSize(f);
  if (known > static_cast<int64_t>(kMaxCatalogueSize)) {
    platform::CloseFile(f);
    error = "larger than a message catalogue can be";
    return TFileRead::Failed;
  }
  uint8_t chunk[16384];
  for (;;) {
    const int64_t n = platform::ReadSome(f, chunk, sizeof chunk);
    if (n < 0) error = "it cannot be read";
    if (n <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + n);
    // The size of the file was not known, or it grew while it was read.
    if (bytes.size() > kMaxCatalogueSize) {
      error = "larger than a message catalogue can be";
      break;
    }
  }
  platform::CloseFile(f);
  return error.empty() ? TFileRead::Read : TFileRead::Failed;
}

}  // namespace

std::u16string TTranslationDomain::Translate(const std::u16string& msgId) const {
  // An empty text names a catalogue's header: it is never translated.
  if (msgId.empty()) return msgId;
  if (Translator && Translator.Translate) {
    const std::string id = Utf16ToUtf8(msgId);
    std::vector<char> buffer(id.size() + 256, 0);
    if (Translator.Translate(Translator.Context, id.c_str(), buffer.data(), static_cast<int32_t>(buffer.size() - 1))) {
      // The translator may fill its capacity without a terminator: stop at the buffer's end.
      const size_t len = strnlen(buffer.data(), buffer.size());
      return Utf8ToUtf16(std::string_view(buffer.data(), len));
    }
  }
  if (Catalogue.Count() == 0) return msgId;
  const std::string* text = Catalogue.Find(Utf16ToUtf8(msgId));
  return text ? Utf8ToUtf16(*text) : msgId;
}

std::string TTranslationDomain::ReadCatalogue() {
  Catalogue.Clear();
  if (Folder.empty() || !IsLanguageCode(Language)) return {};
  const char16_t sep = platform::PathSeparator();
  std::u16string folder = Folder;
  if (folder.back() != u'/' && folder.back() != u'\\') folder.push_back(sep);
  for (const std::u16string& language : LanguageCandidates(Language)) {
    const std::u16string path = folder + language + sep + u"LC_MESSAGES" + sep + LowerAscii(Name) + u".mo";
    std::vector<uint8_t> bytes;
    std::string error;
    const TFileRead read = ReadCatalogueBytes(path, bytes, error);
    if (read == TFileRead::Missing) continue;
    if (read == TFileRead::Read) error = Catalogue.Read(bytes.data(), bytes.size());
    if (error.empty()) return {};
    return "the translation catalogue " + Utf16ToUtf8(path) + " is refused (" + error +
           "); its texts stay untranslated";
  }
  return {};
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
  // Never destroyed at process exit: the module's end still uses it after the statics of other
  // files are gone. An unload frees it.
  static TTranslationService& service = platform::KeepToModuleUnload(new TTranslationService);
  return service;
}

std::u16string Tr(const std::u16string& msgId) { return Translation().Domain(u"Default").Translate(msgId); }

const char16_t kLanguageKey[] = u"Software\\Orbanic\\Shared\\Language";

std::u16string UserLanguage() {
  return platform::RegReadString(platform::RegRoot::CurrentUser, kLanguageKey, u"Program Language").value_or(u"en");
}

}  // namespace zelko
