#pragma once
// Writes a GNU message catalogue the way msgfmt lays one out: the header, the originals'
// table, the translations' table, an empty hash table, then the texts with their zero bytes.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zelko::test {

struct MoMessage {
  std::string Id, Text;  // zero bytes inside separate plural forms
};

// The header entry msgfmt writes first (its original is the empty text).
inline MoMessage MoHeader(const std::string& charset = "UTF-8") {
  return {"", "Content-Type: text/plain; charset=" + charset + "\nPlural-Forms: nplurals=2; plural=(n != 1);\n"};
}

inline std::vector<uint8_t> MoBytes(std::vector<MoMessage> messages, bool bigEndian = false) {
  std::sort(messages.begin(), messages.end(), [](const MoMessage& a, const MoMessage& b) { return a.Id < b.Id; });
  const uint32_t n = static_cast<uint32_t>(messages.size());
  std::vector<uint8_t> out;
  auto word = [&](uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (bigEndian ? 24 - 8 * k : 8 * k)));
  };
  const uint32_t originals = 28, translations = originals + 8 * n, texts = translations + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(texts);
  uint32_t at = texts;
  std::string blob;
  std::vector<uint32_t> offsets;
  for (int pass = 0; pass < 2; ++pass)
    for (const MoMessage& m : messages) {
      const std::string& s = pass == 0 ? m.Id : m.Text;
      offsets.push_back(at);
      blob += s;
      blob.push_back('\0');
      at += static_cast<uint32_t>(s.size() + 1);
    }
  for (uint32_t i = 0; i < 2 * n; ++i) {
    const MoMessage& m = messages[i % n];
    word(static_cast<uint32_t>((i < n ? m.Id : m.Text).size()));
    word(offsets[i]);
  }
  out.insert(out.end(), blob.begin(), blob.end());
  return out;
}

}  // namespace zelko::test
