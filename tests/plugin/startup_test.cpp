/*
 * Runs RunStartupServices against a fake host and checks what it leaves in the process-wide
 * translation and in RegionalNoteNames. Language and note names come from the registry, the
 * language folder from the host's path manager, and translated texts from the host's translator.
 * Settings and host answers must be prepared before the call. The last test drives the path
 * manager wrapper directly with a hand-made function table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/registry.h"
#include "plugin/path_manager.h"
#include "plugin/startup.h"
#include "plugin/translation.h"
#include "support/fake_host.h"

namespace zelko {
namespace {

using platform::RegRoot;
const std::u16string kKey = u"Software\\Orbanic\\Shared\\Language";

struct Startup : testing::Test {
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    platform::RegRemoveValue(RegRoot::CurrentUser, kKey, u"Program Language");
    platform::RegRemoveValue(RegRoot::CurrentUser, kKey, u"Regional note names");
  }
  test::FakeHost Host;
};

TEST_F(Startup, defaults_without_settings) {
  // A value other than the default shows that the start-up writes 0 itself when the setting is
  // missing.
  RegionalNoteNames = 5;
  RunStartupServices(Host.Object(), 3);
  EXPECT_EQ(Translation().Language(), u"en");
  EXPECT_EQ(Translation().Folder(), u"");  // the path manager knows no 1039
  EXPECT_EQ(RegionalNoteNames, 0);
  // Asked in this order, with the instance's tag.
  ASSERT_EQ(Host.Calls.size(), 2u);
  EXPECT_EQ(Host.Calls[0].Id, HR_PathManager);
  EXPECT_EQ(Host.Calls[1].Id, HR_Translator);
  EXPECT_EQ(Host.Calls[1].Tag, 3);
}

TEST_F(Startup, takes_language_folder_and_note_names) {
  platform::RegWriteString(RegRoot::CurrentUser, kKey, u"Program Language", u"de");
  platform::RegWriteDword(RegRoot::CurrentUser, kKey, u"Regional note names", 2);
  // The host answers in 8-bit text, which arrives as UTF-16 both in the translation and in its
  // "Default" domain.
  Host.Paths[1039] = "C:\\Host\\Languages\\";
  RunStartupServices(Host.Object(), 1);
  EXPECT_EQ(Translation().Language(), u"de");
  EXPECT_EQ(Translation().Folder(), u"C:\\Host\\Languages\\");
  EXPECT_EQ(Translation().Domain(u"Default").Folder, u"C:\\Host\\Languages\\");
  EXPECT_EQ(RegionalNoteNames, 2);
}

TEST_F(Startup, the_host_translator_serves_the_default_domain_even_without_a_folder) {
  Host.Translations["off"] = "aus";
  RunStartupServices(Host.Object(), 1);
  EXPECT_EQ(Tr(u"off"), u"aus");
  EXPECT_EQ(Tr(u"unknown text"), u"unknown text");
}

TEST_F(Startup, no_translator_leaves_texts_as_they_are) {
  Host.AnswerTranslator = false;
  // The text is there to be found, so an unchanged "off" can come only from the refused
  // translator.
  Host.Translations["off"] = "aus";
  RunStartupServices(Host.Object(), 1);
  EXPECT_EQ(Tr(u"off"), u"off");
}

TEST(PathManager, long_answers_are_cut_at_1023_bytes) {
  struct LongManager {
    THostPathManager M;
    static int32_t ZELKO_STDCALL Query(THostPathManager*, int32_t id, const char* text, int32_t a, int32_t b,
                                       char* buffer) {
      EXPECT_EQ(id, 7);
      EXPECT_STREQ(text, "");
      EXPECT_EQ(a, 0);
      EXPECT_EQ(b, 4);
      EXPECT_EQ(buffer[0], 0);
      // The wrapper has to end the text itself: of the 1024 bytes one is kept for the terminator,
      // which leaves 1023 characters.
      std::memset(buffer, 'x', 1024);  // fills the whole buffer, no terminator
      return 1;
    }
  };
  static const THostPathManagerOps ops = {{}, LongManager::Query};
  LongManager m{{&ops}};
  EXPECT_EQ(TPathManagerWrapper(&m.M).QueryPath(7), std::u16string(1023, u'x'));
  // Without a manager the query gives an empty path instead of calling through the null pointer.
  EXPECT_EQ(TPathManagerWrapper(nullptr).QueryPath(7), u"");
}

}  // namespace
}  // namespace zelko
