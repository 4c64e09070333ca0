// The list's rows: what a kept match's file says of itself, and any other file in the folder
// (broken, cut off, huge, not ours, not a file at all) listed as unreadable, never a hang or a
// crash.
#include "history/match_summary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "history/matches_dialog.h"
#include "history/scratch_folder.h"
#include "support/language.h"

namespace {

namespace fs = std::filesystem;

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

TEST(MatchSummary, EveryKindOfFileGivesARowAndOursItsFacts) {
  const fs::path dir = ScratchFolder("сводки матчей");
  const std::string ours =
      "branodol-events 1\n" + Join(history::SummaryHead("Вася", "Pe\tt\nя")) + "dialog 224 1012\n";
  const std::string end = Join(history::SummaryEnd("Вася", 12, 95));
  struct Case {
    const char* what;
    std::string text;  // the file's bytes; empty with `special` set
    int special;       // 0 a file, 1 a folder, 2 a named pipe, 3 a link
    std::string row;   // after the date column
  };
  const Case cases[] = {
      {"a whole match", ours + "char 100\n" + end, 0, "Вася - Pe t я\tВася\t12\t1:35"},
      {"nobody won", ours + Join(history::SummaryEnd("", 3, 7)), 0, "Вася - Pe t я\tнет\t3\t0:07"},
      {"cut off before its end", ours + "char 100\nchar 1", 0, "Вася - Pe t я\t?\t?\t?"},
      // Far longer than what is read: its end is still found.
      {"huge", ours + std::string(1 << 20, '#') + "\n" + end, 0, "Вася - Pe t я\tВася\t12\t1:35"},
      {"empty", "", 0, "файл не читается"},
      {"not ours", "#!/bin/sh\nrm -rf /\n", 0, "файл не читается"},
      {"binary", std::string("\0\xff\x01branodol-events 1", 20), 0, "файл не читается"},
      {"a broken summary", "branodol-events 1\n# left \"unclosed\n# turns -3\n# seconds x\n", 0,
       "? - ?\t?\t?\t?"},
      {"a folder", "", 1, "файл не читается"},
      {"a named pipe, which would block a read", "", 2, "файл не читается"},
      {"a link, which is never followed", "", 3, "файл не читается"},
  };
  const ScopedLanguage russian(tr::Language::kRussian);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "2026-12-19_22-05-" + std::to_string(10 + n++) + "_a-b.events";
    const fs::path path = dir / name;
    switch (c.special) {
      case 0:
        std::ofstream(path, std::ios::binary) << c.text;
        break;
      case 1:
        fs::create_directory(path);
        break;
      case 2:
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        break;
      case 3:
        std::ofstream(dir / "target") << ours << end;
        fs::create_symlink(dir / "target", path);
        break;
    }
    const history::MatchSummary s = history::ReadMatchSummary(path.string(), name);
    EXPECT_EQ(s.name, name);
    EXPECT_EQ(history::MatchRow(s), "2026-12-19 22:05\t" + c.row);
  }
  fs::remove_all(dir);
}

}  // namespace
