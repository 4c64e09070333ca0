// Which language the environment asks for, and what the translation does with texts it has,
// texts it lacks, the empty text and a catalogue that is not there.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/language.h"
#include "text/translate.h"

namespace {

using tr::Language;

// The rows fix the order of precedence: LANGUAGE, then LC_ALL, LC_MESSAGES and LANG. An empty
// value counts as unset, so with LANGUAGE and LC_ALL both "" the en_US in LANG decides. Of a
// LANGUAGE list the first entry alone counts: "de:ru" gives English although ru follows.
TEST(Language, IsRussianOnlyWhenTheFirstSetLocaleVariableAsksForRussianOrNoLanguage) {
  struct Case {
    // A variable absent from the map is unset, which is not the same input as one set to "".
    std::map<std::string, std::string> env;
    Language expected;
  };
  const Case cases[] = {
      {{}, Language::kRussian},
      {{{"LANG", "C"}}, Language::kRussian},
      {{{"LANG", "POSIX"}}, Language::kRussian},
      {{{"LANG", "C.UTF-8"}}, Language::kRussian},
      {{{"LANG", "ru_RU.UTF-8"}}, Language::kRussian},
      {{{"LANG", "en_US.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "en"}}, Language::kEnglish},
      {{{"LANG", "C.utf8"}}, Language::kRussian},
      {{{"LANG", "POSIX.UTF-8@euro"}}, Language::kRussian},
      {{{"LANG", "ru"}}, Language::kRussian},
      {{{"LANG", "ru_UA.KOI8-U"}}, Language::kRussian},
      {{{"LANG", "de_DE.UTF-8"}}, Language::kEnglish},  // neither: English is read more widely
      {{{"LANG", "uk_UA.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "Cyrl"}}, Language::kEnglish},  // begins with C, is not C
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LANGUAGE", "de:ru"}, {"LANG", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::kRussian},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LANGUAGE", "en:ru"}, {"LC_ALL", "ru_RU.UTF-8"}}, Language::kEnglish},
      {{{"LANGUAGE", "ru:en"}, {"LANG", "en_US.UTF-8"}}, Language::kRussian},
      {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, Language::kEnglish},
      {{{"LANG", "EN_us"}}, Language::kEnglish},
      {{{"LANG", "RU_ru"}}, Language::kEnglish},  // locale names are case-sensitive
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
    // Stands in for getenv: nullptr for an unset variable, otherwise a pointer into the case's own
    // map, valid while `cases` lives.
    const auto env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(tr::LanguageFromEnvironment(env), c.expected) << shown;
  }
}

// Expects Russian to be the current language on entry, so an earlier test must not leave another
// one set.
TEST(Translate, GivesEnglishForMarkedTextsAndLeavesTheRestAsItIs) {
  EXPECT_STREQ(Tr("ИГРА"), "ИГРА") << "Russian is the source";
  {
    // The language outlives a single call, so the guard sits in its own block: its end restores
    // Russian, which the last check confirms.
    const ScopedLanguage english(Language::kEnglish);
    EXPECT_EQ(tr::CurrentLanguage(), Language::kEnglish);
    EXPECT_STREQ(Tr("ИГРА"), "PLAY");
    EXPECT_EQ(Tr(std::string("Файл")), "File");
    EXPECT_STREQ(Tr(""), "") << "not the catalogue's header";
    EXPECT_STREQ(Tr("Вася"), "Вася") << "a text without a translation";
  }
  EXPECT_STREQ(Tr("ИГРА"), "ИГРА") << "back in Russian";
}

TEST(Translate, StaysRussianWithoutItsCatalogue) {
  // Three ways to lack a catalogue: no path, a missing directory, and a directory that exists but
  // is expected to hold none.
  for (const std::string& dir :
       {std::string(), std::string("/nonexistent"), ::testing::TempDir()}) {
    // A failed switch must report false and also leave the current language and its texts
    // untouched.
    EXPECT_FALSE(tr::UseLanguage(Language::kEnglish, dir)) << dir;
    EXPECT_EQ(tr::CurrentLanguage(), Language::kRussian);
    EXPECT_STREQ(Tr("ИГРА"), "ИГРА");
  }
  EXPECT_EQ(tr::ParseLanguage("en"), Language::kEnglish);
  EXPECT_EQ(tr::ParseLanguage("ru"), Language::kRussian);
  // Exact codes only, unlike the environment's locale names, where "en_US.UTF-8" and even
  // "de_DE.UTF-8" come to English.
  for (const char* bad : {"", "EN", "english", "en_US", "de"})
    EXPECT_EQ(tr::ParseLanguage(bad), std::nullopt) << bad;
}

}  // namespace
