/*
 * Runs the start-up services against the registry, a fake host and, in the second fixture,
 * catalogue files on disk, and reads the outcome through Translation(), Tr and RegionalNoteNames.
 * Language and note names come from the registry, the folder from the host's path 1039. A
 * translator given by the host serves the texts; without one the language's default.mo in the
 * folder does, and failing that the texts stay as they are. Registry, host answers and files must
 * therefore be ready before RunStartupServices is called. The last test checks the path wrapper by
 * itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "base/text.h"
#include "platform/file_io.h"
#include "platform/registry.h"
#include "plugin/path_manager.h"
#include "plugin/startup.h"
#include "services/translation.h"
#include "support/fake_host.h"
#include "support/mo_writer.h"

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
    // Later tests build editors without a start-up: no catalogue of ours may serve them.
    Translation().Domain(u"Default").ForgetCatalogue();
    Translation().UseLanguage(u"en", u"");
  }
  test::FakeHost Host;
};

TEST_F(Startup, defaults_without_settings) {
  // A value the start-up has to overwrite, so the 0 below is its default and not a leftover.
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
  // The fake translator answers an unknown text with the text itself.
  EXPECT_EQ(Tr(u"unknown text"), u"unknown text");
}

TEST_F(Startup, no_translator_leaves_texts_as_they_are) {
  Host.AnswerTranslator = false;
  Host.Translations["off"] = "aus";
  RunStartupServices(Host.Object(), 1);
  EXPECT_EQ(Tr(u"off"), u"off");
}

// A translation folder of the test's own, in the layout of GNU gettext.
struct StartupWithFiles : Startup {
  const std::string Folder = "startup_locale";
  void SetUp() override {
    Startup::SetUp();
    std::filesystem::remove_all(Folder);
    // Without a translator the texts have to come from the files in Folder.
    Host.AnswerTranslator = false;
    Host.Paths[1039] = Folder;
  }
  void TearDown() override {
    std::filesystem::remove_all(Folder);
    Startup::TearDown();
  }
  // For "de" the file is startup_locale/de/LC_MESSAGES/default.mo. A failing ASSERT leaves only
  // this helper and marks the test as failed; the caller runs on.
  void Write(const std::string& language, const std::vector<uint8_t>& bytes) {
    const std::string dir = Folder + "/" + language + "/LC_MESSAGES";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(platform::WriteWholeFile(Utf8ToUtf16(dir + "/default.mo"), bytes.data(), bytes.size()));
  }
  // Can be called again within a test: each start takes up the new language and the file as it is
  // then.
  void Start(const std::u16string& language) {
    platform::RegWriteString(RegRoot::CurrentUser, kKey, u"Program Language", language);
    RunStartupServices(Host.Object(), 1);
  }
};

TEST_F(StartupWithFiles, without_a_host_translator_the_catalogue_of_the_language_serves) {
  Write("de", test::MoBytes({test::MoHeader(), {"off", "aus"}, {"CENTER", "MITTE"}}));
  Write("fr", test::MoBytes({test::MoHeader(), {"off", "arr\xc3\xaat"}}));
  Start(u"de");
  EXPECT_EQ(Tr(u"off"), u"aus");
  EXPECT_EQ(Tr(u"CENTER"), u"MITTE");
  EXPECT_EQ(Tr(u"not in it"), u"not in it");
  EXPECT_EQ(Tr(u""), u"");  // the header stays hidden
  // The second start replaces the German texts: CENTER, which only the German file has, comes back
  // untranslated.
  Start(u"fr");
  EXPECT_EQ(Tr(u"off"), u"arr\u00eat");
  EXPECT_EQ(Tr(u"CENTER"), u"CENTER");
  EXPECT_TRUE(Host.ExceptionMessages.empty());
}

TEST_F(StartupWithFiles, a_language_falls_back_to_its_plain_form_and_never_leaves_the_folder) {
  Write("de", test::MoBytes({test::MoHeader(), {"off", "aus"}}));
  Write("de_CH", test::MoBytes({test::MoHeader(), {"off", "uus"}}));
  // Encoding and modifier are dropped, so de_CH.UTF-8@euro reads de_CH. A region without a
  // catalogue falls back to its language, de_AT to de. Names with path parts find nothing, even
  // where they would lead to an existing file, as de/../de would.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"de", u"aus"},         {u"de_AT", u"aus"}, {u"de_CH.UTF-8@euro", u"uus"}, {u"de@euro", u"aus"},
      {u"de_CH", u"uus"},      {u"en", u"off"},    {u"de/../de", u"off"},         {u"..", u"off"},
      {u"de\\..\\de", u"off"}, {u"", u"off"},
  };
  for (const auto& [language, off] : cases) {
    Start(language);
    EXPECT_EQ(Tr(u"off"), off) << Utf16ToUtf8(language);
  }
  // Neither a missing catalogue nor a name with path parts is reported as an error.
  EXPECT_TRUE(Host.ExceptionMessages.empty());
}

TEST_F(StartupWithFiles, the_host_translator_wins_over_the_files) {
  Write("de", test::MoBytes({test::MoHeader(), {"off", "aus"}, {"on", "an"}}));
  Host.AnswerTranslator = true;
  Host.Translations["off"] = "AUS";
  Start(u"de");
  EXPECT_EQ(Tr(u"off"), u"AUS");
  EXPECT_EQ(Tr(u"on"), u"on");  // the translator knows it not; the file is not asked
}

TEST_F(StartupWithFiles, a_damaged_catalogue_is_reported_to_the_host_and_the_texts_stay) {
  Write("de", test::MoBytes({test::MoHeader(), {"off", "aus"}}));
  Start(u"de");
  ASSERT_EQ(Tr(u"off"), u"aus");
  std::vector<uint8_t> damaged = test::MoBytes({test::MoHeader(), {"off", "aus"}});
  // Two bytes short, the file no longer holds all the text its tables point to. The new start must
  // also give up the intact catalogue read before, or "off" would still be "aus".
  damaged.resize(damaged.size() - 2);
  Write("de", damaged);
  Start(u"de");
  EXPECT_EQ(Tr(u"off"), u"off");
  ASSERT_EQ(Host.ExceptionMessages.size(), 1u);
  const std::string message = Utf16ToUtf8(Host.ExceptionMessages[0]);
  EXPECT_NE(message.find("startup_locale"), std::string::npos) << message;
  EXPECT_NE(message.find("default.mo"), std::string::npos) << message;
  EXPECT_NE(message.find("outside the file"), std::string::npos) << message;
}

TEST_F(StartupWithFiles, no_folder_means_no_files_and_no_report) {
  Write("de", test::MoBytes({test::MoHeader(), {"off", "aus"}}));
  // The file exists, but without an answer for path 1039 there is no folder to look in.
  Host.Paths.clear();
  Start(u"de");
  EXPECT_EQ(Tr(u"off"), u"off");
  EXPECT_TRUE(Host.ExceptionMessages.empty());
}

// The manager may fill all 1024 bytes without a terminator, so the wrapper keeps the last one for
// itself and returns 1023 characters. The buffer is handed over as an empty string, and a null
// manager gives an empty path.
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
      std::memset(buffer, 'x', 1024);  // fills the whole buffer, no terminator
      return 1;
    }
  };
  static const THostPathManagerOps ops = {{}, LongManager::Query};
  LongManager m{{&ops}};
  EXPECT_EQ(TPathManagerWrapper(&m.M).QueryPath(7), std::u16string(1023, u'x'));
  EXPECT_EQ(TPathManagerWrapper(nullptr).QueryPath(7), u"");
}

}  // namespace
}  // namespace zelko
