// The kept matches' file names: dated, readable in any script, safe on any file system, and
// told apart from every other name in the folder.
#include "history/match_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(MatchFileName, NamesTheTimeAndThePlayersSafely) {
  struct Case {
    std::string left, right;
    int copy;
    std::string expected;
  };
  const Case cases[] = {
      {"Вася", "Петя", 1, "2026-12-19_22-05-31_Вася-Петя.events"},
      {"Вася", "Петя", 2, "2026-12-19_22-05-31_Вася-Петя_2.events"},
      {"a/b", "..\\c", 1, "2026-12-19_22-05-31_ab-c.events"},
      {"Новый игрок1", "ЭВМ", 1, "2026-12-19_22-05-31_Новый_игрок1-ЭВМ.events"},
      // Nothing left of a name: a placeholder, never an empty part or a hidden file.
      {"", "\n\t\x1b", 1, "2026-12-19_22-05-31__-_.events"},
      {"...", "a:b*c?d\"e<f>g|h", 1, "2026-12-19_22-05-31__-abcdefgh.events"},
      // Broken UTF-8 and invisible format characters (a right-to-left override) go.
      {"\xff\xfe"
       "x",
       "a\u202Eb", 1, "2026-12-19_22-05-31_x-ab.events"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string name =
        history::MatchFileName(At(2026, 12, 19, 22, 5, 31), c.left, c.right, c.copy);
    EXPECT_EQ(name, c.expected);
    EXPECT_TRUE(history::IsMatchFileName(name));
  }
}

TEST(MatchFileName, ALongNameIsCutBetweenCharactersWithinTheBound) {
  const std::string longName(200, 'z');
  std::string cyrillic;
  for (int i = 0; i < 100; ++i) cyrillic += "ж";  // two bytes each
  const std::string name =
      history::MatchFileName(At(2026, 1, 2, 3, 4, 5), longName, cyrillic, 1000);
  EXPECT_LE(name.size(), 255u) << "longer than a file name may be on most file systems";
  EXPECT_EQ(history::SafeNamePart(longName), std::string(history::kMaxPlayerBytes, 'z'));
  const std::string cut = history::SafeNamePart(cyrillic);
  EXPECT_EQ(cut.size(), history::kMaxPlayerBytes);
  EXPECT_EQ(cut.substr(cut.size() - 2), "ж") << "cut inside a character";
  EXPECT_TRUE(history::IsMatchFileName(name));
}

TEST(MatchFileName, OnlyOurShapeIsOurs) {
  const char* strangers[] = {
      "notes.txt",
      "2026-12-19_22-05-31_.event",
      "2026-12-19_22-05-31.events",
      "2026-12-19 22-05-31_a-b.events",
      "x2026-12-19_22-05-31_a-b.events",
      "2026-1a-19_22-05-31_a-b.events",
      ".events",
      "",
  };
  for (const char* name : strangers) EXPECT_FALSE(history::IsMatchFileName(name)) << name;
}

}  // namespace
