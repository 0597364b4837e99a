#pragma once
// The binary message catalogue that GNU msgfmt writes (a ".mo" file): a header, a table of the
// original texts and one of their translations, each entry a length and an offset into the
// file. Only the singular form of each message is kept, as UTF-8. Plain code on bytes: a file
// is read elsewhere and handed over whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace zelko {

// Larger files are refused before they are read: a plug-in's catalogue is a few kilobytes.
constexpr size_t kMaxCatalogueSize = size_t{16} << 20;

class TMoCatalogue {
 public:
  // Reads a catalogue from memory, in either byte order. Returns an empty text on success;
  // otherwise what is wrong with the data, and the catalogue is left empty. Every length and
  // offset is checked against size; the texts must be UTF-8.
  std::string Read(const uint8_t* data, size_t size);
  // The translation of a message, null when the catalogue has none (or an empty one).
  const std::string* Find(const std::string& msgId) const;
  size_t Count() const { return Messages.size(); }
  void Clear() { Messages.clear(); }

 private:
  std::unordered_map<std::string, std::string> Messages;
};

}  // namespace zelko
