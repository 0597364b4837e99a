/*
 * Checks that TMoCatalogue reads compiled message catalogues and refuses damaged ones. The bytes
 * come from MoBytes, which builds them in memory, or from a .mo file on disk. Read returns an
 * empty string on success and otherwise the reason for refusal; after a good read, Find gives the
 * translation or null. The damage tests start from a good catalogue, change or shorten its bytes
 * and expect a reason.
 */
#include "services/mo_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/file_io.h"
#include "support/mo_writer.h"

namespace zelko {
namespace {

using test::MoBytes;
using test::MoHeader;
using Bytes = std::vector<uint8_t>;

// The literal for &Reset is split after \xbc because the c that follows would be read as one more
// hex digit.
const std::vector<test::MoMessage> kMessages = {MoHeader(),
                                                {"CUTOFF FREQ", "GRENZFREQUENZ"},
                                                {"&Reset",
                                                 "&Zur\xc3\xbc"
                                                 "cksetzen"},
                                                {"one knob\0%d knobs", "ein Knopf\0%d Kn\xc3\xb6pfe"},
                                                {"menu\x04Off", "Abgeschaltet"},
                                                {"Untranslated", ""}};

// Turns a null result into a visible word, so a missing message cannot be mistaken for an empty
// translation.
std::string Lookup(const TMoCatalogue& c, const std::string& id) {
  const std::string* t = c.Find(id);
  return t ? *t : "<none>";
}

// Writes the lowest byte first and needs four bytes from at onwards. For example, 2u << 16 at
// offset 4 is stored as 00 00 02 00, which sets the major half of the format revision to 2.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<uint8_t>(v >> (8 * k));
}

TEST(MoCatalogue, reads_singulars_in_either_byte_order_and_passes_over_contexts_and_empty_translations) {
  std::vector<test::MoMessage> messages = kMessages;
  // The lengths are spelled out because a plain literal would end at the zero byte between
  // singular and plural: 8 + 1 + 8 bytes make 17, and 10 + 10 make 20.
  messages[3] = {std::string("one knob\0%d knobs", 17), std::string("ein Knopf\0%d Kn\xc3\xb6pfe", 20)};
  for (bool big : {false, true}) {
    const Bytes bytes = MoBytes(messages, big);
    TMoCatalogue c;
    ASSERT_EQ(c.Read(bytes.data(), bytes.size()), "") << big;
    EXPECT_EQ(Lookup(c, "CUTOFF FREQ"), "GRENZFREQUENZ");
    EXPECT_EQ(Lookup(c, "&Reset"),
              "&Zur\xc3\xbc"
              "cksetzen");
    EXPECT_EQ(Lookup(c, "one knob"), "ein Knopf");
    EXPECT_EQ(Lookup(c, "Off"), "<none>");  // only in the context "menu"
    EXPECT_EQ(Lookup(c, "Untranslated"), "<none>");
    EXPECT_EQ(Lookup(c, ""), "<none>");  // the header is no message
    // Six entries less the header and the untranslated one leave four, so the message with a
    // context counts even though its bare id finds nothing.
    EXPECT_EQ(c.Count(), 4u);
  }
}

TEST(MoCatalogue, reads_what_msgfmt_wrote) {
  Bytes bytes;
  ASSERT_TRUE(platform::ReadWholeFile(Utf8ToUtf16(ZELKO_TEST_LOCALE "/de/LC_MESSAGES/default.mo"), bytes));
  TMoCatalogue c;
  ASSERT_EQ(c.Read(bytes.data(), bytes.size()), "");
  EXPECT_EQ(Lookup(c, "CUTOFF FREQ"), "GRENZFREQUENZ");
  EXPECT_EQ(Lookup(c, "|^aRemove DC offset"), "|^aGleichanteil entfernen");
  EXPECT_EQ(Lookup(c, "&Reset"),
            "&Zur\xc3\xbc"
            "cksetzen");
  // Here the id stands without a context, so it is found.
  EXPECT_EQ(Lookup(c, "Off"), "Aus");
  EXPECT_EQ(Lookup(c, "one knob"), "ein Knopf");
}

TEST(MoCatalogue, damaged_data_is_refused_with_the_reason_and_leaves_nothing) {
  // With six messages the two tables take 16 * 6 = 96 bytes, so the first text starts at 28 + 96 =
  // 124. It is the header's empty id, a lone zero byte, and the next id starts one byte later.
  const Bytes good = MoBytes(kMessages);
  // The first text's table entries: originals at 28, translations at 28 + 8 N.
  const size_t n = kMessages.size(), firstText = 28 + 16 * n;
  struct Case {
    const char* What;
    std::function<void(Bytes&)> Damage;
    const char* Reason;
  };
  // Table entries hold a length, then an offset, so 28 is the first original's length and 32 its
  // offset. The sizes probe overflow: 0x20000000 entries of 8 bytes make 2^32, which is 0 in 32
  // bits. The text running to the last byte fits the file itself but leaves no room for its
  // terminator.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, "too short"},
      {"cut inside the header", [](Bytes& b) { b.resize(27); }, "too short"},
      {"another signature", [](Bytes& b) { b[0] ^= 1; }, "not a message catalogue"},
      {"a later format", [](Bytes& b) { Put32(b, 4, 2u << 16); }, "format revision 2 is not known"},
      {"more messages than tables", [](Bytes& b) { Put32(b, 8, 0x20000000); }, "tables lie outside"},
      {"the originals' table past the end", [&](Bytes& b) { Put32(b, 12, uint32_t(b.size()) - 8); },
       "tables lie outside"},
      {"the translations' table at 4 GiB", [](Bytes& b) { Put32(b, 16, 0xfffffff8); }, "tables lie outside"},
      {"a text past the end", [](Bytes& b) { Put32(b, 28 + 4, uint32_t(b.size())); }, "lies outside the file"},
      {"a text of 4 GiB", [](Bytes& b) { Put32(b, 28, 0xffffffff); }, "lies outside the file"},
      {"a text running to the last byte", [](Bytes& b) { Put32(b, 28, uint32_t(b.size()) - b[32] - 256 * b[33]); },
       "lies outside the file"},
      {"a text without its zero byte", [&](Bytes& b) { b[firstText] = 'x'; }, "does not end with a zero byte"},
      {"a cut file", [](Bytes& b) { b.resize(b.size() - 3); }, "outside the file"},
      {"a lone continuation byte", [&](Bytes& b) { b[firstText + 1] = 0x80; }, "not UTF-8"},
      {"an overlong zero", [&](Bytes& b) { b[firstText + 1] = 0xc0, b[firstText + 2] = 0x80; }, "not UTF-8"},
      {"a surrogate", [&](Bytes& b) { b[firstText + 1] = 0xed, b[firstText + 2] = 0xa0, b[firstText + 3] = 0x80; },
       "not UTF-8"},
      {"a sequence cut by the zero byte", [&](Bytes& b) { b[firstText + 6] = 0xe2; }, "not UTF-8"},
      {"another charset",
       [](Bytes& b) {
         // Replaces the whole catalogue with one that is well formed except for the charset its
         // header names.
         b = MoBytes({MoHeader("ISO-8859-1"), {"On", "Ein"}});
       },
       "ISO-8859-1, not UTF-8"},
      {"larger than any catalogue", [](Bytes& b) { b.resize(kMaxCatalogueSize + 1); }, "larger than"},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.Damage(bytes);
    TMoCatalogue catalogue;
    // A good read comes first, so the zero count below shows that a failed read also drops the
    // messages loaded earlier.
    ASSERT_EQ(catalogue.Read(good.data(), good.size()), "");
    const std::string reason = catalogue.Read(bytes.data(), bytes.size());
    EXPECT_NE(reason.find(c.Reason), std::string::npos) << c.What << ": " << reason;
    EXPECT_EQ(catalogue.Count(), 0u) << c.What;
  }
}

TEST(MoCatalogue, every_cut_of_a_catalogue_is_refused) {
  const Bytes good = MoBytes(kMessages);
  // Stops one short of the full size, so the longest cut lacks just the last byte.
  for (size_t size = 0; size < good.size(); ++size) {
    const Bytes cut(good.begin(), good.begin() + static_cast<long>(size));
    TMoCatalogue c;
    EXPECT_NE(c.Read(cut.data(), cut.size()), "") << size;
  }
}

}  // namespace
}  // namespace zelko
