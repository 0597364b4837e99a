// Reading a GNU message catalogue. The layout, in 32-bit words of the file's byte order:
//   0 magic 0x950412de, 4 revision, 8 message count N, 12 offset O of the originals' table,
//   16 offset T of the translations' table, 20 and 24 a hash table (not needed here).
// Table entry i (at O + 8i, T + 8i) holds a length and an offset; the text at that offset has
// that many bytes and a zero byte after them. A message with plural forms holds its forms one
// after another, zero-separated, under one entry; the first is the singular.
#include "services/mo_catalogue.h"

#include <string_view>

namespace zelko {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr size_t kHeaderSize = 28;

uint32_t Swap(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24); }

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int extra;
    uint32_t cp, min;
    if ((b & 0xe0) == 0xc0) {
      extra = 1, cp = b & 0x1f, min = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
      extra = 2, cp = b & 0x0f, min = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
      extra = 3, cp = b & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xc0) != 0x80) return false;
      cp = cp << 6 | (c & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

class TMoReader {
 public:
  TMoReader(const uint8_t* data, size_t size, bool swapped) : Data(data), Size(size), Swapped(swapped) {}

  uint32_t Word(size_t at) const {
    uint32_t v =
        uint32_t(Data[at]) | uint32_t(Data[at + 1]) << 8 | uint32_t(Data[at + 2]) << 16 | uint32_t(Data[at + 3]) << 24;
    return Swapped ? Swap(v) : v;
  }

  // Entry i of the table at offset table (the table is known to lie inside the data): its text
  // up to the first zero byte, or an error.
  std::string Text(uint64_t table, uint32_t i, std::string_view& out) const {
    const auto at = static_cast<size_t>(table + 8ull * i);
    const uint64_t length = Word(at), offset = Word(at + 4);
    if (offset + length >= Size) return "a text lies outside the file";
    if (Data[offset + length] != 0) return "a text does not end with a zero byte";
    const std::string_view whole(reinterpret_cast<const char*>(Data) + offset, static_cast<size_t>(length));
    if (!IsUtf8(whole)) return "a text is not UTF-8";
    out = whole.substr(0, whole.find('\0'));
    return {};
  }

 private:
  const uint8_t* Data;
  size_t Size;
  bool Swapped;
};

// The charset the header entry names ("Content-Type: text/plain; charset=UTF-8"), empty when
// it names none.
std::string_view HeaderCharset(std::string_view header) {
  const size_t at = header.find("charset=");
  if (at == std::string_view::npos) return {};
  std::string_view rest = header.substr(at + 8);
  return rest.substr(0, rest.find_first_of(" \t\r\n;"));
}

bool IsUtf8Name(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  // "CHARSET" is the placeholder of a template that nobody filled in; ASCII is a part of UTF-8.
  return lower.empty() || lower == "utf-8" || lower == "utf8" || lower == "charset" || lower == "ascii" ||
         lower == "us-ascii";
}

}  // namespace

std::string TMoCatalogue::Read(const uint8_t* data, size_t size) {
  Messages.clear();
  if (!data || size < kHeaderSize) return "too short for a message catalogue";
  if (size > kMaxCatalogueSize) return "larger than a message catalogue can be";
  const uint32_t magic = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  if (magic != kMagic && magic != kMagicSwapped) return "not a message catalogue";
  const TMoReader r(data, size, magic == kMagicSwapped);
  const uint32_t major = r.Word(4) >> 16;
  if (major > 1) return "format revision " + std::to_string(major) + " is not known";
  const uint32_t count = r.Word(8);
  const uint64_t originals = r.Word(12), translations = r.Word(16);
  if (originals + 8ull * count > size || translations + 8ull * count > size) return "its tables lie outside the file";

  std::unordered_map<std::string, std::string> messages;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view id, text;
    std::string error = r.Text(originals, i, id);
    if (error.empty()) error = r.Text(translations, i, text);
    if (!error.empty()) return "message " + std::to_string(i) + ": " + error;
    if (id.empty()) {
      if (const std::string_view charset = HeaderCharset(text); !IsUtf8Name(charset))
        return "its texts are in " + std::string(charset) + ", not UTF-8";
      continue;
    }
    // An empty translation means none; the first of two equal originals counts.
    if (!text.empty()) messages.emplace(id, text);
  }
  Messages.swap(messages);
  return {};
}

const std::string* TMoCatalogue::Find(const std::string& msgId) const {
  const auto it = Messages.find(msgId);
  return it == Messages.end() ? nullptr : &it->second;
}

}  // namespace zelko
